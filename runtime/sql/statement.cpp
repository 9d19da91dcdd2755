#include "runtime/sql/statement.h"

#include "runtime/sql/odbc_internal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rt {

namespace {

// Storage of one bound parameter; it must stay put until the statement ran.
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

constexpr unsigned long kMaxChar = 32766;

bool isBinaryType(int t) { return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY; }

} // namespace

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
    unsigned long n = isBinaryType(t) ? size * 2 : size;
    if (n == 0 || n > kMaxChar) n = kMaxChar;
    return "char(" + std::to_string(n) + ")";
}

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

struct SqlStatement::Impl {
    transaction *tran = nullptr;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    bool prepared = false;
    bool open = false;
    int paramCount = -1;
    long rows = -1;
    std::vector<SqlColumn> cols;
    std::vector<ParamBuf> params;

    bool connected() const { return tran && tran->impl().dbc != SQL_NULL_HDBC; }
    // Why the transaction cannot take a call now, or empty when it can.
    std::string_view refusal() const {
        if (!connected()) return kNotConnected;
        if (tran->impl().busy) return kBusy;
        return {};
    }
    long diag(std::string_view what) { return recordDiagnostics(*tran, SQL_HANDLE_STMT, stmt, what); }
    void describe();
    bool bind(const std::vector<Value> &values);
    // Reads one column as text; false on an error (recorded).
    bool text(SQLUSMALLINT col, std::string &out, bool &isNull);
    bool value(SQLUSMALLINT col, const SqlColumn &c, Value &out);
};

void detachStatement(SqlStatement::Impl &s) {
    if (s.stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, s.stmt);
    s.stmt = SQL_NULL_HSTMT;
    s.prepared = false;
    s.open = false;
    s.paramCount = -1;
    s.cols.clear();
    s.params.clear();
}

void forgetTransaction(SqlStatement::Impl &s) {
    detachStatement(s);
    s.tran = nullptr;
}

void SqlStatement::Impl::describe() {
    cols.clear();
    SQLSMALLINT n = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &n)) || n <= 0) return;
    const auto &ti = tran->impl();
    cols.reserve(static_cast<size_t>(n));
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(n); ++i) {
        std::string name(256, '\0');
        SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        SQLRETURN rc = SQLDescribeCol(stmt, i, (SQLCHAR *)name.data(), static_cast<SQLSMALLINT>(name.size()),
                                      &nameLen, &type, &size, &digits, &nullable);
        if (SQL_SUCCEEDED(rc) && nameLen >= static_cast<SQLSMALLINT>(name.size())) {
            name.assign(static_cast<size_t>(nameLen) + 1, '\0');
            rc = SQLDescribeCol(stmt, i, (SQLCHAR *)name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLen,
                                &type, &size, &digits, &nullable);
        }
        SqlColumn c;
        if (SQL_SUCCEEDED(rc)) {
            name.resize(std::min(static_cast<size_t>(std::max<SQLSMALLINT>(nameLen, 0)), name.size()));
            c.name = ti.fromDb(name);
            c.sqlType = type;
            c.size = static_cast<unsigned long>(size);
            c.scale = digits;
            c.nullable = nullable != SQL_NO_NULLS;
        } else {
            c.sqlType = SQL_VARCHAR;
        }
        c.coltype = dataWindowType(c.sqlType, c.size, c.scale);
        c.valueType = valueTypeOf(c.sqlType);
        cols.push_back(std::move(c));
    }
}

bool SqlStatement::Impl::bind(const std::vector<Value> &values) {
    params.clear();
    params.resize(values.size());
    const auto &ti = tran->impl();
    for (size_t k = 0; k < values.size(); ++k) {
        const Value &v = values[k];
        ParamBuf &p = params[k];
        const auto no = static_cast<SQLUSMALLINT>(k + 1);
        SQLRETURN rc = SQL_SUCCESS;
        switch (v.type()) {
        case ValueType::Null:
            p.text = std::string(1, '\0');
            p.ind = SQL_NULL_DATA;
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, p.text.data(), 0, &p.ind);
            break;
        case ValueType::String:
            p.text = ti.toDb(v.string());
            p.ind = static_cast<SQLLEN>(p.text.size());
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_CHAR,
                                  p.text.size() > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR,
                                  std::max<SQLULEN>(p.text.size(), 1), 0, p.text.data(),
                                  static_cast<SQLLEN>(p.text.size()), &p.ind);
            break;
        case ValueType::Number: {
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
            p.ts.fraction = static_cast<SQLUINTEGER>(dt.time.microsecond) * 1000u;
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 26, 6, &p.ts, 0,
                                  nullptr);
            break;
        }
        }
        if (!SQL_SUCCEEDED(rc)) {
            diag("Binding a parameter");
            return false;
        }
    }
    return true;
}

