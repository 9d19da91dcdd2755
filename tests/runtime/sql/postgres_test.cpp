#include "runtime/sql/embedded.h"
#include "runtime/sql/statement.h"
#include "runtime/sql/transaction.h"
#include "runtime/sql/wait.h"
#include "runtime/text/codepage.h"
#include "tests/runtime/sql/pgserver.h"
#include "tests/support/child.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

class PostgresTest : public ::testing::Test {
protected:
    static inline vxtest::PgServer *server = nullptr;
    static void SetUpTestSuite() { server = new vxtest::PgServer; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->available()) GTEST_SKIP() << server->skipReason();
    }
    static void setProfile(rt::transaction &t, const std::string &connectString) {
        t.DBMS = "ODBC";
        t.DBParm = "ConnectString='" + connectString + "'";
    }
};

// The first column of the first row of a query, as text; `none` when the
// query gives no row.
std::string firstValue(rt::transaction &t, const std::string &sql, const std::string &none = "") {
    rt::DeclaredCursor c(sql, t);
    std::string value = none;
    if (c.Open() == 0) c.Fetch(value);
    c.Close();
    return value;
}

TEST_F(PostgresTest, BothDriversCarryTextAndBindParameters) {
    std::string error;
    ASSERT_TRUE(server->execute("create table emp(id integer, owner varchar(20), name varchar(40));"
                                "insert into emp values (1, 'dba', 'one'), (2, 'dba', 'two'), (3, 'x', 'three');",
                                "postgres", &error))
        << error;
    const std::string ansi = [] {
        auto cs = server->connectString();
        return cs.replace(cs.find("PostgreSQL Unicode"), 18, "PostgreSQL ANSI");
    }();
    // The ANSI driver takes its client encoding from the locale: SQL_ASCII
    // under the C locale, which passes the server's UTF-8 through.
    struct Case {
        std::string connectString;
        const char *locale;
    } cases[] = {{server->connectString(), nullptr}, {ansi, nullptr}, {ansi, "C"}};
    const char *savedLocale = std::getenv("LC_ALL");
    const std::string saved = savedLocale ? savedLocale : "";
    int id = 10;
    for (const auto &[cs, locale] : cases) {
        if (locale) ::setenv("LC_ALL", locale, 1);
        rt::transaction t;
        setProfile(t, cs);
        ASSERT_EQ(t.Connect(), 0) << t.SQLErrText;
        t.AutoCommit = true;
        const std::string text = "caf\xe9 O'Brien"; // windows-1252
        rt::SqlStatement ins(t);
        ASSERT_EQ(ins.Prepare("insert into emp values(?, ?, ?)"), 0) << t.SQLErrText;
        ASSERT_EQ(ins.Execute({rt::Value(++id), rt::Value("q"), rt::Value(text)}), 0) << t.SQLErrText;

        rt::DeclaredCursor c("select name, octet_length(name) from emp where owner = :ls_owner order by id", t);
        ASSERT_EQ(c.Open({{"ls_owner", "q"}}), 0) << t.SQLErrText;
        std::string name, bytes;
        ASSERT_EQ(c.Fetch(name, bytes), 0) << t.SQLErrText;
        EXPECT_EQ(name, text) << cs << (locale ? locale : "");
        EXPECT_EQ(bytes, "13") << "stored as UTF-8";
        EXPECT_EQ(c.Close(), 0);
        ASSERT_EQ(t.ExecuteImmediate("delete from emp where owner = 'q'"), 0);

        rt::dynamicstagingarea sqlsa;
        ASSERT_EQ(sqlsa.Prepare("select name from emp order by id", t), 0);
        rt::DynamicCursor dyn(sqlsa);
        ASSERT_EQ(dyn.Open(), 0) << t.SQLErrText;
        std::vector<std::string> names;
        while (dyn.Fetch(name) == 0) names.push_back(name);
        EXPECT_EQ(t.SQLCode, 100);
        EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));
        EXPECT_EQ(dyn.Close(), 0);

        EXPECT_EQ(t.ExecuteImmediate("select * from nowhere"), -1);
        EXPECT_NE(t.SQLErrText.find("\"nowhere\" does not exist"), std::string::npos) << t.SQLErrText;
        if (savedLocale)
            ::setenv("LC_ALL", saved.c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }
}

