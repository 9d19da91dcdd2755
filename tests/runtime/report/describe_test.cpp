// Describe answers as the DataWindow outline, the preview and the save-as
// read them, for each presentation style.
#include "runtime/report/datawindow.h"
#include "tests/runtime/report/fixtures.h"

#include <gtest/gtest.h>

namespace {

// Pairs one Describe call with its whole expected return. A request may hold several
// object.property names parted by blanks, and the answer then holds their results joined by LF in
// the same order.
struct Ask {
    const char *request;
    const char *answer;
};

// Lays the syntax out in a DataStore of its own, so nothing carries over between calls. The ASSERT
// needs a void function and leaves only this helper: a test that calls it several times goes on
// with its next layout after a failed Create.
void expectAnswers(const std::string &syntax, std::initializer_list<Ask> asks) {
    rt::DataStore ds;
    std::string error;
    ASSERT_EQ(ds.Create(syntax, &error), 1) << error;
    // A mismatch doesn't end the loop, so one run lists every wrong answer. Failures are reported
    // at this line whichever test called, hence the request in the message.
    for (const auto &a : asks) EXPECT_EQ(ds.Describe(a.request), a.answer) << a.request;
}

} // namespace

// LF parts the answers of one request while TAB parts the names inside a single answer, so a
// caller can split on LF first and on TAB after. The comparison is exact: the blank that ends the
// sort answer counts.
TEST(Describe, OutlineSummaryRequestsOfAGrid) {
    expectAnswers(fixture::kGridPb5, {
        // The two batched requests of the summary row, answered in order, LF between.
        {"datawindow.processing datawindow.print.Orientation datawindow.print.paper.size datawindow.readonly "
         "datawindow.retrieve.asneeded",
         "1\n1\n9\nNo\nNo"},
        {"datawindow.storage datawindow.table.filter datawindow.table.sort datawindow.table.updatekeyinplace "
         "datawindow.table.updatetable datawindow.table.updatewhere",
         "0\n?\ndept_id A emp_lname A \nNo\nemployee\n1"},
        {"datawindow.Sparse", "dept_id\temp_lname"},
        {"datawindow.objects",
         "emp_id_t\temp_lname_t\temp_id\temp_lname\tsalary\tstatus\tdept_id\ttotal_salary\tlabel_text\tline_1"},
    });
}

TEST(Describe, ColumnTemplatesOfTheOutline) {
    expectAnswers(fixture::kGridPb5, {
        {"emp_id.type", "column"},
        {"emp_id.id emp_id.name", "1\nemp_id"},
        {"emp_id.coltype emp_id.dbname emp_id.key emp_id.update emp_id.validation ",
         "long\nemployee.emp_id\nyes\nyes\n?"},
        {"emp_lname.coltype emp_lname.key emp_lname.validation", "char(20)\nno\nlen(emp_lname) > 0"},
        {"salary.coltype", "decimal(2)"},
        {"start_date.coltype start_date.type", "datetime\ncolumn"},
        // tabsequence, edit.style, format, visible, protect
        {"emp_id.tabsequence emp_id.edit.style emp_id.format emp_id.visible emp_id.protect",
         "10\nedit\n[general]\n1\n0"},
        {"salary.tabsequence salary.format salary.visible", "0\n#,##0.00\n\"1\tif(status='T',0,1)\""},
        {"status.edit.style status.format status.protect status.values",
         "ddlb\n?\n1\nActive\tA/On leave\tL/Terminated 1//2\tT/"},
        {"dept_id.visible", "0"},
        {"emp_lname_t.text emp_id_t.text", "Last Name\nEmp Id"},
        {"status_t.text", "!"},  // no heading text object: the outline leaves the caption out
        {"emp_lname.color", "\"0\tif(salary > 50000, 255, 0)\""},
    });
}

