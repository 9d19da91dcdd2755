#pragma once
// The expression language's plain functions: one table that the parser
// checks calls against and the evaluator calls through. The special forms
// (if, case, the aggregates, lookupdisplay) are nodes of their own.
#include "runtime/report/expr.h"

#include <cmath>
#include <string>
#include <string_view>

namespace rt::expr {

constexpr unsigned maskOf(ValueType t) { return 1u << static_cast<unsigned>(t); }
inline constexpr unsigned kStr = maskOf(ValueType::String);
inline constexpr unsigned kNum = maskOf(ValueType::Number);
inline constexpr unsigned kDate = maskOf(ValueType::Date);
inline constexpr unsigned kTime = maskOf(ValueType::Time);
inline constexpr unsigned kDateTime = maskOf(ValueType::DateTime);
inline constexpr unsigned kBool = maskOf(ValueType::Boolean);
inline constexpr unsigned kAny = kStr | kNum | kDate | kTime | kDateTime | kBool;

// What a function sees besides its arguments.
struct CallEnv {
    const Context &context;
    long row;
};

struct Function {
    std::string_view name;
    int minArgs;
    int maxArgs;
    unsigned params[4];   // accepted types of each argument
    ValueType result;
    // For overloads one mask per argument cannot state: answers the result
    // type, or sets *badArg (from 1) and *expected.
    ValueType (*check)(const ValueType *types, int n, int *badArg, unsigned *expected);
    Value (*eval)(const Value *args, int n, const CallEnv &env);
    bool nullGivesNull;   // a null argument gives null without calling eval
};

// Index of a function in functions(), the name matched without regard to case; -1 when unknown.
int findFunction(std::string_view name);
const Function &function(int index);

// A result that is no finite number (an overflow, a pole) gives null.
inline Value finiteNumber(double v) { return std::isfinite(v) ? Value(v) : Value(); }

// "string", "number", ... and "string or number" for messages.
std::string typeName(ValueType t);
std::string maskName(unsigned mask);

// Longest text a function builds (space, fill, replace) and that "+" joins;
// beyond it the result is null rather than an unbounded allocation.
inline constexpr size_t kMaxBuiltText = size_t{1} << 20;
inline constexpr size_t kMaxJoinedText = size_t{1} << 24;

} // namespace rt::expr
