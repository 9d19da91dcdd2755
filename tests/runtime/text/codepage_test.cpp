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
