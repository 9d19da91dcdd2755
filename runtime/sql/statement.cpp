/*
 * Prepares, runs, reads and closes one SQL statement over ODBC, and maps SQL types to DataWindow
 * column types and to runtime values. The public methods check the transaction's state, then hand
 * runCall a lambda that works on the connection's thread with a shared StatementCore, and record
 * the outcome on the transaction. Execute needs a successful Prepare, and fetching needs an
 * Execute that gave columns. Rows come from the database in growing batches kept in the core, so
 * many fetches are answered without a database call. The lambdas capture the core and copies of
 * their input, never the statement or the transaction, because a call given up may outlive both.
 */
#include "runtime/sql/statement.h"

#include "runtime/sql/odbc_internal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "runtime/text/format.h"

namespace rt {

namespace {

// Longest char(n) that dataWindowType answers; also its answer when the driver reports size 0.
constexpr unsigned long kMaxChar = 32766;

bool isBinaryType(int t) { return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY; }

} // namespace

// DECIMAL with scale 2 gives "decimal(2)", and a negative scale counts as 0. The date, time and
// timestamp cases list the ODBC 2 codes beside the ODBC 3 ones, since a driver may report either.
std::string dataWindowType(int t, unsigned long size, int scale) {
    switch (t) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIT: return "long";
    case SQL_BIGINT: return "decimal(0)";
    case SQL_DECIMAL:
    case SQL_NUMERIC: return "decimal(" + std::to_string(std::max(scale, 0)) + ")";
    case SQL_REAL: return "real";
    case SQL_FLOAT:
    case SQL_DOUBLE: return "number";
    case SQL_TYPE_DATE:
    case SQL_DATE: return "date";
    case SQL_TYPE_TIME:
    case SQL_TIME: return "time";
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return "datetime";
    default: break;
    }
    // A binary column is read as text with two hex digits per byte, so VARBINARY(20) becomes
    // char(40). A VARCHAR(50) stays char(50).
    unsigned long n = isBinaryType(t) ? size * 2 : size;
    if (n == 0 || n > kMaxChar) n = kMaxChar;
    return "char(" + std::to_string(n) + ")";
}

// Decides which branch of value() reads a column. BIT counts as a number, and types not listed,
// binary ones included, are read as text. Keep it in step with dataWindowType, as describe()
// stores the answers of both for each column.
ValueType valueTypeOf(int t) {
    switch (t) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIT:
    case SQL_BIGINT:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: return ValueType::Number;
    case SQL_TYPE_DATE:
    case SQL_DATE: return ValueType::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME: return ValueType::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return ValueType::DateTime;
    default: return ValueType::String;
    }
}

// The program's side of a statement. The core is shared with calls on the connection's thread; the
// flags are touched only by the program's thread. `open` is set only by an Execute that gave
// columns, so it implies `prepared`. `tran` becomes null once the transaction is destroyed.
struct SqlStatement::Impl {
    transaction *tran = nullptr;
    std::shared_ptr<StatementCore> core = std::make_shared<StatementCore>();
    bool prepared = false;
    bool open = false;
};

