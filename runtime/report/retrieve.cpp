// Retrieval: the SQL select of a layout, its arguments bound, its rows
// fetched into typed columns.
#include "runtime/report/retrieve.h"

#include "runtime/report/evaluator.h"
#include "runtime/report/pbselect.h"
#include "runtime/text/strings.h"

#include "runtime/sql/statement.h"
#include "runtime/sql/transaction.h"

#include <cctype>

namespace rt {

namespace {

// The casts matter because isalnum is undefined for negative char values. Bytes from 0x80 up count
// as name characters, which keeps UTF-8 names whole.
bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

// Scans the select once from left to right. Each branch copies or replaces one piece and moves i
// past it, so params grows in the order of the placeholders. An argument named twice is bound
// twice.
BoundSql bindRetrieveArguments(std::string_view sql, const std::vector<ArgumentDef> &definitions,
                               const std::vector<RetrieveArgument> &arguments) {
    BoundSql out;
    out.sql.reserve(sql.size());
    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == close) {
                    // A doubled quote stays inside the literal: 'it''s :x' is copied as one piece
                    // and :x is not bound. A bracketed name ends at the first "]".
                    if (j + 1 < sql.size() && sql[j + 1] == close && close != ']') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Steps past the closing character; an unclosed literal runs to the end of the text.
            j = j < sql.size() ? j + 1 : sql.size();
            out.sql += sql.substr(i, j - i);
            i = j;
            continue;
        }
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            size_t j = sql.find('\n', i);
            j = j == std::string_view::npos ? sql.size() : j;
            out.sql += sql.substr(i, j - i);
            i = j;
            continue;
        }
        if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            size_t j = sql.find("*/", i + 2);
            j = j == std::string_view::npos ? sql.size() : j + 2;
            out.sql += sql.substr(i, j - i);
            i = j;
            continue;
        }
        // Both colons are taken together; otherwise the second one in "a::int" would start an
        // argument named int.
        if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            out.sql += "::";
            i += 2;
            continue;
        }
        // A digit after the colon rules out an argument, so an unquoted 12:30 passes through
        // unchanged.
        if (c == ':' && i + 1 < sql.size() && nameChar(sql[i + 1]) &&
            !std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            size_t j = i + 1;
            while (j < sql.size() && nameChar(sql[j])) ++j;
            std::string_view name = sql.substr(i + 1, j - i - 1);
            // The size of definitions serves as the mark for "not found".
            size_t index = definitions.size();
            for (size_t k = 0; k < definitions.size(); ++k)
                if (EqualsNoCase(definitions[k].name, name)) {
                    index = k;
                    break;
                }
            if (index == definitions.size()) {
                // The SQL built so far is incomplete here, so callers must check error before
                // using it.
                out.error = "unknown retrieve argument :" + std::string(name);
                return out;
            }
            // Declared, but the caller passed too few arguments: a default Value is bound so that
            // placeholders and params still match in number.
            if (index >= arguments.size()) {
                out.sql += '?';
                out.params.emplace_back();
            } else if (arguments[index].isList || definitions[index].isList()) {
                const auto &values = arguments[index].values;
                // An empty list adds no param. A comparison with NULL is never true, so "IN
                // (NULL)" matches no row.
                if (values.empty()) out.sql += "NULL";
                for (size_t k = 0; k < values.size(); ++k) {
                    if (k) out.sql += ", ";
                    out.sql += '?';
                    out.params.push_back(values[k]);
                }
            } else {
                out.sql += '?';
                // A scalar argument uses its first value only; further ones are ignored.
                out.params.push_back(arguments[index].values.empty() ? Value() : arguments[index].values.front());
            }
            i = j;
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

// An empty result can mean no layout, a blank select or an unreadable one. Only the last can set
// the error text, so callers who need the difference must pass error.
std::string DataWindow::GetSQLSelect(std::string *error) const {
    if (error) error->clear();
    if (!object_) return {};
    std::string retrieve = object_->table().get("retrieve");
    if (TrimView(retrieve).empty()) return {};
    if (isPbselect(retrieve)) return pbselectToSql(retrieve, error).value_or(std::string());
    return retrieve;
}

// Only the pointer is kept, so the transaction must stay alive while it is set here. Whether it is
// connected is checked in Retrieve.
int DataWindow::SetTransObject(transaction *tran) {
    transaction_ = tran;
    return 1;
}

// Checks come first, then binding, then fetching into a local list. The row buffers are replaced
// only after the fetch has ended without error, so a failure up to that point leaves the old rows
// in place.
long DataWindow::Retrieve(const std::vector<RetrieveArgument> &arguments) {
    if (!object_) {
        fail("Retrieve: no layout");
        return -1;
    }
    std::string unreadable;
    std::string select = GetSQLSelect(&unreadable);
    // Tested before the blank check, because an unreadable select also comes back empty and would
    // otherwise be reported as missing.
    if (!unreadable.empty()) {
        fail("Retrieve: " + unreadable);
        return -1;
    }
    if (TrimView(select).empty()) {
        fail("Retrieve: the layout has no SQL select");
        return -1;
    }
    BoundSql bound = bindRetrieveArguments(select, object_->arguments(), arguments);
    if (!bound.error.empty()) {
        fail("Retrieve: " + bound.error);
        return -1;
    }
    if (!transaction_ || transaction_->DBHandle() == 0) {
        fail("Retrieve: no connected transaction");
        return -1;
    }
    // What expressions read of the arguments: each scalar one in its declared type.
    const auto &definitions = object_->arguments();
    // One slot per declared argument. Lists, missing arguments and values that do not convert keep
    // a default Value, so the indexes still match the definitions.
    retrieved_.assign(definitions.size(), Value());
    for (size_t i = 0; i < definitions.size() && i < arguments.size(); ++i) {
        const RetrieveArgument &given = arguments[i];
        Value v;
        if (!definitions[i].isList() && !given.isList && !given.values.empty() &&
            convert(ColumnType::parse(definitions[i].type), given.values.front(), v))
            retrieved_[i] = std::move(v);
    }
    SqlStatement st(*transaction_);
    if (st.Prepare(bound.sql) != 0 || st.Execute(bound.params) != 0) {
        fail("Retrieve: " + transaction_->SQLErrText);
        return -1;
    }
    std::vector<std::unique_ptr<Row>> rows;
    std::vector<Value> fetched;
    long code = 0;
    // Zero means a row was fetched, a negative code is an error, and any other code ends the loop
    // normally.
    while ((code = st.Fetch(fetched)) == 0) {
        auto row = store_->newRow();
        // Items are matched by position up to the shorter side: surplus select columns are
        // ignored, and items without a fetched value keep their default.
        for (size_t c = 0; c < row->items.size() && c < fetched.size(); ++c) {
            Value v;
            if (convert(c, fetched[c], v)) row->items[c] = std::move(v);
        }
        rows.push_back(std::move(row));
    }
    if (code < 0) {
        fail("Retrieve: " + transaction_->SQLErrText);
        return -1;
    }
    st.Close();
    store_->primary = std::move(rows);
    // The filtered and deleted rows belong to the previous result and must not survive beside the
    // new one.
    store_->filtered.clear();
    store_->deleted.clear();
    // Row numbers count from 1, so 0 stands for no current row.
    currentRow_ = store_->primary.empty() ? 0 : 1;
    // The store can be shared, and the new version number is what marks its content as changed.
    store_->touch();
    if (!TrimView(object_->table().get("filter")).empty()) Filter();
    if (!TrimView(object_->table().get("sort")).empty()) Sort();
    changed();
    return RowCount();
}

} // namespace rt