// The built-in forms that computed fields of real DataWindows use, each with
// its type; only an application's own function, an expression that is only
// a comment and one that names what the DataWindow lacks stay unknown.
TEST(Describe, ComputedFieldTypesOfEveryBuiltInForm) {
    // The expected type follows the operands where the function has no fixed one: large(name,
    // amount, ...) takes char from name, the value it returns, and small(due, amount, ...) takes
    // date from due. Comparisons such as like and between answer long. Text results answer
    // char(4096) whatever the width of the column, so wordcap(name) doesn't give char(20).
    const struct {
        const char *expression;
        const char *coltype;
    } fields[] = {
        {"crosstabsum(1)", "number"},
        {"int(amount / 3)", "number"},
        {"wordcap(name)", "char(4096)"},
        {"daysafter(due, today())", "number"},
        {"ceiling(amount)", "number"},
        {"char(13) + char(10)", "char(4096)"},
        {"secondsafter(time(stamp), now())", "number"},
        {"daynumber(due)", "number"},
        {"isrownew()", "long"},
        {"if(grp in (1, 2), 'low', 'high')", "char(4096)"},
        {"name like 'A%'", "long"},
        {"amount not between 10 and 20", "long"},
        {"percent(amount for group 1)", "number"},
        {"stdev(amount for all)", "number"},
        {"large(name, amount, 1 for all)", "char(4096)"},
        {"small(due, amount, 2 for group 1)", "date"},
        {"median(amount for all) + mode(amount for all)", "number"},
        {"last(getrow() for 1)", "number"},
        {"sum(amount for all) /* the total */", "number"},
        {"f_discount(amount)", "?"},
        {"/* retired */", "?"},
        {"sum(price for all)", "?"},
    };
    // The columns supply the types the expressions use, and the group gives "for group 1" and "for
    // 1" a level to refer to. There is no column named price, which is what makes sum(price for
    // all) answer "?"; adding one would change that row.
    std::string syntax =
        "release 5;\ndatawindow(units=0 processing=0 )\n"
        "table(column=(type=char(20) name=name dbname=\"name\" ) column=(type=decimal(2) name=amount dbname=\"amount\" )\n"
        " column=(type=date name=due dbname=\"due\" ) column=(type=datetime name=stamp dbname=\"stamp\" )\n"
        " column=(type=long name=grp dbname=\"grp\" ) )\n"
        "group(level=1 header.height=0 trailer.height=0 by=(\"grp\" ) )\n";
    // Row i becomes the computed field "c" + i, so f_discount(amount), the twentieth row, is c19.
    // The expression goes between double quotes unescaped; a new row must therefore write its
    // strings in single quotes, as 'low' does.
    for (size_t i = 0; i < std::size(fields); ++i)
        syntax += "compute(band=detail expression=\"" + std::string(fields[i].expression) + "\" name=c" +
                  std::to_string(i) + " )\n";
    rt::DataStore ds;
    std::string error;
    // The rows share one layout, so this also checks that an expression of unknown type doesn't
    // make Create fail; it shows up later as a "?" coltype.
    ASSERT_EQ(ds.Create(syntax, &error), 1) << error;
    for (size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(ds.Describe("c" + std::to_string(i) + ".coltype"), fields[i].coltype) << fields[i].expression;
}

// An aggregate answers plain "number" even over a decimal(2) column such as salary. Numeric
// properties come back as text, the negative font height included.
TEST(Describe, ComputedFieldsAndOtherKinds) {
    expectAnswers(fixture::kGridPb5, {
        {"total_salary.type total_salary.name total_salary.coltype total_salary.expression total_salary.format",
         "compute\ntotal_salary\nnumber\nsum(salary for all)\n#,##0.00"},
        {"label_text.coltype label_text.format", "char(4096)\n?"},
        {"emp_id_t.type emp_id_t.x emp_id_t.width emp_id_t.band emp_id_t.font.face emp_id_t.font.height "
         "emp_id_t.alignment emp_id_t.border emp_id_t.color emp_id_t.background.color",
         "text\n5\n329\nheader\nMS Sans Serif\n-8\n2\n0\n33554432\n536870912"},
    });
}

// A TAB in a property that holds a default and an expression marks the
// expression, and the answer is quoted; in a property that is an expression
// itself it is only blank space, and the answer is the text as written.
TEST(Describe, OnlyDefaultAndExpressionAnswersAreQuoted) {
    // The \t escapes put real TABs into the layout. Three stand in properties that are expressions
    // themselves (expression, criteria, nest_arguments) and two in properties that can hold a
    // default and an expression (color, text), so both rules meet in one layout.
    const std::string syntax =
        "release 5;\ndatawindow(units=0 processing=0 )\n"
        "table(column=(type=number name=amount dbname=\"amount\" ) )\n"
        "compute(band=detail expression=\"amount *\t2\" color=\"0\tif(amount > 0, 255, 0)\" x=\"1\" name=c_twice )\n"
        "report(band=detail dataobject=\"d_child\" criteria=\"amount >\t0\" nest_arguments=((\"amount\t\")) x=\"2\" "
        "name=r_child )\n"
        "text(band=header text=\"Total\tif(amount > 0, 'Plus', 'Minus')\" x=\"3\" name=t_total )\n";
    expectAnswers(syntax, {
        {"c_twice.expression", "amount *\t2"},
        {"c_twice.color", "\"0\tif(amount > 0, 255, 0)\""},
        {"r_child.criteria r_child.nest_arguments", "amount >\t0\n((\"amount\t\"))"},
        {"t_total.text", "\"Total\tif(amount > 0, 'Plus', 'Minus')\""},
    });
}

// Two different failures are told apart: "!" means the object or property doesn't exist, or that
// the request names no property at all, while "?" means a known property without a value. A failed
// name keeps its place among the answers, so "emp_id.name   nosuch.name  emp_lname.name" still
// gives three, and a run of blanks parts names like a single one. "#2" is the second table column
// counted from 1; "#9" is past the six there are. Names match in any case, but the answer keeps
// the layout's spelling.
TEST(Describe, MissingAndEmpty) {
    expectAnswers(fixture::kGridPb5, {
        {"nosuch.type", "!"},
        {"emp_id.nosuchproperty", "!"},
        {"datawindow.nosuchproperty", "!"},
        {"emp_id", "!"},
        {"emp_id.criteria.required", "?"},
        {"emp_id_t.tag", "?"},
        {"", ""},
        {"emp_id.name   nosuch.name  emp_lname.name", "emp_id\n!\nemp_lname"},
        {"#2.name #2.coltype #9.name", "emp_lname\nchar(20)\n!"},
        {"EMP_ID.NAME Emp_Id.ColType", "emp_id\nlong"},
        {"datawindow.header.height datawindow.detail.height datawindow.footer.color", "77\n85\n536870912"},
        {"datawindow.column.count datawindow.bands", "6\nheader\tdetail\tsummary\tfooter"},
    });
}

// Without an update table, updatetable answers "?" but updatewhere still answers 0. The
// active.values list ends without a slash, unlike status.values of the grid, so code that splits
// such lists must accept both endings.
TEST(Describe, FreeformPb9) {
    expectAnswers(fixture::kFreeformPb9, {
        {"datawindow.processing datawindow.readonly datawindow.print.collate", "0\nYes\nyes"},
        {"datawindow.table.updatetable datawindow.table.updatewhere datawindow.table.sort datawindow.sparse",
         "?\n0\n?\n?"},
        {"since.coltype since.edit.style active.edit.style call_at.coltype visits.coltype rating.coltype "
         "balance.coltype",
         "date\neditmask\ncheckbox\ntime\nulong\nreal\nnumber"},
        {"active.values", "Active\tY/Active\tN"},
        {"signature.type signature.x", "inkpicture\n800"},
        {"name_t.text name.tabsequence", "Name:\n10"},
    });
}

// Group bands carry their level as a suffix and nest around the detail band: header.1 follows
// header, and trailer.1 comes before summary. In datawindow.header.1.height the band name itself
// contains a dot, so the property can't be found by splitting at the first dots alone. An object
// may be named like a property, as "type" is here.
TEST(Describe, GroupAndCompositeStyles) {
    expectAnswers(fixture::kGroup, {
        {"datawindow.bands", "header\theader.1\tdetail\ttrailer.1\tsummary\tfooter"},
        {"datawindow.header.1.height datawindow.trailer.1.height", "133\n53"},
        {"type.band lineno.band title.band", "header.1\ndetail\nheader.1"},
        {"lineno.expression", "string( getrow() - first(  getrow()  for group 1 ) + 1 ) + ':'"},
        {"type.coltype type.tabsequence", "char(2)\n0"},
    });
    // The criteria of summary is present but empty, so the answer ends with LF: five requests,
    // four LFs. That differs from column1.nest_arguments, which has no value and answers "?".
    expectAnswers(fixture::kComposite, {
        {"datawindow.processing datawindow.print.orientation datawindow.print.paper.size", "5\n2\n9"},
        {"datawindow.objects", "report_name\tsummary\tColumn1\tbroken\tcompute_1"},
        {"summary.type summary.name summary.dataobject summary.nest_arguments summary.criteria",
         "report\nsummary\nd_child\n((\"a\"))\n"},
        {"column1.nest_arguments column1.border", "?\n0"},
        {"report_name.text", "Report Name"},
    });
}

TEST(Describe, UnnamedObjectsGetNamesNoNamedObjectHas) {
    // Each kind counts its unnamed objects from 1, passing over the names
    // that a named object (in any case) or a table column already holds; an
    // unnamed column object takes its column's name while that is free.
    const std::string syntax =
        "release 6;\ndatawindow(units=0 processing=0 )\n"
        "table(column=(type=char(10) name=report_1 dbname=\"a\" ) column=(type=number name=amount dbname=\"b\" ) )\n"
        "text(band=header text=\"Total\" x=\"1\" name=compute_1 )\n"
        "compute(band=detail expression=\"amount * 2\" x=\"2\" )\n"
        "compute(band=summary expression=\"sum(amount for all)\" x=\"3\" )\n"
        "report(band=detail dataobject=\"d_child\" x=\"4\" nest_arguments=((\"amount\")) )\n"
        "column(band=detail id=2 x=\"5\" )\n"
        "column(band=detail id=2 x=\"6\" )\n"
        "text(band=header text=\"Untitled\" x=\"7\" )\n"
        "line(band=header x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\" )\n"
        "compute(band=detail expression=\"amount\" x=\"8\" name=Compute_3 )\n";
    // compute_1 belongs to a text, so the first unnamed compute becomes compute_2. The second
    // skips 3 because of Compute_3, which comes last in the layout, so the given names must be
    // known before any are made up. The table column report_1 pushes the report to report_2. The
    // first unnamed column object takes "amount", leaving column_1 for the second. As report_1 has
    // no placed object, datawindow.objects leaves it out, yet it can be described.
    expectAnswers(syntax, {
        {"datawindow.objects", "compute_1\tcompute_2\tcompute_4\treport_2\tamount\tcolumn_1\ttext_1\tline_1\tCompute_3"},
        {"compute_2.type compute_2.name compute_2.coltype compute_2.expression compute_2.x",
         "compute\ncompute_2\nnumber\namount * 2\n2"},
        {"compute_4.name compute_4.expression", "compute_4\nsum(amount for all)"},
        {"report_2.type report_2.name report_2.dataobject report_2.nest_arguments", "report\nreport_2\nd_child\n((\"amount\"))"},
        {"amount.type amount.id amount.x column_1.id column_1.x", "column\n2\n5\n2\n6"},
        {"report_1.type report_1.coltype", "column\nchar(10)"},
        {"text_1.text line_1.type compute_1.type", "Untitled\nline\ntext"},
    });
    // The helper's DataStore is gone by now, and GetChild and Modify need one that stays alive.
    rt::DataStore ds;
    ASSERT_EQ(ds.Create(syntax), 1);
    EXPECT_NE(ds.GetChild("report_2"), nullptr) << "an unnamed nested report is there by its name";
    // An object created unnamed gets the next free name of its kind.
    EXPECT_EQ(ds.Modify("create compute(band=detail expression=\"1\" x=\"9\" )"), "");
    // Numbers 1 to 4 are held by compute_1, compute_2, Compute_3 and compute_4, so the object just
    // created is compute_5.
    EXPECT_EQ(ds.Describe("compute_5.expression compute_5.x"), "1\n9");
}

// Property names may have dots of their own, as in label.rows, brush.hatch and crosstab.repeat.
TEST(Describe, NupLabelCrosstabGraph) {
    expectAnswers(fixture::kNup, {{"datawindow.rows_per_detail city_1.type city_1.id", "2\ncolumn\n1"}});
    expectAnswers(fixture::kLabel, {{"datawindow.processing datawindow.units datawindow.label.rows r_1.type "
                                     "r_1.brush.hatch r_1.ellipseheight",
                                     "2\n2\n10\nroundrectangle\n7\n36"}});
    expectAnswers(fixture::kCrosstab, {{"datawindow.processing val.crosstab.repeat dot.type datawindow.objects",
                                        "4\nyes\nellipse\ncrosstab_1\tval\tdot"}});
    // The TAB alone decides on the quotes: gr_1.title comes back quoted although "by department"
    // is plain words and no valid expression.
    expectAnswers(fixture::kGraph, {
        {"datawindow.processing gr_1.type gr_1.graphtype gr_1.category gr_1.values gr_1.depth gr_1.x",
         "3\ngraph\n7\ndept\nsum(total for graph)\n100\n10"},
        {"gr_1.title", "\"Totals\tby department\""},
        {"logo.type logo.filename b_go.type b_go.text gb_1.type ole_1.type rect.type rect.brush.hatch",
         "bitmap\nlogo.bmp\nbutton\nGo\ngroupbox\nole\nrectangle\n6"},
    });
}

// A DataStore that never had a layout and one whose Create failed behave alike: requests answer
// "!", even datawindow.processing, with one answer per name. The SQL select is then an empty
// string.
TEST(Describe, WithoutALayout) {
    rt::DataStore ds;
    EXPECT_EQ(ds.Describe("datawindow.objects"), "!");
    std::string error;
    EXPECT_EQ(ds.Create("release 5;\ndatawindow(", &error), -1);
    EXPECT_EQ(error, "line 2: ')' expected near end of syntax");
    EXPECT_EQ(ds.Describe("datawindow.processing x.type"), "!\n!");
    EXPECT_EQ(ds.GetSQLSelect(), "");
}
