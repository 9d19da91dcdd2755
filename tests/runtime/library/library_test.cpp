#include "runtime/files/path.h"
#include "runtime/library/library.h"
#include "runtime/text/datetime.h"
#include "runtime/text/format.h"
#include "tests/runtime/library/pblwriter.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using vxtest::PblWriter;

const char *const kExtensions[] = {"sra", "srd", "srf", "srm", "srp", "srj", "srq", "srs", "sru", "srw"};
const char *const kVersions[] = {"0400", "0500", "0600", "0700", "0800", "0900"};

struct Source {
    std::string name;  // without extension
    int type = 0;
    std::string text;
    std::string comment;
    std::uint32_t modified = 0;
};

std::string localStamp(std::uint32_t t) {
    return rt::formatDateTime(rt::DateTime::fromUnixLocal(t), rt::kDateTimeMask);
}

// The directory a correct reader gives for the sources of one type.
std::string expectedDirectory(const std::vector<Source> &sources, int type) {
    std::map<std::string, const Source *> byName;
    for (const auto &s : sources)
        if (s.type == type) byName[s.name] = &s;
    std::string out;
    for (const auto &[name, s] : byName) out += name + "\t" + localStamp(s->modified) + "\t" + s->comment + "\t\n";
    return out;
}

// A source of about `size` bytes in CR LF lines, as a library stores it.
std::string sourceText(int type, int n, std::size_t size) {
    std::string text = type == 2 ? "release 5;\r\n" : "forward\r\nglobal type e_" + std::to_string(n) + " from window\r\n";
    while (text.size() < size) text += "  // line " + std::to_string(text.size()) + " of entry " + std::to_string(n) + "\r\n";
    return text;
}

struct Layout {
    const char *why;
    int perNode;
    int perBlock;
    bool scatter;
};

void PrintTo(const Layout &layout, std::ostream *os) { *os << layout.why; }

class RoundTrip : public ::testing::TestWithParam<Layout> {};

