// Valid libraries damaged on purpose at computed offsets: each gives the
// precise reason, never a crash, and never a partial source passed off as
// whole.
#include "runtime/library/library.h"
#include "tests/runtime/library/pblwriter.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using vxtest::get32;
using vxtest::PblWriter;
using vxtest::put16;
using vxtest::put32;

// Enough entries for a tree of several levels, and sources long enough for
// chains of several blocks.
PblWriter fixture() {
    // The 30 windows, their 30 compiled twins and zz_last make 61 entries, so four to a node needs
    // at least 16 nodes. A block holds at most 502 bytes, so each window source of 1200 bytes or
    // more takes at least three blocks. Lengths and letters differ from window to window, so a
    // mix-up of entries would show in the text.
    PblWriter w;
    w.entriesPerNode(4);
    for (int n = 0; n < 30; ++n) {
        std::string name = "w_" + std::to_string(100 + n);
        w.addSource(name + ".srw", std::string(1200 + n, 'a' + n % 26), "comment " + std::to_string(n));
        w.addCompiled(name + ".win", std::string(600, 'x'));
    }
    w.addSource("zz_last.srw", std::string(1500, 'z'), "last");
    return w;
}

std::string damagedAt(std::size_t offset) { return "library damaged at offset " + std::to_string(offset); }

// The link field (left or right) of the node that names `node`.
std::size_t linkTo(const PblWriter::Layout &layout, std::uint32_t node) {
    // A node keeps its left link at +4 and its right link at +12. The result is the place of the
    // field, not of the node it points to, because the reader blames the link when its target
    // cannot be read. 0 means that no node links there; the caller asserts against it.
    for (const auto &[offset, links] : layout.links) {
        if (links.first == node) return offset + 4;
        if (links.second == node) return offset + 12;
    }
    return 0;
}

struct TreeCase {
    const char *why;
    // Damages the bytes and answers the offset the reader must name.
    std::function<std::size_t(std::string &, const PblWriter::Layout &)> damage;
};

