// match() patterns, through the expression language as users write them.
#include "tests/runtime/report/expr/expr_support.h"

#include <gtest/gtest.h>

namespace {

using rt::Value;

// The expected result is a Value, so it can be compared directly with what evaluate returns.
struct MatchCase {
    const char *text;
    const char *pattern;
    Value expected;
};

// Text and pattern both come from columns, so one compiled expression serves every case. The
// pattern is known only at evaluation, which is why an invalid one shows up as false and not as a
// compile error.
TEST(ExprMatch, Patterns) {
    // Backslashes are doubled for C++: "a\\.c" reaches match as a\.c, where the dot stands only
    // for itself.
    const MatchCase cases[] = {
        {"abc", "b", Value::boolean(true)},          // anywhere without anchors
        {"abc", "^b", Value::boolean(false)},
        {"abc", "c$", Value::boolean(true)},
        {"abcd", "c$", Value::boolean(false)},
        {"abc", "^abc$", Value::boolean(true)},
        {"abc", "^a.c$", Value::boolean(true)},
        {"a.c", "a\\.c", Value::boolean(true)},
        {"abc", "a\\.c", Value::boolean(false)},
        {"a$", "a\\$", Value::boolean(true)},        // an escaped $ is a character
        {"aXc", "^a[A-Z]c$", Value::boolean(true)},
        {"a-c", "^a[x-]c$", Value::boolean(true)},   // a final - in a set is itself
        {"abc", "[^abc]", Value::boolean(false)},
        {"abcd", "[^abc]", Value::boolean(true)},
        {"a]", "[]]", Value::boolean(true)},         // ] first in a set is itself
        {"abbbc", "^ab+c$", Value::boolean(true)},
        {"ac", "^ab+c$", Value::boolean(false)},
        {"ac", "^ab*c$", Value::boolean(true)},
        {"ac", "^ab?c$", Value::boolean(true)},
        {"abbc", "^ab?c$", Value::boolean(false)},
        {"", "^$", Value::boolean(true)},
        {"x", "", Value::boolean(true)},
        {"// comment", "^ *//", Value::boolean(true)},
        {"  x = 1 // note", "^ *//", Value::boolean(false)},
        {"ABC123", "^[A-Z]+[0-9]+$", Value::boolean(true)},
        // Invalid patterns match nothing.
        {"abc", "*a", Value::boolean(false)},
        {"abc", "a**", Value::boolean(false)},
        {"abc", "[ab", Value::boolean(false)},
        {"abc", "[z-a]", Value::boolean(false)},
        {"abc", "abc\\", Value::boolean(false)},
        // Exponential for a backtracking matcher; linear here.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         "^a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b$", Value::boolean(false)},
    };
    vxtest::TableContext ctx({{"t", rt::ValueType::String}, {"p", rt::ValueType::String}});
    // Compiled before any row exists, as the context can already answer the names and types of its
    // columns.
    auto e = vxtest::compiled(ctx, "match(t, p)");
    // Stops the test here on failure, because the loop dereferences e.
    ASSERT_TRUE(e);
    for (const auto &c : cases) {
        // Rows pile up over the cases. Row numbers start at 1, so rowCount() is the number of the
        // row just added.
        ctx.addRow({c.text, c.pattern});
        EXPECT_EQ(rt::expr::evaluate(*e, ctx, ctx.rowCount()), c.expected) << c.text << " ~ " << c.pattern;
    }
    // Null is kept apart from an invalid pattern: the first gives null, the second false.
    ctx.addRow({"abc", Value()});
    EXPECT_EQ(rt::expr::evaluate(*e, ctx, ctx.rowCount()), Value()) << "a null pattern gives null";
}

} // namespace