TEST_F(PostgresTest, DescribesNumericColumns) {
    rt::transaction t;
    setProfile(t, server->connectString());
    ASSERT_EQ(t.Connect(), 0) << t.SQLErrText;
    rt::SqlStatement st(t);
    ASSERT_EQ(st.Prepare("select cast(? as numeric(10,2)) as salary, cast(0.5 as real) as ratio, "
                         "cast(3 as bigint) as big, cast('2024-02-29 13:14:15.5' as timestamp) as at"),
              0);
    ASSERT_EQ(st.Execute({rt::Value("1234.50")}), 0) << t.SQLErrText;
    ASSERT_EQ(st.columnCount(), 4);
    EXPECT_EQ(st.columns()[0].coltype, "decimal(2)");
    EXPECT_EQ(st.columns()[1].coltype, "real");
    EXPECT_EQ(st.columns()[2].coltype, "decimal(0)");
    EXPECT_EQ(st.columns()[3].coltype, "datetime");
    std::vector<rt::Value> row;
    ASSERT_EQ(st.Fetch(row), 0) << t.SQLErrText;
    EXPECT_EQ(row[0], rt::Value(1234.5));
    EXPECT_EQ(row[1], rt::Value(0.5));
    EXPECT_EQ(row[2], rt::Value(3));
    EXPECT_EQ(row[3], rt::Value(rt::DateTime{{2024, 2, 29}, {13, 14, 15, 500000}}));
}

TEST_F(PostgresTest, LockSetsTheIsolationLevel) {
    struct Case {
        const char *lock;
        const char *level;
    } cases[] = {{"TS", "serializable"}, {"rr", "repeatable read"}, {"Dirty Read", "read committed"}};
    for (auto &c : cases) {
        rt::transaction t;
        setProfile(t, server->connectString());
        t.Lock = c.lock;
        ASSERT_EQ(t.Connect(), 0) << t.SQLErrText;
        rt::DeclaredCursor show("show transaction_isolation", t);
        ASSERT_EQ(show.Open(), 0) << t.SQLErrText;
        std::string level;
        ASSERT_EQ(show.Fetch(level), 0);
        EXPECT_EQ(level, c.level) << c.lock;
    }
}

TEST_F(PostgresTest, RefusedLoginNeverShowsThePassword) {
    rt::transaction t;
    auto cs = server->connectString("hunter22db");
    setProfile(t, cs + ";PWD=hunter22db");
    EXPECT_EQ(t.Connect(), -1);
    EXPECT_NE(t.SQLErrText.find("does not exist"), std::string::npos) << t.SQLErrText;
    EXPECT_EQ(t.SQLErrText.find("hunter22"), std::string::npos) << t.SQLErrText;
    EXPECT_EQ(t.DBHandle(), 0);
}

// A user ID and a password holding ";", "=" or "}" reach the driver whole,
// whether the data source chooser gives them or LogID and LogPass do: in a
// connect string the PostgreSQL driver would keep the braces around the
// user's name.
TEST_F(PostgresTest, LoginNamesAndPasswordsKeepEveryCharacter) {
    const std::string role = "semi;colon=role", password = "pa;ss}w=rd";
    std::string error;
    ASSERT_TRUE(server->execute("CREATE ROLE \"semi;colon=role\" LOGIN PASSWORD 'pa;ss}w=rd';", "postgres", &error))
        << error;
    ASSERT_TRUE(server->requirePassword(role, &error)) << error;
    vxtest::Scratch scratch;
    scratch.write("odbc.ini", "[vx_pg]\nDriver=" + std::string(vxtest::PgServer::kDriver) +
                                  "\nServername=" + server->socketDir() + "\nPort=" + std::to_string(server->port()) +
                                  "\nDatabase=postgres\nCommLog=0\nDebug=0\n");
    const char *previous = std::getenv("ODBCINI");
    const std::string kept = previous ? previous : "";
    ::setenv("ODBCINI", scratch.file("odbc.ini").c_str(), 1);

    struct Case {
        bool chooser;
        std::string password;
        bool connects;
    } cases[] = {{true, password, true}, {false, password, true}, {true, "pa;ss}w=rX", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chooser ? "chosen" : "LogID and LogPass");
        rt::transaction t;
        t.DBMS = "ODBC";
        rt::ConnectPrompt prompt;
        if (c.chooser) {
            prompt.choose = [&] { return std::optional<rt::DataSourceChoice>({"vx_pg", role, c.password}); };
        } else {
            t.Database = "vx_pg";
            t.LogID = role;
            t.LogPass = c.password;
        }
        const long rc = t.Connect(prompt);
        EXPECT_EQ(t.SQLErrText.find(c.password), std::string::npos) << t.SQLErrText;
        if (!c.connects) {
            EXPECT_EQ(rc, -1);
            EXPECT_NE(t.SQLErrText.find("password authentication failed"), std::string::npos) << t.SQLErrText;
            continue;
        }
        ASSERT_EQ(rc, 0) << t.SQLErrText;
        rt::DeclaredCursor who("select current_user", t);
        ASSERT_EQ(who.Open(), 0) << t.SQLErrText;
        std::string user;
        ASSERT_EQ(who.Fetch(user), 0);
        EXPECT_EQ(user, role);
    }
    if (previous)
        ::setenv("ODBCINI", kept.c_str(), 1);
    else
        ::unsetenv("ODBCINI");
}