namespace {

using ParamBuf = StatementCore::ParamBuf;

// The steps below run on the connection's thread, on the statement's core.

void describe(const Link &l, StatementCore &c) {
    // Leaving the list empty is meaningful: Execute takes a statement without columns as one that
    // has no result to fetch.
    c.cols.clear();
    SQLSMALLINT n = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(c.stmt, &n)) || n <= 0) return;
    c.cols.reserve(static_cast<size_t>(n));
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(n); ++i) {
        std::string name(256, '\0');
        SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        SQLRETURN rc = SQLDescribeCol(c.stmt, i, (SQLCHAR *)name.data(), static_cast<SQLSMALLINT>(name.size()),
                                      &nameLen, &type, &size, &digits, &nullable);
        // nameLen is the full length without the terminating null, even when the name was cut. A
        // name of 300 bytes leaves 255 in the first buffer, so the column is described again with
        // a buffer of 301.
        if (SQL_SUCCEEDED(rc) && nameLen >= static_cast<SQLSMALLINT>(name.size())) {
            name.assign(static_cast<size_t>(nameLen) + 1, '\0');
            rc = SQLDescribeCol(c.stmt, i, (SQLCHAR *)name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLen,
                                &type, &size, &digits, &nullable);
        }
        SqlColumn col;
        if (SQL_SUCCEEDED(rc)) {
            // Cuts the padding off the buffer; the clamp keeps a negative or oversized length from
            // the driver within it.
            name.resize(std::min(static_cast<size_t>(std::max<SQLSMALLINT>(nameLen, 0)), name.size()));
            col.name = l.fromDb(name);
            col.sqlType = type;
            col.size = static_cast<unsigned long>(size);
            col.scale = digits;
            col.nullable = nullable != SQL_NO_NULLS;
        } else {
            // A column that cannot be described still gets an entry and is read as text. Skipping
            // it would shift later columns, because fetchAhead takes the index plus one as the
            // ODBC column number.
            col.sqlType = SQL_VARCHAR;
        }
        col.coltype = dataWindowType(col.sqlType, col.size, col.scale);
        col.valueType = valueTypeOf(col.sqlType);
        c.cols.push_back(std::move(col));
    }
}

// Binds one value per placeholder; the failure, if one is refused.
std::optional<Outcome> bindValues(const Link &l, StatementCore &c, const std::vector<Value> &values) {
    // The vector gets its full size before the first bind and must not grow afterwards: ODBC keeps
    // the addresses of these buffers and reads them only when the statement runs.
    c.params.clear();
    c.params.resize(values.size());
    for (size_t k = 0; k < values.size(); ++k) {
        const Value &v = values[k];
        ParamBuf &p = c.params[k];
        const auto no = static_cast<SQLUSMALLINT>(k + 1);
        SQLHSTMT stmt = c.stmt;
        SQLRETURN rc = SQL_SUCCESS;
        switch (v.type()) {
        case ValueType::Null:
            // The indicator alone makes the parameter null; the one-byte text merely gives the
            // driver a valid address.
            p.text = std::string(1, '\0');
            p.ind = SQL_NULL_DATA;
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, p.text.data(), 0, &p.ind);
            break;
        case ValueType::String:
            // Sizes are taken after the conversion, as the driver's encoding may need more bytes
            // than the program's text. The length goes through the indicator, so the text need not
            // end at a null byte. An empty string still declares a column size of 1, as ODBC
            // drivers may refuse 0.
            p.text = l.toDb(v.string());
            p.ind = static_cast<SQLLEN>(p.text.size());
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_CHAR,
                                  p.text.size() > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR,
                                  std::max<SQLULEN>(p.text.size(), 1), 0, p.text.data(),
                                  static_cast<SQLLEN>(p.text.size()), &p.ind);
            break;
        case ValueType::Number: {
            // Picks the narrowest exact type: 3 goes as INTEGER, 3000000000 as BIGINT, and 2.5, or
            // a value too large for either, as DOUBLE. The bound of 9.2e18 lies just below the
            // 64-bit limit, so the cast cannot overflow.
            const double d = v.number();
            if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 2147483647.0) {
                p.i32 = static_cast<SQLINTEGER>(d);
                rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &p.i32, 0, nullptr);
            } else if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
                p.i64 = static_cast<SQLBIGINT>(d);
                rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &p.i64, 0, nullptr);
            } else {
                p.dbl = d;
                rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &p.dbl, 0, nullptr);
            }
            break;
        }
        case ValueType::Boolean:
            p.i32 = v.booleanValue() ? 1 : 0;
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &p.i32, 0, nullptr);
            break;
        case ValueType::Date: {
            const auto &d = v.date();
            p.date = {static_cast<SQLSMALLINT>(d.year), static_cast<SQLUSMALLINT>(d.month),
                      static_cast<SQLUSMALLINT>(d.day)};
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &p.date, 0, nullptr);
            break;
        }
        case ValueType::Time: {
            const auto &t = v.time();
            // TIME_STRUCT has no field for fractions, so microseconds are not sent.
            p.time = {static_cast<SQLUSMALLINT>(t.hour), static_cast<SQLUSMALLINT>(t.minute),
                      static_cast<SQLUSMALLINT>(t.second)};
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0, &p.time, 0, nullptr);
            break;
        }
        case ValueType::DateTime: {
            const auto &dt = v.dateTime();
            p.ts.year = static_cast<SQLSMALLINT>(dt.date.year);
            p.ts.month = static_cast<SQLUSMALLINT>(dt.date.month);
            p.ts.day = static_cast<SQLUSMALLINT>(dt.date.day);
            p.ts.hour = static_cast<SQLUSMALLINT>(dt.time.hour);
            p.ts.minute = static_cast<SQLUSMALLINT>(dt.time.minute);
            p.ts.second = static_cast<SQLUSMALLINT>(dt.time.second);
            // ODBC counts the fraction in nanoseconds: 250000 microseconds become 250000000. The
            // size 26 and scale 6 below describe a timestamp written with six decimals.
            p.ts.fraction = static_cast<SQLUINTEGER>(dt.time.microsecond) * 1000u;
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 26, 6, &p.ts, 0,
                                  nullptr);
            break;
        }
        }
        // The diagnostics must be read before another call on this handle, which would discard
        // them.
        if (!SQL_SUCCEEDED(rc)) return l.diagnostics(SQL_HANDLE_STMT, c.stmt, "Binding a parameter");
    }
    return std::nullopt;
}

