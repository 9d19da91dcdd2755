/*
 * Tests the reading of applications and their library lists from a pb.ini file. The functions
 * return std::nullopt when the file or a needed key is missing, which differs from an empty list
 * for a file that merely names no applications. Each test writes its own small files into a
 * scratch directory.
 */
#include "core/pbini.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>

using namespace vx;

// The reference is put together as library(application), so neither key is of use without the
// other.
TEST(PbIni, CurrentApplicationNeedsBothKeys) {
    vxtest::Scratch dir;
    dir.write("pb.ini", "[Application]\r\nAppName=sales\r\nAppLib=c:\\apps\\sales.pbl\r\n");
    EXPECT_EQ(pbini_current_application("pb.ini"), "c:\\apps\\sales.pbl(sales)");
    dir.write("half.ini", "[application]\r\nappname=sales\r\n");
    EXPECT_EQ(pbini_current_application("half.ini"), std::nullopt);
    EXPECT_EQ(pbini_current_application("missing.ini"), std::nullopt);
}

// Of the "$" lines only two count. The early one stands before the section, the one without a
// marker is skipped, and the late one follows a line starting with "[", which ends the section
// even though its bracket is never closed. The blank line ends nothing.
TEST(PbIni, ApplicationSectionScan) {
    vxtest::Scratch dir;
    dir.write("pb.ini",
              "$c:\\early.pbl(early)=c:\\early.pbl\r\n"
              "[Window]\r\n"
              "[Application]\r\n"
              "AppName=sales\r\n"
              "$c:\\apps\\sales.pbl(sales)=c:\\apps\\sales.pbl;c:\\apps\\common.pbl\r\n"
              "\r\n"
              "$no marker here\r\n"
              "$c:\\inv.pbl(inv)=c:\\inv.pbl;\r\n"
              "[not a proper header\r\n"
              "$c:\\late.pbl(late)=c:\\late.pbl\r\n");
    auto apps = pbini_applications("pb.ini");
    ASSERT_TRUE(apps);
    ASSERT_EQ(apps->size(), 2u);
    EXPECT_EQ((*apps)[0].reference, "c:\\apps\\sales.pbl(sales)");
    EXPECT_EQ((*apps)[0].libraries, "c:\\apps\\sales.pbl;c:\\apps\\common.pbl");
    EXPECT_EQ((*apps)[1].reference, "c:\\inv.pbl(inv)");
    // The profile read of the same key gives the same list.
    EXPECT_EQ(pbini_library_list("pb.ini", "c:\\apps\\sales.pbl(sales)"), (*apps)[0].libraries);

    // Only a whole-line header opens the section.
    for (const char *header : {" [APPLICATION]", "[APPLICATION] ", "[APPLICATION];x"}) {
        dir.write("odd.ini", std::string(header) + "\r\n$a.pbl(a)=a.pbl\r\n");
        // The result is dereferenced because the file exists: the list is empty but present.
        EXPECT_TRUE(pbini_applications("odd.ini")->empty()) << header;
    }
    EXPECT_EQ(pbini_applications("missing.ini"), std::nullopt);
}

// A ";" at the end adds no empty item, while two in a row give one between them. Blanks are kept
// as part of the name.
TEST(PbIni, LibraryListSplit) {
    using V = std::vector<std::string>;
    EXPECT_EQ(split_library_list("a.pbl;b.pbl"), (V{"a.pbl", "b.pbl"}));
    EXPECT_EQ(split_library_list("a.pbl;b.pbl;"), (V{"a.pbl", "b.pbl"}));
    EXPECT_EQ(split_library_list("a.pbl;;b.pbl"), (V{"a.pbl", "", "b.pbl"}));
    EXPECT_EQ(split_library_list(" a.pbl"), (V{" a.pbl"}));
    EXPECT_EQ(split_library_list(""), V{});
}
