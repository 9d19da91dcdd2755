/*
 * Runs rt::transaction through connecting, statements, commit, rollback and closing, and checks
 * the return code, the error text and what the database then holds. The tests on the SqliteTest
 * fixture work on a SQLite database; the DriverManagerPrompt test loads a recording ODBC driver
 * instead, because it has to know which thread made each call. Results are read back through
 * scalar(), which turns failures into text. Environment variables and the code page belong to the
 * whole process, so tests that change them set them back for whatever runs next.
 */
#include "runtime/sql/statement.h"
#include "runtime/sql/transaction.h"
#include "runtime/sql/wait.h"
#include "runtime/text/codepage.h"
#include "tests/runtime/sql/sqlite.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using vxtest::SqliteTest;

// The single value of a one-row query.
std::string scalar(rt::transaction &t, const std::string &sql, std::vector<rt::Value> params = {}) {
    // Failures come back as text, so a comparison that fails prints the database's message beside
    // the expected value. Only the first column of the first row is read, and a database null
    // becomes "<null>", which keeps it apart from an empty string.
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
    // Without a connection, disconnecting, committing, rolling back and executing must each answer
    // -1 instead of passing as done.
    EXPECT_EQ(t.Disconnect(), -1);
    EXPECT_EQ(t.SQLErrText, "Transaction not connected.");
    EXPECT_EQ(t.Commit(), -1);
    EXPECT_EQ(t.Rollback(), -1);
    EXPECT_EQ(t.ExecuteImmediate("select 1"), -1);
}

TEST_F(SqliteTest, DatabaseNamesTheDataSourceWithoutConnectString) {
    scratch.write("odbc.ini", "[vxtest]\nDriver=SQLite3\nDatabase=" + db + "\n");
    // Copied before setenv, which may invalidate the pointer getenv returned. An unset variable
    // and an empty one both become "", and both end as unset below.
    std::string previous = std::getenv("ODBCINI") ? std::getenv("ODBCINI") : "";
    ::setenv("ODBCINI", scratch.file("odbc.ini").c_str(), 1);
    rt::transaction t;
    // Lower case here, "ODBC" in other tests: the name is matched without regard to case.
    t.DBMS = "odbc";
    t.Database = "vxtest";
    t.LogID = "dba";
    // Semicolon and braces have a meaning of their own in an ODBC connect string, so a password
    // holding them must not break the string apart.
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
        // A new transaction for each case, so an error text left by one case cannot satisfy the
        // next.
        rt::transaction t;
        t.DBMS = c.dbms;
        t.DBParm = c.dbparm;
        t.Database = c.database;
        t.LogPass = c.logpass;
        EXPECT_EQ(t.Connect(), -1) << c.dbparm;
        EXPECT_EQ(t.SQLCode, -1);
        EXPECT_EQ(t.DBHandle(), 0);
        EXPECT_FALSE(t.SQLErrText.empty());
        // An empty expected text is found in any string. The last case leaves the wording open
        // this way and relies on the check above that there is some message.
        EXPECT_NE(t.SQLErrText.find(c.expected), std::string::npos) << t.SQLErrText;
        // Looks for the shorter "hunter22", so that a message cutting off the end of the word is
        // caught too. Some cases use the same word as driver or data source name: an error that
        // quotes the name would repeat the password with it.
        EXPECT_EQ(t.SQLErrText.find("hunter22"), std::string::npos) << t.SQLErrText;
    }
}

