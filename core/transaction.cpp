/*
 * Carries a database connection from its profile to its end: properties are read from an INI
 * section or copied from another transaction, then CONNECT runs with them. Errors travel through
 * SQLCode, SQLDBCode and SQLErrText, which each statement may overwrite, so the methods that run
 * several statements save the error they mean to report. The message box and the last message are
 * state shared by all transactions, and showMessage is the one place that uses both.
 */
#include "core/transaction.h"

#include "runtime/files/files.h"
#include "runtime/profile/profile.h"
#include "runtime/text/strings.h"

namespace vx {

u_transaction *sqlca = nullptr;
rt::dynamicstagingarea *sqlsa = nullptr;

namespace {

// A static inside the function is built at first use, so a box can be installed even while other
// globals are still being initialised.
TransactionMessageBox &messageBox() {
    static TransactionMessageBox box;
    return box;
}

std::optional<TransactionMessage> &lastMessage() {
    static std::optional<TransactionMessage> last;
    return last;
}

// The message is recorded before the box runs and also when none is installed. The test is needed
// because calling an empty std::function throws.
void showMessage(const std::string &title, const std::string &text) {
    lastMessage() = TransactionMessage{title, text};
    if (messageBox()) messageBox()(title, text);
}

} // namespace

void setTransactionMessageBox(TransactionMessageBox box) { messageBox() = std::move(box); }
const std::optional<TransactionMessage> &lastTransactionMessage() { return lastMessage(); }
void clearTransactionMessage() { lastMessage().reset(); }

// Only the properties are copied; the handle and the SQL result fields of the target are not
// touched.
void copyConnectionProperties(const rt::transaction &from, rt::transaction &to) {
    to.DBMS = from.DBMS;
    to.Database = from.Database;
    to.LogID = from.LogID;
    to.LogPass = from.LogPass;
    to.ServerName = from.ServerName;
    to.UserID = from.UserID;
    to.DBPass = from.DBPass;
    to.Lock = from.Lock;
    to.DBParm = from.DBParm;
    to.AutoCommit = from.AutoCommit;
}

n_transaction::n_transaction() { constructor(); }

n_transaction::~n_transaction() { destructor(); }

void n_transaction::destructor() {
    // Nobody learns the outcome of this DISCONNECT: the connection commits
    // and closes on its own thread, and a database that does not answer
    // keeps nobody waiting longer than a moment.
    if (DBHandle() != 0) Disconnect(rt::DisconnectWait::AMoment);
}

// Only -1 counts as an error, so SQLCode 100, the usual code for no row found, passes as success.
bool n_transaction::of_check() {
    if (SQLCode != -1) return true;
    showMessage("SQL ERROR (" + ClassName() + ")", SQLErrText);
    return false;
}

bool n_transaction::of_commit() {
    if (SQLCode == -1) {
        // The rollback replaces SQLErrText: keep the error it answers.
        const std::string text = SQLErrText;
        Rollback();
        showMessage("SQL ERROR (" + ClassName() + ")", text);
        return false;
    }
    Commit();
    return true;
}

bool n_transaction::of_fill(rt::ListTarget &a_object, std::string_view as_sql) {
    rt::dynamicstagingarea own;
    // The local area serves when no global one exists. It is declared before the cursor and
    // therefore outlives it.
    rt::dynamicstagingarea &sa = sqlsa ? *sqlsa : own;

    // The first failure is the one to report: what follows it (a cursor that
    // never opened) only echoes it.
    std::optional<std::pair<long, std::string>> failure;
    auto note = [&] {
        if (SQLCode == -1 && !failure) failure.emplace(SQLDBCode, SQLErrText);
    };

    sa.Prepare(as_sql, *this);
    note();
    rt::DynamicCursor cursor(sa);
    cursor.Open();
    note();
    // The list is emptied even when the prepare or open failed, so old items never remain beside
    // an error.
    a_object.Reset();
    std::string item;
    for (;;) {
        cursor.Fetch(item);
        // Leaves the loop both at the end of the rows and on an error; the note() after it records
        // only the error.
        if (SQLCode != 0) break;
        a_object.AddItem(item);
    }
    note();
    cursor.Close();
    // Puts the first error back over whatever the later statements left. With no earlier failure,
    // SQLCode is still that of Close, so of_check sees a failed close directly.
    if (failure) {
        SQLCode = -1;
        SQLDBCode = failure->first;
        SQLErrText = failure->second;
    }
    return of_check();
}

bool n_transaction::of_isconnected() const { return DBHandle() != 0; }

// A refusal by of_init leaves SQLCode as it was, so a caller should use the returned value rather
// than the field.
long n_transaction::of_connect(const NullableString &as_file, const NullableString &as_section) {
    if (of_init(as_file, as_section) == -1) return -1;
    Connect();
    return SQLCode;
}

long n_transaction::of_connect() {
    Connect();
    return SQLCode;
}

long n_transaction::of_connect(const rt::transaction *a_tran) {
    if (!a_tran) return -1;
    // Given itself, the transaction has nothing to copy and connects with its present properties.
    if (a_tran != this) copyConnectionProperties(*a_tran, *this);
    Connect();
    return SQLCode;
}

int n_transaction::of_init(const NullableString &as_file, const NullableString &as_section) {
    if (!as_file || !as_section) return -1;
    // Trimming serves only this test; the names are used below exactly as passed, surrounding
    // blanks included.
    if (rt::TrimView(*as_file).empty() || rt::TrimView(*as_section).empty()) return -1;
    if (!rt::FileExists(*as_file)) return -1;
    const std::string &file = *as_file;
    const std::string &section = *as_section;
    // A key missing from the section sets its property to the default, so no value of an earlier
    // profile survives.
    DBMS = rt::ProfileString(file, section, "DBMS", "");
    Database = rt::ProfileString(file, section, "Database", "");
    LogID = rt::ProfileString(file, section, "LogID", "");
    LogPass = rt::ProfileString(file, section, "LogPassword", "");
    ServerName = rt::ProfileString(file, section, "ServerName", "");
    UserID = rt::ProfileString(file, section, "UserID", "");
    DBPass = rt::ProfileString(file, section, "DatabasePassword", "");
    Lock = rt::ProfileString(file, section, "Lock", "");
    DBParm = rt::ProfileString(file, section, "DBParm", "");
    // "TRUE" gives true, while "1" and "yes" give false.
    AutoCommit = rt::Lower(rt::ProfileString(file, section, "AutoCommit", "false")) == "true";
    return 1;
}

int n_transaction::of_copy(rt::transaction *a_tran) const {
    if (!a_tran) return -1;
    copyConnectionProperties(*this, *a_tran);
    return 1;
}

} // namespace vx