// Every statement runs under a query timeout: the default, or a transaction's
// own from DBParm; a statement that runs past it fails as any other does,
// and the connection goes on working.
TEST_F(PostgresTest, QueryTimeoutEndsAStatementThatRunsTooLong) {
    using namespace std::chrono;
    const auto saved = rt::sqlTimeouts();
    struct Case {
        int defaultSeconds;
        const char *dbparm;
        const char *sleep;
        bool fails;
        const char *why;
    } cases[] = {
        {1, "", "120", true, "the default applies"},
        {300, ",QueryTimeout=1", "120", true, "DBParm shortens it"},
        {1, ",QueryTimeout=0", "1.2", false, "DBParm lifts it"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        rt::setSqlTimeouts({saved.login, saved.connection, c.defaultSeconds});
        rt::transaction t;
        setProfile(t, server->connectString());
        t.DBParm += c.dbparm;
        ASSERT_EQ(t.Connect(), 0) << t.SQLErrText;
        const auto start = steady_clock::now();
        const long rc = t.ExecuteImmediate(std::string("select pg_sleep(") + c.sleep + ")");
        const auto took = steady_clock::now() - start;
        if (!c.fails) {
            EXPECT_EQ(rc, 0) << t.SQLErrText;
            continue;
        }
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(t.SQLCode, -1);
        EXPECT_NE(t.SQLErrText.find("statement timeout"), std::string::npos) << t.SQLErrText;
        // Ended by the one-second limit, long before the sleep would have.
        EXPECT_LT(took, seconds(60));
        if (c.defaultSeconds == 300) {
            // A prepared statement has the same limit.
            rt::SqlStatement st(t);
            ASSERT_EQ(st.Prepare("select pg_sleep(?)"), 0) << t.SQLErrText;
            EXPECT_EQ(st.Execute({rt::Value(120)}), -1);
            EXPECT_NE(t.SQLErrText.find("statement timeout"), std::string::npos) << t.SQLErrText;
        }
        EXPECT_EQ(t.ExecuteImmediate("select 1"), 0) << t.SQLErrText;
    }
    rt::setSqlTimeouts(saved);
}

// Under a waiter the statement runs on the connection's thread: the waiter
// sees it running, the transaction refuses a second statement meanwhile,
// and a cancel ends it with the database's error.
TEST_F(PostgresTest, AWaiterSeesTheStatementRunAndCancelsIt) {
    using namespace std::chrono;
    rt::transaction t;
    setProfile(t, server->connectString());
    ASSERT_EQ(t.Connect(), 0) << t.SQLErrText;
    int waits = 0;
    bool cancelling = true, sawItRun = false;
    std::vector<rt::SqlRun::Kind> kinds;
    auto previous = rt::setSqlWaiter([&](rt::SqlRun &run) {
        ++waits;
        kinds.push_back(run.kind());
        if (!cancelling) return run.wait();
        // The statement sleeps for minutes: it is still running now.
        sawItRun = !run.waitFor(milliseconds(300));
        EXPECT_TRUE(t.Busy());
        EXPECT_EQ(t.ExecuteImmediate("select 1"), -1);
        EXPECT_NE(t.SQLErrText.find("still working"), std::string::npos) << t.SQLErrText;
        rt::DeclaredCursor other("select 1", t);
        EXPECT_EQ(other.Open(), -1);
        EXPECT_EQ(t.Disconnect(), -1);
        run.cancel();
        run.cancel(); // once only
        run.wait();
    });
    const auto start = steady_clock::now();
    const long rc = t.ExecuteImmediate("select pg_sleep(300)");
    const auto took = steady_clock::now() - start;
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(sawItRun);
    EXPECT_EQ(rc, -1);
    EXPECT_NE(t.SQLErrText.find("canceling statement due to user request"), std::string::npos) << t.SQLErrText;
    EXPECT_LT(took, seconds(120)) << "the cancel ended it";
    EXPECT_FALSE(t.Busy());
    EXPECT_NE(t.DBHandle(), 0);

    // Every call that goes to the database passes the waiter.
    waits = 0;
    kinds.clear();
    cancelling = false;
    rt::DeclaredCursor c("select 41 + 1", t);
    ASSERT_EQ(c.Open(), 0) << t.SQLErrText;
    std::string answer;
    EXPECT_EQ(c.Fetch(answer), 0);
    EXPECT_EQ(answer, "42");
    EXPECT_EQ(c.Close(), 0);
    EXPECT_EQ(t.Commit(), 0);
    using K = rt::SqlRun::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Statement, K::Statement, K::Statement, K::Other, K::Other}))
        << "prepare, execute, fetch, close, commit";
    rt::setSqlWaiter(previous);
}