// Reads one column as text; the failure, if the driver gives one.
std::optional<Outcome> text(const Link &l, StatementCore &c, SQLUSMALLINT col, std::string &out, bool &isNull,
                            std::vector<std::string> &lost) {
    // Gathers the column in parts of up to 8191 bytes, because SQLGetData continues where the last
    // call stopped. A text of 10000 bytes reports 10000 and gives 8191, then reports 1809 and
    // gives the rest.
    out.clear();
    isNull = false;
    char buf[8192];
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc = SQLGetData(c.stmt, col, SQL_C_CHAR, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA) break; // every part has been read
        if (!SQL_SUCCEEDED(rc)) return l.diagnostics(SQL_HANDLE_STMT, c.stmt, "Fetching");
        if (ind == SQL_NULL_DATA) {
            isNull = true;
            return std::nullopt;
        }
        // The driver uses the last byte of the buffer for a terminating null, which must not end
        // up in the text.
        const size_t room = sizeof buf - 1;
        if (ind == SQL_NO_TOTAL || ind > static_cast<SQLLEN>(room)) {
            out.append(buf, room);
            if (rc == SQL_SUCCESS) break; // a driver that gives no 01004 with a full buffer
            continue;
        }
        out.append(buf, static_cast<size_t>(ind));
        break;
    }
    // Converted only once complete, since a multibyte character may be split between two parts.
    out = l.fromDb(out, lost);
    return std::nullopt;
}

