/*
 * Checks how the outline turns a DataWindow's property answers into report rows, with canned
 * answers in place of a report engine and a database. employeeStore fills a store with answers by
 * property name, and DwRun hands a new one to the outline through host.makeStore for each run. The
 * outline writes into a recording report, whose rows, texts and redraw calls the tests then
 * compare. What happened to the store is kept in a StoreLog outside it, because the outline has
 * destroyed the store by the time a test looks.
 */
#include "tests/outline/outline_run.h"

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

// The engine's answers for a DataWindow d_emp with two columns, a computed
// field, a nested report and a text.
std::unique_ptr<FakeStore> employeeStore() {
    auto ds = std::make_unique<FakeStore>();
    // The object list names emp_name before emp_id although their ids are 2 and 1, which gives the
    // sort by column number something to do. Only emp_id has a matching _t text, so only that
    // column gets a caption. The line l_1 answers nothing but its type and must leave no row.
    ds->answers = {
        {"datawindow.processing", "1"},
        {"datawindow.print.Orientation", "2"},
        {"datawindow.print.paper.size", "9"},
        {"datawindow.readonly", "No"},
        {"datawindow.retrieve.asneeded", "Yes"},
        {"datawindow.Sparse", "emp_name\tdept_id"},
        {"datawindow.storage", "?"},
        {"datawindow.table.filter", "salary > 0"},
        {"datawindow.table.sort", "emp_name A"},
        {"datawindow.table.updatekeyinplace", "No"},
        {"datawindow.table.updatetable", "employee"},
        {"datawindow.table.updatewhere", "0"},
        {"datawindow.objects", "emp_id_t\temp_name\temp_id\tc_total\tr_dept\tl_1"},
        {"emp_id_t.type", "text"},
        {"emp_id_t.text", "Employee ID"},
        {"l_1.type", "line"},
        {"emp_id.type", "column"},
        {"emp_id.id", "1"},
        {"emp_id.name", "emp_id"},
        {"emp_id.coltype", "long"},
        {"emp_id.dbname", "employee.emp_id"},
        {"emp_id.key", "yes"},
        {"emp_id.update", "yes"},
        {"emp_id.validation", "?"},
        {"emp_id.tabsequence", "10"},
        {"emp_id.edit.style", "edit"},
        {"emp_id.format", "?"},
        {"emp_id.visible", "1"},
        {"emp_id.protect", "0"},
        {"emp_name.type", "column"},
        {"emp_name.id", "2"},
        {"emp_name.name", "emp_name"},
        {"emp_name.coltype", "char(40)"},
        {"emp_name.dbname", "employee.emp_name"},
        {"emp_name.key", "no"},
        {"emp_name.update", "yes"},
        {"emp_name.validation", "len(emp_name) > 0"},
        {"emp_name.tabsequence", "20"},
        {"emp_name.edit.style", "ddlb"},
        {"emp_name.format", "[general]"},
        {"emp_name.visible", "0"},
        {"emp_name.protect", "?"},
        {"c_total.type", "compute"},
        {"c_total.name", "c_total"},
        {"c_total.coltype", "number"},
        {"c_total.expression", "sum(salary for all)"},
        {"c_total.format", "?"},
        {"r_dept.type", "report"},
        {"r_dept.name", "r_dept"},
        {"r_dept.dataobject", "d_dept"},
        {"r_dept.nest_arguments", "?"},
        {"r_dept.criteria", ""},
    };
    // One line with single blanks, so the line breaks in the expected row come from the outline.
    // HAVING gets no break of its own and stays behind GROUP BY.
    ds->sql = "SELECT emp_id, emp_name FROM employee WHERE salary > 0 GROUP BY dept_id HAVING count(*) > 1 "
              "ORDER BY emp_name";
    return ds;
}

