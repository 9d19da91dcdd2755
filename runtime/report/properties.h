#pragma once
// Building blocks of the report model: property lists, column types and
// code tables.
//
//   Properties      ordered name=value pairs, names matched without regard to case
//   splitExpression "default<TAB>expression" values
//   ColumnType      char(n) number long ulong real decimal(n) date datetime time ...
//   CodeTable       "display<TAB>code/" entries with "//" for a slash
#include "runtime/report/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

class Properties {
public:
    struct Entry {
        std::string name;   // as written
        std::string value;  // unescaped text (lists in their source form)
    };

    // The value of `name`, or null when the property is not set.
    const std::string *find(std::string_view name) const;
    std::string get(std::string_view name, std::string_view fallback = {}) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    void set(std::string_view name, std::string value);
    bool remove(std::string_view name);
    // Properties whose names start with `prefix` (without regard to case).
    bool hasPrefix(std::string_view prefix) const;
    const std::vector<Entry> &entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// A property value "default<TAB>expression": the default part and the
// expression; a value without a tab has no expression.
struct SplitValue {
    std::string_view fallback;
    std::optional<std::string_view> expression;
};
SplitValue splitExpression(std::string_view value);

// Integer value of a property text ("-8", " 110"); `fallback` when it is no
// number. Only the default part of an expression value is read.
long propertyNumber(std::string_view value, long fallback = 0);
// yes/no, true/false, 1/0 texts.
bool propertyFlag(std::string_view value, bool fallback = false);

enum class ColumnKind { Char, Number, Long, ULong, Real, Decimal, Date, DateTime, Time, Timestamp, Other };

struct ColumnType {
    ColumnKind kind = ColumnKind::Char;
    int size = 0;        // char(n): n; decimal(n): n decimals
    std::string text;    // as the syntax and Describe write it: "char(20)", "long"

    static ColumnType parse(std::string_view text);
    // The value type the column's items take.
    ValueType valueType() const;
    bool isNumeric() const;
};

struct CodeEntry {
    std::string display;
    std::string code;
};
using CodeTable = std::vector<CodeEntry>;

// "display<TAB>code/display<TAB>code/": a slash ends an entry, "//" stands
// for a slash inside a display text (and inside a code).
CodeTable parseCodeTable(std::string_view values);

} // namespace rt
