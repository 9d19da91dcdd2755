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
        {1, "", "2", true, "the default applies"},
        {30, ",QueryTimeout=1", "2", true, "DBParm shortens it"},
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
        EXPECT_LT(took, milliseconds(1900));
        if (c.defaultSeconds == 30) {
            // A prepared statement has the same limit.
            rt::SqlStatement st(t);
            ASSERT_EQ(st.Prepare("select pg_sleep(?)"), 0) << t.SQLErrText;
            EXPECT_EQ(st.Execute({rt::Value(2)}), -1);
            EXPECT_NE(t.SQLErrText.find("statement timeout"), std::string::npos) << t.SQLErrText;
        }
        EXPECT_EQ(t.ExecuteImmediate("select 1"), 0) << t.SQLErrText;
    }
    rt::setSqlTimeouts(saved);
}

// Under a waiter the statement runs on a worker thread: the waiter sees it
// running, the transaction refuses a second statement meanwhile, and a
// cancel ends it with the database's error.
TEST_F(PostgresTest, AWaiterSeesTheStatementRunAndCancelsIt) {
    using namespace std::chrono;
    rt::transaction t;
    setProfile(t, server->connectString());
    ASSERT_EQ(t.Connect(), 0) << t.SQLErrText;
    int waits = 0;
    bool ranLong = false;
    auto previous = rt::setSqlWaiter([&](rt::SqlRun &run) {
        ++waits;
        if (run.waitFor(milliseconds(300))) return;
        ranLong = true;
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
    const long rc = t.ExecuteImmediate("select pg_sleep(20)");
    const auto took = steady_clock::now() - start;
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(ranLong);
    EXPECT_EQ(rc, -1);
    EXPECT_NE(t.SQLErrText.find("canceling statement due to user request"), std::string::npos) << t.SQLErrText;
    EXPECT_LT(took, seconds(5));
    EXPECT_FALSE(t.Busy());

    // Quick statements pass the waiter without being held up.
    waits = 0;
    ranLong = false;
    rt::DeclaredCursor c("select 41 + 1", t);
    ASSERT_EQ(c.Open(), 0) << t.SQLErrText;
    std::string answer;
    EXPECT_EQ(c.Fetch(answer), 0);
    EXPECT_EQ(answer, "42");
    EXPECT_EQ(waits, 2) << "prepare and execute";
    EXPECT_FALSE(ranLong);
    rt::setSqlWaiter(previous);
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_NE(t.SQLErrText.find("timeout"), std::string::npos) << t.SQLErrText;
}

} // namespace