std::optional<Outcome> value(const Link &l, StatementCore &c, SQLUSMALLINT col, const SqlColumn &column,
                             Value &out, std::vector<std::string> &lost) {
    SQLLEN ind = 0;
    SQLRETURN rc = SQL_SUCCESS;
    switch (column.valueType) {
    case ValueType::Number:
        // Decimals are taken as text and parsed with from_chars, which does not depend on the
        // locale.
        if (column.sqlType == SQL_DECIMAL || column.sqlType == SQL_NUMERIC) {
            std::string t;
            bool isNull = false;
            if (auto failed = text(l, c, col, t, isNull, lost)) return failed;
            if (isNull) {
                out = Value();
                return std::nullopt;
            }
            double d = 0;
            auto first = t.data(), last = t.data() + t.size();
            while (first < last && *first == ' ') ++first;
            // from_chars accepts neither leading blanks nor a plus sign, so " +12.50" is trimmed
            // to "12.50" first. Text that does not parse gives null.
            if (first < last && *first == '+') ++first;
            auto res = std::from_chars(first, last, d);
            out = res.ec == std::errc() ? Value(d) : Value();
            return std::nullopt;
        } else {
            double d = 0;
            rc = SQLGetData(c.stmt, col, SQL_C_DOUBLE, &d, 0, &ind);
            if (SQL_SUCCEEDED(rc)) out = ind == SQL_NULL_DATA ? Value() : Value(d);
        }
        break;
    case ValueType::Date: {
        DATE_STRUCT d{};
        rc = SQLGetData(c.stmt, col, SQL_C_TYPE_DATE, &d, 0, &ind);
        if (SQL_SUCCEEDED(rc)) out = ind == SQL_NULL_DATA ? Value() : Value(Date{d.year, d.month, d.day});
        break;
    }
    case ValueType::Time: {
        TIME_STRUCT t{};
        rc = SQLGetData(c.stmt, col, SQL_C_TYPE_TIME, &t, 0, &ind);
        if (SQL_SUCCEEDED(rc)) out = ind == SQL_NULL_DATA ? Value() : Value(Time{t.hour, t.minute, t.second, 0});
        break;
    }
    case ValueType::DateTime: {
        TIMESTAMP_STRUCT ts{};
        rc = SQLGetData(c.stmt, col, SQL_C_TYPE_TIMESTAMP, &ts, 0, &ind);
        // Nanoseconds are cut to microseconds: a fraction of 123456789 becomes 123456.
        if (SQL_SUCCEEDED(rc))
            out = ind == SQL_NULL_DATA
                      ? Value()
                      : Value(DateTime{Date{ts.year, ts.month, ts.day},
                                       Time{ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000)}});
        break;
    }
    default: {
        std::string t;
        bool isNull = false;
        if (auto failed = text(l, c, col, t, isNull, lost)) return failed;
        out = isNull ? Value() : Value(std::move(t));
        return std::nullopt;
    }
    }
    if (!SQL_SUCCEEDED(rc)) return l.diagnostics(SQL_HANDLE_STMT, c.stmt, "Fetching");
    return std::nullopt;
}

// Rows fetched in one call: the first call of a result fetches a few, each
// further one twice as many, up to this.
constexpr size_t kFirstBatch = 32;
// The batches run 32, 64, 128 and so on, reaching 2048 with the seventh. A result of 100 rows
// takes three: 32, 64, then the last 4 together with the end.
constexpr size_t kLargestBatch = 2048;

// Fetches rows ahead of the program, up to the batch, or until the rows end
// (c.end then says how).
Outcome fetchAhead(Link &l, StatementCore &c, SqlRun &run, bool asText) {
    // A cancel, like an error below, goes into c.end instead of the returned outcome, which is
    // always success. The program thus gets the rows read before a failure first, and the failure
    // when it asks for the next one. On return there is at least one row in c.ahead or c.end is
    // set; nextRow relies on this.
    if (auto cancelled = l.publish(run, c.stmt)) {
        c.end = std::move(cancelled);
        return {};
    }
    c.batch = c.batch == 0 ? kFirstBatch : std::min(c.batch * 2, kLargestBatch);
    for (size_t n = 0; n < c.batch; ++n) {
        SQLRETURN rc = SQLFetch(c.stmt);
        if (rc == SQL_NO_DATA) {
            c.end = Outcome{100, 0, {}};
            break;
        }
        if (!SQL_SUCCEEDED(rc)) {
            c.end = l.diagnostics(SQL_HANDLE_STMT, c.stmt, "Fetching");
            break;
        }
        FetchedRow row;
        row.values.resize(c.cols.size());
        std::optional<Outcome> failed;
        // Columns are read from left to right, as many drivers allow SQLGetData only in rising
        // order.
        for (size_t i = 0; i < c.cols.size() && !failed; ++i) {
            const auto col = static_cast<SQLUSMALLINT>(i + 1);
            if (asText) {
                std::string t;
                bool isNull = false;
                failed = text(l, c, col, t, isNull, row.lost);
                // A null column keeps the null value that resize gave it.
                if (!failed && !isNull) row.values[i] = Value(std::move(t));
            } else {
                failed = value(l, c, col, c.cols[i], row.values[i], row.lost);
            }
        }
        // A row that failed partway is discarded whole, so the program never sees half a row.
        if (failed) {
            c.end = std::move(failed);
            break;
        }
        c.ahead.push_back(std::move(row));
    }
    return {};
}

} // namespace

