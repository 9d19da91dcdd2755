// Rows: import of every column type, item access, Find, sort, filter,
// groups, code tables, suppression, selection, sharing and saving.
#include "runtime/report/datawindow.h"
#include "tests/runtime/report/fixtures.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

namespace {

// Every column type the engine knows, in one layout.
const std::string kTypes =
    "release 5;\n"
    "datawindow(units=0 processing=1 )\n"
    "table(column=(type=char(10) name=c dbname=\"c\" ) column=(type=number name=n dbname=\"n\" )\n"
    " column=(type=long name=l dbname=\"l\" ) column=(type=ulong name=u dbname=\"u\" )\n"
    " column=(type=real name=r dbname=\"r\" ) column=(type=decimal(2) name=d dbname=\"d\" )\n"
    " column=(type=date name=dt dbname=\"dt\" ) column=(type=datetime name=ts dbname=\"ts\" )\n"
    " column=(type=time name=tm dbname=\"tm\" ) )\n";

// A helper that returns a value cannot use ASSERT, so a layout that fails to load is recorded as a
// failure with its error text and the store is returned all the same.
std::unique_ptr<rt::DataStore> make(const std::string &syntax) {
    auto ds = std::make_unique<rt::DataStore>();
    std::string error;
    EXPECT_EQ(ds->Create(syntax, &error), 1) << error;
    return ds;
}

// Joins one column over the rows, which count from 1, so that order and content are checked in one
// comparison. A null shows as <null> and so differs from empty text; number columns come out as
// text too.
std::string column(rt::DataWindow &dw, const char *name) {
    std::string out;
    for (long r = 1; r <= dw.RowCount(); ++r) {
        if (r > 1) out += ',';
        out += dw.GetItemString(r, name).value_or("<null>");
    }
    return out;
}

} // namespace

TEST(Import, EveryColumnType) {
    auto ds = make(kTypes);
    // The three lines end in CR LF, in LF and in nothing. The second starts with six tabs, which
    // leaves c to d empty and puts its first text in dt, with dates and times in other notations
    // than line one.
    long n = ds->ImportString("abc\t1.5\t42\t7\t2.25\t19.99\t1998-01-15\t1998-01-15 12:30:45\t08:05:09\r\n"
                              "\t\t\t\t\t\t01/31/1999\t12/31/1999 23:59\t11:00 PM\n"
                              "short");
    ASSERT_EQ(n, 3);
    ASSERT_EQ(ds->RowCount(), 3);
    EXPECT_EQ(ds->GetItemString(1, "c"), "abc");
    EXPECT_EQ(ds->GetItemNumber(1, "n"), 1.5);
    // Columns can be named by number as well, counted from 1: the third is l.
    EXPECT_EQ(ds->GetItemNumber(1, 3), 42);
    EXPECT_EQ(ds->GetItemNumber(1, "u"), 7);
    EXPECT_EQ(ds->GetItemNumber(1, "d"), 19.99);
    EXPECT_EQ(ds->GetItemDate(1, "dt"), (rt::Date{1998, 1, 15}));
    EXPECT_EQ(ds->GetItemDateTime(1, "ts"), (rt::DateTime{{1998, 1, 15}, {12, 30, 45, 0}}));
    EXPECT_EQ(ds->GetItemTime(1, "tm"), (rt::Time{8, 5, 9, 0}));
    // Empty fields: empty text, null elsewhere.
    EXPECT_EQ(ds->GetItemString(2, "c"), "");
    EXPECT_FALSE(ds->GetItemNumber(2, "n"));
    EXPECT_EQ(ds->GetItemDate(2, "dt"), (rt::Date{1999, 1, 31}));
    // 11:00 PM is read on the twelve-hour clock and becomes 23:00.
    EXPECT_EQ(ds->GetItemTime(2, "tm"), (rt::Time{23, 0, 0, 0}));
    // Trailing fields left out stay empty.
    EXPECT_EQ(ds->GetItemString(3, "c"), "short");
    EXPECT_FALSE(ds->GetItemNumber(3, "l"));
}

