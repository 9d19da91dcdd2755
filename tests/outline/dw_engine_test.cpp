// The DataWindow outline through a real datastore, with sqlca connected to
// SQLite through ODBC, not connected, or failing to connect.
#include "core/transaction.h"
#include "layouts/layouts.h"
#include "outline/entry_outline.h"
#include "runtime/report/datawindow.h"
#include "runtime/report/loader.h"
#include "runtime/text/format.h"
#include "tests/outline/engine_rows.h"
#include "tests/outline/dw_syntax.h"
#include "tests/runtime/library/pblwriter.h"
#include "tests/support/scratch.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;
using vxtest::rowsOf;

// The system's services, but a status line of its own and pb.ini in the
// scratch folder.
class StatusHost : public vx::OutlineHost {
public:
    // The path is read at the moment of the call, so the value set in SetUp reaches an engine that
    // was built before it.
    std::string pb_ini() const override { return pbIni; }
    void msg(std::string_view text) override { messages.emplace_back(text); }
    std::string pbIni;
    Lines messages;
};

// Gives each test a library with d_emp and d_orders, a pb.ini path and an engine bound to its own
// host. gtest builds a new fixture object per test, but the layout loader and vx::sqlca are
// global, so TearDown has to reset them.
class DataWindowEngineOutline : public ::testing::Test {
protected:
    void SetUp() override {
        vx::init_layouts();
        // d_dept is the entry's nested report; everything else comes from the program.
        rt::setLayoutLoader([](std::string_view name) -> std::optional<std::string> {
            // The library below holds no d_dept, so its source is handed over here. Other names
            // are looked up as layout files, and nullopt stands for one that cannot be opened.
            if (name == "d_dept") return vxtest::deptSyntax();
            QFile file(vx::layoutPath(QString::fromUtf8(name.data(), static_cast<int>(name.size()))));
            if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
            return file.readAll().toStdString();
        });
        vxtest::PblWriter pbl;
        pbl.addSource("d_emp.srd", vxtest::employeeSyntax(), "Employees");
        pbl.addSource("d_orders.srd", vxtest::ordersSyntax(), "Orders");
        pbl.write(scratch.file("dw.pbl"));
        // Only the path is set here. The file exists once a test calls profile(); without that
        // call there are no connection settings to read.
        host.pbIni = scratch.file("pb.ini");
    }
    void TearDown() override {
        rt::setLayoutLoader({});
        // Tests point this at a transaction on their own stack, which is gone once the test body
        // ends. Tests that set no transaction rely on starting from null.
        vx::sqlca = nullptr;
    }
    // Has to come before run(), which reads the settings. The connect string is put between single
    // quotes and so must hold none itself.
    void profile(const std::string &connectString) {
        scratch.write("pb.ini", "[Database]\r\nDBMS=ODBC\r\nDBParm=ConnectString='" + connectString + "'\r\n");
    }
    // Type 2 stands for a DataWindow entry, for which the outline returns 0 in these tests. The
    // last argument comes back in the description text.
    int run(rt::DataWindow &dw) {
        return engine.of_outline("details report", dw, scratch.file("dw.pbl"), "d_emp", 2, std::nullopt, "Employees");
    }

    vxtest::Scratch scratch;
    StatusHost host;
    // Declared after host because it is built with a reference to it: members are built in this
    // order and destroyed in reverse, so the host outlives the engine.
    vx::u_entry_outline engine{host};
};

} // namespace

