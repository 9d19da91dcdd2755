#include "runtime/sql/wait.h"

#include "runtime/sql/odbc_internal.h"

#include <memory>
#include <system_error>
#include <utility>

namespace rt {

namespace {

// Installed and read on the thread that runs the program's statements.
SqlWaiter &installedWaiter() {
    static SqlWaiter waiter;
    return waiter;
}

} // namespace

SqlWaiter setSqlWaiter(SqlWaiter waiter) { return std::exchange(installedWaiter(), std::move(waiter)); }

SqlRun::SqlRun(void *statement, std::function<int()> call) : statement_(statement), call_(std::move(call)) {
    worker_ = std::thread([this] {
        const int rc = call_();
        std::lock_guard<std::mutex> lock(mutex_);
        result_ = rc;
        done_ = true;
        ended_.notify_all();
    });
}

SqlRun::~SqlRun() { join(); }

bool SqlRun::finished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

bool SqlRun::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return ended_.wait_for(lock, timeout, [this] { return done_; });
}

void SqlRun::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return done_; });
}

void SqlRun::cancel() {
    if (cancelRequested_.exchange(true)) return;
    // The handle stays valid until both threads are joined.
    try {
        canceller_ = std::thread([statement = statement_] { SQLCancel(static_cast<SQLHSTMT>(statement)); });
    } catch (const std::system_error &) {
        SQLCancel(static_cast<SQLHSTMT>(statement_));
    }
}

void SqlRun::join() {
    if (worker_.joinable()) worker_.join();
    if (canceller_.joinable()) canceller_.join();
}

class SqlRunner {
public:
    static SQLRETURN run(transaction &t, SQLHSTMT stmt, const std::function<SQLRETURN()> &call) {
        const SqlWaiter &waiter = installedWaiter();
        if (!waiter) return call();
        auto &impl = t.impl();
        struct Busy {
            transaction::Impl &impl;
            explicit Busy(transaction::Impl &i) : impl(i) { impl.busy = true; }
            ~Busy() { impl.busy = false; }
        } busy(impl);
        std::unique_ptr<SqlRun> run;
        try {
            run.reset(new SqlRun(stmt, [&call] { return static_cast<int>(call()); }));
        } catch (const std::system_error &) {
            return call(); // no thread to be had: wait here
        }
        SqlWaiter keep = waiter; // the waiter may replace itself meanwhile
        keep(*run);
        run->join();
        return static_cast<SQLRETURN>(run->result_);
    }
};

SQLRETURN runStatement(transaction &t, SQLHSTMT stmt, const std::function<SQLRETURN()> &call) {
    return SqlRunner::run(t, stmt, call);
}

} // namespace rt
