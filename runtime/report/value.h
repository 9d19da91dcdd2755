#pragma once
// One value of the report engine: a column item, an expression result or a
// retrieve argument. Any value may be null, as every platform value may.
#include "runtime/text/datetime.h"

#include <string>
#include <string_view>
#include <variant>

namespace rt {

enum class ValueType { Null, String, Number, Date, Time, DateTime, Boolean };

class Value {
public:
    Value() = default;
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char *s) : v_(std::string(s)) {}
    Value(double n) : v_(n) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(long n) : v_(static_cast<double>(n)) {}
    Value(Date d) : v_(d) {}
    Value(Time t) : v_(t) {}
    Value(DateTime dt) : v_(dt) {}
    static Value boolean(bool b) {
        Value v;
        v.v_ = b;
        return v;
    }

    ValueType type() const { return static_cast<ValueType>(v_.index()); }
    bool isNull() const { return type() == ValueType::Null; }
    bool isString() const { return type() == ValueType::String; }
    bool isNumber() const { return type() == ValueType::Number; }
    bool isBoolean() const { return type() == ValueType::Boolean; }

    // The stored alternative; only valid for that type.
    const std::string &string() const { return std::get<std::string>(v_); }
    double number() const { return std::get<double>(v_); }
    const Date &date() const { return std::get<Date>(v_); }
    const Time &time() const { return std::get<Time>(v_); }
    const DateTime &dateTime() const { return std::get<DateTime>(v_); }
    bool booleanValue() const { return std::get<bool>(v_); }

    bool operator==(const Value &) const = default;

private:
    std::variant<std::monostate, std::string, double, Date, Time, DateTime, bool> v_;
};

} // namespace rt