TEST_F(SqliteTest, PromptingForADataSourceNeedsAWindow) {
    rt::transaction t;
    t.DBMS = "ODBC";
    // This prompt has neither a window nor a chooser, so there is nothing to ask with and the
    // connect must fail.
    EXPECT_EQ(t.Connect(rt::ConnectPrompt{}), -1);
    EXPECT_NE(t.SQLErrText.find("without a display"), std::string::npos) << t.SQLErrText;
    // A named data source needs no prompt, window or not.
    setProfile(t);
    // Uses the transaction whose connect has just failed: a failure must leave it ready for
    // another attempt.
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
    // The value is copied before setenv can invalidate it; afterwards the pointer is only tested
    // for null. That test tells an unset variable from an empty one, so each is restored as it
    // was.
    const std::string kept = previous ? previous : "";
    ::setenv("ODBCINI", scratch.file("odbc.ini").c_str(), 1);
    using Choice = std::optional<rt::DataSourceChoice>;
    // No choice at all means the person cancelled; a blank source name counts as nothing chosen.
    // An empty "says" matches any text, so the cases that connect check no wording.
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
        // Captures the case by reference, which holds because the prompt does not outlive this
        // turn of the loop.
        prompt.choose = [&c] { return c.choice; };
        EXPECT_EQ(t.Connect(prompt), c.rc) << t.SQLErrText;
        EXPECT_NE(t.SQLErrText.find(c.says), std::string::npos) << t.SQLErrText;
        EXPECT_EQ(t.SQLErrText.find("s3cr3t-word"), std::string::npos) << t.SQLErrText;
        // A handle must exist exactly when the connect succeeded.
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
        // SQLite creates tables inside the transaction, so without this commit the rollback below
        // would take the table away with the row.
        ASSERT_EQ(t.Commit(), 0);
        exec(t, "insert into t values(1)");
        EXPECT_EQ(t.SQLNRows, 1);
        ASSERT_EQ(t.Rollback(), 0);
        EXPECT_EQ(count(t), "0");
        exec(t, "insert into t values(1)");
        ASSERT_EQ(t.Commit(), 0);
        exec(t, "insert into t values(2)");
        // Row 2 is still uncommitted here. The count of 2 in the next block, rows 1 and 2, shows
        // that disconnecting kept it.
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
    // Set after a query has already run on this connection. The insert of 4 then commits by
    // itself, the rollback finds nothing to undo, and rows 1, 2 and 4 give the count of 3.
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
    // Of the rows 1, 2 and 3 only the last two match, hence 2 rows.
    EXPECT_EQ(t.ExecuteImmediate("update t set x = x + 1 where x > 1"), 0);
    EXPECT_EQ(t.SQLNRows, 2);
    // A statement that is valid but touches no row answers 100, neither success nor the -1 of an
    // error.
    EXPECT_EQ(t.ExecuteImmediate("delete from t where x > 100"), 100);
    EXPECT_EQ(t.SQLNRows, 0);
    EXPECT_EQ(t.ExecuteImmediate("select * from missing_table"), -1);
    EXPECT_NE(t.SQLErrText.find("no such table: missing_table"), std::string::npos) << t.SQLErrText;
    EXPECT_NE(t.SQLDBCode, 0);
    // A success after a failure must clear the old error text.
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
    // One connection serves both code pages, so the conversion has to follow the code page in
    // force at each statement, not the one at connect time.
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
        // hex() shows the stored bytes without converting them back: 80 in windows-1252 is the
        // euro sign and must be stored as E282AC. Reading the text alone would miss two
        // conversions that are wrong in opposite ways.
        EXPECT_EQ(scalar(t, "select hex(s) from t where id = ?", {rt::Value(id)}), c.utf8Hex);
        EXPECT_EQ(scalar(t, "select s from t where id = ?", {rt::Value(id)}), c.text);
        // Literals in the statement text are converted as well.
        EXPECT_EQ(scalar(t, "select id from t where s = '" + c.text + "'"), std::to_string(id));
    }
    rt::setCodePage("windows-1252");
}