// Hundreds of entries of every type and several versions, compiled entries
// among them, read back exactly whatever way nodes and blocks are laid out.
TEST_P(RoundTrip, EveryEntryReadsBackAsWritten) {
    vxtest::Scratch scratch;
    rt::forgetLibraries();
    const Layout layout = GetParam();
    PblWriter w("0400");
    w.comment("sales application").entriesPerNode(layout.perNode).bytesPerBlock(layout.perBlock).scatterBlocks(layout.scatter);

    std::vector<Source> sources;
    for (int n = 0; n < 400; ++n) {
        Source s;
        s.type = n % 10 + 1;
        s.name = "e_" + std::to_string(1000 + (n * 37) % 400);
        s.text = sourceText(s.type, n, static_cast<std::size_t>(n * 13 % 3000));
        s.comment = n % 3 == 0 ? "" : n % 7 == 0 ? std::string(700, 'c') : "entry " + std::to_string(n);
        s.modified = 900'000'000u + static_cast<std::uint32_t>(n) * 86'461u;
        w.addSource(s.name + "." + kExtensions[s.type - 1], s.text, s.comment, s.modified, kVersions[n % 6]);
        if (n % 4 == 0) w.addCompiled(s.name + ".win", std::string(n * 5 % 1200, '\x7f'), s.modified, kVersions[n % 6]);
        sources.push_back(s);
    }
    // Bytes a text routine might mangle: NUL, high bytes, a lone LF.
    sources.push_back(Source{"e_binary", 3, std::string("global function\0\xff\xfe\n\r\n", 21), "", 0});
    w.addSource("e_binary.srf", sources.back().text, "", 0);
    w.write(scratch.file("sales.pbl"));
    const std::string pbl = scratch.file("sales.pbl");

    for (int type = 1; type <= 10; ++type) {
        EXPECT_EQ(rt::LibraryDirectory(pbl, type), expectedDirectory(sources, type)) << "type " << type;
        EXPECT_EQ(rt::LibraryError(), "");
    }
    for (const auto &s : sources) {
        ASSERT_EQ(rt::LibraryExport(pbl, s.name, s.type - 1), s.text) << s.name << "." << kExtensions[s.type - 1];
        EXPECT_EQ(rt::LibraryError(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RoundTrip,
    ::testing::Values(Layout{"entries packed as full nodes and full blocks", 1 << 16, 502, false},
                      Layout{"deep node tree, long chains jumping through the file", 3, 37, true},
                      Layout{"one entry per node", 1, 502, true}),
    [](const auto &info) { return std::to_string(info.index); });

// The listing is in name order whatever order the tree keeps its nodes in.
TEST(Library, ListsInNameOrderWhateverTheTreeOrder) {
    vxtest::Scratch scratch;
    PblWriter w;
    w.entriesPerNode(2);
    std::string expected;
    for (int n = 10; n < 30; ++n) {
        w.addSource("w_" + std::to_string(n) + ".srw", "forward\r\n" + std::to_string(n));
        expected += "w_" + std::to_string(n) + "\t" + localStamp(PblWriter::kDefaultTime) + "\t\t\n";
    }
    std::string bytes = w.build();
    const std::uint32_t root = w.layout().nodes[0];
    const auto [left, right] = w.layout().links.at(root);
    vxtest::put32(bytes, root + 4, right);
    vxtest::put32(bytes, root + 12, left);
    scratch.write("swapped.pbl", bytes);

    EXPECT_EQ(rt::LibraryDirectory(scratch.file("swapped.pbl"), 10), expected);
    EXPECT_EQ(rt::LibraryExport(scratch.file("swapped.pbl"), "w_29", 9), "forward\r\n29");
}

TEST(Library, EmptyLibraryListsNothingAndIsNoError) {
    vxtest::Scratch scratch;
    PblWriter().comment("nothing yet").write(scratch.file("empty.pbl"));
    for (int type = 1; type <= 10; ++type) {
        EXPECT_EQ(rt::LibraryDirectory(scratch.file("empty.pbl"), type), "");
        EXPECT_EQ(rt::LibraryError(), "");
    }
    EXPECT_EQ(rt::LibraryExport(scratch.file("empty.pbl"), "w_main", 9), "");
    EXPECT_EQ(rt::LibraryError(), "entry not found");
}

// Double-byte names, comments and sources pass through as bytes; the
// directory never splits a row on a comment.
TEST(Library, CommentsAndDoubleByteTextKeepTheirRows) {
    vxtest::Scratch scratch;
    const std::string gbkName = "w_\xd6\xd0\xce\xc4";          // w_ + two GBK characters
    const std::string gbkSource = "forward\r\n// \xbf\xcd\xbb\xa7\r\n";
    struct Case {
        const char *why;
        std::string name, comment, listed;
    } cases[] = {
        {"plain", "w_a", "Main window", "Main window"},
        {"tab inside", "w_b", "one\ttwo", "one two"},
        {"CR LF inside", "w_c", "line 1\r\nline 2", "line 1  line 2"},
        {"LF alone and trailing tab", "w_d", "x\ny\t", "x y "},
        {"GBK comment", "w_e", "\xb4\xb0\xbf\xda", "\xb4\xb0\xbf\xda"},
        {"GBK name", gbkName, "\xd6\xf7", "\xd6\xf7"},
    };
    PblWriter w;
    for (const auto &c : cases) w.addSource(c.name + ".srw", c.name == gbkName ? gbkSource : "forward\r\n", c.comment, 0);
    w.write(scratch.file("text.pbl"));

    std::string expected;
    std::map<std::string, std::string> ordered;
    for (const auto &c : cases) ordered[c.name] = c.listed;
    for (const auto &[name, listed] : ordered) expected += name + "\t" + localStamp(0) + "\t" + listed + "\t\n";
    EXPECT_EQ(rt::LibraryDirectory(scratch.file("text.pbl"), 10), expected);
    EXPECT_EQ(rt::LibraryExport(scratch.file("text.pbl"), gbkName, 9), gbkSource);
}

// The date column is the local time of the stamp, in a form the report
// engine reads back.
TEST(Library, ModificationTimeIsWrittenInLocalTime) {
    vxtest::Scratch scratch;
    const char *old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "XST-2", 1);  // two hours east of UTC, no daylight saving
    tzset();
    PblWriter().addSource("d_a.srd", "release 5;\r\n", "", 0).addSource("d_b.srd", "release 5;\r\n", "", 1'000'000'000).write(
        scratch.file("t.pbl"));
    rt::forgetLibraries();
    const std::string text = rt::LibraryDirectory(scratch.file("t.pbl"), 2);
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();

    EXPECT_EQ(text, "d_a\t1970-01-01 02:00:00\t\t\nd_b\t2001-09-09 03:46:40\t\t\n");
    auto back = rt::parseDateTime("2001-09-09 03:46:40");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->time.hour, 3);
}

// The export type picks the extension: entries of one name in several types
// stay apart, and compiled entries are never exported.
TEST(Library, ExportTypePicksTheEntry) {
    vxtest::Scratch scratch;
    PblWriter()
        .addSource("d_x.srd", "release 5;\r\n")
        .addSource("d_x.srw", "forward window\r\n")
        .addCompiled("d_x.dwo", "compiled")
        .addCompiled("w_only.win", "compiled")
        .write(scratch.file("x.pbl"));
    const std::string pbl = scratch.file("x.pbl");
    struct Case {
        const char *why;
        std::string entry;
        int exportType;
        std::string source, error;
    } cases[] = {
        {"DataWindow is type 2, export type 1", "d_x", 1, "release 5;\r\n", ""},
        {"Window is type 10, export type 9", "d_x", 9, "forward window\r\n", ""},
        {"no menu of that name", "d_x", 3, "", "entry not found"},
        {"a compiled entry is not a source", "w_only", 9, "", "entry not found"},
        {"the name is given without extension", "d_x.srd", 1, "", "entry not found"},
        {"names match exactly", "D_X", 1, "", "entry not found"},
        {"export type below 0", "d_x", -1, "", "entry not found"},
        {"export type above 9", "d_x", 10, "", "entry not found"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rt::LibraryExport(pbl, c.entry, c.exportType), c.source) << c.why;
        EXPECT_EQ(rt::LibraryError(), c.error) << c.why;
    }
    EXPECT_EQ(rt::LibraryDirectory(pbl, 10), "d_x\t" + localStamp(PblWriter::kDefaultTime) + "\t\t\n");
}

// Files that are no library answer "" with the reason, and the reason goes
// away with the next call that succeeds.
TEST(Library, UnreadableFilesGiveTheirReason) {
    vxtest::Scratch scratch;
    std::string unicode = PblWriter().unicodeHeader().addSource("w_a.srw", "forward\r\n").build();
    std::string valid = PblWriter().addSource("w_a.srw", "forward\r\n").build();
    scratch.write("empty.pbl", "");
    scratch.write("text.pbl", "[Application]\r\nsales=c:\\sales.pbl\r\n");
    scratch.write("other.pbl", "HDR*SomethingElse\0\0\0\0");
    scratch.write("unicode.pbl", unicode);
    scratch.write("header.pbl", valid.substr(0, 600));
    scratch.write("valid.pbl", valid);
    std::filesystem::create_directory(scratch.path() / "folder.pbl");
    struct Case {
        const char *file;
        std::string error;
    } cases[] = {
        {"missing.pbl", "library not found"},
        {"empty.pbl", "not a PowerBuilder library"},
        {"text.pbl", "not a PowerBuilder library"},
        {"other.pbl", "not a PowerBuilder library"},
        {"folder.pbl", "not a PowerBuilder library"},
        {"unicode.pbl", "library format not supported"},
        {"header.pbl", "library damaged at offset 1024"},  // cut before its first node
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rt::LibraryDirectory(scratch.file(c.file), 10), "") << c.file;
        EXPECT_EQ(rt::LibraryError(), c.error) << c.file;
        EXPECT_EQ(rt::LibraryExport(scratch.file(c.file), "w_a", 9), "") << c.file;
        EXPECT_EQ(rt::LibraryError(), c.error) << c.file;
        EXPECT_EQ(rt::LibraryExport(scratch.file("valid.pbl"), "w_a", 9), "forward\r\n");
        EXPECT_EQ(rt::LibraryError(), "");
    }
    EXPECT_EQ(rt::LibraryDirectory("", 10), "");
    EXPECT_EQ(rt::LibraryError(), "library not found");
}

