#include "runtime/sql/statement.h"
#include "runtime/sql/transaction.h"
#include "runtime/text/codepage.h"
#include "tests/runtime/sql/sqlite.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using vxtest::SqliteTest;

// The single value of a one-row query.
std::string scalar(rt::transaction &t, const std::string &sql, std::vector<rt::Value> params = {}) {
    rt::SqlStatement st(t);
    if (st.Prepare(sql) != 0 || st.Execute(params) != 0) return "error: " + t.SQLErrText;
    std::vector<std::optional<std::string>> row;
    if (st.FetchText(row) != 0) return "no row: " + t.SQLErrText;
    return row.at(0).value_or("<null>");
}

TEST_F(SqliteTest, ConnectsAndDisconnects) {
    rt::transaction t;
    EXPECT_EQ(t.DBHandle(), 0);
    connect(t);
    EXPECT_NE(t.DBHandle(), 0);
    EXPECT_EQ(t.SQLCode, 0);
    EXPECT_EQ(t.SQLErrText, "");

    EXPECT_EQ(t.Connect(), -1);
    EXPECT_NE(t.SQLErrText.find("already connected"), std::string::npos);
    EXPECT_NE(t.DBHandle(), 0) << "a second CONNECT keeps the first connection";

    EXPECT_EQ(t.Disconnect(), 0);
    EXPECT_EQ(t.DBHandle(), 0);
    EXPECT_EQ(t.Disconnect(), -1);
    EXPECT_EQ(t.SQLErrText, "Transaction not connected.");
    EXPECT_EQ(t.Commit(), -1);
    EXPECT_EQ(t.Rollback(), -1);
    EXPECT_EQ(t.ExecuteImmediate("select 1"), -1);
}

TEST_F(SqliteTest, DatabaseNamesTheDataSourceWithoutConnectString) {
    scratch.write("odbc.ini", "[vxtest]\nDriver=SQLite3\nDatabase=" + db + "\n");
    std::string previous = std::getenv("ODBCINI") ? std::getenv("ODBCINI") : "";
    ::setenv("ODBCINI", scratch.file("odbc.ini").c_str(), 1);
    rt::transaction t;
    t.DBMS = "odbc";
    t.Database = "vxtest";
    t.LogID = "dba";
    t.LogPass = "sql;{x}";
    EXPECT_EQ(t.Connect(), 0) << t.SQLErrText;
    EXPECT_NE(t.DBHandle(), 0);
    if (previous.empty())
        ::unsetenv("ODBCINI");
    else
        ::setenv("ODBCINI", previous.c_str(), 1);
}

TEST_F(SqliteTest, FailedConnectsSayWhyAndNeverShowThePassword) {
    struct Case {
        std::string dbms, dbparm, database, logpass, expected;
    } cases[] = {
        {"SYC", "", "", "", "DBMS SYC is not supported"},
        {"O73", "", "", "", "DBMS O73 is not supported"},
        {"", "", "", "", "No DBMS is set"},
        {"ODBC", "ConnectString='DRIVER=hunter22lib;PWD=hunter22lib'", "", "", "Can't open lib"},
        {"ODBC", "ConnectString='DSN=x;PWD=hunter22lib", "", "", "DBParm"},
        {"ODBC", "ConnectString='DSN=x;PWD={hunter22lib'", "", "", "connect string"},
        {"ODBC", "", "", "", "No ODBC data source is named"},
        {"ODBC", "", "hunter22lib", "hunter22lib", "Data source name not found"},
        {"ODBC", "ConnectString='" + connectString() + "',QueryTimeout=soon", "", "", "QueryTimeout"},
        {"ODBC", "ConnectString='" + connectString() + "',QueryTimeout=-1", "", "", "QueryTimeout"},
        {"ODBC", "ConnectString='DRIVER=SQLite3;Database=" + scratch.file("no/such/dir/x.db") + "'", "", "",
         ""},
    };
    for (auto &c : cases) {
        rt::transaction t;
        t.DBMS = c.dbms;
        t.DBParm = c.dbparm;
        t.Database = c.database;
        t.LogPass = c.logpass;
        EXPECT_EQ(t.Connect(), -1) << c.dbparm;
        EXPECT_EQ(t.SQLCode, -1);
        EXPECT_EQ(t.DBHandle(), 0);
        EXPECT_FALSE(t.SQLErrText.empty());
        EXPECT_NE(t.SQLErrText.find(c.expected), std::string::npos) << t.SQLErrText;
        EXPECT_EQ(t.SQLErrText.find("hunter22"), std::string::npos) << t.SQLErrText;
    }
}

TEST_F(SqliteTest, PromptingForADataSourceNeedsAWindow) {
    rt::transaction t;
    t.DBMS = "ODBC";
    EXPECT_EQ(t.Connect(rt::ConnectPrompt{}), -1);
    EXPECT_NE(t.SQLErrText.find("without a display"), std::string::npos) << t.SQLErrText;
    // A named data source needs no prompt, window or not.
    setProfile(t);
    EXPECT_EQ(t.Connect(rt::ConnectPrompt{}), 0) << t.SQLErrText;
}

