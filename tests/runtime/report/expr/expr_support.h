/*
 * Wraps rt::expr::compile, whose result holds either an expression or an error text, so that a
 * test names just the half it expects. eval goes through compiled, which turns an error text into
 * a test failure, while errorOf hands the text back for comparison.
 */
#pragma once
// Helpers shared by the expression tests: compile-and-evaluate in one call,
// and readable values in failure messages.
#include "runtime/report/expr.h"
#include "tests/runtime/report/expr/table_context.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rt {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Value.
inline void PrintTo(const Value &v, std::ostream *os) {
    switch (v.type()) {
    case ValueType::Null: *os << "null"; break;
    case ValueType::String: *os << "'" << v.string() << "'"; break;
    case ValueType::Boolean: *os << (v.booleanValue() ? "true" : "false"); break;
    default: *os << expr::toText(v) << " (" << static_cast<int>(v.type()) << ")"; break;
    }
}
} // namespace rt

namespace vxtest {

inline std::unique_ptr<rt::expr::Expression> compiled(const rt::expr::Names &names, std::string_view text,
                                                      rt::expr::Kind kind = rt::expr::Kind::Value) {
    auto r = rt::expr::compile(text, names, kind);
    if (auto *e = std::get_if<std::string>(&r)) {
        ADD_FAILURE() << "compiling \"" << text << "\": " << *e;
        return nullptr;
    }
    return std::move(std::get<0>(r));
}

inline rt::Value eval(const TableContext &ctx, std::string_view text, long row) {
    auto e = compiled(ctx, text);
    // A failed compile has already marked the test as failed, so the null value returned here
    // merely lets the caller go on.
    return e ? rt::expr::evaluate(*e, ctx, row) : rt::Value();
}

inline std::string errorOf(const rt::expr::Names &names, std::string_view text,
                           rt::expr::Kind kind = rt::expr::Kind::Value) {
    auto r = rt::expr::compile(text, names, kind);
    if (auto *e = std::get_if<std::string>(&r)) return *e;
    return "(compiled)";
}

} // namespace vxtest
