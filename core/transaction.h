#pragma once
// The system's database transaction: the platform's transaction with the
// services every database user of the system needs (loading a connection
// profile from an INI section, connecting, telling whether a connection
// stands, reporting the last SQL error, committing, filling a list with the
// first column of a query). n_transaction holds the behaviour; u_transaction
// is the type of the global sqlca and of the data dictionary's transaction.
#include "core/function.h"
#include "runtime/sql/embedded.h"
#include "runtime/sql/listtarget.h"
#include "runtime/sql/transaction.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The message box (one OK button) through which of_check and of_commit show
// an SQL error. The windowing layer installs the real one; without it
// nothing is shown. Every message is also recorded, for tests.
using TransactionMessageBox = std::function<void(const std::string &title, const std::string &text)>;
void setTransactionMessageBox(TransactionMessageBox box);
struct TransactionMessage {
    std::string title;
    std::string text;
};
const std::optional<TransactionMessage> &lastTransactionMessage();
void clearTransactionMessage();

class n_transaction : public rt::transaction {
public:
    // Creating runs the constructor event, destroying the destructor event.
    // (Run from the C++ constructor and destructor, they are this class's
    // own; u_transaction adds nothing to them.)
    n_transaction();
    ~n_transaction() override;
    std::string ClassName() const override { return "n_transaction"; }

    // Events.
    virtual void constructor() {}
    // Disconnects when connected, without waiting for the outcome;
    // otherwise does nothing.
    virtual void destructor();

    // False, after the error box titled "SQL ERROR (" + class name + ")"
    // with SQLErrText, when SQLCode is -1; true otherwise.
    bool of_check();
    // When SQLCode is -1: rolls back and shows the error as it stood before
    // the rollback, false. Otherwise commits (its outcome unexamined), true.
    bool of_commit();
    // Empties the list (a list box or a drop-down list box) and fills it
    // with the first column of the rows of the select, one item per row in
    // row order (a null column gives an empty item), through the staging
    // area sqlsa and a dynamic cursor. Answers of_check(): a prepare, open,
    // fetch or close that failed is shown, the first failure winning, and
    // gives false; the items added before a failure stay.
    bool of_fill(rt::ListTarget &a_object, std::string_view as_sql);
    bool of_isconnected() const;
    // of_init, then CONNECT; -1 at once when of_init refuses. Answers SQLCode.
    long of_connect(const NullableString &as_file, const NullableString &as_section);
    // CONNECT with the properties as they stand.
    long of_connect();
    // Copies the ten connection properties of a_tran into this transaction,
    // then CONNECT; -1 when a_tran is null. a_tran is not changed.
    long of_connect(const rt::transaction *a_tran);
    // Loads the ten connection properties from a section of an INI file
    // (keys DBMS, Database, LogID, LogPassword, ServerName, UserID,
    // DatabasePassword, Lock, DBParm, AutoCommit); AutoCommit is true only
    // for "true" in any case. -1, with nothing changed, for a null, empty or
    // blank file or section name or a file that does not exist; 1 otherwise.
    int of_init(const NullableString &as_file, const NullableString &as_section);
    // Copies this transaction's ten connection properties into a_tran (the
    // argument is the target); -1 when a_tran is null, 1 otherwise.
    int of_copy(rt::transaction *a_tran) const;
};

class u_transaction : public n_transaction {
public:
    std::string ClassName() const override { return "u_transaction"; }
};

// Copies the ten connection properties, in their usual order.
void copyConnectionProperties(const rt::transaction &from, rt::transaction &to);

// The global transaction and the global dynamic staging area; created and
// destroyed by the application object, null outside their lifetime.
extern u_transaction *sqlca;
extern rt::dynamicstagingarea *sqlsa;

} // namespace vx
