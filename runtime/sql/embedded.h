#pragma once
// Embedded SQL as scripts write it: the dynamic staging area with its
// dynamic cursors, and cursors declared over a select with host variables.
//
//     PREPARE sqlsa FROM :ls_sql USING sqlca;       sqlsa.Prepare(ls_sql, sqlca);
//     DECLARE c DYNAMIC CURSOR FOR sqlsa;           rt::DynamicCursor c(sqlsa);
//     OPEN DYNAMIC c;                               c.Open();
//     FETCH c INTO :ls_item;                        c.Fetch(ls_item);
//     CLOSE c;                                      c.Close();
//
//     DECLARE t CURSOR FOR select a, b from x       rt::DeclaredCursor t(
//       where o = :ls_owner USING itran;              "select a, b from x where o = :ls_owner", itran);
//     OPEN t;                                       t.Open({{"ls_owner", ls_owner}});
//     FETCH t INTO :ls_a, :ls_b;                    t.Fetch(ls_a, ls_b);
//
// Host variables are bound as parameters, never spliced into the text. Every
// statement answers the transaction's SQLCode and leaves its outcome there.
// FETCH INTO strings takes each column as the driver writes it as text; a
// null column gives the empty string.
#include "runtime/report/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

class transaction;
class SqlStatement;

// The text of a statement with its host variables (":name") replaced by
// "?", and the names in the order they stand. Quoted literals, quoted
// identifiers, comments and "::" are left alone.
struct HostVariableText {
    std::string sql;
    std::vector<std::string> names;
};
HostVariableText bindHostVariables(std::string_view sql);

// The dynamic staging area (the global sqlsa): the statement last prepared
// and the transaction it was prepared with.
class dynamicstagingarea {
public:
    dynamicstagingarea();
    ~dynamicstagingarea();
    // PREPARE ... FROM sql USING tran; the text may hold "?" placeholders.
    long Prepare(std::string_view sql, transaction &tran);
    // The transaction of the last PREPARE; null before one or once that
    // transaction is destroyed.
    transaction *Transaction() const;
    const std::shared_ptr<SqlStatement> &statement() const { return statement_; }

private:
    std::shared_ptr<SqlStatement> statement_;
};

// What dynamic and declared cursors share: FETCH INTO and CLOSE.
class Cursor {
public:
    virtual ~Cursor();
    // FETCH INTO string variables: 0 with a row, 100 after the last, -1 on
    // an error (also when the cursor is not open). Variables beyond the
    // columns are emptied.
    template <typename... S>
    long Fetch(S &...into) {
        std::string *targets[] = {&into...};
        return fetchInto(targets, sizeof...(S));
    }
    long fetchInto(std::string *const *targets, size_t count);
    // CLOSE; -1 when the cursor is not open.
    long Close();
    bool isOpen() const { return open_; }

protected:
    // Records a failure on the cursor's transaction (when it has one).
    long fail(std::string_view why);
    transaction *currentTransaction() const;
    std::shared_ptr<SqlStatement> statement_;
    transaction *declared_ = nullptr; // a declared cursor's own transaction
    bool open_ = false;
};

class DynamicCursor : public Cursor {
public:
    // DECLARE c DYNAMIC CURSOR FOR sa.
    explicit DynamicCursor(dynamicstagingarea &sa) : sa_(sa) {}
    // OPEN DYNAMIC c [USING values]: executes the statement the staging area
    // holds, binding one value per "?".
    long Open(const std::vector<Value> &params = {});

private:
    dynamicstagingarea &sa_;
};

class DeclaredCursor : public Cursor {
public:
    // DECLARE c CURSOR FOR sql USING tran; nothing reaches the database yet.
    // The cursor must not outlive the transaction it is declared with.
    DeclaredCursor(std::string_view sql, transaction &tran);
    // OPEN c: prepares and executes, binding each host variable by its name
    // (matched without regard to case). A host variable without a value is
    // refused.
    long Open(const std::vector<std::pair<std::string, Value>> &values = {});
    const std::vector<std::string> &hostVariables() const { return text_.names; }

private:
    HostVariableText text_;
};

} // namespace rt