// A chooser answers the data source when none is named; the password it
// answers is as secret as any other. With a connect string that names no
// data source, the choice goes in front of it.
TEST_F(SqliteTest, AChooserNamesTheDataSource) {
    // A name of its own: the driver manager keeps what it read of a data
    // source for a while.
    scratch.write("odbc.ini", "[vxchosen]\nDriver=SQLite3\nDatabase=" + db + "\n");
    const char *previous = std::getenv("ODBCINI");
    const std::string kept = previous ? previous : "";
    ::setenv("ODBCINI", scratch.file("odbc.ini").c_str(), 1);
    using Choice = std::optional<rt::DataSourceChoice>;
    struct Case {
        Choice choice;
        const char *dbparm;
        long rc;
        const char *says;
    } cases[] = {
        {std::nullopt, "", -1, "cancelled"},
        {rt::DataSourceChoice{" ", "dba", "s3cr3t-word"}, "", -1, "No ODBC data source was chosen"},
        {rt::DataSourceChoice{"vx_none", "dba", "s3cr3t-word"}, "", -1, "Data source name not found"},
        {rt::DataSourceChoice{"vx_none", "dba", "s3cr3t-word"}, "ConnectString='Timeout=5'", -1,
         "Data source name not found"},
        {rt::DataSourceChoice{"vxchosen", "dba", "s3cr3t-word"}, "", 0, ""},
        {rt::DataSourceChoice{"vxchosen", "", ""}, "ConnectString='Timeout=5'", 0, ""},
    };
    for (const auto &c : cases) {
        rt::transaction t;
        t.DBMS = "ODBC";
        t.DBParm = c.dbparm;
        rt::ConnectPrompt prompt;
        prompt.choose = [&c] { return c.choice; };
        EXPECT_EQ(t.Connect(prompt), c.rc) << t.SQLErrText;
        EXPECT_NE(t.SQLErrText.find(c.says), std::string::npos) << t.SQLErrText;
        EXPECT_EQ(t.SQLErrText.find("s3cr3t-word"), std::string::npos) << t.SQLErrText;
        EXPECT_EQ(t.DBHandle() != 0, c.rc == 0);
    }
    if (previous)
        ::setenv("ODBCINI", kept.c_str(), 1);
    else
        ::unsetenv("ODBCINI");
}

TEST_F(SqliteTest, CommitRollbackAndDisconnectFollowAutoCommit) {
    auto count = [](rt::transaction &t) { return scalar(t, "select count(*) from t"); };
    {
        rt::transaction t;
        connect(t);
        exec(t, "create table t(x integer)");
        ASSERT_EQ(t.Commit(), 0);
        exec(t, "insert into t values(1)");
        EXPECT_EQ(t.SQLNRows, 1);
        ASSERT_EQ(t.Rollback(), 0);
        EXPECT_EQ(count(t), "0");
        exec(t, "insert into t values(1)");
        ASSERT_EQ(t.Commit(), 0);
        exec(t, "insert into t values(2)");
        EXPECT_EQ(t.Disconnect(), 0); // commits
    }
    {
        rt::transaction t;
        connect(t);
        EXPECT_EQ(count(t), "2");
        exec(t, "insert into t values(3)");
        // Destroyed without DISCONNECT: the insert is given up.
    }
    rt::transaction t;
    connect(t);
    EXPECT_EQ(count(t), "2");
    t.AutoCommit = true; // takes effect with the next statement
    exec(t, "insert into t values(4)");
    t.Rollback();
    EXPECT_EQ(count(t), "3");
}

TEST_F(SqliteTest, ExecuteImmediateReportsRowsAndTheDatabasesMessage) {
    rt::transaction t;
    connect(t);
    t.AutoCommit = true;
    exec(t, "create table t(x integer)");
    exec(t, "insert into t values(1),(2),(3)");
    EXPECT_EQ(t.SQLNRows, 3);
    EXPECT_EQ(t.ExecuteImmediate("update t set x = x + 1 where x > 1"), 0);
    EXPECT_EQ(t.SQLNRows, 2);
    EXPECT_EQ(t.ExecuteImmediate("delete from t where x > 100"), 100);
    EXPECT_EQ(t.SQLNRows, 0);
    EXPECT_EQ(t.ExecuteImmediate("select * from missing_table"), -1);
    EXPECT_NE(t.SQLErrText.find("no such table: missing_table"), std::string::npos) << t.SQLErrText;
    EXPECT_NE(t.SQLDBCode, 0);
    EXPECT_EQ(t.ExecuteImmediate("select 1"), 0);
    EXPECT_EQ(t.SQLErrText, "");
}

TEST_F(SqliteTest, TextTravelsInTheDriversEncoding) {
    struct Case {
        const char *codePage;
        std::string text;     // in that code page
        const char *utf8Hex;  // as the database stores it
    } cases[] = {
        {"windows-1252", "h\xe9llo \x80", "68C3A96C6C6F20E282AC"},
        {"gbk", "\xd6\xd0\xce\xc4", "E4B8ADE69687"},
    };
    rt::transaction t;
    connect(t);
    t.AutoCommit = true;
    exec(t, "create table t(id integer, s varchar(40))");
    int id = 0;
    for (auto &c : cases) {
        ASSERT_TRUE(rt::setCodePage(c.codePage));
        ++id;
        rt::SqlStatement ins(t);
        ASSERT_EQ(ins.Prepare("insert into t values(?, ?)"), 0);
        ASSERT_EQ(ins.Execute({rt::Value(id), rt::Value(c.text)}), 0) << t.SQLErrText;
        EXPECT_EQ(scalar(t, "select hex(s) from t where id = ?", {rt::Value(id)}), c.utf8Hex);
        EXPECT_EQ(scalar(t, "select s from t where id = ?", {rt::Value(id)}), c.text);
        // Literals in the statement text are converted as well.
        EXPECT_EQ(scalar(t, "select id from t where s = '" + c.text + "'"), std::to_string(id));
    }
    rt::setCodePage("windows-1252");
}

} // namespace