TEST(Import, BadInputImportsNothing) {
    // The fields fill the columns in layout order, so a case must give a valid value for each
    // column before the one it spoils: -3 stands in the fourth, u, and February 30 in the seventh,
    // dt.
    struct Case {
        const char *text;
        long result;
        const char *why;
    } cases[] = {
        {"", -1, "no rows at all"},
        {"a\tx\n", -4, "not a number"},
        {"a\t1\t2\t-3\n", -4, "a negative ulong"},
        {"a\t1\t2\t3\t4\t5\t1999-02-30\n", -4, "no such date"},
        {"ok\t1\nbad\tone\n", -4, "the second row spoils the first too"},
    };
    for (const auto &c : cases) {
        // A fresh store for each case, so that a count of 0 speaks of this import alone.
        auto ds = make(kTypes);
        EXPECT_EQ(ds->ImportString(c.text), c.result) << c.why;
        EXPECT_EQ(ds->RowCount(), 0) << c.why;
    }
    auto ds = make(kTypes);
    ds->ImportString("a\tx\n");
    // The message gives the line, the column's name and the text that was refused.
    EXPECT_EQ(ds->lastError(), "ImportString: line 1, column n: 'x' is not a number");
}

TEST(Import, SurplusFieldsAndLineEnds) {
    auto ds = make(fixture::kChild);
    // The layout has two columns, so the last two fields of the first line are dropped without an
    // error. With the empty line and the unfinished last one that makes four rows.
    EXPECT_EQ(ds->ImportString("a\t1\tsurplus\tfields\r\nb\t2\n\nc"), 4);
    EXPECT_EQ(column(*ds, "code"), "a,b,,c");  // an empty line in the middle is an empty row
    EXPECT_EQ(ds->GetItemNumber(2, "amount"), 2);
    // Only the CR of a CR LF ends a line: a lone CR stays in its field,
    // at the end of the last line as before a later one.
    ds->Reset();
    EXPECT_EQ(ds->ImportString("a\r\r\nb\r"), 2);
    // Of the two CRs after a, only the one next to the LF is taken away; the one after b has no LF
    // behind it and stays.
    EXPECT_EQ(column(*ds, "code"), "a\r,b\r");
}

TEST(Items, SetItemAndInsertRow) {
    auto ds = make(fixture::kChild);
    EXPECT_EQ(ds->SetItem(0, 1, "x"), -1);  // nothing below row 1
    EXPECT_EQ(ds->SetItem(1, 1, "x"), -1);  // nor past the last row
    // Row 0 means append: the call returns the number of the new row, here 1 since there was none.
    EXPECT_EQ(ds->InsertRow(0), 1);
    EXPECT_EQ(ds->SetItem(1, 1, "first"), 1);
    EXPECT_EQ(ds->SetItem(1, "amount", 12.5), 1);
    EXPECT_EQ(ds->SetItem(1, "amount", "7"), 1);      // text that reads as a number
    EXPECT_EQ(ds->SetItem(1, "amount", "seven"), -1);  // and text that does not
    // The refused "seven" has left the 7 of the call before it in place.
    EXPECT_EQ(ds->GetItemNumber(1, "amount"), 7);
    EXPECT_EQ(ds->SetItem(1, "nosuch", "x"), -1);
    EXPECT_EQ(ds->InsertRow(1), 1);  // before row 1
    EXPECT_EQ(ds->InsertRow(9), -1);
    // The inserted row's code is null, where an empty field of an import would have given empty
    // text.
    EXPECT_EQ(column(*ds, "code"), "<null>,first");
    EXPECT_EQ(ds->DeleteRow(1), 1);
    EXPECT_EQ(ds->RowCount(), 1);
    // The deleted row is not forgotten but counted apart until Reset.
    EXPECT_EQ(ds->DeletedCount(), 1);
    EXPECT_EQ(ds->Reset(), 1);
    // No count can be negative, so a sum of 0 shows that the shown, the deleted and the filtered
    // rows are all gone.
    EXPECT_EQ(ds->RowCount() + ds->DeletedCount() + ds->FilteredCount(), 0);
}

