#pragma once
// What the transaction and its statements share inside runtime/sql: the
// ODBC handles, the connection's text encoding and the recording of
// outcomes. Not for use outside this folder.
#include "runtime/sql/statement.h"
#include "runtime/sql/transaction.h"

#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The process's ODBC environment (ODBC 3), made on first use.
SQLHENV odbcEnvironment();

struct transaction::Impl {
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool utf8 = false;              // the driver speaks UTF-8
    bool autoCommitApplied = true;  // ODBC's own default
    int queryTimeout = 0;           // seconds each statement may take; 0: no limit
    bool busy = false;              // a statement runs on a worker thread
    std::vector<std::string> secrets;
    std::vector<SqlStatement::Impl *> statements; // open statement handles on this connection

    // System string to the driver's encoding and back.
    std::string toDb(std::string_view s) const;
    std::string fromDb(std::string_view s) const;
};

// Outcome recording. Each answers the SQLCode it set.
long recordSuccess(transaction &t, long code = 0);
long recordError(transaction &t, std::string_view text, long dbCode = -1);
// The driver's diagnostics of a handle after a failed call (scrubbed,
// decoded); a generic text when the driver gives none.
long recordDiagnostics(transaction &t, SQLSMALLINT handleType, SQLHANDLE handle, std::string_view what);

// Brings the connection's autocommit mode in line with t.AutoCommit; false
// (with the outcome recorded) when the driver refuses.
bool syncAutoCommit(transaction &t);

inline constexpr std::string_view kNotConnected = "Transaction not connected.";
inline constexpr std::string_view kBusy =
    "The database is still working on another statement of this transaction.";

// A statement handle on the transaction's connection, with its query
// timeout set; false (nothing recorded) when the driver gives none.
bool allocStatement(const transaction::Impl &impl, SQLHSTMT &stmt);

// Runs a call that may wait on the database (preparing, executing) under
// the installed waiter (see wait.h), or at once without one. `stmt` is the
// handle a cancel stops. The transaction is busy meanwhile.
SQLRETURN runStatement(transaction &t, SQLHSTMT stmt, const std::function<SQLRETURN()> &call);

// Releases a statement's handle when its connection goes away.
void detachStatement(SqlStatement::Impl &s);
// Tells a statement that its transaction is destroyed.
void forgetTransaction(SqlStatement::Impl &s);

} // namespace rt
