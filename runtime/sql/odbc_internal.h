#pragma once
// What the transaction and its statements share inside runtime/sql: the
// connection's own thread (Link) that makes every ODBC call of one
// connection, the state its calls work on, the connection's text encoding
// and the recording of outcomes. Not for use outside this folder.
//
// Every ODBC call on a connection waits on the database, or on a lock the
// driver manager holds while another call of that connection waits: even
// freeing a statement handle may send the server a request and wait for
// its answer. So no call on a connection is made by the thread that runs the
// program; each runs, in order, on the connection's thread, which the
// program either waits for (under the installed waiter, see wait.h) or hands
// work it need not wait for (freeing handles, closing in the background).
//
// Ownership: a call is given the Link and its own SqlRun as it runs, and
// captures by shared pointer what else it works on (a statement's
// StatementCore, the text or values it sends), never the transaction or the
// statement objects, so a call the program gave up may go on after those
// are gone. The Link's thread holds the Link until it ends; its last step
// closes the connection when nothing else did.
#include "runtime/report/value.h"
#include "runtime/sql/statement.h"
#include "runtime/sql/transaction.h"
#include "runtime/sql/wait.h"

#include <sql.h>
#include <sqlext.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The process's ODBC environment (ODBC 3), made on first use.
SQLHENV odbcEnvironment();

// The outcome of one call, as the transaction records it: SQLCode,
// SQLDBCode and SQLErrText (not yet scrubbed of secrets).
struct Outcome {
    long code = 0;
    long dbCode = 0;
    std::string text;
    static Outcome error(std::string text, long dbCode = -1) { return {-1, dbCode, std::move(text)}; }
};

struct DatabaseThread;

// The connection's thread and what its calls share. Everything but the
// queue is touched only by the calls, on that thread; the program reads dbc
// and utf8, which the connecting call sets, once it has connected.
class Link : public std::enable_shared_from_this<Link> {
public:
    using Job = std::function<Outcome(Link &, SqlRun &)>;

    Link() = default;
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;
    ~Link();

    // Runs `job` on the connection's thread and waits for it as the
    // installed waiter does (without one, plainly). nullopt when the wait
    // was given up: the call goes on unwatched, and the connection is to be
    // dropped. `here` runs the job on the calling thread instead (for the
    // driver manager's own prompt, which must open its window there).
    std::optional<Outcome> call(SqlRun::Kind kind, Job job, bool here = false);
    // Queues work that no call waits for (freeing a handle, closing in the
    // background). Answers its run, which the caller may wait on for a
    // while; null when refused, once finish() was called.
    std::shared_ptr<SqlRun> post(std::function<void(Link &)> work);
    // No further calls come: once the queued ones have run, the thread
    // closes the connection (given up: what it did not commit is rolled
    // back) when it is still open, and ends.
    void finish();

    // A statement handle of this connection with its query timeout set, or
    // SQL_NULL_HSTMT. Handles are freed through freeStatement (once a
    // cancel sent for the call is over), or all at once when the connection
    // closes.
    SQLHSTMT allocStatement();
    void freeStatement(SQLHSTMT stmt);
    // DISCONNECT on the thread: frees every statement handle, commits when
    // asked and autocommit is off, disconnects and frees the connection.
    Outcome disconnect(bool commit);
    // Brings the connection's autocommit mode in line with `on`; an error
    // outcome when the driver refuses.
    std::optional<Outcome> syncAutoCommit(bool on);
    // The driver's diagnostics of a handle after a failed call (decoded); a
    // generic text naming `what` when the driver gives none.
    Outcome diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, std::string_view what) const;
    // Text between the driver's encoding and the system code page.
    std::string toDb(std::string_view s) const;
    std::string fromDb(std::string_view s) const;
    // The same, noting in `lost` (as UTF-8) a text the code page cannot
    // hold (see fromUtf8 in codepage.h).
    std::string fromDb(std::string_view s, std::vector<std::string> &lost) const;

    SQLHDBC dbc = SQL_NULL_HDBC;
    bool utf8 = false;              // the driver speaks UTF-8
    bool autoCommitApplied = true;  // ODBC's own default
    int queryTimeout = 0;           // seconds each statement may take; 0: no limit

    // Used by SqlRun: sends SQLCancel for `run` when it is the call
    // running and its statement is known.
    void sendCancel(SqlRun &run);
    // Used by a call: names the statement a cancel stops; the outcome of a
    // cancel that came first (the call then does not start the statement).
    std::optional<Outcome> publish(SqlRun &run, SQLHSTMT stmt);
    // Used by a call: runs `stmt` (SQLExecDirect of `direct`, or SQLExecute
    // of what it has prepared when `direct` is null) once published: 100
    // when it found no row, the driver's error when it failed. `rows` gets
    // the rows it changed, -1 when the driver cannot tell.
    Outcome execute(SqlRun &run, SQLHSTMT stmt, const std::string *direct, long &rows);

