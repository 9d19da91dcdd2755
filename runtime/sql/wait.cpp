#include "runtime/sql/wait.h"

#include "runtime/sql/odbc_internal.h"

#include <system_error>
#include <thread>
#include <utility>

namespace rt {

namespace {

// Installed and read on the thread that runs the program's statements.
SqlWaiter &installedWaiter() {
    static SqlWaiter waiter;
    return waiter;
}

// The threads that work on the database. Never destroyed: a thread the
// program gave up may still end while the program itself ends.
struct Threads {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

Threads &threads() {
    static Threads *t = new Threads;
    return *t;
}

} // namespace

DatabaseThread::DatabaseThread() {
    std::lock_guard<std::mutex> lock(threads().mutex);
    ++threads().running;
}

DatabaseThread::~DatabaseThread() {
    Threads &t = threads();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (--t.running == 0) t.ended.notify_all();
}

bool WaitForDatabaseThreads(std::chrono::milliseconds timeout) {
    Threads &t = threads();
    std::unique_lock<std::mutex> lock(t.mutex);
    return t.ended.wait_for(lock, timeout, [&] { return t.running == 0; });
}

bool DatabaseThreadsRunning() {
    std::lock_guard<std::mutex> lock(threads().mutex);
    return threads().running > 0;
}

SqlWaiter setSqlWaiter(SqlWaiter waiter) { return std::exchange(installedWaiter(), std::move(waiter)); }

SqlRun::SqlRun(Kind kind, std::function<void(Link &, SqlRun &)> job, std::weak_ptr<Link> link)
    : kind_(kind), job_(std::move(job)), link_(std::move(link)) {}

SqlRun::~SqlRun() = default;

bool SqlRun::finished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

bool SqlRun::abandoned() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return abandoned_;
}

bool SqlRun::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return over_.wait_for(lock, timeout, [this] { return done_ || abandoned_; });
}

void SqlRun::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    over_.wait(lock, [this] { return done_ || abandoned_; });
}

void SqlRun::cancel() {
    if (cancelRequested_.exchange(true)) return;
    switch (kind_) {
    case Kind::Connect: abandon(); break;
    case Kind::Statement:
        if (auto link = link_.lock()) link->sendCancel(*this);
        break;
    case Kind::Other: break;
    }
}

void SqlRun::abandon() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_) return;
    abandoned_ = true;
    over_.notify_all();
}

void SqlRun::complete() {
    // What the call captured goes here, on the thread that ran it.
    job_ = nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    over_.notify_all();
}

// ---------------------------------------------------------------------------

Link::~Link() = default;

void Link::start() {
    // Called with the mutex held, before the first call is queued.
    started_ = true;
    try {
        std::thread([self = shared_from_this()] { self->loop(); }).detach();
    } catch (const std::system_error &) {
        here_ = true; // no thread to be had: the calls run where they are made
    }
}

void Link::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || finished_; });
        if (queue_.empty()) break;
        // A cancel sent for the call before must be over before the next
        // call uses the handles it names.
        changed_.wait(lock, [this] { return cancelling_ == 0; });
        std::shared_ptr<SqlRun> run = std::move(queue_.front());
        queue_.pop_front();
        if (run->abandoned()) {
            // Given up before it started (behind a call that got no
            // answer): it never reaches the database.
            lock.unlock();
            run->complete();
            lock.lock();
            continue;
        }
        runUnlocked(lock, *run);
    }
    changed_.wait(lock, [this] { return cancelling_ == 0; });
    lock.unlock();
    closeQuietly();
    lock.lock();
    std::shared_ptr<DatabaseThread> ended = std::move(closing_);
}

void Link::runUnlocked(std::unique_lock<std::mutex> &lock, SqlRun &run) {
    current_ = &run;
    lock.unlock();
    // A job that throws fails its call (see call); posted work just ends.
    try {
        run.job_(*this, run);
    } catch (const std::exception &e) {
        run.failure_ = std::string("The database call failed: ") + e.what();
    } catch (...) {
        run.failure_ = "The database call failed.";
    }
    lock.lock();
    current_ = nullptr;
    lock.unlock();
    run.complete();
    lock.lock();
}

std::optional<Outcome> Link::call(SqlRun::Kind kind, Job job, bool here) {
    auto outcome = std::make_shared<Outcome>();
    std::shared_ptr<SqlRun> run(
        new SqlRun(kind, [job = std::move(job), outcome](Link &l, SqlRun &r) { *outcome = job(l, r); },
                   weak_from_this()));
    // Read once the call has ended.
    auto ended = [&run, &outcome] {
        return run->failure_.empty() ? std::move(*outcome) : Outcome::error(run->failure_);
    };
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (finished_) return Outcome::error(std::string(kNotConnected));
        if (!started_ && !here) start();
        if (here || here_) {
            // Nothing else runs meanwhile: the connection's thread has
            // not started, or there is none to be had.
            runUnlocked(lock, *run);
            return ended();
        }
        queue_.push_back(run);
        changed_.notify_all();
    }
    SqlWaiter keep = installedWaiter(); // the waiter may replace itself meanwhile
    if (keep) keep(*run);
    run->wait();
    if (run->abandoned()) return std::nullopt;
    return ended();
}

