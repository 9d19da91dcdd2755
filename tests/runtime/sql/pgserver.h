#pragma once
// A throwaway PostgreSQL server for the tests of one program.
//
// The constructor makes a fresh folder under the temporary directory, runs
// initdb there (trust login, superuser "vx", UTF-8, C locale) and starts the
// server with pg_ctl on a Unix socket in that folder only (no TCP port). The
// destructor stops it and removes the folder; so does a watcher process when
// the test program ends without running the destructor (a sanitizer report,
// a crash). Run as root, the server runs as the system user "postgres" (or
// "nobody"), since PostgreSQL refuses to run as root.
//
// It needs the PostgreSQL server binaries (initdb, pg_ctl, postgres, psql:
// found through VX_PG_BINDIR, /usr/lib/postgresql/<version>/bin or PATH) and
// the ODBC driver "PostgreSQL Unicode" (odbc-postgresql). When something is
// missing, available() is false and skipReason() says what:
//
//     static void SetUpTestSuite() { server = new vxtest::PgServer; }
//     void SetUp() override { if (!server->available()) GTEST_SKIP() << server->skipReason(); }
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace vxtest {

class PgServer {
public:
    PgServer();
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    bool available() const { return running_; }
    const std::string &skipReason() const { return skipReason_; }

    // DSN-less ODBC connect string for a database of this server.
    std::string connectString(std::string_view database = "postgres") const;
    // Runs SQL through psql as the superuser (stops at the first error);
    // false with psql's messages in `error` on failure.
    bool execute(std::string_view sql, std::string_view database = "postgres", std::string *error = nullptr) const;
    bool createDatabase(std::string_view name, std::string *error = nullptr) const;
    // From now on the role logs in only with its password (all others still
    // without one); the role's name must not hold a double quote.
    bool requirePassword(std::string_view role, std::string *error = nullptr) const;

    // Stops every process of the server (SIGSTOP), as a hung host or a dead
    // network leaves a client: connections stay open and nothing answers.
    // resume() continues them (SIGCONT); the destructor and the watcher
    // continue a stopped server before they stop it.
    bool pause() const;
    bool resume() const;
    // Stops the postmaster alone (SIGSTOP): the connections open go on
    // answering, but no new connection and no cancel request is taken until
    // resume().
    bool pauseListener() const;

    const std::string &socketDir() const { return dir_; }
    int port() const { return port_; }
    const std::string &user() const { return user_; }
    static constexpr std::string_view kDriver = "PostgreSQL Unicode";

private:
    std::string bindir_;
    std::string dir_;
    std::string user_ = "vx";
    int port_ = 5432;
    bool running_ = false;
    // Stops the server should this process end without its destructor.
    int watcher_ = -1;
    int watcherPipe_ = -1;
    std::string skipReason_;
};

// The server stopped for a while (see PgServer::pause; What::Listener:
// pauseListener), continued when this goes or by resume(). A watchdog
// continues it after `limit` should the program under test wait on it for
// good: the test then fails on its time bounds instead of hanging.
class StoppedServer {
public:
    enum class What { Everything, Listener };
    explicit StoppedServer(const PgServer &server, std::chrono::seconds limit = std::chrono::seconds(90),
                           What what = What::Everything)
        : server_(server), stopped_(what == What::Listener ? server.pauseListener() : server.pause()) {
        watchdog_ = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!ended_.wait_for(lock, limit, [this] { return resumed_; })) {
                fired_ = true;
                server_.resume();
            }
        });
    }
    ~StoppedServer() { resume(); }
    StoppedServer(const StoppedServer &) = delete;
    StoppedServer &operator=(const StoppedServer &) = delete;

    bool stopped() const { return stopped_; }
    // True when the watchdog had to continue the server.
    bool watchdogFired() {
        std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }
    void resume() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            resumed_ = true;
        }
        ended_.notify_all();
        if (watchdog_.joinable()) watchdog_.join();
        server_.resume();
    }

private:
    const PgServer &server_;
    bool stopped_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool resumed_ = false;
    bool fired_ = false;
    std::thread watchdog_;
};

} // namespace vxtest
