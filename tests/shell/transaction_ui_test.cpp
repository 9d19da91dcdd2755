// The global transaction as the application object creates it: its lists
// are the windowing layer's, its error box the platform's message box.
#include "core/transaction.h"
#include "runtime/ui/controls.h"
#include "tests/shell/shell_fixture.h"

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

TEST(Transaction, SqlcaLivesFromCreateToDestroyAndFillsTheWindowsLists) {
    Program run;
    run.start();
    ASSERT_NE(vx::sqlca, nullptr);
    ASSERT_NE(vx::sqlsa, nullptr);
    vx::sqlca->DBMS = "ODBC";
    // The database is a file in the scratch folder, so each run starts with an empty one. The
    // SQLite ODBC driver has to be installed under this name.
    vx::sqlca->DBParm = "ConnectString='DRIVER=SQLite3;Database=" + run.dir.file("t.db") + "'";
    ASSERT_EQ(vx::sqlca->Connect(), 0) << vx::sqlca->SQLErrText;
    ASSERT_EQ(vx::sqlca->ExecuteImmediate("create table owners(name text)"), 0);
    ASSERT_EQ(vx::sqlca->ExecuteImmediate("insert into owners values ('dba'), ('sys'), ('acme')"), 0);

    rt::Window host("w_host");
    rt::ListBox lb(&host, "lb_owner");
    rt::DropDownListBox dd(&host, "ddlb_owner");
    // Filling has to empty the list first: with this item left in, the count below would be 4
    // instead of 3.
    lb.AddItem("stale");
    EXPECT_TRUE(vx::sqlca->of_fill(lb, "select name from owners order by rowid"));
    EXPECT_TRUE(vx::sqlca->of_fill(dd, "select name from owners order by rowid"));
    ASSERT_EQ(lb.TotalItems(), 3);
    // Items count from 1, so the last of the three rows is number 3.
    EXPECT_EQ(lb.Text(1), "dba");
    EXPECT_EQ(dd.Text(3), "acme");

    // A failed select is reported both ways: by the result and by a single message box.
    EXPECT_FALSE(vx::sqlca->of_fill(lb, "select nothing from nowhere"));
    auto boxes = run.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "SQL ERROR (u_transaction)");
    EXPECT_FALSE(boxes[0].text.empty());

    // Stopped by hand, so the globals can be checked before the test ends.
    run.stop();
    EXPECT_EQ(vx::sqlca, nullptr);
    EXPECT_EQ(vx::sqlsa, nullptr);
}

} // namespace