// Damage in the header or the directory tree leaves nothing to trust: every
// call on the library answers "" with the place.
TEST(Damage, BrokenTreeMakesTheLibraryUnreadable) {
    vxtest::Scratch scratch;
    PblWriter w = fixture();
    const std::string valid = w.build();
    const auto layout = w.layout();
    // Guards the cases below, which need a root with a left child and a separate last node.
    ASSERT_GE(layout.nodes.size(), 7u);
    const std::uint32_t root = layout.nodes[0];
    const std::uint32_t child = layout.links.at(root).first;
    const std::uint32_t leaf = layout.nodes.back();
    // Offsets used on an entry record: the tag at +0, the name length at +22 and the name at +24.
    // "w_110.srw" has 9 characters, so its NUL lies at +24+9.
    const auto &entry = layout.entries.at("w_110.srw");

    // A bad tag is reported at the start of its node or entry, a bad link at the field that holds
    // it, and a bad name at its length or its first character. Nodes are 3072 bytes long, so root
    // + 1024 is on a block boundary but inside the root.
    const TreeCase cases[] = {
        {"root tag overwritten", [&](std::string &b, auto &) { b[root] = 'X'; return root; }},
        {"child tag overwritten", [&](std::string &b, auto &) { b[child + 3] = '!'; return child; }},
        {"link past the end of the file",
         [&](std::string &b, auto &) { put32(b, root + 12, static_cast<std::uint32_t>(b.size())); return root + 12; }},
        {"link off a block boundary", [&](std::string &b, auto &) { put32(b, root + 4, child + 7); return root + 4; }},
        {"link into the header blocks", [&](std::string &b, auto &) { put32(b, root + 4, 512); return root + 4; }},
        {"cycle back to the root", [&](std::string &b, auto &) { put32(b, leaf + 4, root); return leaf + 4; }},
        {"link into the middle of another node", [&](std::string &b, auto &) { put32(b, leaf + 12, root + 1024); return leaf + 12; }},
        {"node cut off by the end of the file",
         [&](std::string &b, auto &l) { b.resize(leaf + 100); return linkTo(l, leaf); }},
        {"more entries counted than stored",
         [&](std::string &b, auto &) {
             std::size_t pos = child + 32;
             // Walks over the records really stored, each 24 bytes plus its name with the NUL: 34
             // for "w_110.srw". The low byte of the count is enough, since a node here has at most
             // four entries.
             for (std::uint16_t i = 0, n = static_cast<std::uint16_t>(b[child + 20]); i < n; ++i)
                 pos += 24 + static_cast<unsigned char>(b[pos + 22]);
             // With 40 counted, the reader must go on past the last stored record and stop where
             // the next tag should be, which is pos.
             put16(b, child + 20, 40);
             return pos;
         }},
        {"entry count past the node's end",
         [&](std::string &b, auto &) {
             // Records of valid form all the way to the end of the node.
             std::size_t pos = child + 32;
             std::uint16_t n = 0;
             // Records of 24 + 8 = 32 bytes fill the space from +32 to +3072 exactly: 3040 / 32 =
             // 95 of them.
             while (pos + 24 + 8 <= child + 3072) {
                 b.replace(pos, 4, "ENT*");
                 put16(b, pos + 22, 8);
                 // The explicit length 8 keeps the NUL, which the plain literal conversion would
                 // drop.
                 b.replace(pos + 24, 8, std::string("abc.win\0", 8));
                 pos += 32;
                 ++n;
             }
             // The count becomes 96, so only the last record is missing and the fault lies exactly
             // at the node's end, not at a malformed record before it.
             put16(b, child + 20, static_cast<std::uint16_t>(n + 1));
             return pos;
         }},
        {"entry tag overwritten", [&](std::string &b, auto &) { b[entry.offset + 1] = 'm'; return entry.offset; }},
        {"name length 0", [&](std::string &b, auto &) { put16(b, entry.offset + 22, 0); return entry.offset + 22; }},
        {"name length past the node", [&](std::string &b, auto &) { put16(b, entry.offset + 22, 0xffff); return entry.offset + 22; }},
        {"name without its NUL",
         [&](std::string &b, auto &) { b[entry.offset + 24 + 9] = 'x'; return entry.offset + 24; }},
        {"tab inside a name", [&](std::string &b, auto &) { b[entry.offset + 25] = '\t'; return entry.offset + 24; }},
    };
    for (const auto &c : cases) {
        // Each case damages a fresh copy; the layout's offsets hold for it because the copy starts
        // as the bytes of that same build.
        std::string bytes = valid;
        const std::size_t where = c.damage(bytes, layout);
        ASSERT_NE(where, 0u) << c.why;
        scratch.write("bad.pbl", bytes);
        // The same path is written again in each round, so a directory held from the round before
        // must be dropped first.
        rt::forgetLibraries();
        // Type 10 lists windows, while type 9 has no entries here and would be "" even in a whole
        // library. There the error text alone shows the damage.
        for (int type : {9, 10}) {
            EXPECT_EQ(rt::LibraryDirectory(scratch.file("bad.pbl"), type), "") << c.why;
            EXPECT_EQ(rt::LibraryError(), damagedAt(where)) << c.why;
        }
        // w_120 is not the entry the cases damage, so its refusal shows that the whole library is
        // given up. Windows are type 9 for an export but 10 for a directory.
        EXPECT_EQ(rt::LibraryExport(scratch.file("bad.pbl"), "w_120", 9), "") << c.why;
        EXPECT_EQ(rt::LibraryError(), damagedAt(where)) << c.why;
    }
}

struct ChainCase {
    const char *why;
    const char *entry;  // the entry damaged
    std::function<std::size_t(std::string &, const PblWriter::EntryLayout &)> damage;
    // False when the damage stops the reader before it has the comment, as with a bad first block
    // or comment length; the directory call then reports an error too.
    bool commentKept;   // its comment lies before the damage
};

