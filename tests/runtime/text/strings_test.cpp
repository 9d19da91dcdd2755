/*
 * Checks the string functions on byte positions, on arguments outside the text and on case
 * mapping. Positions count from one, and a bad argument gives 0 or a harmless text instead of an
 * error. Case mapping depends on the code page set beforehand.
 */
#include "runtime/text/strings.h"
#include "runtime/text/codepage.h"

#include <gtest/gtest.h>

using namespace rt;

TEST(Strings, PositionsCountBytesFromOne) {
    EXPECT_EQ(Pos("abcabc", "c"), 3);
    // The search starts at the second "abc", but the answer still counts from the start of the
    // text: 6, not 3.
    EXPECT_EQ(Pos("abcabc", "c", 4), 6);
    EXPECT_EQ(Pos("abc", "x"), 0);
    EXPECT_EQ(Pos("abc", ""), 0);      // an empty search text is never found
    EXPECT_EQ(Pos("abc", "a", 0), 0);  // a start outside the text finds nothing
    EXPECT_EQ(Pos("abc", "a", 9), 0);
}

TEST(Strings, OutOfRangeArgumentsGiveEmptyTexts) {
    struct Case { const char *why; std::string got, want; };
    const Case cases[] = {
        {"mid with length", Mid("abcdef", 2, 3), "bcd"},
        {"mid without length is the rest", Mid("abcdef", 4), "def"},
        {"mid past the end", Mid("abc", 4, 1), ""},
        {"mid with a negative length", Mid("abc", 1, -1), ""},
        {"mid with a zero start", Mid("abc", 0, 2), ""},
        {"left longer than text", Left("ab", 5), "ab"},
        {"left negative", Left("ab", -1), ""},
        {"right", Right("abcdef", 2), "ef"},
        {"right too long", Right("ab", 9), "ab"},
        {"trim keeps tabs", Trim("  \tab  "), "\tab"},
        {"replace inside", Replace("abcdef", 2, 3, "X"), "aXef"},
        {"replace past the end appends", Replace("ab", 5, 1, "X"), "abX"},
        {"space", Space(3), "   "},
        {"fill repeats", Fill("ab", 5), "ababa"},
        {"fill negative", Fill("ab", -2), ""},
    };
    // The results were computed when the table was built; the loop only compares them and names
    // the case.
    for (const auto &c : cases) EXPECT_EQ(c.got, c.want) << c.why;
}

TEST(Strings, CaseMappingLeavesDoubleByteTrailBytesAlone) {
    ASSERT_TRUE(setCodePage("windows-1252"));
    EXPECT_EQ(Lower("ABC\xC9"), "abc\xE9"); // É -> é in Windows-1252
    EXPECT_TRUE(EqualsNoCase("SYSTEM", "System"));
    ASSERT_TRUE(setCodePage("GBK"));
    // "\xB0\x41" is one GBK character whose trail byte looks like 'A'.
    EXPECT_EQ(Lower("\xB0\x41Z"), "\xB0\x41z");
    // The bytes differ only as 'A' and 'a' do, but as trail bytes they make two different
    // characters.
    EXPECT_FALSE(EqualsNoCase("\xB0\x41", "\xB0\x61"));
    // Later tests in this process share the code page.
    setCodePage("windows-1252");
}
