#pragma once
// Waiting for the database without freezing the program, and getting out
// when it does not answer.
//
// Every call that goes to the database (connecting, preparing, executing,
// fetching, closing a result, committing, rolling back, disconnecting) runs
// on a thread of its connection while the calling thread waits for it. With
// a waiter installed, the waiter does the waiting: it may keep a window alive
// and offer to cancel. Without one, the calling thread simply waits. The
// call's outcome reaches SQLCode and SQLErrText on the calling thread either
// way: a cancelled statement fails with the driver's own text.
//
// A database that does not answer at all (a stopped server, a dead network)
// ignores a cancel too. The waiter may then give the call up (abandon): the
// caller goes on at once as if the call had failed, the transaction drops
// its connection (it is not connected afterwards), and the call ends on its
// own thread whenever the database answers, its result discarded, the
// connection closed after it.
//
// While a call runs, its transaction refuses every other call with SQLCode
// -1 (the waiter's event loop must not start a second statement on the same
// connection), and it must not be destroyed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace rt {

class Link;

class SqlRun {
public:
    // What a cancel can do to the call.
    enum class Kind {
        Statement, // preparing, executing, fetching: the driver is asked to stop it (SQLCancel)
        Connect,   // connecting: the attempt is given up at once, nothing being lost
        Other,     // committing, rolling back, disconnecting, closing: nothing can stop it
    };

    SqlRun(const SqlRun &) = delete;
    SqlRun &operator=(const SqlRun &) = delete;
    ~SqlRun();

    Kind kind() const { return kind_; }
    // The call has ended.
    bool finished() const;
    // The call was given up (see abandon).
    bool abandoned() const;
    // Waits up to `timeout`; true once the call has ended or was given up.
    bool waitFor(std::chrono::milliseconds timeout);
    // Waits until the call has ended or was given up.
    void wait();
    // Asks for the call to stop, as its kind allows: a statement is
    // cancelled by the driver (the request is sent from a thread of its own,
    // since the driver waits for the server to take it); a connect is given
    // up at once; anything else is left to end. Only the first call acts.
    void cancel();
    bool cancelRequested() const { return cancelRequested_; }
    // Gives the call up: the waiting ends now, and the caller fails with
    // the connection dropped (see above).
    void abandon();

private:
    friend class Link;
    SqlRun(Kind kind, std::function<void(Link &, SqlRun &)> job, std::weak_ptr<Link> link);
    void complete();

    const Kind kind_;
    std::function<void(Link &, SqlRun &)> job_;
    std::string failure_; // why the job failed, when it threw; set before complete()
    std::weak_ptr<Link> link_;
    void *statement_ = nullptr; // what a cancel stops; guarded by the link's mutex
    mutable std::mutex mutex_;
    std::condition_variable over_;
    bool done_ = false;
    bool abandoned_ = false;
    std::atomic<bool> cancelRequested_{false};
};

// Called on the thread that makes the call; must return once run.finished()
// or run.abandoned() (it returns earlier only by mistake: the call is then
// waited for without it).
using SqlWaiter = std::function<void(SqlRun &run)>;
// Installs the waiter (an empty one removes it); answers the one before.
SqlWaiter setSqlWaiter(SqlWaiter waiter);

// Connections close on their own threads (a dropped one once its call has
// ended, a transaction destroyed or disconnected in the background at once).
// Waits up to `timeout` for every such thread to end; true when none is left.
bool WaitForDatabaseThreads(std::chrono::milliseconds timeout);
bool DatabaseThreadsRunning();

} // namespace rt