TEST(Find, RangesAndDirections) {
    // The value a stands in rows 1 and 3, so the direction and the start decide which of them is
    // found.
    auto ds = make(fixture::kChild);
    ds->ImportString("a\t1\nb\t2\na\t3\nc\t4\n");
    struct Case {
        const char *expr;
        long start, end, row;
    } cases[] = {
        {"code = 'a'", 0, 99, 1},      // a start of 0 and an end past the last row
        {"code = 'a'", 2, 4, 3},
        {"code = 'a'", 4, 1, 3},       // backwards
        {"code = 'z'", 1, 4, 0},
        {"amount > 1 and code = 'a'", 1, 4, 3},
        {"code = 'a'", 5, 9, 0},
    };
    // The start row itself is searched. From 4 back to 1, row 4 holds c and row 3 is the first a.
    // No match gives 0, and so does a range that lies past the last row.
    for (const auto &c : cases) EXPECT_EQ(ds->Find(c.expr, c.start, c.end), c.row) << c.expr;
    // An expression that cannot be used gives a negative number, which a caller can tell from the
    // 0 of no match.
    EXPECT_LT(ds->Find("nosuch = 1", 1, 4), 0);
    EXPECT_LT(ds->Find("amount +", 1, 4), 0);
    EXPECT_LT(ds->Find("amount", 1, 4), 0);  // not a condition
}

TEST(Sort, LayoutSortSetSortAndExpressions) {
    auto ds = make(fixture::kChild);
    ds->ImportString("b\t2\na\t3\nc\t1\na\t1\n");
    EXPECT_EQ(ds->Sort(), 1);  // the layout's "code A"; stable for equal keys
    // The two rows with a keep the order they were imported in, amount 3 before 1.
    EXPECT_EQ(column(*ds, "code") + "|" + column(*ds, "amount"), "a,a,b,c|3,1,2,1");
    EXPECT_EQ(ds->SetSort("amount D, code A"), 1);
    EXPECT_EQ(ds->Describe("datawindow.table.sort"), "amount D, code A");
    ds->Sort();
    // The two amounts of 1 tie on the first key, so the second puts a before c.
    EXPECT_EQ(column(*ds, "code") + "|" + column(*ds, "amount"), "a,b,a,c|3,2,1,1");
    // A key may be an expression, and the comma between keys may be left out. The blanks inside
    // the parentheses must not be taken for the end of the key.
    ds->SetSort("upper( code ) D amount A");
    ds->Sort();
    EXPECT_EQ(column(*ds, "code") + "|" + column(*ds, "amount"), "c,b,a,a|1,2,1,3");
    EXPECT_EQ(ds->SetSort("nosuch A"), -1);
    // The refused sort has changed nothing: the last accepted one is still described.
    EXPECT_EQ(ds->Describe("datawindow.table.sort"), "upper( code ) D amount A");
    EXPECT_EQ(ds->SetSort(std::nullopt), -1);  // no sort dialog registered: cancelled
}

TEST(Sort, NullsFirstAndNumbersByValue) {
    auto ds = make(fixture::kChild);
    // As text 10 would come before 9, so the order z, x shows that numbers are compared by value.
    // The empty amount of y is null and comes first.
    ds->ImportString("x\t10\ny\t\nz\t9\n");
    ds->SetSort("amount A");
    ds->Sort();
    EXPECT_EQ(column(*ds, "code"), "y,z,x");
}