void detachStatement(SqlStatement::Impl &s) {
    // The handle belongs to the connection, which frees it as it goes.
    s.core = std::make_shared<StatementCore>();
    // The transaction pointer stays, so the statement can be prepared again once the transaction
    // is connected.
    s.prepared = false;
    s.open = false;
}

void forgetTransaction(SqlStatement::Impl &s) {
    detachStatement(s);
    // From here on the methods answer -1 without recording anything, as there is no transaction
    // left to record it on.
    s.tran = nullptr;
}

SqlStatement::SqlStatement(transaction &tran) : impl_(std::make_unique<Impl>()) {
    // The transaction keeps a plain pointer to the Impl, so that it can detach the statement when
    // the connection goes. The destructor must take it out again, or that pointer would dangle.
    impl_->tran = &tran;
    tran.impl().statements.push_back(impl_.get());
}

SqlStatement::~SqlStatement() {
    if (impl_->tran) {
        auto &ti = impl_->tran->impl();
        // Freeing a handle may wait on the server: the connection's thread
        // does it while the program goes on.
        if (ti.link && impl_->core->stmt != SQL_NULL_HSTMT)
            ti.link->post([stmt = impl_->core->stmt](Link &l) { l.freeStatement(stmt); });
        auto &list = ti.statements;
        list.erase(std::remove(list.begin(), list.end(), impl_.get()), list.end());
    }
}

long SqlStatement::Prepare(std::string_view sql) {
    auto &s = *impl_;
    if (!s.tran) return -1;
    transaction &t = *s.tran;
    t.SQLNRows = 0;
    // Checked before any state changes: a refused Prepare leaves the earlier statement prepared
    // and its open result fetchable.
    if (auto why = refusal(t); !why.empty()) return recordError(t, why);
    s.prepared = false;
    s.open = false;
    auto c = s.core;
    auto text = std::make_shared<std::string>(t.impl().link->toDb(sql));
    // Copied here because the call must not touch the transaction from the connection's thread.
    const bool autoCommit = t.AutoCommit;
    Outcome outcome = runCall(t, SqlRun::Kind::Statement, [c, text, autoCommit](Link &l, SqlRun &run) -> Outcome {
        // A change of AutoCommit by the program reaches the driver here or in Execute, before the
        // statement does.
        if (auto failed = l.syncAutoCommit(autoCommit)) return *failed;
        if (c->stmt == SQL_NULL_HSTMT) {
            c->stmt = l.allocStatement();
            if (c->stmt == SQL_NULL_HSTMT) return l.diagnostics(SQL_HANDLE_DBC, l.dbc, "Preparing");
        } else {
            // The handle is reused, so the old cursor is closed and the old parameter addresses
            // are dropped before new text is prepared.
            SQLFreeStmt(c->stmt, SQL_CLOSE);
            SQLFreeStmt(c->stmt, SQL_RESET_PARAMS);
        }
        c->clearResult();
        c->paramCount = -1;
        // Published before SQLPrepare, which may itself wait on the server, so that a cancel can
        // reach it.
        if (auto cancelled = l.publish(run, c->stmt)) return *cancelled;
        if (!SQL_SUCCEEDED(SQLPrepare(c->stmt, (SQLCHAR *)text->data(), static_cast<SQLINTEGER>(text->size()))))
            return l.diagnostics(SQL_HANDLE_STMT, c->stmt, "Preparing");
        SQLSMALLINT n = 0;
        // Not every driver can count the placeholders. The count then stays -1, which is no error;
        // Execute just skips its check.
        if (SQL_SUCCEEDED(SQLNumParams(c->stmt, &n))) c->paramCount = n;
        return {};
    });
    if (outcome.code != 0) return record(t, outcome);
    s.prepared = true;
    return recordSuccess(t);
}