std::shared_ptr<SqlRun> Link::post(std::function<void(Link &)> work) {
    auto run = std::shared_ptr<SqlRun>(
        new SqlRun(SqlRun::Kind::Other, [work = std::move(work)](Link &l, SqlRun &) { work(l); }, weak_from_this()));
    std::unique_lock<std::mutex> lock(mutex_);
    if (finished_) return nullptr;
    if (!started_) start();
    if (here_) {
        runUnlocked(lock, *run);
        return run;
    }
    queue_.push_back(run);
    changed_.notify_all();
    return run;
}

void Link::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (finished_) return;
    finished_ = true;
    // A connection made on the calling thread (under the driver manager's
    // prompt) with no call since is closed on a thread of its own as well:
    // closing may wait on the database. Every call so far ran here, so its
    // handle may be looked at.
    if (!started_ && dbc != SQL_NULL_HDBC) start();
    if (!started_ || here_) {
        // No thread: what is left is closed here (nothing is running).
        lock.unlock();
        closeQuietly();
        return;
    }
    // From now on the thread only closes: the program's end waits for it.
    closing_ = std::make_shared<DatabaseThread>();
    changed_.notify_all();
}

void Link::sendCancel(SqlRun &run) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_ != &run || !run.statement_) return;
    ++cancelling_;
    // The handle stays valid until the cancel is over: the connection's
    // thread starts nothing else before, and frees no statement before.
    try {
        auto counted = std::make_shared<DatabaseThread>();
        std::thread([self = shared_from_this(), stmt = run.statement_, counted] {
            SQLCancel(static_cast<SQLHSTMT>(stmt));
            std::lock_guard<std::mutex> l(self->mutex_);
            --self->cancelling_;
            self->changed_.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        --cancelling_; // no thread: the waiter offers to drop the connection
    }
}

std::optional<Outcome> Link::publish(SqlRun &run, SQLHSTMT stmt) {
    std::lock_guard<std::mutex> lock(mutex_);
    run.statement_ = stmt;
    if (run.cancelRequested()) return Outcome::error(std::string(kCancelled));
    return std::nullopt;
}

Outcome Link::execute(SqlRun &run, SQLHSTMT stmt, const std::string *direct, long &rows) {
    rows = -1;
    if (auto cancelled = publish(run, stmt)) return *cancelled;
    const SQLRETURN rc =
        direct ? SQLExecDirect(stmt, (SQLCHAR *)direct->data(), static_cast<SQLINTEGER>(direct->size()))
               : SQLExecute(stmt);
    if (rc == SQL_NO_DATA) {
        rows = 0;
        return {100, 0, {}};
    }
    if (!SQL_SUCCEEDED(rc)) return diagnostics(SQL_HANDLE_STMT, stmt, "Executing");
    SQLLEN changed = -1;
    if (SQL_SUCCEEDED(SQLRowCount(stmt, &changed))) rows = static_cast<long>(changed);
    return {};
}

SQLHSTMT Link::allocStatement() {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (dbc == SQL_NULL_HDBC || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) return SQL_NULL_HSTMT;
    // A driver without query timeouts answers with a warning; the statement
    // then runs without one.
    if (queryTimeout > 0)
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(queryTimeout)),
                       SQL_IS_UINTEGER);
    statements_.push_back(stmt);
    return stmt;
}

void Link::freeStatement(SQLHSTMT stmt) {
    {
        // The call that frees the statement it runs (EXECUTE IMMEDIATE) may
        // have been cancelled as the statement ended: that cancel must be
        // over before the handle goes, and no other may follow it.
        std::unique_lock<std::mutex> lock(mutex_);
        if (current_ && current_->statement_ == stmt) current_->statement_ = nullptr;
        changed_.wait(lock, [this] { return cancelling_ == 0; });
    }
    for (auto it = statements_.begin(); it != statements_.end(); ++it)
        if (*it == stmt) {
            statements_.erase(it);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            return;
        }
}

Outcome Link::disconnect(bool commit) {
    if (dbc == SQL_NULL_HDBC) return Outcome::error(std::string(kNotConnected));
    for (SQLHSTMT stmt : statements_) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    statements_.clear();
    Outcome outcome;
    bool disconnected = false;
    // DISCONNECT commits what the transaction holds.
    if (commit && !autoCommitApplied && !SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT)))
        outcome = diagnostics(SQL_HANDLE_DBC, dbc, "Committing");
    else if (SQL_SUCCEEDED(SQLDisconnect(dbc)))
        disconnected = true;
    else
        outcome = diagnostics(SQL_HANDLE_DBC, dbc, "Disconnecting");
    if (!disconnected && SQLDisconnect(dbc) == SQL_ERROR) {
        // A transaction still open keeps the connection: give it up.
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    dbc = SQL_NULL_HDBC;
    autoCommitApplied = true;
    return outcome;
}

void Link::closeQuietly() {
    if (dbc == SQL_NULL_HDBC) return;
    if (!autoCommitApplied) SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
    disconnect(false);
}

std::optional<Outcome> Link::syncAutoCommit(bool on) {
    if (dbc == SQL_NULL_HDBC || autoCommitApplied == on) return std::nullopt;
    SQLRETURN rc = SQLSetConnectAttr(
        dbc, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
        SQL_IS_UINTEGER);
    if (!SQL_SUCCEEDED(rc)) return diagnostics(SQL_HANDLE_DBC, dbc, "Setting AutoCommit");
    autoCommitApplied = on;
    return std::nullopt;
}

} // namespace rt
