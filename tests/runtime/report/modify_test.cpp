// Modify: property changes, expressions, create and destroy, the print
// options command, and commands that must change nothing.
#include "runtime/report/datawindow.h"
#include "runtime/report/lexer.h"
#include "tests/runtime/report/fixtures.h"

#include <gtest/gtest.h>

namespace {

// Builds a store from the layout text and hands ownership to the caller. EXPECT is used because
// gtest's ASSERT macros return without a value and so cannot stand in a function that returns one.
// After a failed Create the test therefore still goes on with a store that is not null, and the
// printed error text is the first failure to look at.
std::unique_ptr<rt::DataStore> make(const std::string &syntax) {
    auto ds = std::make_unique<rt::DataStore>();
    std::string error;
    EXPECT_EQ(ds->Create(syntax, &error), 1) << error;
    return ds;
}

} // namespace

// Sets a property and reads it back through Describe, so each step checks the command reader and
// the stored value together.
TEST(Modify, HeaderTextsAndGeometry) {
    auto ds = make(fixture::kComposite);
    // In the command itself the backslashes are single. They carry no escape meaning there, since
    // the tilde is the escape sign, and the path comes back unchanged.
    EXPECT_EQ(ds->Modify("report_name.text=\"Outline Report of c:\\apps\\x.pbl(w_main)\""), "");
    EXPECT_EQ(ds->Describe("report_name.text"), "Outline Report of c:\\apps\\x.pbl(w_main)");
    // Object and property names match in any case, blanks around the equals sign are allowed, and
    // a value in single quotes may hold double quotes as they are. The second assignment begins
    // after the closing quote.
    EXPECT_EQ(ds->Modify("REPORT_NAME.Text = 'with \"double\" quotes' report_name.x=10"), "");
    // Describe answers several properties in the order asked, one per line.
    EXPECT_EQ(ds->Describe("report_name.text report_name.x"), "with \"double\" quotes\n10");
}

TEST(Modify, AQuoteInsideAValueNeverStartsAProperty) {
    auto ds = make(fixture::kComposite);
    // A caller that quotes its value keeps every character of it in the one property.
    std::string hostile = "x\" report_name.x=\"999";
    // quote() has to escape the inner quote. Otherwise the value would end after x and the rest
    // would be read as a second assignment to report_name.x.
    EXPECT_EQ(ds->Modify("report_name.text=" + rt::syntax::quote(hostile)), "");
    // 51 is the x from the fixture; a 999 here would mean that the text had leaked into a second
    // property.
    EXPECT_EQ(ds->Describe("report_name.text report_name.x"), hostile + "\n51");
    // The other quote and a tilde inside a value stay plain text.
    EXPECT_EQ(ds->Modify("report_name.text=\"it's ~~ fine\""), "");
    // Two tildes in the command stand for one in the value, so a caller who writes a single tilde
    // starts an escape instead.
    EXPECT_EQ(ds->Describe("report_name.text"), "it's ~ fine");
}

// Changes a loaded layout step by step before any row exists, then imports one row to show that
// the new expression is the one evaluated.
TEST(Modify, ScriptDetailsAdjustments) {
    auto ds = make(fixture::kGroup);
    EXPECT_EQ(ds->Modify("destroy lineno"), "");
    EXPECT_EQ(ds->Modify("scripttext.x=10"), "");
    EXPECT_EQ(ds->Modify("scripttext.width=3250"), "");
    EXPECT_EQ(ds->Modify("scripttext.expression=\"upper(content)\""), "");
    // A destroyed object answers with an exclamation mark, and the properties asked after it are
    // still answered.
    EXPECT_EQ(ds->Describe("lineno.type scripttext.x scripttext.width scripttext.expression"),
              "!\n10\n3250\nupper(content)");
    // Tabs split the row in table column order: control w, type E, name open, content \"line
    // one\".
    ds->ImportString("w\tE\topen\tline one\n");
    // Rows count from 1. The upper case text proves that the modified expression is used, as the
    // fixture's own one shows content unchanged.
    EXPECT_EQ(ds->displayText(*ds->object()->findObject("scripttext"), 1), "LINE ONE");
    // A content expression the engine cannot read comes back as its error text.
    std::string error = ds->Modify("scripttext.expression=\"upper(content\"");
    EXPECT_NE(error.find("Expression error"), std::string::npos) << error;
    // The expression set earlier, with its closing parenthesis, is still in place after the failed
    // command.
    EXPECT_EQ(ds->Describe("scripttext.expression"), "upper(content)");
}