// Library paths as users and pb.ini write them find their file.
TEST(Library, WindowsPathsFindTheLibrary) {
    vxtest::Scratch scratch;
    std::filesystem::create_directories(scratch.path() / "apps");
    PblWriter().addSource("w_main.srw", "forward\r\n").write(scratch.path() / "apps" / "sales.pbl");
    rt::setDriveMapping('c', scratch.path());
    for (const char *path : {"c:\\apps\\SALES.PBL", "C:/Apps/sales.pbl", "apps\\Sales.pbl"}) {
        EXPECT_EQ(rt::LibraryExport(path, "w_main", 9), "forward\r\n") << path;
        EXPECT_EQ(rt::LibraryError(), "") << path;
    }
    EXPECT_EQ(rt::LibraryDirectory("d:\\apps\\sales.pbl", 10), "");  // no such drive
    EXPECT_EQ(rt::LibraryError(), "library not found");
    rt::clearDriveMappings();
}

// A library is read once while it stays as it is on disk, and again as soon
// as its size or modification time changes. (Calls within a few milliseconds
// of a look at the disk trust it without looking again: the pauses let each
// step below look.)
TEST(Library, ReadAgainOnlyWhenChangedOnDisk) {
    vxtest::Scratch scratch;
    const std::string pbl = scratch.file("c.pbl");
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    const std::string when = localStamp(PblWriter::kDefaultTime);
    PblWriter().addSource("w_a.srw", "forward\r\n", "before").write(pbl);
    // A time well past, as a library has that was not just written.
    const auto stamp = std::filesystem::last_write_time(pbl) - std::chrono::hours(1);
    std::filesystem::last_write_time(pbl, stamp);
    ASSERT_EQ(rt::LibraryDirectory(pbl, 10), "w_a\t" + when + "\tbefore\t\n");

    // Same size, same time: the held directory stands.
    PblWriter().addSource("w_a.srw", "forward\r\n", "after!").write(pbl);
    std::filesystem::last_write_time(pbl, stamp);
    pause();
    EXPECT_EQ(rt::LibraryDirectory(pbl, 10), "w_a\t" + when + "\tbefore\t\n");

    std::filesystem::last_write_time(pbl, stamp + std::chrono::seconds(2));
    pause();
    EXPECT_EQ(rt::LibraryDirectory(pbl, 10), "w_a\t" + when + "\tafter!\t\n");

    // A new size is seen even with the old time.
    PblWriter().addSource("w_a.srw", "forward\r\n", "after!").addSource("w_b.srw", "forward\r\n").write(pbl);
    std::filesystem::last_write_time(pbl, stamp + std::chrono::seconds(2));
    pause();
    EXPECT_EQ(rt::LibraryExport(pbl, "w_b", 9), "forward\r\n");

    // A library gone from disk is not found any more.
    std::filesystem::remove(pbl);
    pause();
    EXPECT_EQ(rt::LibraryDirectory(pbl, 10), "");
    EXPECT_EQ(rt::LibraryError(), "library not found");
}