private:
    void start();
    void loop();
    // Runs a call with the mutex held before and after, not during.
    void runUnlocked(std::unique_lock<std::mutex> &lock, SqlRun &run);
    void closeQuietly();
    std::vector<SQLHSTMT> statements_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<SqlRun>> queue_;
    SqlRun *current_ = nullptr;
    int cancelling_ = 0;           // SQLCancel calls under way on their own threads
    bool finished_ = false;
    bool started_ = false;
    bool here_ = false;            // no thread could be had: calls run on the caller's
    std::shared_ptr<DatabaseThread> closing_; // counted from finish() until the thread ends
};

// One row fetched ahead of the program: values, or texts as the driver
// writes them; with the texts of the row that the code page cannot hold,
// as UTF-8 (the program takes each once).
struct FetchedRow {
    std::vector<Value> values;
    std::vector<std::string> lost;
};

// What the connection's thread works on for one statement.
struct StatementCore {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    int paramCount = -1;
    long rows = -1;
    std::vector<SqlColumn> cols;
    // Parameter storage stays put until the statement has run.
    struct ParamBuf {
        std::string text;
        SQLLEN ind = 0;
        SQLINTEGER i32 = 0;
        SQLBIGINT i64 = 0;
        double dbl = 0;
        DATE_STRUCT date{};
        TIME_STRUCT time{};
        TIMESTAMP_STRUCT ts{};
    };
    std::vector<ParamBuf> params;
    // Rows fetched ahead, in order, and how the rows ended once they have:
    // 100 or the failure.
    std::deque<FetchedRow> ahead;
    std::optional<Outcome> end;
    size_t batch = 0;

    // Forgets the result of the statement run before: its columns, the rows
    // it changed and the rows fetched ahead.
    void clearResult() {
        cols.clear();
        rows = -1;
        ahead.clear();
        end.reset();
        batch = 0;
    }
};

struct transaction::Impl {
    std::shared_ptr<Link> link;     // null when not connected
    std::intptr_t handle = 0;       // the connection handle, for DBHandle()
    bool busy = false;              // a call runs while the program waits
    std::string dropped;            // why the connection was dropped, if it was
    std::vector<std::string> secrets;
    std::vector<SqlStatement::Impl *> statements; // statements on this transaction
    std::vector<std::string> lost;
};

// Outcome recording. Each answers the SQLCode it set.
long recordSuccess(transaction &t, long code = 0);
long recordError(transaction &t, std::string_view text, long dbCode = -1);
long record(transaction &t, const Outcome &outcome);

// Why the transaction cannot take a call now, or empty when it can.
std::string refusal(const transaction &t);

// Runs a call of the transaction on its connection's thread (see Link::call)
// with the transaction busy meanwhile; the transaction is connected (the
// caller has checked its refusal). When the wait is given up, the
// connection is dropped (dropConnection) and the outcome says so.
Outcome runCall(transaction &t, SqlRun::Kind kind, Link::Job job);
// The transaction gives its connection up at once: the connection's thread
// finishes what it does and closes it; every statement lets its handle go.
void dropConnection(transaction &t, std::string why);

inline constexpr std::string_view kNotConnected = "Transaction not connected.";
inline constexpr std::string_view kBusy =
    "The database is still working on another statement of this transaction.";
inline constexpr std::string_view kCancelled = "The statement was cancelled.";
inline constexpr std::string_view kDropped =
    "The database did not answer, and the connection to it was dropped.";

// Tells a statement that its connection goes away: it lets its handle go
// (the connection frees it) and is no longer prepared.
void detachStatement(SqlStatement::Impl &s);
// Tells a statement that its transaction is destroyed.
void forgetTransaction(SqlStatement::Impl &s);

// Counts a thread that works on the database, for WaitForDatabaseThreads.
struct DatabaseThread {
    DatabaseThread();
    ~DatabaseThread();
    DatabaseThread(const DatabaseThread &) = delete;
    DatabaseThread &operator=(const DatabaseThread &) = delete;
};

} // namespace rt