TEST_F(DataWindowEngineOutline, RowsFromTheSyntaxAlone) {
    vx::u_transaction transaction;
    vx::sqlca = &transaction; // no pb.ini: the connection fails
    rt::DataWindow dw;
    EXPECT_EQ(run(dw), 0);
    EXPECT_EQ(host.messages, (Lines{"connect to database...", "ready"}));
    EXPECT_EQ(dw.DataObject(), "d_dw_outline");
    // The fields follow the source of d_emp: processing 1, orientation 1, paper size 9 and so on.
    // The TAB between the sparse names has become a comma and a blank, as it would otherwise split
    // the field. The sort keeps the blank it ends with in the source.
    EXPECT_EQ(rowsOf(dw.GetChild("summary")),
              (Lines{"1\t1\t9\tNo\tNo\temp_name, emp_id\t0\temp_id > 0\temp_name A \tNo\temployee\t1"}));
    EXPECT_EQ(rowsOf(dw.GetChild("sqlselect")),
              (Lines{"SELECT \"employee\".\"emp_id\" ,\"employee\".\"emp_name\"\r\nFROM \"employee\"\r\n"
                     "WHERE ( ( \"employee\".\"emp_id\" >0 ) )\r\nORDER BY \"employee\".\"emp_name\" ASC "}));
    // The column ids decide the order, as the source places the emp_name object before emp_id.
    // emp_id has key=yes but no update=yes, hence yes and then no; emp_name is the reverse.
    EXPECT_EQ(rowsOf(dw.GetChild("column1")), (Lines{"1\temp_id\tlong\temployee.emp_id\tyes\tno\t?",
                                                     "2\temp_name\tchar(40)\temployee.emp_name\tno\tyes\tlen(emp_name) > 0"}));
    // The last field is the text of the object named after the column plus _t. emp_id has no such
    // text, so rowsOf drops the empty field and the row ends with the protect value 1.
    EXPECT_EQ(rowsOf(dw.GetChild("column2")),
              (Lines{"1\temp_id\t10\tedit\t#,##0\t1\t1", "2\temp_name\t20\tedit\t[general]\t1\t0\tEmployee Name"}));
    EXPECT_EQ(rt::expr::toText(*dw.GetChild("column2")->evaluate("column_style", 1)), "Protected");
    EXPECT_EQ(rowsOf(dw.GetChild("compute")), (Lines{"c_count\tnumber\tcount(emp_id for all)\t[general]"}));
    EXPECT_EQ(rowsOf(dw.GetChild("report")), (Lines{"r_dept\td_dept\t((\" emp_id \"))"}));
    EXPECT_EQ(dw.Describe("entry_name.text"), "[DataWindow] d_emp");
    EXPECT_EQ(dw.Describe("description.text"), "[Description] Employees");
    // Worked out from the length of the source, so a change to employeeSyntax needs no new number
    // here.
    EXPECT_EQ(dw.Describe("size.text"), "Size (*.srd): " + rt::String(static_cast<long>(vxtest::employeeSyntax().size()), "#,##0"));
    EXPECT_EQ(dw.GetChild("summary")->LookUpDisplay("paper", 1), "A4 210 x 297 mm");
    EXPECT_EQ(dw.GetChild("summary")->LookUpDisplay("processing", 1), "Grid");
    EXPECT_TRUE(dw.redraw());

    host.messages.clear();
    run(dw);
    EXPECT_EQ(host.messages, (Lines{"connect to database...", "ready"})) << "the next outline tries again";
}

TEST_F(DataWindowEngineOutline, EveryObjectAndExpressionOfALaterRelease) {
    rt::DataWindow dw;
    EXPECT_EQ(engine.of_outline("outline report", dw, scratch.file("dw.pbl"), "d_orders", 2, std::nullopt, ""), 0);
    // The unnamed compute is the second one in the source but answers as compute_1, so the number
    // is not its place among the computes. A format of ? means that the source gives none.
    EXPECT_EQ(rowsOf(dw.GetChild("compute")),
              (Lines{"c_since\tchar(4096)\t'Since ' + string(ad_from, 'yyyy-mm-dd')\t?",
                     "compute_1\tnumber\tamount - amount[-1]\t?",
                     "c_running\tnumber\tcumulativeSum(amount for all)\t?",
                     "c_share\tnumber\tcumulativePercent(amount for all)\t0.00%",
                     "c_customers\tnumber\tcount(cust for all distinct cust)\t?",
                     "c_flag\tchar(4096)\tbitmap(if(amount > 100, 'big.bmp', 'small.bmp'))\t?",
                     "c_tax\t?\tf_tax(amount)\t?"}))
        << "only the application's own function leaves its type unknown";
    EXPECT_EQ(rowsOf(dw.GetChild("report")), (Lines{"report_1\td_dept\t((\" cust \"))"}));
}

TEST_F(DataWindowEngineOutline, ConnectedToSqlite) {
    profile("DRIVER=SQLite3;Database=" + scratch.file("emp.db"));
    vx::u_transaction transaction;
    vx::sqlca = &transaction;
    rt::DataWindow dw;
    EXPECT_EQ(run(dw), 0);
    EXPECT_EQ(host.messages, (Lines{"connect to database...", "ready"}));
    // The status line reads the same after a failed connection, so the transaction itself has to
    // show that this one worked.
    EXPECT_TRUE(transaction.of_isconnected()) << transaction.SQLErrText;
    EXPECT_EQ(dw.GetChild("column1")->RowCount(), 2);

    host.messages.clear();
    EXPECT_EQ(run(dw), 0);
    EXPECT_TRUE(host.messages.empty()) << "a standing connection is used as it is";
    EXPECT_EQ(dw.GetChild("column2")->RowCount(), 2);
}