TEST(Filter, KeepsRowsAsideAndBringsThemBack) {
    auto ds = make(fixture::kChild);
    ds->ImportString("a\t1\nb\t2\nc\t3\nd\t4\n");
    EXPECT_EQ(ds->SetFilter("amount > 2"), 1);
    EXPECT_EQ(ds->Filter(), 1);
    EXPECT_EQ(column(*ds, "code"), "c,d");
    EXPECT_EQ(ds->FilteredCount(), 2);
    EXPECT_EQ(ds->Describe("datawindow.table.filter"), "amount > 2");
    EXPECT_EQ(ds->SetFilter("amount >"), -1);  // refused, the filter stays
    EXPECT_EQ(ds->Describe("datawindow.table.filter"), "amount > 2");
    // Rows c and d are shown, a and b set aside. The new condition drops c, d keeps its place, and
    // a and b are added behind it.
    ds->SetFilter("amount <> 3");
    ds->Filter();
    EXPECT_EQ(column(*ds, "code"), "d,a,b");  // rows coming back follow the shown ones
    // An empty filter lets the rows set aside back in, and Describe then answers with a question
    // mark.
    ds->SetFilter("");
    ds->Filter();
    EXPECT_EQ(ds->RowCount(), 4);
    EXPECT_EQ(ds->Describe("datawindow.table.filter"), "?");
}

TEST(Groups, LineNumbersFollowTheFilter) {
    auto ds = make(fixture::kGroup);
    ds->ImportString("w\tE\topen\tline one\n"
                     "w\tE\topen\tline two\n"
                     "w\tE\topen\tline three\n"
                     "\tF1\tf\tfunction line\n"
                     "\tF1\tf\tsecond\n");
    const rt::ReportObject *lineno = ds->object()->findObject("lineno");
    const rt::ReportObject *title = ds->object()->findObject("title");
    ASSERT_TRUE(lineno && title);
    std::string numbers;
    // The numbers are collected as displayed, with their colon, so one string shows where the
    // count starts again.
    for (long r = 1; r <= ds->RowCount(); ++r) numbers += ds->displayText(*lineno, r);
    EXPECT_EQ(numbers, "1:2:3:1:2:");
    // The starts of group level 1: three lines of the event, then the function from row 4.
    EXPECT_EQ(ds->groupStarts(1), (std::vector<long>{1, 4}));
    EXPECT_EQ(ds->displayText(*title, 1), "w.open");
    EXPECT_EQ(ds->displayText(*title, 4), "f");  // a function is titled by its name
    const rt::ReportObject *type = ds->object()->findObject("type");
    EXPECT_EQ(ds->displayText(*type, 1), "Event");
    // LookUpDisplay gives the text shown for the stored F1, as displayText did for the E above.
    EXPECT_EQ(ds->LookUpDisplay("type", 4), "PublicFunc");

    // One line of each group goes. Three rows are left, two of the event and one of the function,
    // and the numbering closes the gap: 1, 2, 1.
    ds->SetFilter("content <> 'line two' and content <> 'function line'");
    ds->Filter();
    ds->GroupCalc();
    numbers.clear();
    for (long r = 1; r <= ds->RowCount(); ++r) numbers += ds->displayText(*lineno, r);
    EXPECT_EQ(numbers, "1:2:1:");
}

TEST(Groups, AdjacentEqualScriptsFormOneGroup) {
    auto ds = make(fixture::kGroup);
    ds->ImportString("w\tE\topen\ta\nw\tE\topen\tb\nw\tE\tclose\tc\nw\tE\topen\td\n");
    // Only neighbours are compared. The second open, in row 4, starts a group of its own because
    // close stands between it and the first two rows.
    EXPECT_EQ(ds->groupStarts(1), (std::vector<long>{1, 3, 4}));
}

TEST(Suppression, RepeatsWithinGroupsAndPages) {
    auto ds = make(fixture::kGridPb5);
    ds->ImportString("1\tSmith\t10\tA\t100\n2\tSmith\t20\tA\t100\n3\tJones\t30\tA\t200\n4\tJones\t40\tA\t200\n");
    // The first row has nothing before it to repeat, and row 3 starts a new department.
    EXPECT_FALSE(ds->isRepeated("dept_id", 1));
    EXPECT_TRUE(ds->isRepeated("dept_id", 2));
    EXPECT_FALSE(ds->isRepeated("dept_id", 3));
    EXPECT_TRUE(ds->isRepeated("emp_lname", 4));
    EXPECT_FALSE(ds->isRepeated("label_text", 2));  // a computed field: "Smith (1)" then "Smith (2)"
    // A value repeated at the top of a new page shows again.
    ds->setPages({{1, 3, 1, 2}, {4, 4, 2, 2}});
    // Row 4 repeats the Jones of row 3, but page two starts with it, so the answer changes from
    // true to false.
    EXPECT_FALSE(ds->isRepeated("emp_lname", 4));
}