long SqlStatement::Execute(const std::vector<Value> &params) {
    auto &s = *impl_;
    if (!s.tran) return -1;
    transaction &t = *s.tran;
    t.SQLNRows = 0;
    if (auto why = refusal(t); !why.empty()) return recordError(t, why);
    if (!s.prepared) return recordError(t, "No statement is prepared.");
    s.open = false;
    auto c = s.core;
    // Caught without a database call: two placeholders with one value are refused here. A count of
    // -1 lets any number of values through.
    if (c->paramCount >= 0 && static_cast<size_t>(c->paramCount) != params.size())
        return recordError(t, "The statement has " + std::to_string(c->paramCount) + " placeholders, but " +
                                  std::to_string(params.size()) + " values were given.");
    // A copy, because the caller's vector may be gone while a call that was given up still runs.
    auto values = std::make_shared<std::vector<Value>>(params);
    const bool autoCommit = t.AutoCommit;
    Outcome outcome = runCall(t, SqlRun::Kind::Statement, [c, values, autoCommit](Link &l, SqlRun &run) -> Outcome {
        if (auto failed = l.syncAutoCommit(autoCommit)) return *failed;
        // The order matters: ODBC refuses to run a statement whose cursor is still open, and the
        // old bindings must go before bindValues frees the buffers they point to.
        SQLFreeStmt(c->stmt, SQL_CLOSE);
        c->clearResult();
        SQLFreeStmt(c->stmt, SQL_RESET_PARAMS);
        if (auto failed = bindValues(l, *c, *values)) return *failed;
        Outcome ran = l.execute(run, c->stmt, nullptr, c->rows);
        // This also passes on 100, for instance from an update that matched no row. Such a
        // statement is not opened.
        if (ran.code != 0) return ran;
        describe(l, *c);
        if (c->cols.empty()) SQLFreeStmt(c->stmt, SQL_CLOSE);
        return {};
    });
    // Returning here also keeps the program off the core when the wait was given up, as the thread
    // may still be writing to it.
    if (outcome.code != 0) return record(t, outcome);
    s.open = !c->cols.empty();
    recordSuccess(t);
    // Only a statement without a result reports changed rows; a count of -1, which the driver
    // could not tell, shows as 0.
    if (!s.open) t.SQLNRows = std::max(0L, c->rows);
    return 0;
}

namespace {

// The next row fetched ahead, fetching more when none is left; 0 with the
// row in `row`, else the code recorded (100, -1).
long nextRow(transaction &t, SqlStatement::Impl &s, bool asText, FetchedRow &row) {
    t.SQLNRows = 0;
    if (auto why = refusal(t); !why.empty()) return recordError(t, why);
    if (!s.open) return recordError(t, "No result is open to fetch from.");
    auto c = s.core;
    // Asks the database only when no row is left and the end is unknown. With 40 rows, the first
    // call brings 32 and the 33rd fetch brings 8 and the end; the 41st fetch answers 100 without a
    // call, and so does each one after it.
    if (c->ahead.empty() && !c->end) {
        Outcome outcome = runCall(t, SqlRun::Kind::Statement,
                                  [c, asText](Link &l, SqlRun &run) { return fetchAhead(l, *c, run, asText); });
        if (outcome.code != 0) return record(t, outcome);
    }
    if (c->ahead.empty()) return record(t, *c->end);
    row = std::move(c->ahead.front());
    c->ahead.pop_front();
    // Noted when the program takes the row, not when it was fetched ahead. Each distinct text is
    // kept once, and no more are added once the list holds 100.
    auto &lost = t.impl().lost;
    for (auto &text : row.lost)
        if (lost.size() < 100 && std::find(lost.begin(), lost.end(), text) == lost.end())
            lost.push_back(std::move(text));
    recordSuccess(t);
    t.SQLNRows = 1;
    return 0;
}

// A value fetched as a value, in the form a text fetch gives it.
std::optional<std::string> textOf(const Value &v) {
    // Needed when FetchText follows Fetch on the same result: rows already waiting hold typed
    // values, not the driver's texts.
    switch (v.type()) {
    case ValueType::Null: return std::nullopt;
    case ValueType::String: return v.string();
    case ValueType::Number: return String(v.number());
    case ValueType::Boolean: return String(v.booleanValue());
    case ValueType::Date: return String(v.date());
    case ValueType::Time: return String(v.time());
    case ValueType::DateTime: return String(v.dateTime());
    }
    return std::nullopt;
}

} // namespace

