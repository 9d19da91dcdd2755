#pragma once
// A SQL statement on a transaction: prepared with "?" placeholders, executed
// with parameters bound as values (never spliced into the text), its result
// columns described with their DataWindow column types, its rows fetched as
// values.
//
// Every call answers the transaction's new SQLCode (0, 100, -1) and leaves
// SQLDBCode and SQLErrText there, as the embedded statements do.
//
//     rt::SqlStatement st(tran);
//     st.Prepare("select id, name from emp where dept = ? and hired > ?");
//     st.Execute({rt::Value("Sales"), rt::Value(rt::Date{2020, 1, 1})});
//     std::vector<rt::Value> row;
//     while (st.Fetch(row) == 0) ...
#include "runtime/report/value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class transaction;

// One result column.
struct SqlColumn {
    std::string name;         // as the database names it (system string)
    int sqlType = 0;          // the ODBC SQL type code the driver reports
    unsigned long size = 0;   // characters of a text, digits of a number
    int scale = 0;            // decimal digits
    bool nullable = true;
    std::string coltype;      // DataWindow type: "char(n)", "long", "number", "decimal(n)",
                              // "real", "date", "time", "datetime"
    ValueType valueType = ValueType::String; // the type of the values fetched
};

// The DataWindow column type of an ODBC SQL type. Text types give char(n)
// with n from 1 to 32766 (32766 when the size is unknown or larger); integer
// types up to 32 bits give long, wider ones decimal(0); decimal and numeric
// give decimal(scale); real gives real; float and double give number;
// date, time and timestamp give date, time and datetime; anything else is
// fetched as text.
std::string dataWindowType(int sqlType, unsigned long size, int scale);
ValueType valueTypeOf(int sqlType);

class SqlStatement {
public:
    explicit SqlStatement(transaction &tran);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // Prepares the text; placeholders are "?".
    long Prepare(std::string_view sql);
    // Executes the prepared statement with one value per placeholder (a
    // different count is refused); closes any result still open first. A
    // null value binds SQL NULL. For a select, the columns are described
    // afterwards; for other statements rowsAffected() tells how many rows
    // changed (SQLCode 100 when none did).
    long Execute(const std::vector<Value> &params = {});
    // The next row, one value per column; 100 after the last row. Text
    // columns give strings, numeric ones numbers, dates, times and
    // timestamps their own types; SQL NULL gives a null value.
    long Fetch(std::vector<Value> &row);
    // The next row as the driver writes each column as text; a null column
    // gives nullopt.
    long FetchText(std::vector<std::optional<std::string>> &row);
    // Closes the open result; the prepared statement stays for another
    // Execute. Closing when nothing is open succeeds.
    long Close();

    bool isPrepared() const;
    bool isOpen() const;
    // Placeholders of the prepared statement (as the driver counts them).
    int parameterCount() const;
    int columnCount() const;
    const std::vector<SqlColumn> &columns() const;
    // Rows changed by the last Execute; -1 when the driver cannot tell.
    long rowsAffected() const;
    transaction *Transaction() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace rt