struct DwRun : OutlineRun {
    StoreLog log;
    // Stays valid over several runs, because the log is overwritten in place. Copying a DwRun
    // would leave this pointer, and the this captured below, aimed at the old object.
    StoreLog *store = &log;
    DwRun() {
        host.makeStore = [this] {
            // Starts afresh with each store, so after two runs the log tells of the second one
            // only.
            log = {};
            auto ds = employeeStore();
            ds->log = &log;
            return std::unique_ptr<vx::OutlineStore>(std::move(ds));
        };
    }
    // The source is 34 bytes long, 12 for the first line and 22 for the second with their CR LF,
    // which is the size the header shows. The rows do not depend on it: they come from the canned
    // answers.
    int run(const std::string &opt = "details report") {
        return outline(2, "d_emp", "release 5;\r\ndatawindow(units=0 )\r\n", opt);
    }
};

} // namespace

TEST(DataWindowOutline, RowsFromTheEnginesAnswers) {
    DwRun run;
    run.host.connected = true;
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.host.exports, (Lines{"c:\\apps\\main.pbl|d_emp|1"}));
    EXPECT_EQ(run.store->created, "release 5;\r\ndatawindow(units=0 )\r\n");
    EXPECT_TRUE(run.log.destroyed);
    EXPECT_EQ(run.dw.dataObject, "d_dw_outline");
    EXPECT_EQ(run.rows("summary"), (Lines{"1\t2\t9\tNo\tYes\temp_name, dept_id\t?\tsalary > 0\temp_name A\tNo\t"
                                          "employee\t0"}));
    EXPECT_EQ(run.rows("sqlselect"), (Lines{"SELECT emp_id, emp_name\r\nFROM employee\r\nWHERE salary > 0\r\n"
                                            "GROUP BY dept_id HAVING count(*) > 1\r\nORDER BY emp_name"}));
    EXPECT_EQ(run.rows("column1"), (Lines{"1\temp_id\tlong\temployee.emp_id\tyes\tyes\t?",
                                          "2\temp_name\tchar(40)\temployee.emp_name\tno\tyes\tlen(emp_name) > 0"}))
        << "sorted by column number";
    EXPECT_EQ(run.rows("column2"), (Lines{"1\temp_id\t10\tedit\t\t1\t0\tEmployee ID",
                                          "2\temp_name\t20\tddlb\t[general]\t0\t?"}))
        << "a '?' before the last answer is an empty field; no heading text, no caption";
    EXPECT_EQ(run.rows("compute"), (Lines{"c_total\tnumber\tsum(salary for all)\t?"}));
    EXPECT_EQ(run.rows("report"), (Lines{"r_dept\td_dept\t?"}));
    EXPECT_EQ(run.dw.texts["entry_name"], "[DataWindow] d_emp");
    EXPECT_EQ(run.dw.texts["size"], "Size (*.srd): 34");
    EXPECT_EQ(run.dw.texts["report_name"], "Details Report of c:\\apps\\main.pbl(d_emp)");
    // Searched for among all recorded modifies, so other calls and their order do not matter.
    EXPECT_NE(std::find(run.dw.modifies.begin(), run.dw.modifies.end(), "entry_name.text = \"[DataWindow] d_emp\""),
              run.dw.modifies.end());
    EXPECT_EQ(run.dw.redraws, (std::vector<bool>{false, true}));
    EXPECT_TRUE(run.host.messages.empty()) << "a standing connection is used without a word";
    EXPECT_TRUE(run.store->hasTransaction);
}

// A property given as an expression answers its default, a TAB and the
// expression: the answer stays in its own field, so the fields after it and
// the caption keep their places.
TEST(DataWindowOutline, AnswersWithTabsStayInTheirField) {
    DwRun run;
    // Takes the place of the factory set by DwRun, so it has to reset the log and attach it to the
    // store itself.
    run.host.makeStore = [&run] {
        run.log = {};
        auto ds = employeeStore();
        ds->answers["emp_id.visible"] = "1\tif(emp_id > 0, 1, 0)";
        ds->answers["emp_id.protect"] = "0\tif(isnull(emp_id), 1, 0)";
        ds->answers["emp_id.validation"] = "emp_id > 0\r\nand emp_id < 9";
        ds->log = &run.log;
        return std::unique_ptr<vx::OutlineStore>(std::move(ds));
    };
    run.run();
    // The TAB inside an answer has become a blank: 1, TAB, if(...) arrives as one field. Left
    // alone it would push protect and the caption one field to the right.
    EXPECT_EQ(run.rows("column2").at(0), "1\temp_id\t10\tedit\t\t1 if(emp_id > 0, 1, 0)\t0 if(isnull(emp_id), 1, 0)"
                                         "\tEmployee ID");
    // CR and LF each become a blank, hence the two blanks before "and".
    EXPECT_EQ(run.rows("column1").at(0), "1\temp_id\tlong\temployee.emp_id\tyes\tyes\temp_id > 0  and emp_id < 9");
}