long SqlStatement::Fetch(std::vector<Value> &row) {
    auto &s = *impl_;
    if (!s.tran) return -1;
    FetchedRow fetched;
    // On 100 or an error the caller's row keeps its former content.
    if (long rc = nextRow(*s.tran, s, false, fetched); rc != 0) return rc;
    // Rows fetched ahead as texts (a text fetch came first) stay texts.
    row = std::move(fetched.values);
    return 0;
}

long SqlStatement::FetchText(std::vector<std::optional<std::string>> &row) {
    auto &s = *impl_;
    if (!s.tran) return -1;
    FetchedRow fetched;
    if (long rc = nextRow(*s.tran, s, true, fetched); rc != 0) return rc;
    // The row takes the size of the result, and null columns become nullopt rather than empty
    // strings.
    row.resize(fetched.values.size());
    for (size_t i = 0; i < fetched.values.size(); ++i) row[i] = textOf(fetched.values[i]);
    return 0;
}

long SqlStatement::Close() {
    auto &s = *impl_;
    if (!s.tran) return -1;
    transaction &t = *s.tran;
    t.SQLNRows = 0;
    // Only a busy transaction is refused. Closing a statement with no open result succeeds without
    // a database call, even when not connected.
    if (t.impl().busy) return recordError(t, kBusy);
    const bool wasOpen = s.open;
    // Cleared before the call, so the result counts as closed even when the driver reports a
    // failure. The statement stays prepared and can be executed again.
    s.open = false;
    // A result is open only on a statement of the connection (see
    // detachStatement).
    if (wasOpen) {
        auto c = s.core;
        Outcome outcome = runCall(t, SqlRun::Kind::Other, [c](Link &l, SqlRun &) -> Outcome {
            // Rows fetched ahead but never taken are dropped here; the column descriptions stay
            // readable.
            c->ahead.clear();
            c->end.reset();
            if (!SQL_SUCCEEDED(SQLFreeStmt(c->stmt, SQL_CLOSE)))
                return l.diagnostics(SQL_HANDLE_STMT, c->stmt, "Closing");
            return {};
        });
        if (outcome.code != 0) return record(t, outcome);
    }
    return recordSuccess(t);
}

bool SqlStatement::isPrepared() const { return impl_->prepared; }
bool SqlStatement::isOpen() const { return impl_->open; }
// -1 before a successful Prepare, or when the driver cannot count the placeholders.
int SqlStatement::parameterCount() const { return impl_->core->paramCount; }
int SqlStatement::columnCount() const { return static_cast<int>(impl_->core->cols.size()); }
// The reference points into the core: the next Prepare or Execute changes the list, and losing the
// connection may destroy it. Copy it to keep it longer.
const std::vector<SqlColumn> &SqlStatement::columns() const { return impl_->core->cols; }
long SqlStatement::rowsAffected() const { return impl_->core->rows; }
transaction *SqlStatement::Transaction() const { return impl_->tran; }

} // namespace rt