// One store serves the whole test: the values accepted first are the baseline that the rejected
// commands are compared with.
TEST(Modify, PrintOptionsCommand) {
    auto ds = make(fixture::kComposite);
    // Five assignments in one command. The page range and the file name are quoted, which keeps
    // the blank in '/tmp/out file.prn' from ending the value.
    EXPECT_EQ(ds->Modify("datawindow.print.page.rangeinclude = 1 datawindow.print.collate = no "
                         "datawindow.print.page.range = '2,5,8-10' datawindow.print.copies = 3 "
                         "datawindow.print.filename = '/tmp/out file.prn'"),
              "");
    EXPECT_EQ(ds->Describe("datawindow.print.page.rangeinclude datawindow.print.collate datawindow.print.page.range "
                           "datawindow.print.copies datawindow.print.filename"),
              "1\nno\n2,5,8-10\n3\n/tmp/out file.prn");
    // Messages are compared in full: the line number, the reason, then the piece of the command
    // where reading stopped.
    struct Case {
        const char *command;
        const char *error;
    } rejected[] = {
        {"datawindow.print.page.rangeinclude = 0 datawindow.print.page.range = '2,,5'",
         "line 1: value not valid for print.page.range near 'datawindow.print.page.range'"},
        {"datawindow.print.copies = 0", "line 1: value not valid for print.copies near 'datawindow.print.copies'"},
        {"datawindow.print.copies = abc", "line 1: value not valid for print.copies near 'datawindow.print.copies'"},
        {"datawindow.print.collate = maybe", "line 1: value not valid for print.collate near 'datawindow.print.collate'"},
        {"datawindow.print.orientation = 7", "line 1: value not valid for print.orientation near 'datawindow.print.orientation'"},
        {"datawindow.objects = 'x'", "line 1: property cannot be changed near 'datawindow.objects'"},
    };
    // The commands run one after another on the same store, so a change that slipped through would
    // also fail the cases after it.
    for (const auto &c : rejected) {
        EXPECT_EQ(ds->Modify(c.command), c.error) << c.command;
        // A rejected command changes nothing, not even its valid first part.
        EXPECT_EQ(ds->Describe("datawindow.print.page.rangeinclude datawindow.print.copies"), "1\n3");
    }
    // Here datawindow.print.preview is a property with a value and also the start of longer names,
    // so the full name has to be matched. YES reads back as yes.
    EXPECT_EQ(ds->Modify("datawindow.print.preview=yes datawindow.print.preview.zoom=65 "
                         "datawindow.print.preview.rulers=YES"),
              "");
    EXPECT_EQ(ds->Describe("datawindow.print.preview datawindow.print.preview.zoom datawindow.print.preview.rulers"),
              "yes\n65\nyes");
}

// All commands but the last open with a valid emp_id.x=1 and fail later, which shows that a
// command is applied as a whole or not at all.
TEST(Modify, ErrorsChangeNothing) {
    auto ds = make(fixture::kGridPb5);
    // A null error marks the command whose message is compared only by its beginning.
    struct Case {
        const char *command;
        const char *error;
    } cases[] = {
        {"emp_id.x=1 nosuch.x=2", "line 1: unknown object near 'nosuch.x'"},
        {"emp_id.x=1 emp_id.nosuch=2", "line 1: unknown property near 'emp_id.nosuch'"},
        {"emp_id.x=1 emp_id.text='unfinished", "line 1: unfinished string near ''unfinished'"},
        {"emp_id.x=1 emp_id.y", "line 1: '=' expected near end of command"},
        {"emp_id.x=1 destroy nosuch", "line 1: unknown object near 'nosuch'"},
        {"emp_id.x=1 emp_id.name=other", "line 1: property cannot be changed near 'emp_id.name'"},
        {"emp_id.x=1 create text(band=header name=emp_id)", "line 1: object 'emp_id' exists already near 'create'"},
        {"emp_id.x=1 create nonsense(x=1)", "line 1: unknown object kind 'nonsense' near 'create'"},
        {"emp_id.x=1 create column(band=detail id=99 name=c99)", "line 1: column id out of range near 'create'"},
        {"emp_id.x=1\nemp_id.color='0~tif(salary >, 1, 0)'", nullptr},
        {"x=1", "line 1: object.property expected near 'x'"},
    };
    for (const auto &c : cases) {
        std::string e = ds->Modify(c.command);
        if (c.error)
            EXPECT_EQ(e, c.error) << c.command;
        else
            EXPECT_EQ(e.rfind("line 2: Expression error", 0), 0u) << e;
        // 5 is the x of emp_id in the fixture, and 1 would mean that the valid first part was
        // kept.
        EXPECT_EQ(ds->Describe("emp_id.x"), "5") << c.command;
    }
}

