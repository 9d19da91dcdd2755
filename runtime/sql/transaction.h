#pragma once
// The platform's transaction object over unixODBC: the connection
// properties, CONNECT, DISCONNECT, COMMIT, ROLLBACK and EXECUTE IMMEDIATE,
// and the outcome of every statement in SQLCode, SQLDBCode, SQLErrText and
// SQLNRows.
//
// SQLCode is 0 after a success, 100 when no (more) rows were found and -1
// after an error; SQLDBCode is the database's native code and SQLErrText its
// own message (empty after a success). No password ever appears in
// SQLErrText: every password the transaction knows and every value after a
// password key is replaced by "********".
//
// Every call that goes to the database runs on the connection's own thread
// while the program waits for it (see wait.h): a database that does not
// answer can be left, its connection dropped.
//
// Only the "ODBC" interface exists. It connects with the ConnectString of
// DBParm (ConnectString='DSN=Sales;UID=dba;PWD=sql') or, without one, with
// Database as the data source and LogID/LogPass as user and password (passed
// to the driver as they stand, so that any character may be in them). Text
// goes to and comes from the database in the connection's encoding: UTF-8
// for the SQLite and PostgreSQL drivers (PostgreSQL: when its client
// encoding is UTF8), the system code page for any other driver, as the
// platform's own drivers spoke it.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

class SqlStatement;

// How long DISCONNECT may keep the program.
enum class DisconnectWait {
    ForAnswer, // until the database has answered, as any call (see wait.h)
    Never,     // not at all: the connection commits and closes on its own
               // thread, and nobody learns the outcome
    AMoment,   // as Never, but for a moment (kDisconnectMoment) the caller
               // waits for it to end: a database that answers has closed the
               // connection, its work committed, when Disconnect returns
};
inline constexpr std::chrono::milliseconds kDisconnectMoment{300};

// Limits that keep a database that does not answer from freezing the
// program, in seconds (0: the driver's default, as a rule no limit).
struct SqlTimeouts {
    int login = 15;      // connecting and logging in
    int connection = 60; // any other request on the connection but a query
    int query = 60;      // each statement; the DBParm item QueryTimeout=n sets a transaction's own
};
void setSqlTimeouts(SqlTimeouts timeouts);
SqlTimeouts sqlTimeouts();

// A data source chosen by the user, with the user and password typed
// (system strings; empty when not given).
struct DataSourceChoice {
    std::string dsn;
    std::string user;
    std::string password;
};

// How a connection whose data source is not named may ask for one. `choose`
// asks the user and answers the chosen data source, or nullopt when the user
// cancelled. Without a chooser, the ODBC driver manager prompts over
// `window`, the native parent that the unixODBC UI plugin `plugin` expects
// (file name without path and extension). With neither, the connect fails
// with a message.
struct ConnectPrompt {
    std::function<std::optional<DataSourceChoice>()> choose;
    void *window = nullptr;
    std::string plugin;
};

// The data sources the ODBC driver manager knows (user and system), as name
// and description, in its order.
std::vector<std::pair<std::string, std::string>> OdbcDataSources();

// The files in which the driver manager looks for data sources, as
// `odbcinst -j` shows them: the user's (ODBCINI, else ~/.odbc.ini) and the
// system's (odbc.ini in ODBCSYSINI, else in the driver manager's own
// folder, as a rule /etc).
struct DataSourceFiles {
    std::string user;
    std::string system;
};
DataSourceFiles OdbcDataSourceFiles();

class transaction {
public:
    transaction();
    virtual ~transaction();
    transaction(const transaction &) = delete;
    transaction &operator=(const transaction &) = delete;

    // Connection properties (system strings).
    std::string DBMS;
    std::string Database;
    std::string LogID;
    std::string LogPass;
    std::string ServerName;
    std::string UserID;
    std::string DBPass;
    std::string Lock;   // isolation level: "RU", "RC", "RR", "TS"; others keep the driver's
    // ConnectString='...' and QueryTimeout=n (seconds each statement may
    // take, 0 for no limit); other items are accepted and ignored.
    std::string DBParm;
    // Commit each statement at once. Read at every statement, so a change
    // while connected takes effect with the next statement.
    bool AutoCommit = false;

    // Outcome of the last statement.
    long SQLCode = 0;
    long SQLDBCode = 0;
    std::string SQLErrText;
    long SQLNRows = 0;

    // The connection handle; 0 when not connected.
    std::intptr_t DBHandle() const;
    // A statement of this transaction is running while the program waits
    // for it (see wait.h); every other call is refused meanwhile.
    bool Busy() const;
    virtual std::string ClassName() const { return "transaction"; }
    // Why the connection was dropped (the database did not answer), while
    // the transaction is unconnected after that; empty otherwise.
    const std::string &DropReason() const;
    // The texts of the rows fetched since the last call of this that the
    // system code page cannot hold, each as the database gave it (UTF-8),
    // once each in the order met: they reached the program with '?' or a
    // near letter in place of what the code page lacks. Only known for a
    // driver that speaks UTF-8.
    std::vector<std::string> TakeLostText();

    // CONNECT USING this transaction; answers SQLCode.
    long Connect();
    // The same, letting the driver manager ask for the data source when none
    // is named.
    long Connect(const ConnectPrompt &prompt);
    // DISCONNECT: commits (unless AutoCommit is set), then disconnects; the
    // transaction is unconnected afterwards whatever the outcome. Without
    // waiting, SQLCode is 0 once the connection is handed to its thread.
    long Disconnect(DisconnectWait wait = DisconnectWait::ForAnswer);
    long Commit();
    long Rollback();
    // EXECUTE IMMEDIATE of a statement without parameters; SQLNRows holds the
    // rows it affected. A result set it returns is discarded.
    long ExecuteImmediate(std::string_view sql);

    struct Impl;
    Impl &impl() const { return *impl_; }

private:
    long connect(const ConnectPrompt *prompt);
    // The connection, once made, lives on in its thread's Link (see
    // odbc_internal.h): a call the program gave up may outlive this object.
    std::unique_ptr<Impl> impl_;
};

} // namespace rt