TEST_F(DataWindowEngineOutline, FailingToConnect) {
    profile("DSN=vx_no_such_data_source");
    vx::u_transaction transaction;
    vx::sqlca = &transaction;
    rt::DataWindow dw;
    EXPECT_EQ(run(dw), 0);
    EXPECT_EQ(host.messages, (Lines{"connect to database...", "ready"}));
    EXPECT_FALSE(transaction.of_isconnected());
    for (const char *child : {"summary", "sqlselect", "column1", "column2", "compute", "report"})
        EXPECT_FALSE(rowsOf(dw.GetChild(child)).empty()) << child;
}

TEST_F(DataWindowEngineOutline, WithoutAnyTransaction) {
    rt::DataWindow dw;
    EXPECT_EQ(run(dw), 0);
    EXPECT_EQ(host.messages, (Lines{"connect to database...", "ready"}));
    EXPECT_EQ(dw.GetChild("column1")->RowCount(), 2);
}

TEST_F(DataWindowEngineOutline, SyntaxThatDoesNotLoad) {
    vxtest::PblWriter pbl;
    // The source breaks off inside the type of its first column. The outline layout is loaded all
    // the same, and the nested reports checked below stay empty.
    pbl.addSource("d_bad.srd", "release 5;\r\ndatawindow(units=0 \r\ntable(column=(type=");
    pbl.write(scratch.file("bad.pbl"));
    rt::DataWindow dw;
    EXPECT_EQ(engine.of_outline("outline report", dw, scratch.file("bad.pbl"), "d_bad", 2, std::nullopt, ""), 0);
    EXPECT_EQ(dw.DataObject(), "d_dw_outline");
    for (const char *child : {"sqlselect", "column1", "column2", "compute", "report"})
        EXPECT_EQ(dw.GetChild(child)->RowCount(), 0) << child;
    EXPECT_TRUE(dw.redraw());
}

// The SQL select row carries what stands after the closing parenthesis of
// the PBSELECT: the second select of a union and the order of the whole; a
// clause that cannot be read shows as the reason, never as a shortened select.
TEST_F(DataWindowEngineOutline, SqlSelectRowCarriesUnionAndOrder) {
    // Copied to the character from employeeSyntax, with the ~ escapes it needs inside the quoted
    // retrieve value; otherwise find would not hit it.
    const std::string order = "ORDER(NAME=~\"employee.emp_name~\" ASC=yes )";
    struct Case {
        std::string tail, row;
    } cases[] = {
        {"UNION ( PBSELECT( VERSION(400) TABLE(NAME=~\"retiree~\" ) COLUMN(NAME=~\"retiree.id~\") "
         "COLUMN(NAME=~\"retiree.name~\")WHERE( EXP1 =~\"retiree.left_on~\" OP =~\">~\" EXP2 =~\"'1990-01-01'~\" ) ) ) "
         "ORDER(NAME=~\"2~\" ASC=no ) ORDER(NAME=~\"1~\" ASC=yes )",
         "SELECT \"employee\".\"emp_id\" ,\"employee\".\"emp_name\"\r\nFROM \"employee\"\r\n"
         "WHERE ( ( \"employee\".\"emp_id\" >0 ) ) UNION SELECT \"retiree\".\"id\" ,\"retiree\".\"name\"\r\n"
         "FROM \"retiree\"\r\nWHERE ( ( \"retiree\".\"left_on\" >'1990-01-01' ) )\r\nORDER BY 2 DESC ,1 ASC "},
        {"TOP(NAME=~\"5~\")", "PBSELECT cannot be read: unknown clause TOP(NAME=\"5\")"},
    };
    int n = 0;
    for (const auto &[tail, row] : cases) {
        const std::string library = scratch.file("select" + std::to_string(++n) + ".pbl");
        std::string syntax = vxtest::employeeSyntax();
        // Ends the test before replace, which would throw on npos.
        ASSERT_NE(syntax.find(order), std::string::npos);
        syntax.replace(syntax.find(order), order.size(), tail);
        vxtest::PblWriter pbl;
        pbl.addSource("d_select.srd", syntax);
        pbl.write(library);
        rt::DataWindow dw;
        EXPECT_EQ(engine.of_outline("outline report", dw, library, "d_select", 2, std::nullopt, ""), 0);
        // In the first case the two ORDER clauses after the union become one ORDER BY 2 DESC ,1
        // ASC for the whole. In the second the reason shows the clause with its ~ escapes already
        // turned into plain quotes.
        EXPECT_EQ(rowsOf(dw.GetChild("sqlselect")), (Lines{row}));
        EXPECT_EQ(dw.GetChild("column1")->RowCount(), 2) << "the rest of the outline as always";
    }
}