// A cancel sent as the statement ends is over before the statement's handle
// is freed, and the call ends only then: the driver is never asked to
// cancel a handle that is gone. Here the cancel cannot end (its request
// waits on the stopped listener of the server) while the statement does
// (the lock it waits for is given to it).
TEST_F(PostgresTest, AStatementsHandleOutlastsTheCancelSentForIt) {
    using namespace std::chrono;
    rt::transaction holder; // holds the lock the statement waits for, and watches the statement
    setProfile(holder, server->connectString());
    holder.AutoCommit = true;
    ASSERT_EQ(holder.Connect(), 0) << holder.SQLErrText;
    ASSERT_EQ(holder.ExecuteImmediate("select pg_advisory_lock(7001)"), 0) << holder.SQLErrText;
    rt::transaction t;
    setProfile(t, server->connectString());
    ASSERT_EQ(t.Connect(), 0) << t.SQLErrText;
    const std::string pid = firstValue(t, "select pg_backend_pid()");
    ASSERT_FALSE(pid.empty()) << t.SQLErrText;
    auto state = [&] { return firstValue(holder, "select state from pg_stat_activity where pid = " + pid); };
    auto waitWhile = [](const std::function<bool()> &condition) {
        for (int i = 0; i < 6000 && condition(); ++i) ::usleep(10000);
    };

    std::unique_ptr<vxtest::StoppedServer> listener;
    bool watching = false, listenerStopped = false, endedBeforeTheCancel = true;
    auto previous = rt::setSqlWaiter([&](rt::SqlRun &run) {
        if (watching) return run.wait(); // the holder's calls
        watching = true;
        waitWhile([&] { return state() != "active"; });
        listener = std::make_unique<vxtest::StoppedServer>(*server, seconds(60), vxtest::StoppedServer::What::Listener);
        listenerStopped = listener->stopped();
        run.cancel();
        EXPECT_EQ(holder.ExecuteImmediate("select pg_advisory_unlock(7001)"), 0) << holder.SQLErrText;
        waitWhile([&] { return state() == "active"; });
        // The server has answered the statement; its cancel goes on.
        endedBeforeTheCancel = run.waitFor(seconds(3));
        listener->resume();
        run.wait();
        watching = false;
    });
    const long rc = t.ExecuteImmediate("select pg_advisory_lock(7001)");
    rt::setSqlWaiter(previous);
    EXPECT_TRUE(listenerStopped);
    EXPECT_FALSE(endedBeforeTheCancel) << "the statement's handle was freed while a cancel for it was under way";
    EXPECT_EQ(rc, 0) << t.SQLErrText;
    ASSERT_TRUE(listener);
    EXPECT_FALSE(listener->watchdogFired());
    EXPECT_EQ(t.ExecuteImmediate("select 1"), 0) << t.SQLErrText;
}