bool SqlStatement::Impl::text(SQLUSMALLINT col, std::string &out, bool &isNull) {
    out.clear();
    isNull = false;
    char buf[8192];
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc = SQLGetData(stmt, col, SQL_C_CHAR, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA) break; // every part has been read
        if (!SQL_SUCCEEDED(rc)) {
            diag("Fetching");
            return false;
        }
        if (ind == SQL_NULL_DATA) {
            isNull = true;
            return true;
        }
        const size_t room = sizeof buf - 1;
        if (ind == SQL_NO_TOTAL || ind > static_cast<SQLLEN>(room)) {
            out.append(buf, room);
            if (rc == SQL_SUCCESS) break; // a driver that gives no 01004 with a full buffer
            continue;
        }
        out.append(buf, static_cast<size_t>(ind));
        break;
    }
    out = tran->impl().fromDb(out);
    return true;
}

bool SqlStatement::Impl::value(SQLUSMALLINT col, const SqlColumn &c, Value &out) {
    SQLLEN ind = 0;
    SQLRETURN rc = SQL_SUCCESS;
    switch (c.valueType) {
    case ValueType::Number:
        if (c.sqlType == SQL_DECIMAL || c.sqlType == SQL_NUMERIC) {
            std::string t;
            bool isNull = false;
            if (!text(col, t, isNull)) return false;
            if (isNull) {
                out = Value();
                return true;
            }
            double d = 0;
            auto first = t.data(), last = t.data() + t.size();
            while (first < last && *first == ' ') ++first;
            if (first < last && *first == '+') ++first;
            auto res = std::from_chars(first, last, d);
            out = res.ec == std::errc() ? Value(d) : Value();
            return true;
        } else {
            double d = 0;
            rc = SQLGetData(stmt, col, SQL_C_DOUBLE, &d, 0, &ind);
            if (SQL_SUCCEEDED(rc)) out = ind == SQL_NULL_DATA ? Value() : Value(d);
        }
        break;
    case ValueType::Date: {
        DATE_STRUCT d{};
        rc = SQLGetData(stmt, col, SQL_C_TYPE_DATE, &d, 0, &ind);
        if (SQL_SUCCEEDED(rc)) out = ind == SQL_NULL_DATA ? Value() : Value(Date{d.year, d.month, d.day});
        break;
    }
    case ValueType::Time: {
        TIME_STRUCT t{};
        rc = SQLGetData(stmt, col, SQL_C_TYPE_TIME, &t, 0, &ind);
        if (SQL_SUCCEEDED(rc)) out = ind == SQL_NULL_DATA ? Value() : Value(Time{t.hour, t.minute, t.second, 0});
        break;
    }
    case ValueType::DateTime: {
        TIMESTAMP_STRUCT ts{};
        rc = SQLGetData(stmt, col, SQL_C_TYPE_TIMESTAMP, &ts, 0, &ind);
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
        if (!text(col, t, isNull)) return false;
        out = isNull ? Value() : Value(std::move(t));
        return true;
    }
    }
    if (!SQL_SUCCEEDED(rc)) {
        diag("Fetching");
        return false;
    }
    return true;
}

SqlStatement::SqlStatement(transaction &tran) : impl_(std::make_unique<Impl>()) {
    impl_->tran = &tran;
    tran.impl().statements.push_back(impl_.get());
}

SqlStatement::~SqlStatement() {
    detachStatement(*impl_);
    if (impl_->tran) {
        auto &list = impl_->tran->impl().statements;
        list.erase(std::remove(list.begin(), list.end(), impl_.get()), list.end());
    }
}

long SqlStatement::Prepare(std::string_view sql) {
    auto &s = *impl_;
    if (!s.tran) return -1;
    transaction &t = *s.tran;
    t.SQLNRows = 0;
    if (auto why = s.refusal(); !why.empty()) return recordError(t, why);
    if (!syncAutoCommit(t)) return -1;
    if (s.stmt == SQL_NULL_HSTMT) {
        if (!allocStatement(t.impl(), s.stmt)) return recordDiagnostics(t, SQL_HANDLE_DBC, t.impl().dbc, "Preparing");
    } else {
        SQLFreeStmt(s.stmt, SQL_CLOSE);
        SQLFreeStmt(s.stmt, SQL_RESET_PARAMS);
    }
    s.prepared = false;
    s.open = false;
    s.cols.clear();
    s.rows = -1;
    s.paramCount = -1;
    std::string text = t.impl().toDb(sql);
    SQLRETURN rc = runStatement(
        t, s.stmt, [&] { return SQLPrepare(s.stmt, (SQLCHAR *)text.data(), static_cast<SQLINTEGER>(text.size())); });
    if (!SQL_SUCCEEDED(rc)) return s.diag("Preparing");
    SQLSMALLINT n = 0;
    if (SQL_SUCCEEDED(SQLNumParams(s.stmt, &n))) s.paramCount = n;
    s.prepared = true;
    return recordSuccess(t);
}

