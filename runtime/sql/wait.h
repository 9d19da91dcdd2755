#pragma once
// Waiting for the database without freezing the program.
//
// With a waiter installed, every call that may wait on the database for a
// long time (preparing and executing a statement) runs on a worker thread
// while the waiter runs on the calling thread: it may keep a window alive
// and offer to cancel, and returns once the statement has ended. Without a
// waiter, statements run on the calling thread. The statement's
// outcome reaches SQLCode and SQLErrText on the calling thread either way:
// a cancelled statement fails with the driver's own text.
//
// While a statement runs, its transaction refuses every other call with
// SQLCode -1 (the waiter's event loop must not start a second statement on
// the same connection), and it must not be destroyed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace rt {

class SqlRun {
public:
    SqlRun(const SqlRun &) = delete;
    SqlRun &operator=(const SqlRun &) = delete;
    ~SqlRun();

    bool finished() const;
    // Waits up to `timeout`; true once the statement has ended.
    bool waitFor(std::chrono::milliseconds timeout);
    void wait();
    // Asks the driver to stop the statement (SQLCancel). It is sent from a
    // thread of its own, since a driver may wait for the server to take the
    // request. Only the first call sends it.
    void cancel();
    bool cancelRequested() const { return cancelRequested_; }

private:
    friend class SqlRunner;
    SqlRun(void *statement, std::function<int()> call);
    void join();

    void *statement_;
    std::function<int()> call_;
    int result_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::atomic<bool> cancelRequested_{false};
    std::thread worker_;
    std::thread canceller_;
};

// Called on the thread that runs the statement; must return once
// run.finished() (it returns earlier only by mistake: the statement is then
// waited for without it).
using SqlWaiter = std::function<void(SqlRun &run)>;
// Installs the waiter (an empty one removes it); answers the one before.
SqlWaiter setSqlWaiter(SqlWaiter waiter);

} // namespace rt
