/*
 * Tests u_transaction against a scratch SQLite database reached through ODBC: filling its
 * properties from a profile or another transaction, connecting, checking errors, committing and
 * filling lists. Errors are observed in two ways, through the last message kept by vx and through
 * a message box function a test can install. Both are shared between tests, so the test class
 * clears the message before each test and removes the function after it. Results are mostly
 * compared as whole lists, of properties or of items.
 */
#include "core/transaction.h"

#include "runtime/sql/statement.h"
#include "runtime/sql/wait.h"
#include "tests/runtime/sql/sqlite.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using vx::NullableString;
using vx::u_transaction;

// Stands in for a list control. AddItem returns the position of the new item counted from 1.
struct FakeList : rt::ListTarget {
    std::vector<std::string> items;
    void Reset() override { items.clear(); }
    int AddItem(std::string_view item) override {
        items.emplace_back(item);
        return static_cast<int>(items.size());
    }
};

// Puts the ten properties in a fixed order, so that one comparison covers them all. The expected
// lists in the tests rely on this order.
std::vector<std::string> properties(const rt::transaction &t) {
    return {t.DBMS, t.Database, t.LogID,  t.LogPass, t.ServerName, t.UserID,
            t.DBPass, t.Lock,   t.DBParm, t.AutoCommit ? "true" : "false"};
}

// No value is left empty or at its default, so a property that gets emptied or overwritten shows
// up in a comparison.
void setAll(rt::transaction &t, const std::string &prefix) {
    t.DBMS = prefix + "dbms";
    t.Database = prefix + "db";
    t.LogID = prefix + "logid";
    t.LogPass = prefix + "logpass";
    t.ServerName = prefix + "server";
    t.UserID = prefix + "user";
    t.DBPass = prefix + "dbpass";
    t.Lock = prefix + "lock";
    t.DBParm = prefix + "dbparm";
    t.AutoCommit = true;
}

class TransactionTest : public vxtest::SqliteTest {
protected:
    void SetUp() override { vx::clearTransactionMessage(); }
    // A function installed by a test may refer to that test's local variables, so it must not stay
    // installed after the test.
    void TearDown() override { vx::setTransactionMessageBox(nullptr); }
    // A profile file for of_init: section "database" connects to the scratch database.
    std::string writeProfile(const std::string &extra = "") const {
        scratch.write("pb.ini", "[Database]\r\nDBMS=ODBC\r\nDBParm=ConnectString='" + connectString() +
                                    "'\r\nLogPassword=secret\r\n" + extra);
        return scratch.file("pb.ini");
    }
};

// Null, empty and blank names are refused, and so is a file that does not exist. The check has to
// come before the first assignment, since a refused call must leave all ten properties as they
// were.
TEST_F(TransactionTest, InitRefusesUnusableProfilesAndChangesNothing) {
    const std::string file = writeProfile();
    const NullableString null;
    struct Case {
        NullableString file, section;
    } cases[] = {
        {null, "database"}, {file, null}, {"   ", "database"}, {"", "database"},
        {file, ""},         {file, "  "}, {scratch.file("missing.ini"), "database"},
    };
    for (auto &c : cases) {
        u_transaction t;
        setAll(t, "old-");
        const auto before = properties(t);
        EXPECT_EQ(t.of_init(c.file, c.section), -1) << c.file.value_or("<null>") << "/" << c.section.value_or("<null>");
        EXPECT_EQ(properties(t), before);
        // of_connect with the same arguments must fail at the same point, before it tries the
        // database with the old properties.
        EXPECT_EQ(t.of_connect(c.file, c.section), -1);
        EXPECT_FALSE(t.of_isconnected());
        EXPECT_EQ(properties(t), before);
    }
}

// Only the word "true", in any case, turns AutoCommit on; "yes", "1" and "t" do not, unlike in
// str_to_boolean. Two keys differ from their properties: LogPassword fills LogPass and
// DatabasePassword fills DBPass.
TEST_F(TransactionTest, InitReadsTheTenPropertiesAndTheNarrowAutoCommitRule) {
    struct Case {
        const char *line;
        bool autoCommit;
    } cases[] = {
        {"AutoCommit=TRUE\r\n", true}, {"AutoCommit=true\r\n", true}, {"AutoCommit=True\r\n", true},
        {"AutoCommit=yes\r\n", false}, {"AutoCommit=1\r\n", false},   {"AutoCommit=t\r\n", false},
        {"", false},
    };
    for (auto &c : cases) {
        scratch.write("p.ini", std::string("[database]\r\nDBMS=ODBC\r\nDatabase=db\r\nLogID=li\r\nLogPassword=lp\r\n"
                                           "ServerName=sn\r\nUserID=ui\r\nDatabasePassword=dp\r\nLock=RC\r\n"
                                           "DBParm=ConnectString='DSN=x'\r\n") +
                                   c.line);
        u_transaction t;
        // Starts from the opposite of the expected value, so a call that leaves AutoCommit alone
        // fails, also in the row without the key.
        t.AutoCommit = !c.autoCommit;
        ASSERT_EQ(t.of_init(scratch.file("p.ini"), "DATABASE"), 1);
        EXPECT_EQ(properties(t), (std::vector<std::string>{"ODBC", "db", "li", "lp", "sn", "ui", "dp", "RC",
                                                          "ConnectString='DSN=x'",
                                                          c.autoCommit ? "true" : "false"}))
            << c.line;
    }
    // A file without the section empties everything.
    u_transaction t;
    setAll(t, "old-");
    // A missing section is no error, unlike a missing file: the call returns 1, and every property
    // is replaced by an empty value.
    ASSERT_EQ(t.of_init(scratch.file("p.ini"), "nosuchsection"), 1);
    EXPECT_EQ(properties(t), (std::vector<std::string>{"", "", "", "", "", "", "", "", "", "false"}));
}