// A library whose time lies ahead of the clock (a clock that was wrong, an
// archive unpacked from another machine) was not just written: it is held
// as one written long ago, and read again once its stamp changes.
TEST(Library, ALibraryDatedAheadOfTheClockIsHeldAsItIs) {
    vxtest::Scratch scratch;
    rt::forgetLibraries();
    const std::string pbl = scratch.file("ahead.pbl");
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    const std::string when = localStamp(PblWriter::kDefaultTime);
    PblWriter().addSource("w_a.srw", "forward\r\n", "before").write(pbl);
    const auto ahead = std::filesystem::last_write_time(pbl) + std::chrono::hours(1);
    std::filesystem::last_write_time(pbl, ahead);
    ASSERT_EQ(rt::LibraryDirectory(pbl, 10), "w_a\t" + when + "\tbefore\t\n");

    // Same size, same time: the held directory stands.
    PblWriter().addSource("w_a.srw", "forward\r\n", "after!").write(pbl);
    std::filesystem::last_write_time(pbl, ahead);
    pause();
    EXPECT_EQ(rt::LibraryDirectory(pbl, 10), "w_a\t" + when + "\tbefore\t\n");

    // A later write gives it another time.
    std::filesystem::last_write_time(pbl, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    pause();
    EXPECT_EQ(rt::LibraryDirectory(pbl, 10), "w_a\t" + when + "\tafter!\t\n");
}

// Only a few libraries stay open for exports; one whose file was closed in
// the meantime is opened again, and a change made meanwhile is seen, whether
// written over the file or put in its place by a rename.
TEST(Library, ExportsSeeAChangeMadeWhileTheirFileWasClosed) {
    vxtest::Scratch scratch;
    rt::forgetLibraries();
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    std::vector<std::string> paths;
    for (int n = 0; n < 20; ++n) {
        paths.push_back(scratch.file("lib" + std::to_string(n) + ".pbl"));
        PblWriter().addSource("w_a.srw", "forward\r\n" + std::to_string(n)).write(paths.back());
    }
    const auto exportAll = [&] {
        for (std::size_t n = 0; n < paths.size(); ++n)
            ASSERT_EQ(rt::LibraryExport(paths[n], "w_a", 9), "forward\r\n" + std::to_string(n));
    };
    exportAll();
    exportAll();

    PblWriter().addSource("w_a.srw", "forward\r\nwritten over").write(paths[0]);
    PblWriter().addSource("w_a.srw", "forward\r\nput in place").write(scratch.file("new.pbl"));
    std::filesystem::rename(scratch.file("new.pbl"), paths[1]);
    pause();
    EXPECT_EQ(rt::LibraryExport(paths[0], "w_a", 9), "forward\r\nwritten over");
    EXPECT_EQ(rt::LibraryExport(paths[1], "w_a", 9), "forward\r\nput in place");
    EXPECT_EQ(rt::LibraryExport(paths[2], "w_a", 9), "forward\r\n2");
}

// A file system keeps file times in ticks of its clock, so a library written
// again within the tick in which it was read can keep its size and time: the
// time is set back by hand here, as such a tick leaves it. A library put in
// the place of another is another file, whatever its size and time.
TEST(Library, AChangeThatKeepsTheFileSizeAndTimeIsStillSeen) {
    vxtest::Scratch scratch;
    rt::forgetLibraries();
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    const std::string inPlace = scratch.file("in_place.pbl"), replaced = scratch.file("replaced.pbl");
    PblWriter().addSource("w_a.srw", "forward\r\nfirst").write(inPlace);
    PblWriter().addSource("w_a.srw", "forward\r\nfirst").write(replaced);
    const auto justNow = std::filesystem::last_write_time(inPlace);
    const auto longAgo = justNow - std::chrono::hours(1);
    std::filesystem::last_write_time(replaced, longAgo);
    ASSERT_EQ(rt::LibraryExport(inPlace, "w_a", 9), "forward\r\nfirst");
    ASSERT_EQ(rt::LibraryExport(replaced, "w_a", 9), "forward\r\nfirst");

    PblWriter().addSource("w_a.srw", "forward\r\nnext!").write(inPlace);
    std::filesystem::last_write_time(inPlace, justNow);
    PblWriter().addSource("w_a.srw", "forward\r\nnext!").write(scratch.file("new.pbl"));
    std::filesystem::last_write_time(scratch.file("new.pbl"), longAgo);
    std::filesystem::rename(scratch.file("new.pbl"), replaced);
    pause();
    EXPECT_EQ(rt::LibraryExport(inPlace, "w_a", 9), "forward\r\nnext!");
    EXPECT_EQ(rt::LibraryExport(replaced, "w_a", 9), "forward\r\nnext!");
}

} // namespace
