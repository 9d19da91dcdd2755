// Retrieve against a real SQLite database through ODBC, made by the test.
#include "runtime/report/datawindow.h"
#include "runtime/sql/transaction.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

namespace {

// The statement has no order of its own, so the row order the tests expect comes from the layout's
// sort: table_name, then column_id, both ascending. Its two arguments are a list of strings, which
// stands inside IN ( ), and a number.
const std::string kCatalogue =
    "release 5;\n"
    "datawindow(units=0 processing=1 )\n"
    "table(column=(type=char(20) name=owner dbname=\"t.owner\" )\n"
    " column=(type=char(40) name=table_name dbname=\"t.table_name\" )\n"
    " column=(type=long name=column_id dbname=\"t.column_id\" )\n"
    " column=(type=decimal(2) name=width dbname=\"t.width\" )\n"
    " column=(type=datetime name=created dbname=\"t.created\" )\n"
    " retrieve=\"SELECT owner, table_name, column_id, width, created FROM t "
    "WHERE owner || '.' || table_name IN (:as_tablelist) AND column_id >= :al_min\" "
    "arguments=((\"as_tablelist\", stringlist),(\"al_min\", number)) sort=\"table_name A column_id A\" )\n";

// SetUp runs anew for each test, so a test may change rows or add tables without the next one
// seeing it.
class Retrieve : public ::testing::Test {
protected:
    void SetUp() override {
        tran_.DBMS = "ODBC";
        // The SQLite driver must be registered with ODBC under the name SQLite3. Without it
        // Connect fails, the assertion ends SetUp and the test body is not run.
        tran_.DBParm = "ConnectString='DRIVER=SQLite3;Database=" + scratch_.file("cat.db") + "'";
        ASSERT_EQ(tran_.Connect(), 0) << tran_.SQLErrText;
        // The rows are chosen for what they tell apart: orders has column 2 inserted before column
        // 1, dba and sys both own an orders, two rows have a null created, and one owner holds an
        // apostrophe.
        for (const char *sql :
             {"create table t (owner varchar(20), table_name varchar(40), column_id integer, width numeric, "
              "created timestamp)",
              "insert into t values ('dba', 'orders', 2, 10.5, '2001-02-03 04:05:06')",
              "insert into t values ('dba', 'orders', 1, 4, '2001-02-03 04:05:06')",
              "insert into t values ('dba', 'customer', 1, 40, '1999-12-31 23:59:59')",
              "insert into t values ('sys', 'orders', 1, 8, null)",
              "insert into t values ('o''hara', 'x', 1, 1, null)"}) {
            ASSERT_EQ(tran_.ExecuteImmediate(sql), 0) << tran_.SQLErrText;
        }
        tran_.Commit();
    }

    // Members are destroyed in reverse order, so the transaction goes before the scratch directory
    // that holds its database file.
    vxtest::Scratch scratch_;
    rt::transaction tran_;
};

} // namespace

TEST_F(Retrieve, ListArgumentExpandsAndRowsAreTypedAndSorted) {
    rt::DataStore ds;
    ASSERT_EQ(ds.Create(kCatalogue), 1);
    ds.SetTransObject(&tran_);
    // The three names match four rows: dba.orders twice, dba.customer and o'hara.x once each. The
    // row of sys.orders stays out because the owner is part of what is compared, and the
    // apostrophe must reach the database as part of the value.
    long n = ds.Retrieve({std::vector<std::string>{"dba.orders", "dba.customer", "o'hara.x"}, 1});
    ASSERT_EQ(n, 4) << ds.lastError();
    // Sorted, customer comes before orders and x, and column 1 of orders before column 2 although
    // it was inserted after it. The null date of the last row is written as an empty field.
    EXPECT_EQ(ds.SaveAsString(rt::SaveAsType::Text, false),
              "dba\tcustomer\t1\t40\t1999-12-31 23:59:59\r\n"
              "dba\torders\t1\t4\t2001-02-03 04:05:06\r\n"
              "dba\torders\t2\t10.5\t2001-02-03 04:05:06\r\n"
              "o'hara\tx\t1\t1\t\r\n");
    EXPECT_EQ(ds.GetItemDateTime(1, "created"), (rt::DateTime{{1999, 12, 31}, {23, 59, 59, 0}}));
    // A second retrieve replaces the rows.
    EXPECT_EQ(ds.Retrieve({std::vector<std::string>{"sys.orders"}, 0}), 1);
    EXPECT_EQ(ds.GetItemString(1, "owner"), "sys");
    // A value that looks like SQL is only ever a value.
    EXPECT_EQ(ds.Retrieve({std::vector<std::string>{"x') OR 1=1 --"}, 0}), 0);
    // An empty list is no failure: it matches nothing, so the result is 0 and not -1.
    EXPECT_EQ(ds.Retrieve({std::vector<std::string>{}, 0}), 0);
}

TEST_F(Retrieve, FailuresReportAndKeepTheRows) {
    rt::DataStore ds;
    ASSERT_EQ(ds.Create(kCatalogue), 1);
    EXPECT_EQ(ds.Retrieve({std::vector<std::string>{"dba.orders"}, 0}), -1);  // no transaction yet
    EXPECT_EQ(ds.lastError(), "Retrieve: no connected transaction");
    ds.SetTransObject(&tran_);
    ASSERT_EQ(ds.Retrieve({std::vector<std::string>{"dba.orders"}, 0}), 2);
    // Modify takes the new statement without asking the database about its column, so the error
    // appears only at the Retrieve that follows.
    ASSERT_EQ(ds.Modify("datawindow.table.select='SELECT nosuch FROM t'"), "");
    EXPECT_EQ(ds.Retrieve({}), -1);
    // The two rows of the last good retrieve are still there: a failed one must not empty the
    // store first.
    EXPECT_EQ(ds.RowCount(), 2);
    EXPECT_NE(ds.lastError().find("Retrieve: "), std::string::npos);
}

