#include "runtime/text/codepage.h"

#include <gtest/gtest.h>

using namespace rt;

TEST(CodePage, DecodesWindows1252AndGbk) {
    ASSERT_TRUE(setCodePage("windows-1252"));
    EXPECT_EQ(toQString("caf\xE9 \x80"), QString::fromUtf8("café €"));
    EXPECT_EQ(fromQString(QString::fromUtf8("café")), "caf\xE9");
    ASSERT_TRUE(setCodePage("GBK"));
    EXPECT_TRUE(codePageIsDoubleByte());
    EXPECT_EQ(toQString("\xD6\xD0\xCE\xC4"), QString::fromUtf8("中文"));
    EXPECT_EQ(fromQString(QString::fromUtf8("中文")), "\xD6\xD0\xCE\xC4");
    // A lone lead byte at the end is replaced, never read past.
    EXPECT_EQ(toQString("a\xD6"), QString::fromUtf8("a\xEF\xBF\xBD"));
    EXPECT_FALSE(setCodePage("no-such-code-page"));
    EXPECT_EQ(codePage(), "GBK");
    setCodePage("windows-1252");
}

// Whether a text from UTF-8 comes back whole from the code page: a
// character the code page lacks, one it holds only as another, and bytes
// that are no UTF-8 are lost; so is a character the code page lacks in a
// text longer than one step of the conversion.
TEST(CodePage, FromUtf8TellsWhatDoesNotComeBack) {
    const std::string accents(5000, 'x');
    struct Case {
        const char *codePage;
        std::string utf8;
        std::string expected;
        bool lost;
    } cases[] = {
        {"windows-1252", "plain", "plain", false},
        {"windows-1252", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", false},
        {"windows-1252", "\xE4\xB8\xAD", "?", true},
        {"windows-1252", "a\xFF", "a?", true},
        {"windows-1252", "\xE4\xB8\xAD" + accents + "\xC3\xA9", "?" + accents + "\xE9", true},
        {"windows-1252", accents + "\xC3\xA9", accents + "\xE9", false},
        {"GBK", "\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4", false},
        {"GBK", "\xED\x95\x9C", "?", true},
        {"CP932", "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B", false},
        {"CP932", "\xC2\xAC", "\x81\xCA", true}, // read back as U+FFE2
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(setCodePage(c.codePage));
        bool lost = !c.lost;
        EXPECT_EQ(fromUtf8(c.utf8, &lost), c.expected) << c.codePage << " " << c.utf8;
        EXPECT_EQ(lost, c.lost) << c.codePage << " " << c.utf8;
        EXPECT_EQ(fromUtf8(c.utf8), c.expected);
    }
    setCodePage("windows-1252");
}
