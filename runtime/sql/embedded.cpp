/*
 * Rewrites SQL with `:name` host variables to "?" markers and runs cursors over prepared
 * statements. A `DeclaredCursor` prepares its own statement and matches values to markers by name,
 * while a `DynamicCursor` takes the one last prepared in its staging area and receives its values
 * in order. Either must be opened before fetching or closing, and `open_` guards that order.
 * Errors found here are recorded in the cursor's transaction and answered with -1.
 */
#include "runtime/sql/embedded.h"

#include "runtime/sql/odbc_internal.h"
#include "runtime/sql/statement.h"
#include "runtime/sql/transaction.h"
#include "runtime/text/strings.h"

namespace rt {

namespace {

// A digit cannot start a name, so the colon in `12:30` stays plain text.
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool isNameByte(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#' || c == '%';
}

} // namespace

// Each use adds its own marker and name, so `a = :x or b = :x` gives two "?" and the names `x`,
// `x`. Quoted text and comments are copied unchanged; one left unclosed runs to the end.
HostVariableText bindHostVariables(std::string_view sql) {
    HostVariableText out;
    out.sql.reserve(sql.size());
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A literal or a quoted identifier runs to its closing quote; a
            // doubled quote inside is two literals in a row and needs nothing.
            size_t e = sql.find(c, i + 1);
            e = e == std::string_view::npos ? n : e + 1;
            out.sql.append(sql.substr(i, e - i));
            i = e;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t e = sql.find('\n', i);
            e = e == std::string_view::npos ? n : e;
            out.sql.append(sql.substr(i, e - i));
            i = e;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t e = sql.find("*/", i + 2);
            e = e == std::string_view::npos ? n : e + 2;
            out.sql.append(sql.substr(i, e - i));
            i = e;
        } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            // Both colons are taken at once; otherwise the second one in `a::int` would make `int`
            // a host variable.
            out.sql.append("::");
            i += 2;
        } else if (c == ':' && i + 1 < n && isNameStart(sql[i + 1])) {
            size_t e = i + 1;
            while (e < n && isNameByte(sql[e])) ++e;
            out.names.emplace_back(sql.substr(i + 1, e - i - 1));
            out.sql += '?';
            i = e;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

dynamicstagingarea::dynamicstagingarea() = default;
dynamicstagingarea::~dynamicstagingarea() = default;

// Each call makes a new statement instead of reusing the old one, so a cursor that already took
// the earlier statement keeps it.
long dynamicstagingarea::Prepare(std::string_view sql, transaction &tran) {
    // A failed PREPARE leaves an unprepared statement: OPEN then refuses it.
    statement_ = std::make_shared<SqlStatement>(tran);
    return statement_->Prepare(sql);
}

transaction *dynamicstagingarea::Transaction() const { return statement_ ? statement_->Transaction() : nullptr; }

Cursor::~Cursor() = default;

transaction *Cursor::currentTransaction() const { return statement_ ? statement_->Transaction() : declared_; }

// Answers -1 even when there is no transaction to record the reason in.
long Cursor::fail(std::string_view why) {
    if (transaction *t = currentTransaction()) recordError(*t, why);
    return -1;
}

long Cursor::fetchInto(std::string *const *targets, size_t count) {
    if (!open_ || !statement_) return fail("Cursor is not open.");
    std::vector<std::optional<std::string>> row;
    long rc = statement_->FetchText(row);
    // Any result other than 0 goes back unchanged, with the targets untouched.
    if (rc != 0) return rc;
    for (size_t i = 0; i < count; ++i) {
        // A null column and a target beyond the last column both become an empty string; columns
        // beyond `count` are dropped.
        if (i < row.size() && row[i])
            *targets[i] = std::move(*row[i]);
        else
            targets[i]->clear();
    }
    return rc;
}

long Cursor::Close() {
    if (!open_ || !statement_) return fail("Cursor is not open.");
    // Cleared first, so the cursor counts as closed even when the statement's `Close` reports an
    // error.
    open_ = false;
    return statement_->Close();
}

long DynamicCursor::Open(const std::vector<Value> &params) {
    if (open_) return fail("Cursor is already open.");
    statement_ = sa_.statement();
    if (!currentTransaction()) return -1;
    if (!statement_->isPrepared())
        return fail("The dynamic staging area holds no prepared statement.");
    long rc = statement_->Execute(params);
    // Here 100 is turned into a recorded error with -1; other non-zero codes pass through.
    if (rc != 0) return rc == 100 ? fail("The cursor's statement is not a select.") : rc;
    open_ = statement_->isOpen();
    if (!open_) return fail("The cursor's statement is not a select.");
    return rc;
}

DeclaredCursor::DeclaredCursor(std::string_view sql, transaction &tran) : text_(bindHostVariables(sql)) {
    // Only the address is kept, so the transaction must outlive the cursor.
    declared_ = &tran;
}

long DeclaredCursor::Open(const std::vector<std::pair<std::string, Value>> &values) {
    if (open_) return fail("Cursor is already open.");
    std::vector<Value> params;
    params.reserve(text_.names.size());
    // Values are gathered in marker order before the statement is touched; a missing one ends the
    // call with nothing prepared or executed.
    for (const auto &name : text_.names) {
        const Value *found = nullptr;
        for (const auto &[n, v] : values)
            if (EqualsNoCase(n, name)) {
                found = &v;
                break;
            }
        if (!found) return fail("No value is given for the host variable :" + name + ".");
        params.push_back(*found);
    }
    // A prepared statement is reused by later opens; it is made anew on the first open, after a
    // failed prepare, or when its transaction is not the declared one.
    if (!statement_ || !statement_->isPrepared() || statement_->Transaction() != declared_) {
        statement_ = std::make_shared<SqlStatement>(*declared_);
        long rc = statement_->Prepare(text_.sql);
        if (rc != 0) return rc;
    }
    long rc = statement_->Execute(params);
    if (rc != 0) return rc == 100 ? fail("The cursor's statement is not a select.") : rc;
    // The cursor counts as open only if the statement does after `Execute`; until then `fetchInto`
    // and `Close` refuse.
    open_ = statement_->isOpen();
    if (!open_) return fail("The cursor's statement is not a select.");
    return rc;
}

} // namespace rt