TEST(Expressions, PropertyExpressionsPerRow) {
    auto ds = make(fixture::kGridPb5);
    ds->ImportString("1\tSmith\t60000\tA\n2\tJones\t100\tT\n");
    const rt::ReportObject *name = ds->object()->findObject("emp_lname");
    const rt::ReportObject *salary = ds->object()->findObject("salary");
    // Property values come back as text, whatever the property, and each row gets its own.
    EXPECT_EQ(ds->propertyValue(*name, "color", 1), "255");
    EXPECT_EQ(ds->propertyValue(*name, "color", 2), "0");
    EXPECT_EQ(ds->propertyValue(*name, "font.weight", 1), "700");
    EXPECT_EQ(ds->propertyValue(*salary, "visible", 2), "0");
    EXPECT_EQ(ds->displayText(*salary, 1), "60,000.00");
    EXPECT_EQ(ds->displayText(*ds->object()->findObject("status"), 2), "Terminated 1/2");
    // Row 0 belongs to no single row; the field adds up both salaries, 60000 and 100.
    EXPECT_EQ(ds->displayText(*ds->object()->findObject("total_salary"), 0), "60,100.00");
    // One Describe may ask for several things; the answers come one to a line, in the order asked.
    EXPECT_EQ(ds->Describe("evaluate('sum(salary for all)', 0) evaluate('label_text', 2)"), "60100\nJones (2)");
    // A part that cannot be evaluated gives an exclamation mark and leaves the other answers as
    // they are.
    EXPECT_EQ(ds->Describe("evaluate('page()', 2) evaluate('nosuch', 1)"), "1\n!");
}

TEST(Expressions, ComputedFieldsThatReadThemselvesGiveNull) {
    auto ds = make("release 5;\ndatawindow(processing=0)\n"
                   "table(column=(type=number name=n dbname=\"n\"))\n"
                   "compute(band=detail expression=\"n + 1\" name=a)\n"
                   "compute(band=detail expression=\"a * 2\" name=b)\n");
    ds->ImportString("1\n");
    // With n at 1, a is 2 and b is 4: a computed field may read another one.
    EXPECT_EQ(ds->Describe("evaluate('b', 1)"), "4");
    // Point a at b: a and b now read each other.
    EXPECT_EQ(ds->Modify("a.expression='b + 1'"), "");
    // The evaluation must come to an end and not follow the circle for ever. It yields a value
    // that is null, not a missing result, so both are checked.
    auto v = ds->evaluate("b", 1);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isNull());
}

TEST(Expressions, RowStatesPagesAndHeights) {
    auto ds = make("release 5;\ndatawindow(processing=0)\ndetail(height=76)\n"
                   "table(column=(type=char(10) name=c dbname=\"c\"))\n");
    ds->ImportString("a\nb\nc\n");
    long inserted = ds->InsertRow(0);
    ds->SelectRow(2, true);
    // The result is dereferenced at once, so this helper is only for expressions that do evaluate.
    auto text = [&](const char *expression, long row) { return rt::expr::toText(*ds->evaluate(expression, row)); };
    // Imported rows count as new and modified, while an inserted one is only new until its first
    // SetItem, as the steps below show.
    EXPECT_EQ(text("isrownew() and isrowmodified() and not isselected()", 1), "true") << "imported";
    EXPECT_EQ(text("isselected()", 2), "true");
    EXPECT_EQ(text("isrownew() and not isrowmodified()", inserted), "true") << "inserted";
    ds->SetItem(inserted, "c", "d");
    EXPECT_EQ(text("isrowmodified()", inserted), "true");
    // Nothing in this layout grows, so the row has the height given for the detail band.
    EXPECT_EQ(text("rowheight()", 1), "76");
    EXPECT_TRUE(ds->evaluate("crosstabsum(1)", 1)->isNull()) << "no crosstab gives the row values";

    // The second group restarts page(); pageabs() counts on.
    ds->setPages({{1, 2, 1, 1}, {3, 4, 1, 1}});
    // Row 3 lies on the second page, which is page 1 of its own group but the second page overall.
    EXPECT_EQ(text("string(page()) + '/' + string(pageabs())", 3), "1/2");
    ds->setDrawingPage(2);
    // Row 0 lies on no page, so the page being drawn answers for it.
    EXPECT_EQ(text("pageabs()", 0), "2");
}