TEST(DataWindowOutline, Connection) {
    struct C { const char *why; bool works; bool transaction; };
    for (const auto &c : {C{"connects from pb.ini", true, true}, C{"a failed connection is not reported", false, false}}) {
        DwRun run;
        run.host.connectWorks = c.works;
        run.run();
        EXPECT_EQ(run.host.messages, (Lines{"connect to database...", "ready"})) << c.why;
        EXPECT_EQ(run.host.connects, (Lines{"c:\\pb5\\pb.ini|database"})) << c.why;
        EXPECT_EQ(run.store->hasTransaction, c.transaction) << c.why;
        EXPECT_EQ(run.rows("column1").size(), 2u) << c.why << ": built from the syntax alone";
        // The second run on the same host shows whether the first left a connection behind: after
        // a success the count of attempts stays at 1, after a failure it rises to 2.
        run.run();
        EXPECT_EQ(run.host.connects.size(), c.works ? 1u : 2u) << c.why << ": the next outline tries again";
    }
}

TEST(DataWindowOutline, NoSqlSelectAndNoObjects) {
    // Both an empty answer and "!", which Describe gives for an invalid property, count as having
    // no SELECT and add no row. The summary row comes even from a store without answers.
    for (std::string sql : {"", "!"}) {
        DwRun run;
        run.host.makeStore = [&] {
            auto ds = std::make_unique<FakeStore>();
            ds->sql = sql;
            return std::unique_ptr<vx::OutlineStore>(std::move(ds));
        };
        run.run();
        EXPECT_TRUE(run.rows("sqlselect").empty());
        EXPECT_EQ(run.rows("summary").size(), 1u);
        for (const char *child : {"column1", "column2", "compute", "report"}) EXPECT_TRUE(run.rows(child).empty());
    }
}

TEST(DataWindowOutline, OnlyUpperCaseClausesBreakTheLine) {
    DwRun run;
    run.host.makeStore = [] {
        auto ds = std::make_unique<FakeStore>();
        ds->sql = "select a from t where b = 1 order by a";
        return std::unique_ptr<vx::OutlineStore>(std::move(ds));
    };
    run.run();
    EXPECT_EQ(run.rows("sqlselect"), (Lines{"select a from t where b = 1 order by a"}));
}

TEST(DataWindowOutline, CancelInTheObjectLoop) {
    DwRun run;
    run.host.onYield = [&](int n) { run.host.cancel = n >= 3; }; // header, summary, first object
    // A cancelled DataWindow outline still returns 0 and turns redraw back on, unlike a cancelled
    // window outline, which returns -1 and leaves it off.
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.rows("column1").empty()) << "the first object, a text, was handled; nothing after it";
    EXPECT_EQ(run.dw.redraws, (std::vector<bool>{false, true}));
    // The sort after the loop runs even though no row was imported.
    EXPECT_EQ(run.dw.child("column1").calls, (Lines{"Sort"}));
    EXPECT_TRUE(run.log.destroyed);
}

TEST(DataWindowOutline, EveryReportNameFillsTheSameRows) {
    // Two separate runs with hosts of their own, so the second cannot profit from anything the
    // first left behind.
    DwRun outline, user;
    outline.run("outline report");
    user.run("UserReport7");
    for (const char *child : {"summary", "sqlselect", "column1", "column2", "compute", "report"})
        EXPECT_EQ(outline.rows(child), user.rows(child)) << child;
    EXPECT_EQ(outline.dw.texts["report_name"].substr(0, 14), "Outline Report");
    EXPECT_EQ(user.dw.texts["report_name"].substr(0, 11), "User Report");
}
