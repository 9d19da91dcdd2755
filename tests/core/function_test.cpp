/*
 * Tests the string and condition helpers of vx::u_function by running tables of input and expected
 * result. Null is a value of its own in these tables, kept apart from the empty string.
 */
#include "core/function.h"

#include <gtest/gtest.h>

using vx::NullableString;

// Matches are taken from left to right, and the search goes on behind the inserted text: "aaaa"
// with "aa" to "b" matches at 0 and 2 and gives "bb".
TEST(Function, Replace) {
    vx::u_function f;
    struct Case { const char *why; NullableString src, from, to, want; };
    const Case cases[] = {
        {"library list one per line", "a.pbl;b.pbl;c.pbl", ";", "\r\n", "a.pbl\r\nb.pbl\r\nc.pbl"},
        {"inserted text is not searched again", "abc", "b", "bb", "abbc"},
        {"occurrences do not overlap", "aaaa", "aa", "b", "bb"},
        {"absent text leaves the source", "abc", "x", "y", "abc"},
        {"comparison is case-sensitive", "select FROM t", "from", "x", "select FROM t"},
        {"null old text", "abc", std::nullopt, "y", "abc"},
        {"null source", std::nullopt, "a", "y", std::nullopt},
        {"null new text removes", "abc", "b", std::nullopt, "ac"},
        {"empty old text ends at once", "abc", "", "y", "abc"},
        {"empty source", "", "a", "b", ""},
        {"each TAB LF gets a suffix", "x\t\ny\t\n", "\t\n", "\tlib\t\n", "x\tlib\t\ny\tlib\t\n"},
    };
    for (const auto &c : cases) EXPECT_EQ(f.str_replace(c.src, c.from, c.to), c.want) << c.why;
}

TEST(Function, BooleanSwitchesAndLineCounts) {
    vx::u_function f;
    for (const char *yes : {"Yes", "TRUE", "y", "1", "t"}) EXPECT_TRUE(f.str_to_boolean(std::string(yes))) << yes;
    // The word is not trimmed, so " yes" counts as false, as does any other word listed here.
    for (const char *no : {"no", "false", "0", "on", "", " yes"}) EXPECT_FALSE(f.str_to_boolean(std::string(no))) << no;
    EXPECT_FALSE(f.str_to_boolean(std::nullopt));

    // A null condition takes the false branch.
    EXPECT_EQ(f.iif<std::string>(std::nullopt, "yes", "no"), "no");
    EXPECT_EQ(f.iif<std::string>(true, "yes", "no"), "yes");

    // The count is the number of CR LF pairs plus one, and 0 for null or empty text. "\r\n\r\n"
    // gives 3, while "a\rb\n" holds no pair and gives 1.
    struct Case { NullableString text; long want; };
    const Case lines[] = {{std::nullopt, 0}, {"", 0}, {"one", 1}, {"\n", 1},
                          {"a\r\nb", 2}, {"\r\n\r\n", 3}, {"a\r\n", 2}, {"a\rb\n", 1}};
    for (const auto &c : lines) EXPECT_EQ(f.str_linecount(c.text), c.want) << c.text.value_or("<null>");
}