// Damage in one entry's data chain costs that entry only: its export gives ""
// with the place, the directory still lists it (and says so when the damage
// lies in the comment it reads), and every other entry reads as before.
TEST(Damage, BrokenChainCostsOnlyItsEntry) {
    vxtest::Scratch scratch;
    PblWriter w = fixture();
    const std::string valid = w.build();
    const auto layout = w.layout();
    // An entry record holds its first block at +8, its data size at +12 and its comment length at
    // +20. A block holds the link to the next at +4, where 0 ends the chain, and its byte count at
    // +8. The expected offset is that of the field at which chain and record stop agreeing.
    const ChainCase cases[] = {
        {"second block's tag overwritten", "w_110", [](std::string &b, auto &e) { b[e.blocks[1]] = 'd'; return e.blocks[1]; }, true},
        {"link past the end of the file", "w_110",
         [](std::string &b, auto &e) { put32(b, e.blocks[0] + 4, static_cast<std::uint32_t>(b.size() + 512)); return e.blocks[0] + 4; }, true},
        {"link off a block boundary", "w_110", [](std::string &b, auto &e) { put32(b, e.blocks[0] + 4, e.blocks[1] + 2); return e.blocks[0] + 4; }, true},
        {"cycle back to the first block", "w_110", [](std::string &b, auto &e) { put32(b, e.blocks[1] + 4, e.blocks[0]); return e.blocks[1] + 4; }, true},
        {"chain ends before the data size", "w_110", [](std::string &b, auto &e) { put32(b, e.blocks[1] + 4, 0); return e.blocks[1] + 4; }, true},
        {"chain holds more than the data size", "w_110",
         [](std::string &b, auto &e) { put32(b, e.offset + 12, get32(b, e.offset + 12) - 1); return e.blocks.back() + 8; }, true},
        {"chain goes on past the data size", "w_110",
         [](std::string &b, auto &e) {
             // Takes the last block's count off the data size, so the data ends exactly with the
             // block before, whose link still leads on. With counts of 502, 502 and 216, a size of
             // 1220 becomes 1004. The casts matter because a byte such as 216 would turn negative
             // where char is signed.
             put32(b, e.offset + 12, get32(b, e.offset + 12) - static_cast<std::uint32_t>(static_cast<unsigned char>(b[e.blocks.back() + 8]) | static_cast<unsigned char>(b[e.blocks.back() + 9]) << 8));
             return e.blocks[e.blocks.size() - 2] + 4;
         }, true},
        {"data size beyond the whole file", "w_110",
         [](std::string &b, auto &e) { put32(b, e.offset + 12, 0xffffff00u); return e.blocks.back() + 4; }, true},
        {"block count above 502", "w_110", [](std::string &b, auto &e) { put16(b, e.blocks[0] + 8, 503); return e.blocks[0] + 8; }, false},
        {"comment longer than the data", "w_110",
         [](std::string &b, auto &e) { put16(b, e.offset + 20, 5000); return e.offset + 20; }, false},
        {"no first block for its data", "w_110", [](std::string &b, auto &e) { put32(b, e.offset + 8, 0); return e.offset + 8; }, false},
        {"chain runs into a node", "w_110", [](std::string &b, auto &e) { put32(b, e.offset + 8, 1024 + 512); return e.offset + 8; }, false},
        {"last block cut off by the end of the file", "zz_last",
         [](std::string &b, auto &e) { b.resize(e.blocks.back() + 20); return e.blocks.back() + 8; }, true},
    };
    for (const auto &c : cases) {
        std::string bytes = valid;
        const auto &e = layout.entries.at(std::string(c.entry) + ".srw");
        const std::size_t where = c.damage(bytes, e);
        scratch.write("bad.pbl", bytes);
        rt::forgetLibraries();
        const std::string pbl = scratch.file("bad.pbl");

        EXPECT_EQ(rt::LibraryExport(pbl, c.entry, 9), "") << c.why;
        EXPECT_EQ(rt::LibraryError(), damagedAt(where)) << c.why;

        const std::string list = rt::LibraryDirectory(pbl, 10);
        // The error must be read straight after its call, since each library call sets it anew.
        // Here it must be empty when the comment could still be read, although the export just
        // failed.
        EXPECT_EQ(rt::LibraryError(), c.commentKept ? "" : damagedAt(where)) << c.why;
        const std::string line = std::string(c.entry) + "\t";
        const auto at = list.find(line);
        ASSERT_NE(at, std::string::npos) << c.why;
        const std::string row = list.substr(at, list.find('\n', at) - at);
        // Window comments start with "comment " and that of zz_last is "last". A row that lost its
        // comment matches neither, so the test must come out equal to commentKept.
        EXPECT_EQ(row.find("\tcomment ") != std::string::npos || row.find("\tlast\t") != std::string::npos, c.commentKept)
            << c.why << ": " << row;
        // 30 windows and zz_last: the damaged entry keeps its row, and compiled entries are not
        // listed.
        EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 31) << c.why;

        // Window 120 was built with n = 20, hence 1200 + 20 characters of 'u'. Reading it after
        // the failure also shows that the error is cleared by a call that succeeds.
        EXPECT_EQ(rt::LibraryExport(pbl, "w_120", 9), std::string(1220, 'a' + 20 % 26)) << c.why;
        EXPECT_EQ(rt::LibraryError(), "") << c.why;
    }
}

} // namespace