long SqlStatement::Execute(const std::vector<Value> &params) {
    auto &s = *impl_;
    if (!s.tran) return -1;
    transaction &t = *s.tran;
    t.SQLNRows = 0;
    if (auto why = s.refusal(); !why.empty()) return recordError(t, why);
    if (!s.prepared) return recordError(t, "No statement is prepared.");
    if (!syncAutoCommit(t)) return -1;
    if (s.open) SQLFreeStmt(s.stmt, SQL_CLOSE);
    s.open = false;
    s.cols.clear();
    s.rows = -1;
    SQLFreeStmt(s.stmt, SQL_RESET_PARAMS);
    if (s.paramCount >= 0 && static_cast<size_t>(s.paramCount) != params.size())
        return recordError(t, "The statement has " + std::to_string(s.paramCount) + " placeholders, but " +
                                  std::to_string(params.size()) + " values were given.");
    if (!s.bind(params)) return -1;
    SQLRETURN rc = runStatement(t, s.stmt, [&] { return SQLExecute(s.stmt); });
    if (rc == SQL_NO_DATA) {
        s.rows = 0;
        return recordSuccess(t, 100);
    }
    if (!SQL_SUCCEEDED(rc)) return s.diag("Executing");
    SQLLEN rows = -1;
    if (SQL_SUCCEEDED(SQLRowCount(s.stmt, &rows))) s.rows = static_cast<long>(rows);
    s.describe();
    s.open = !s.cols.empty();
    if (!s.open) {
        SQLFreeStmt(s.stmt, SQL_CLOSE);
        t.SQLNRows = std::max(0L, s.rows);
    }
    return recordSuccess(t);
}

long SqlStatement::Fetch(std::vector<Value> &row) {
    auto &s = *impl_;
    if (!s.tran) return -1;
    transaction &t = *s.tran;
    t.SQLNRows = 0;
    if (auto why = s.refusal(); !why.empty()) return recordError(t, why);
    if (!s.open) return recordError(t, "No result is open to fetch from.");
    SQLRETURN rc = SQLFetch(s.stmt);
    if (rc == SQL_NO_DATA) return recordSuccess(t, 100);
    if (!SQL_SUCCEEDED(rc)) return s.diag("Fetching");
    row.resize(s.cols.size());
    for (size_t i = 0; i < s.cols.size(); ++i)
        if (!s.value(static_cast<SQLUSMALLINT>(i + 1), s.cols[i], row[i])) return -1;
    recordSuccess(t);
    t.SQLNRows = 1;
    return 0;
}

long SqlStatement::FetchText(std::vector<std::optional<std::string>> &row) {
    auto &s = *impl_;
    if (!s.tran) return -1;
    transaction &t = *s.tran;
    t.SQLNRows = 0;
    if (auto why = s.refusal(); !why.empty()) return recordError(t, why);
    if (!s.open) return recordError(t, "No result is open to fetch from.");
    SQLRETURN rc = SQLFetch(s.stmt);
    if (rc == SQL_NO_DATA) return recordSuccess(t, 100);
    if (!SQL_SUCCEEDED(rc)) return s.diag("Fetching");
    row.resize(s.cols.size());
    std::string text;
    for (size_t i = 0; i < s.cols.size(); ++i) {
        bool isNull = false;
        if (!s.text(static_cast<SQLUSMALLINT>(i + 1), text, isNull)) return -1;
        if (isNull)
            row[i].reset();
        else
            row[i] = text;
    }
    recordSuccess(t);
    t.SQLNRows = 1;
    return 0;
}

long SqlStatement::Close() {
    auto &s = *impl_;
    if (!s.tran) return -1;
    transaction &t = *s.tran;
    t.SQLNRows = 0;
    if (t.impl().busy) return recordError(t, kBusy);
    if (s.open && s.stmt != SQL_NULL_HSTMT && !SQL_SUCCEEDED(SQLFreeStmt(s.stmt, SQL_CLOSE))) {
        s.open = false;
        return s.diag("Closing");
    }
    s.open = false;
    return recordSuccess(t);
}

bool SqlStatement::isPrepared() const { return impl_->prepared; }
bool SqlStatement::isOpen() const { return impl_->open; }
int SqlStatement::parameterCount() const { return impl_->paramCount; }
int SqlStatement::columnCount() const { return static_cast<int>(impl_->cols.size()); }
const std::vector<SqlColumn> &SqlStatement::columns() const { return impl_->cols; }
long SqlStatement::rowsAffected() const { return impl_->rows; }
transaction *SqlStatement::Transaction() const { return impl_->tran; }

} // namespace rt