// An environment variable set while this lives, as it was afterwards.
class Environment {
public:
    // The name is kept as a pointer and must outlive this object, as a string literal does. The
    // old value is copied before setenv can invalidate it.
    Environment(const char *name, const std::string &value) : name_(name) {
        if (const char *before = std::getenv(name)) before_ = before;
        ::setenv(name, value.c_str(), 1);
    }
    // An empty optional means the variable did not exist, so it is removed and not left behind as
    // an empty one.
    ~Environment() {
        if (before_)
            ::setenv(name_, before_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    const char *name_;
    std::optional<std::string> before_;
};

// The calls the test driver got (see test_driver.cpp), with the thread of
// each.
struct DriverCalls {
    // Guards calls: the driver reports from the program's thread and from the threads that close
    // connections.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> calls;
    // The recorder is a plain function pointer with no room for an object, so record() finds its
    // list through this single instance. The list is not cleared, so counts cover the whole life
    // of the process.
    static DriverCalls &all() {
        static DriverCalls c;
        return c;
    }
    static void record(const char *call) {
        std::lock_guard<std::mutex> lock(all().mutex);
        all().calls.emplace_back(call, std::this_thread::get_id());
    }
    // The threads that made the calls named `call`, in order.
    std::vector<std::thread::id> threadsOf(std::string_view call) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::thread::id> threads;
        for (const auto &[name, thread] : calls)
            if (name == call) threads.push_back(thread);
        return threads;
    }
};

// A connection whose data source the driver manager asked for is made on
// the program's thread, where the manager's window opens. It is closed on a
// thread of its own all the same, as every other connection: closing may
// wait on the database.
TEST(DriverManagerPrompt, AConnectionItAskedForClosesOnItsOwnThread) {
    // Held until the end of the test: as long as this handle is open the library stays loaded, and
    // with it the recorder set below, even if the driver manager lets go of its own.
    void *driver = ::dlopen(VX_TEST_DRIVER, RTLD_NOW);
    ASSERT_NE(driver, nullptr) << ::dlerror();
    auto recordCalls = reinterpret_cast<void (*)(void (*)(const char *))>(::dlsym(driver, "vxTestDriverRecorder"));
    ASSERT_NE(recordCalls, nullptr);
    recordCalls(&DriverCalls::record);
    {
        // Declared before the transaction and so destroyed after it: both variables are still set
        // while the transaction connects and while it is destroyed.
        Environment plugins("LTDL_LIBRARY_PATH", VX_TEST_PROMPT_DIR);
        Environment answer("VX_TEST_PROMPT_ANSWER", std::string("DRIVER=") + VX_TEST_DRIVER);
        rt::transaction t;
        t.DBMS = "ODBC";
        t.DBParm = "ConnectString='UID=dba'"; // names no data source
        int window = 0;
        rt::ConnectPrompt prompt;
        prompt.window = &window;
        prompt.plugin = "vxtestprompt";
        ASSERT_EQ(t.Connect(prompt), 0) << t.SQLErrText;
        // Destroyed without DISCONNECT: what it holds is rolled back.
    }
    // The rollback and the disconnect run on another thread after the destructor has been left.
    // Taking the recorder out before they finish would lose them.
    EXPECT_TRUE(rt::WaitForDatabaseThreads(std::chrono::seconds(60)));
    recordCalls(nullptr);
    auto &driverCalls = DriverCalls::all();
    const auto self = std::this_thread::get_id();
    // Compares the whole list, so it also proves that there was exactly one connect.
    EXPECT_EQ(driverCalls.threadsOf("SQLDriverConnect"), std::vector<std::thread::id>{self});
    const auto rollbacks = driverCalls.threadsOf("SQLEndTran"), disconnects = driverCalls.threadsOf("SQLDisconnect");
    // The sizes are asserted first because the checks below index the lists.
    ASSERT_EQ(rollbacks.size(), 1u);
    ASSERT_EQ(disconnects.size(), 1u);
    EXPECT_NE(rollbacks[0], self) << "rolled back on the program's thread";
    EXPECT_NE(disconnects[0], self) << "disconnected on the program's thread";
    ::dlclose(driver);
}

} // namespace