TEST(Selection, SelectRowAndFindSelected) {
    auto ds = make(fixture::kChild);
    ds->ImportString("a\nb\nc\nd\n");
    ds->SelectRow(2, true);
    ds->SelectRow(4, true);
    EXPECT_TRUE(ds->IsSelected(2));
    EXPECT_FALSE(ds->IsSelected(3));
    // The search starts after the row given, so 0 finds the first selected row, passing each
    // result back walks through them, and 0 as the answer ends the walk.
    EXPECT_EQ(ds->GetSelectedRow(0), 2);
    EXPECT_EQ(ds->GetSelectedRow(2), 4);
    EXPECT_EQ(ds->GetSelectedRow(4), 0);
    // Row 0 stands for all rows here, so this clears the whole selection.
    ds->SelectRow(0, false);
    EXPECT_EQ(ds->GetSelectedRow(0), 0);
    EXPECT_EQ(ds->SelectRow(9, true), -1);
}

TEST(Sharing, SecondarySeesThePrimarysRowsAndOrder) {
    auto primary = make(fixture::kChild);
    auto secondary = make(fixture::kChild);
    primary->ImportString("b\t1\na\t2\n");
    ASSERT_EQ(primary->ShareData(*secondary), 1);
    // The rows appear at once, still in the primary's order of import.
    EXPECT_EQ(column(*secondary, "code"), "b,a");
    primary->Sort();
    EXPECT_EQ(column(*secondary, "code"), "a,b");
    secondary->SetItem(1, "code", "x");
    // Writing goes both ways: what is set through the secondary changes the primary's row.
    EXPECT_EQ(primary->GetItemString(1, "code"), "x");
    // A reset of the primary and a new import: the share stands, the secondary shows the new rows.
    primary->Reset();
    EXPECT_EQ(secondary->RowCount(), 0);
    primary->ImportString("n\t1\n");
    EXPECT_EQ(column(*secondary, "code"), "n");
    // The primary closes; the rows the secondary shows stay with it.
    primary.reset();
    EXPECT_EQ(column(*secondary, "code"), "n");
    // With the primary gone the secondary still takes new rows, added after the one it kept.
    EXPECT_EQ(secondary->ImportString("m\t2\n"), 1);
    EXPECT_EQ(secondary->RowCount(), 2);
}

TEST(Sharing, OffAndRefusals) {
    auto primary = make(fixture::kChild);
    auto secondary = make(fixture::kChild);
    auto other = make(fixture::kGroup);
    primary->ImportString("a\t1\n");
    // Sharing needs matching columns, and a store cannot share with itself.
    EXPECT_EQ(primary->ShareData(*other), -1);  // columns differ
    EXPECT_EQ(primary->ShareData(*primary), -1);
    primary->ShareData(*secondary);
    EXPECT_EQ(secondary->ShareDataOff(), 1);
    // After the share ends the secondary is left without rows, while the primary keeps its one.
    EXPECT_EQ(secondary->RowCount(), 0);
    EXPECT_EQ(primary->RowCount(), 1);
    // A secondary that closes first leaves the primary intact.
    secondary->ShareData(*primary);  // roles swapped
    secondary.reset();
    // As the receiver of the share, primary gave up its own row for the empty rows of the other,
    // and it has none when that one closes.
    EXPECT_EQ(primary->RowCount(), 0);
    primary->ImportString("b\t2\n");
    EXPECT_EQ(primary->RowCount(), 1);
}