TEST_F(Retrieve, ExpressionsReadTheArgumentsOfTheLastRetrieve) {
    rt::DataStore ds;
    ASSERT_EQ(ds.Create(kCatalogue), 1);
    // The computed field names a retrieval argument, not a column, so its value depends on what
    // the last Retrieve was given.
    ASSERT_EQ(ds.Modify("create compute(band=header expression=\"'From ' + string(al_min)\" name=c_from )"), "");
    EXPECT_EQ(ds.Describe("c_from.coltype"), "char(4096)");
    EXPECT_EQ(rt::expr::toText(*ds.evaluate("isnull(al_min)", 0)), "true") << "no retrieve yet";
    ds.SetTransObject(&tran_);
    // With a minimum of 2 only the second column of dba.orders is left, hence one row.
    ASSERT_EQ(ds.Retrieve({std::vector<std::string>{"dba.orders"}, "2"}), 1);
    EXPECT_EQ(rt::expr::toText(*ds.evaluate("c_from", 1)), "From 2") << "the number argument given as text";
    EXPECT_EQ(rt::expr::toText(*ds.evaluate("isrownew() or isrowmodified()", 1)), "false") << "a retrieved row";
    EXPECT_EQ(rt::expr::toText(*ds.evaluate("al_min * 10", 0)), "20") << "outside the rows too";
    // The result itself is empty here, unlike the null value that al_min gives before the first
    // retrieve, so it must not be dereferenced.
    EXPECT_FALSE(ds.evaluate("as_tablelist", 0)) << "a list argument is no value";
}

// The order and the union that the painter writes after the closing
// parenthesis of a PBSELECT reach the database: the rows come back sorted
// by it, with no sort of the DataWindow's own.
TEST_F(Retrieve, PbselectOrderAndUnionSortTheRows) {
    // The table u has the same three columns as the select from t, since both sides of a union
    // must match in number.
    ASSERT_EQ(tran_.ExecuteImmediate("create table u (owner varchar(20), table_name varchar(40), column_id integer)"), 0)
        << tran_.SQLErrText;
    ASSERT_EQ(tran_.ExecuteImmediate("insert into u values ('dba', 'zeta', 7)"), 0) << tran_.SQLErrText;
    // The text stops right after the closing parenthesis of the PBSELECT, so that each store below
    // can put its own ORDER or UNION between head and tail. The layout has no sort entry, so an
    // order that was dropped would show in the rows.
    const std::string head =
        "release 5;\n"
        "datawindow(units=0 processing=1 )\n"
        "table(column=(type=char(20) name=owner dbname=\"t.owner\" )\n"
        " column=(type=char(40) name=table_name dbname=\"t.table_name\" )\n"
        " column=(type=long name=column_id dbname=\"t.column_id\" )\n"
        " retrieve=\"PBSELECT( VERSION(400) TABLE(NAME=~\"t~\" ) COLUMN(NAME=~\"t.owner~\") "
        "COLUMN(NAME=~\"t.table_name~\") COLUMN(NAME=~\"t.column_id~\")WHERE(    EXP1 =~\"t.column_id~\"   "
        "OP =~\">=~\"    EXP2 =~\":al_min~\" ) ) ";
    const std::string tail = "ARG(NAME = ~\"al_min~\" TYPE = number) \" arguments=((\"al_min\", number)) )\n";
    rt::DataStore ds;
    ASSERT_EQ(ds.Create(head + "ORDER(NAME=~\"t.table_name~\" ASC=no ) ORDER(NAME=~\"t.column_id~\" ASC=yes ) "
                        "ORDER(NAME=~\"t.owner~\" ASC=yes ) " + tail),
              1) << ds.lastError();
    ds.SetTransObject(&tran_);
    ASSERT_EQ(ds.Retrieve({1}), 5) << ds.lastError();
    // The table name descends: x, orders, customer. Within orders the column ascends, and at
    // column 1 the owner decides, dba before sys.
    EXPECT_EQ(ds.SaveAsString(rt::SaveAsType::Text, false),
              "o'hara\tx\t1\r\ndba\torders\t1\r\nsys\torders\t1\r\ndba\torders\t2\r\ndba\tcustomer\t1\r\n");

    rt::DataStore un;
    // The order of a union goes by column position: 3 is column_id, descending, then 2 is
    // table_name and 1 is owner. The second select has no WHERE, so al_min limits only the rows of
    // t.
    ASSERT_EQ(un.Create(head + "UNION ( PBSELECT( VERSION(400) TABLE(NAME=~\"u~\" ) COLUMN(NAME=~\"u.owner~\") "
                               "COLUMN(NAME=~\"u.table_name~\") COLUMN(NAME=~\"u.column_id~\")) ) "
                               "ORDER(NAME=~\"3~\" ASC=no ) ORDER(NAME=~\"2~\" ASC=yes ) ORDER(NAME=~\"1~\" ASC=yes ) " +
                        tail),
              1) << un.lastError();
    un.SetTransObject(&tran_);
    ASSERT_EQ(un.Retrieve({2}), 2) << un.lastError();
    EXPECT_EQ(un.SaveAsString(rt::SaveAsType::Text, false), "dba\tzeta\t7\r\ndba\torders\t2\r\n");
    // All five rows of t now join the one of u. The 7 of zeta comes first, then the 2, then the
    // four rows with 1 by table name, which puts x at row 6.
    ASSERT_EQ(un.Retrieve({1}), 6) << un.lastError();
    EXPECT_EQ(un.GetItemString(1, "table_name"), "zeta");
    EXPECT_EQ(un.GetItemString(6, "table_name"), "x");
}
