/*
 * Checks line-by-line file access and the lookup of Windows paths, against a scratch folder that
 * relative names resolve to. Files are written through one side, the runtime calls or the scratch
 * helper, and checked through the other, so both must agree on the bytes. Drive mappings outlive
 * the call that sets them, so the path test clears them at its end.
 */
#include "runtime/files/files.h"
#include "runtime/files/path.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>

using namespace rt;

TEST(Files, LineModeWritesAndReads) {
    vxtest::Scratch dir;
    int h = FileOpen("out.txt", FileMode::Write);
    ASSERT_GT(h, 0);
    EXPECT_EQ(FileWrite(h, "[System]"), 8);
    // An empty line counts 0 characters yet still writes its CR LF; the counts leave line ends
    // out, so "[System]" gives 8 for 10 bytes.
    EXPECT_EQ(FileWrite(h, ""), 0);
    EXPECT_EQ(FileClose(h), 1);
    h = FileOpen("out.txt", FileMode::Write); // appends
    FileWrite(h, "last");
    FileClose(h);
    EXPECT_EQ(dir.read("out.txt"), "[System]\r\n\r\nlast\r\n");

    dir.write("in.txt", "one\r\n\r\nlf only\nno end");
    h = FileOpen("in.txt");
    ASSERT_GT(h, 0);
    std::string line;
    struct Read { int n; const char *text; };
    // 0 is an empty line and -100 the end of the file, which stays the answer when reading goes
    // on. A bare LF also ends a line, and a last line without an end is still delivered.
    const Read reads[] = {{3, "one"}, {0, ""}, {7, "lf only"}, {6, "no end"}, {-100, ""}, {-100, ""}};
    for (const auto &r : reads) {
        EXPECT_EQ(FileRead(h, line), r.n);
        EXPECT_EQ(line, r.text);
    }
    EXPECT_EQ(FileWrite(h, "x"), -1); // opened for reading
    FileClose(h);

    h = FileOpen("out.txt", FileMode::Write, WriteMode::Replace);
    FileWrite(h, "new");
    FileClose(h);
    EXPECT_EQ(dir.read("out.txt"), "new\r\n");

    EXPECT_EQ(FileOpen("missing.txt"), -1);
    EXPECT_EQ(FileClose(-1), -1);
    EXPECT_EQ(FileClose(12345), -1);
}

TEST(Files, WindowsPathsFindTheirFiles) {
    vxtest::Scratch dir;
    dir.write("Apps/Sales/SALES.PBL", "x");
    setDriveMapping('c', dir.path());
    EXPECT_TRUE(FileExists("c:\\apps\\sales\\sales.pbl"));
    EXPECT_TRUE(FileExists("C:/Apps/Sales/SALES.PBL"));
    EXPECT_TRUE(FileExists("apps\\sales\\Sales.pbl")); // relative to the current folder
    EXPECT_TRUE(FileExists(".\\Apps\\..\\Apps\\Sales\\sales.pbl"));
    EXPECT_FALSE(FileExists("d:\\apps\\sales\\sales.pbl")); // an unmapped drive
    EXPECT_FALSE(FileExists("c:\\apps\\sales"));             // a folder is no file
    EXPECT_FALSE(FileExists("\\\\server\\share\\x.pbl"));
    EXPECT_FALSE(FileExists(""));

    // The folder is matched to the existing Apps/Sales whatever the case, while the new file keeps
    // the case given here.
    int h = FileOpen("c:\\apps\\sales\\NEW.txt", FileMode::Write);
    ASSERT_GT(h, 0);
    FileClose(h);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Apps/Sales/NEW.txt"));

    dir.write("Apps/Sales/common.pbl", "x");
    dir.write("Apps/Sales/readme.txt", "x");
    // Names come back in their case on disk, ordered without regard to case: by bytes, SALES.PBL
    // would come first.
    EXPECT_EQ(DirList("c:\\apps\\sales\\*.PBL"), (std::vector<std::string>{"common.pbl", "SALES.PBL"}));
    EXPECT_EQ(DirList("c:\\apps\\*", true), (std::vector<std::string>{"Sales"}));
    clearDriveMappings();
    EXPECT_FALSE(FileExists("c:\\apps\\sales\\sales.pbl"));
}