// Plays the user in front of the wait window while the server does not
// answer: gives each call a moment, cancels it, gives it a moment more, then
// gives it up. Records when it was entered and when it gave up.
struct ImpatientUser {
    std::chrono::milliseconds patience{500};
    std::vector<rt::SqlRun::Kind> kinds;
    bool endedAlone = false;
    std::chrono::steady_clock::time_point entered{}, gaveUp{};
    void operator()(rt::SqlRun &run) {
        entered = std::chrono::steady_clock::now();
        kinds.push_back(run.kind());
        if (run.waitFor(patience)) {
            endedAlone = true;
            return;
        }
        // A connect is given up by its cancel.
        gaveUp = std::chrono::steady_clock::now();
        run.cancel();
        if (run.waitFor(patience)) {
            endedAlone = !run.abandoned();
            return;
        }
        gaveUp = std::chrono::steady_clock::now();
        run.abandon();
    }
};

// Client connections of the server other than the asking one.
long otherClients(rt::transaction &checker) {
    return std::atol(firstValue(checker,
                                "select count(*) from pg_stat_activity where backend_type = 'client backend' "
                                "and pid <> pg_backend_pid()",
                                "-1")
                         .c_str());
}

// A server that stops answering keeps no call waiting past the waiter:
// the waiter is entered at once, and once it gives the call up the caller
// goes on at once, with the connection dropped. The call ends on its own
// thread when the server answers again, and closes its connection; nothing
// it touches is gone by then, though the transaction and its statements
// are destroyed while it waits.
TEST_F(PostgresTest, CallsToAServerThatStopsAnsweringCanBeGivenUp) {
    using namespace std::chrono;
    using K = rt::SqlRun::Kind;
    const auto saved = rt::sqlTimeouts();
    rt::setSqlTimeouts({300, 300, 300}); // no limit of the driver's ends a call here
    rt::transaction checker;
    setProfile(checker, server->connectString());
    checker.AutoCommit = true;
    ASSERT_EQ(checker.Connect(), 0) << checker.SQLErrText;
    ASSERT_EQ(otherClients(checker), 0);
    ASSERT_EQ(checker.ExecuteImmediate("create table queued(n integer)"), 0) << checker.SQLErrText;

    struct Case {
        const char *what;
        K kind;
        const char *says;
        // Readies the call with the server still answering; answers it.
        std::function<std::function<long()>(rt::transaction &, std::unique_ptr<rt::SqlStatement> &)> ready;
    } cases[] = {
        {"connect", K::Connect, "cancelled",
         [](rt::transaction &t, auto &) { return std::function<long()>([&t] { return t.Connect(); }); }},
        {"execute", K::Statement, "did not answer",
         [](rt::transaction &t, auto &) {
             EXPECT_EQ(t.Connect(), 0);
             return std::function<long()>([&t] { return t.ExecuteImmediate("select 1"); });
         }},
        {"fetch", K::Statement, "did not answer",
         [](rt::transaction &t, auto &st) {
             // Rows come from the server two at a time as they are fetched.
             t.DBParm = t.DBParm.substr(0, t.DBParm.size() - 1) + ";UseDeclareFetch=1;Fetch=2'";
             EXPECT_EQ(t.Connect(), 0) << t.SQLErrText;
             st = std::make_unique<rt::SqlStatement>(t);
             EXPECT_EQ(st->Prepare("select n from generate_series(1, 100000) n"), 0) << t.SQLErrText;
             EXPECT_EQ(st->Execute(), 0) << t.SQLErrText;
             std::vector<rt::Value> row;
             EXPECT_EQ(st->Fetch(row), 0) << t.SQLErrText;
             return std::function<long()>([&st] {
                 std::vector<rt::Value> row;
                 long rc = 0, n = 1;
                 while ((rc = st->Fetch(row)) == 0) ++n;
                 EXPECT_LT(n, 100000);
                 return rc;
             });
         }},
        {"queued behind a statement freed", K::Statement, "did not answer",
         [](rt::transaction &t, auto &st) {
             EXPECT_EQ(t.Connect(), 0);
             t.AutoCommit = true;
             // Freeing a statement the server prepared waits for the server.
             st = std::make_unique<rt::SqlStatement>(t);
             EXPECT_EQ(st->Prepare("select ?::integer"), 0) << t.SQLErrText;
             EXPECT_EQ(st->Execute({rt::Value(1)}), 0) << t.SQLErrText;
             EXPECT_EQ(st->Close(), 0) << t.SQLErrText;
             return std::function<long()>([&t, &st] {
                 st.reset();
                 return t.ExecuteImmediate("insert into queued values (1)");
             });
         }},
        {"commit", K::Other, "did not answer",
         [](rt::transaction &t, auto &) {
             EXPECT_EQ(t.Connect(), 0);
             EXPECT_EQ(t.ExecuteImmediate("select 1"), 0) << "a transaction is open";
             return std::function<long()>([&t] { return t.Commit(); });
         }},
        {"disconnect", K::Other, "did not answer",
         [](rt::transaction &t, auto &) {
             EXPECT_EQ(t.Connect(), 0);
             EXPECT_EQ(t.ExecuteImmediate("select 1"), 0) << "a transaction is open, for DISCONNECT to commit";
             return std::function<long()>([&t] { return t.Disconnect(); });
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto t = std::make_unique<rt::transaction>();
        setProfile(*t, server->connectString());
        std::unique_ptr<rt::SqlStatement> st;
        auto call = c.ready(*t, st);
        ImpatientUser user;
        auto previous = rt::setSqlWaiter(std::ref(user));
        long rc = 0;
        steady_clock::duration held{}, afterGivingUp{}, destroying{};
        {
            vxtest::StoppedServer stopped(*server);
            ASSERT_TRUE(stopped.stopped());
            const auto start = steady_clock::now();
            rc = call();
            const auto end = steady_clock::now();
            held = user.entered - start;
            afterGivingUp = end - user.gaveUp;
            EXPECT_NE(t->SQLErrText.find(c.says), std::string::npos) << t->SQLErrText;
            EXPECT_EQ(t->DBHandle(), 0);
            EXPECT_FALSE(t->Busy());
            if (c.kind != K::Connect) {
                EXPECT_EQ(t->DropReason(), "The database did not answer, and the connection to it was dropped.");
                // Later calls fail at once, saying why.
                EXPECT_EQ(t->ExecuteImmediate("select 1"), -1);
                EXPECT_NE(t->SQLErrText.find("not connected"), std::string::npos) << t->SQLErrText;
                EXPECT_NE(t->SQLErrText.find("did not answer"), std::string::npos) << t->SQLErrText;
            }
            rt::setSqlWaiter(previous);
            const auto beforeDestroying = steady_clock::now();
            st.reset();
            t.reset();
            destroying = steady_clock::now() - beforeDestroying;
            EXPECT_FALSE(stopped.watchdogFired());
        }
        EXPECT_EQ(rc, -1);
        ASSERT_FALSE(user.kinds.empty());
        EXPECT_EQ(user.kinds.back(), c.kind);
        EXPECT_FALSE(user.endedAlone);
        // Load stretches these, but nothing like the minutes a call would
        // wait on the stopped server.
        EXPECT_LT(held, seconds(20));
        EXPECT_LT(afterGivingUp, seconds(20));
        EXPECT_LT(destroying, seconds(20));
        // Answering again, the server gets every connection closed.
        EXPECT_TRUE(rt::WaitForDatabaseThreads(seconds(120)));
        long others = -1;
        for (int i = 0; i < 600 && (others = otherClients(checker)) != 0; ++i) ::usleep(100000);
        EXPECT_EQ(others, 0);
    }
    // A call given up before it started never reached the database.
    EXPECT_EQ(checker.ExecuteImmediate("delete from queued"), 100) << "no row to delete " << checker.SQLErrText;
    rt::setSqlTimeouts(saved);
}

// Closing never waits on a server that does not answer: DISCONNECT without
// waiting, a transaction destroyed while connected and a statement freed
// hand their work to the connection's thread, which does it once the server
// answers again.
TEST_F(PostgresTest, ClosingNeverWaitsOnAStoppedServer) {
    using namespace std::chrono;
    rt::transaction checker;
    setProfile(checker, server->connectString());
    checker.AutoCommit = true;
    ASSERT_EQ(checker.Connect(), 0) << checker.SQLErrText;
    auto first = std::make_unique<rt::transaction>(), second = std::make_unique<rt::transaction>();
    for (auto *t : {first.get(), second.get()}) {
        setProfile(*t, server->connectString());
        ASSERT_EQ(t->Connect(), 0) << t->SQLErrText;
        ASSERT_EQ(t->ExecuteImmediate("select 1"), 0) << "each holds a transaction open";
    }
    // A statement the server prepared is deallocated on the server when it
    // is freed.
    auto st = std::make_unique<rt::SqlStatement>(*second);
    ASSERT_EQ(st->Prepare("select ?::integer"), 0);
    ASSERT_EQ(st->Execute({rt::Value(1)}), 0);
    ASSERT_EQ(st->Close(), 0);
    ASSERT_EQ(otherClients(checker), 2);
    bool waited = false;
    auto previous = rt::setSqlWaiter([&](rt::SqlRun &run) {
        waited = true;
        run.wait();
    });
    steady_clock::duration took{};
    {
        vxtest::StoppedServer stopped(*server);
        ASSERT_TRUE(stopped.stopped());
        const auto start = steady_clock::now();
        EXPECT_EQ(first->Disconnect(rt::DisconnectWait::Never), 0);
        EXPECT_EQ(first->DBHandle(), 0);
        st.reset();
        second.reset();
        first.reset();
        took = steady_clock::now() - start;
        EXPECT_FALSE(stopped.watchdogFired());
    }
    rt::setSqlWaiter(previous);
    EXPECT_FALSE(waited);
    EXPECT_LT(took, seconds(20));
    EXPECT_TRUE(rt::WaitForDatabaseThreads(seconds(120)));
    long others = -1;
    for (int i = 0; i < 600 && (others = otherClients(checker)) != 0; ++i) ::usleep(100000);
    EXPECT_EQ(others, 0);
}

bool running(pid_t pid) {
    // A process that has ended but is not yet reaped counts as ended.
    const std::string stat = vxtest::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

// A test program that ends without running its destructors, as one stopped
// by a sanitizer report or a crash does, leaves no server running and no
// folder behind.
TEST_F(PostgresTest, AProgramThatEndsWithoutItsDestructorsLeavesNoServer) {
    int fds[2]; // closed on exec, so that only the child holds the writing end
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t child = vxtest::startChild([&]() -> int {
        ::close(fds[0]);
        vxtest::PgServer own;
        const std::string pid = vxtest::readFile(own.socketDir() + "/data/postmaster.pid");
        const std::string said = own.socketDir() + "\n" + pid.substr(0, pid.find('\n'));
        if (::write(fds[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) ::_exit(2);
        ::_exit(own.available() ? 0 : 1);
    });
    ::close(fds[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    ASSERT_EQ(vxtest::waitChild(child), 0) << said;
    const std::string dir = said.substr(0, said.find('\n'));
    const pid_t postmaster = std::atoi(said.c_str() + said.find('\n') + 1);
    ASSERT_GT(postmaster, 0) << said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((running(postmaster) || std::filesystem::exists(dir)) && std::chrono::steady_clock::now() < deadline)
        ::usleep(50000);
    EXPECT_FALSE(running(postmaster));
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// A server that accepts the connection and never answers.
TEST(PostgresTimeout, LoginTimeoutEndsAConnectThatGetsNoAnswer) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);

    const auto saved = rt::sqlTimeouts();
    rt::setSqlTimeouts({2, 2});
    rt::transaction t;
    t.DBMS = "ODBC";
    t.DBParm = "ConnectString='DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=" +
               std::to_string(ntohs(addr.sin_port)) + ";Database=x;UID=vx;CommLog=0'";
    const auto start = std::chrono::steady_clock::now();
    const long rc = t.Connect();
    const auto took = std::chrono::steady_clock::now() - start;
    rt::setSqlTimeouts(saved);
    ::close(fd);
    if (t.SQLErrText.find("Can't open lib") != std::string::npos) GTEST_SKIP() << "odbc-postgresql is missing";
    EXPECT_EQ(rc, -1);
    // The two-second limit ended it: nothing else would have.
    EXPECT_LT(took, std::chrono::seconds(120));
    EXPECT_NE(t.SQLErrText.find("timeout"), std::string::npos) << t.SQLErrText;
}

} // namespace