// Follows a text object and then a table column through their removal. The two differ: destroy
// with a name takes away an object, destroy column also changes the table and its rows.
TEST(Modify, CreateAndDestroy) {
    auto ds = make(fixture::kGridPb5);
    // Imported before the column is destroyed, so that the test can see what happens to stored
    // values. The row gives five values for six columns, leaving out start_date.
    ds->ImportString("1\tSmith\t10\tA\t100\n");
    // After create comes an object in the same syntax as in a layout.
    EXPECT_EQ(ds->Modify("create text(band=header alignment=\"0\" text=\"Salary\" x=\"855\" y=\"4\" height=\"64\" "
                         "width=\"300\" name=salary_t font.face=\"Arial\")"),
              "");
    EXPECT_EQ(ds->Describe("salary_t.type salary_t.text salary_t.font.face"), "text\nSalary\nArial");
    EXPECT_EQ(ds->Describe("datawindow.objects").substr(0, 8), "emp_id_t");
    // Names are separated by tabs. Searching with the leading tab makes sure that salary_t begins
    // an entry and is not the tail of a longer name.
    EXPECT_NE(ds->Describe("datawindow.objects").find("\tsalary_t"), std::string::npos);
    EXPECT_EQ(ds->Modify("destroy salary_t"), "");
    EXPECT_EQ(ds->Describe("salary_t.type"), "!");
    // destroy column removes the column, its object and its data; the ids behind it move down.
    EXPECT_EQ(ds->Modify("destroy column emp_lname"), "");
    // salary was column 3 and becomes 2 once emp_lname, column 2, is gone; the six columns become
    // five.
    EXPECT_EQ(ds->Describe("emp_lname.type salary.id datawindow.column.count"), "!\n2\n5");
    // The value has to move along with its column: a shift of the ids alone would read the wrong
    // cell.
    EXPECT_EQ(ds->GetItemNumber(1, "salary"), 10);
    // status was column 4 and is now 3, so access by number follows the new ids.
    EXPECT_EQ(ds->GetItemString(1, 3), "A");
}

// Covers values that hold several parts, such as a code table or a default with an expression, and
// properties that belong to the DataWindow itself or to a band.
TEST(Modify, ColumnPropertiesAndTheDataWindow) {
    auto ds = make(fixture::kGridPb5);
    // In a code table ~t separates the shown text from the stored value and a slash ends the
    // entry, so Yes stands for A and No for T.
    EXPECT_EQ(ds->Modify("status.values='Yes~tA/No~tT/'"), "");
    ds->ImportString("1\tx\t1\tT\n");
    // The imported row stores T in status; the answer No comes from the new table, where the
    // fixture's own would give another text.
    EXPECT_EQ(ds->LookUpDisplay("status", 1), "No");
    // Inside a value in single quotes, ~' is a quote that belongs to the expression. The part
    // before ~t is the plain value, here 0, and the part after it is the expression.
    EXPECT_EQ(ds->Modify("salary.visible='0~tif(status=~'A~',1,0)' datawindow.table.filter='salary > 5' "
                         "datawindow.header.height=90 datawindow.readonly=yes"),
              "");
    // A property with an expression is described in double quotes, with a real tab between plain
    // value and expression, while a plain value has no quotes. readonly was set as yes and reads
    // back as Yes.
    EXPECT_EQ(ds->Describe("salary.visible datawindow.table.filter datawindow.header.height datawindow.readonly"),
              "\"0\tif(status='A',1,0)\"\nsalary > 5\n90\nYes");
    // The filter is parsed when it is set, so a broken one is reported by Modify and not later,
    // when rows are filtered.
    EXPECT_EQ(ds->Modify("datawindow.table.filter='salary >'").rfind("line 1: Expression error", 0), 0u);
}

// A store on which Create was never called has to answer with an error text.
TEST(Modify, WithoutALayout) {
    rt::DataStore ds;
    // The message quotes the whole command, where an unknown object in a loaded layout is reported
    // with just its own name and property.
    EXPECT_EQ(ds.Modify("a.x=1"), "line 1: no layout near 'a.x=1'");
}