TEST(SaveAs, FormatsOfTheDialogAndTheClipboard) {
    auto ds = make(fixture::kChild);
    ds->ImportString("a,\"b\"\t1.5\n<c>\t\n");
    // Text writes quotes and commas as they are, since only the tab separates fields. A null
    // amount becomes an empty field.
    EXPECT_EQ(ds->SaveAsString(rt::SaveAsType::Text, true), "code\tamount\r\na,\"b\"\t1.5\r\n<c>\t\r\n");
    EXPECT_EQ(ds->SaveAsString(rt::SaveAsType::Text, false), "a,\"b\"\t1.5\r\n<c>\t\r\n");
    // The clipboard form is the same except that the last row has no line end.
    EXPECT_EQ(ds->SaveAsString(rt::SaveAsType::Clipboard, true), "code\tamount\r\na,\"b\"\t1.5\r\n<c>\t");
    // In CSV the field with a comma and quotes is put in quotes and its own quotes are doubled; a
    // plain field stays bare.
    EXPECT_EQ(ds->SaveAsString(rt::SaveAsType::CSV, true), "code,amount\r\n\"a,\"\"b\"\"\",1.5\r\n<c>,\r\n");
    EXPECT_EQ(ds->SaveAsString(rt::SaveAsType::HTMLTable, true),
              "<table>\r\n<tr><th>code</th><th>amount</th></tr>\r\n"
              "<tr><td>a,&quot;b&quot;</td><td>1.5</td></tr>\r\n<tr><td>&lt;c&gt;</td><td></td></tr>\r\n</table>\r\n");
    // The store is given a bare file name and the file is read back through scratch, so this
    // object must exist before SaveAs is called.
    vxtest::Scratch scratch;
    EXPECT_EQ(ds->SaveAs("LIST.TXT", rt::SaveAsType::Text, false), 1);
    EXPECT_EQ(scratch.read("LIST.TXT"), "a,\"b\"\t1.5\r\n<c>\t\r\n");
    // What Text without headings writes, ImportString reads back.
    auto copy = make(fixture::kChild);
    EXPECT_EQ(copy->ImportString(scratch.read("LIST.TXT")), 2);
    EXPECT_EQ(copy->SaveAsString(rt::SaveAsType::Text, true), ds->SaveAsString(rt::SaveAsType::Text, true));
    // A directory that does not exist is an error; SaveAs does not create it.
    EXPECT_EQ(ds->SaveAs("nosuchdir/x.txt", rt::SaveAsType::Text, true), -1);
    EXPECT_EQ(ds->SaveAs(), -1);  // no dialog registered
}

TEST(SaveAs, DatesRoundTrip) {
    auto ds = make(kTypes);
    ds->ImportString("x\t1\t2\t3\t4.5\t6.75\t2001-02-03\t2001-02-03 04:05:06\t07:08:09\n");
    std::string text = ds->SaveAsString(rt::SaveAsType::Text, false);
    // The values come out just as they went in, but for the line end, which is now CR LF.
    EXPECT_EQ(text, "x\t1\t2\t3\t4.5\t6.75\t2001-02-03\t2001-02-03 04:05:06\t07:08:09\r\n");
    auto copy = make(kTypes);
    EXPECT_EQ(copy->ImportString(text), 1);
    // Saving the copy must give the same text, so no column type loses anything on the way out and
    // back in.
    EXPECT_EQ(copy->SaveAsString(rt::SaveAsType::Text, false), text);
}

TEST(Redraw, ListenersHonourTheFlag) {
    auto ds = make(fixture::kChild);
    int calls = 0;
    // The number returned is what removeListener needs to take this listener off again.
    int id = ds->addListener([&] { ++calls; });
    ds->ImportString("a\n");
    EXPECT_EQ(calls, 1);
    ds->SetRedraw(false);
    ds->ImportString("b\n");
    ds->Sort();
    // With redraw off neither the import nor the sort calls the listener.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ds->redraw());
    ds->SetRedraw(true);
    // Switching redraw on makes a single call that stands for both changes held back.
    EXPECT_EQ(calls, 2);
    ds->removeListener(id);
    ds->Reset();
    // The reset goes unheard because the listener was removed first.
    EXPECT_EQ(calls, 2);
}