TEST_F(TransactionTest, ConnectsFromAProfileAndDisconnectsWhenDestroyed) {
    const std::string file = writeProfile();
    {
        auto t = std::make_unique<u_transaction>();
        EXPECT_FALSE(t->of_isconnected());
        ASSERT_EQ(t->of_connect(file, "database"), 0) << t->SQLErrText;
        EXPECT_TRUE(t->of_isconnected());
        // AutoCommit is off here, so the table and its row last only if something commits them.
        ASSERT_EQ(t->ExecuteImmediate("create table t(x integer)"), 0);
        ASSERT_EQ(t->ExecuteImmediate("insert into t values(1)"), 0);
        // Destroying it disconnects, and DISCONNECT commits.
    }
    // The connection closes on its own thread; a loaded machine may need
    // longer than the moment the destructor waits for it.
    ASSERT_TRUE(rt::WaitForDatabaseThreads(std::chrono::seconds(60)));
    // A new connection sees the row only if it was committed, which proves that destroying the
    // first transaction did so.
    u_transaction t;
    ASSERT_EQ(t.of_connect(file, "database"), 0);
    FakeList list;
    EXPECT_TRUE(t.of_fill(list, "select x from t"));
    EXPECT_EQ(list.items, std::vector<std::string>{"1"});
}

// Calls the destructor event directly, so that its effect on SQLCode and SQLErrText can still be
// read afterwards.
TEST_F(TransactionTest, DestructorIssuesNoDisconnectWhenNeverConnected) {
    u_transaction t;
    t.destructor();
    EXPECT_EQ(t.SQLCode, 0) << "a DISCONNECT would have failed with 'not connected'";
    EXPECT_EQ(t.SQLErrText, "");

    // Once connected, the same call does disconnect, and without an error.
    connect(t);
    t.destructor();
    EXPECT_FALSE(t.of_isconnected());
    EXPECT_EQ(t.SQLCode, 0);
}

TEST_F(TransactionTest, ConnectFromAnotherTransactionAndCopy) {
    u_transaction source;
    setProfile(source);
    // Makes the source differ from a plain profile, so the comparison shows that the properties
    // really came from it.
    source.LogID = "someone";
    const auto before = properties(source);

    u_transaction t;
    // The cast selects the overload that takes a transaction. A null source is refused and leaves
    // the properties empty.
    EXPECT_EQ(t.of_connect(static_cast<const rt::transaction *>(nullptr)), -1);
    EXPECT_EQ(properties(t), (std::vector<std::string>{"", "", "", "", "", "", "", "", "", "false"}));
    EXPECT_EQ(t.of_connect(&source), 0) << t.SQLErrText;
    EXPECT_TRUE(t.of_isconnected());
    // Only the properties are taken over. The new transaction opens a connection of its own, and
    // the source stays unconnected.
    EXPECT_FALSE(source.of_isconnected());
    EXPECT_EQ(properties(t), before);
    EXPECT_EQ(properties(source), before);

    // of_copy writes into its argument.
    u_transaction target;
    EXPECT_EQ(t.of_copy(nullptr), -1);
    EXPECT_EQ(t.of_copy(&target), 1);
    EXPECT_EQ(properties(target), before);
}

// of_check returns false and shows a message for SQLCode -1 alone; other codes, positive ones
// included, pass silently.
TEST_F(TransactionTest, CheckShowsTheErrorOnlyForMinusOne) {
    std::vector<std::string> shown;
    vx::setTransactionMessageBox([&](const std::string &title, const std::string &text) {
        shown.push_back(title + ": " + text);
    });
    u_transaction t;
    for (long code : {0L, 100L, 5L}) {
        t.SQLCode = code;
        EXPECT_TRUE(t.of_check()) << code;
    }
    EXPECT_TRUE(shown.empty());
    connect(t);
    // Produces a real -1 with the driver's text, which must then appear in the message as it
    // stands.
    EXPECT_EQ(t.ExecuteImmediate("select * from nowhere"), -1);
    EXPECT_FALSE(t.of_check());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "SQL ERROR (u_transaction): [SQLite]no such table: nowhere (1)");
    ASSERT_TRUE(vx::lastTransactionMessage());
    EXPECT_EQ(vx::lastTransactionMessage()->title, "SQL ERROR (u_transaction)");
}

TEST_F(TransactionTest, CommitRollsBackAfterAFailureAndShowsTheEarlierError) {
    u_transaction t;
    connect(t);
    ASSERT_EQ(t.ExecuteImmediate("create table t(x integer)"), 0);
    // Commits the table on its own, so that the later rollback undoes only the insert and the
    // table can still be read.
    ASSERT_TRUE(t.of_commit());
    ASSERT_EQ(t.ExecuteImmediate("insert into t values(1)"), 0);
    ASSERT_EQ(t.ExecuteImmediate("insert into nowhere values(1)"), -1);
    // Saved before of_commit, whose own rollback is a further statement. The message must show
    // this error and not the outcome of the rollback.
    const std::string error = t.SQLErrText;
    // The last statement failed, so of_commit rolls back instead and returns false. The insert of
    // 1, which had succeeded, is lost with it.
    EXPECT_FALSE(t.of_commit());
    ASSERT_TRUE(vx::lastTransactionMessage());
    EXPECT_EQ(vx::lastTransactionMessage()->text, error);
    FakeList list;
    EXPECT_TRUE(t.of_fill(list, "select x from t"));
    EXPECT_TRUE(list.items.empty()) << "the insert was rolled back";

    ASSERT_EQ(t.ExecuteImmediate("insert into t values(2)"), 0);
    EXPECT_TRUE(t.of_commit());
    // Nothing is left to undo after a real commit, so the row with 2 survives this rollback.
    ASSERT_EQ(t.Rollback(), 0);
    EXPECT_TRUE(t.of_fill(list, "select x from t"));
    EXPECT_EQ(list.items, std::vector<std::string>{"2"});
}

TEST_F(TransactionTest, FillListsTheFirstColumnInRowOrder) {
    rt::dynamicstagingarea area;
    // of_fill must give the same result whether or not the shared staging area is set, so
    // everything runs once with each.
    for (auto *staging : {static_cast<rt::dynamicstagingarea *>(nullptr), &area}) {
        vx::sqlsa = staging;
        u_transaction t;
        connect(t);
        t.AutoCommit = true;
        // The second round meets the table created by the first.
        t.ExecuteImmediate("drop table if exists owners");
        ASSERT_EQ(t.ExecuteImmediate("create table owners(name varchar(20), n integer)"), 0);
        ASSERT_EQ(t.ExecuteImmediate("insert into owners values('dba', 3), ('sys', 1), ('', 2), (null, 4)"), 0);
        FakeList list;
        // An old item shows that of_fill empties the list before adding rows.
        list.items = {"old"};
        EXPECT_TRUE(t.of_fill(list, "select name, n from owners where n < 4 order by n"));
        // The rows follow n: 1 is sys, 2 is the empty name, 3 is dba. The second column is
        // selected but not listed.
        EXPECT_EQ(list.items, (std::vector<std::string>{"sys", "", "dba"}));
        EXPECT_TRUE(t.of_fill(list, "select name from owners where n = 4"));
        EXPECT_EQ(list.items, std::vector<std::string>{""}) << "a null becomes an empty item";
        EXPECT_TRUE(t.of_fill(list, "select name from owners where n > 10"));
        EXPECT_TRUE(list.items.empty());
        // Reaching the end of the rows, even with none found, must not be left behind as an error
        // code or a message.
        EXPECT_EQ(t.SQLCode, 0);
        EXPECT_FALSE(vx::lastTransactionMessage());
    }
    // The staging area is a local variable, so the global pointer must be cleared before it goes
    // out of scope.
    vx::sqlsa = nullptr;
}

TEST_F(TransactionTest, FillReportsAStatementThatFails) {
    u_transaction t;
    connect(t);
    FakeList list;
    list.items = {"old"};
    EXPECT_FALSE(t.of_fill(list, "select distinct pbt_ownr from dba.pbcattbl"));
    // The list is emptied even when the statement fails, so old items cannot be taken for its
    // result.
    EXPECT_TRUE(list.items.empty());
    ASSERT_TRUE(vx::lastTransactionMessage());
    EXPECT_EQ(vx::lastTransactionMessage()->title, "SQL ERROR (u_transaction)");
    EXPECT_NE(vx::lastTransactionMessage()->text.find("no such table: dba.pbcattbl"), std::string::npos)
        << vx::lastTransactionMessage()->text;

    // Not connected at all: the same, with the reason.
    u_transaction never;
    EXPECT_FALSE(never.of_fill(list, "select 1"));
    EXPECT_EQ(vx::lastTransactionMessage()->text, "Transaction not connected.");
}

} // namespace
