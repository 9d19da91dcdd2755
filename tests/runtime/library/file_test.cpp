// The library file as the reader meets it: far larger than what is read of
// it, and changing or shrinking while it is read.
#include "runtime/library/library.h"
#include "runtime/text/datetime.h"
#include "runtime/text/format.h"
#include "tests/runtime/library/pblwriter.h"
#include "tests/support/child.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using vxtest::PblWriter;

std::string listed(const std::string &name, const std::string &comment) {
    return name + "\t" + rt::formatDateTime(rt::DateTime::fromUnixLocal(PblWriter::kDefaultTime), rt::kDateTimeMask) +
           "\t" + comment + "\t\n";
}

std::string sourceOf(int n, std::size_t size) {
    std::string text = "forward\r\nglobal type w_" + std::to_string(n) + " from window\r\n";
    while (text.size() < size) text += "   // line " + std::to_string(text.size()) + "\r\n";
    return text;
}

long peakKilobytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The process's address space now, in bytes.
std::uint64_t addressSpace() {
    std::uint64_t pages = 0;
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm && std::fscanf(statm, "%llu", reinterpret_cast<unsigned long long *>(&pages)) != 1) pages = 0;
    if (statm) std::fclose(statm);
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// A 1 GB library whose entries lie past almost a gigabyte of unused space (a
// hole in the file, so that the test takes hardly any disk): listing it and
// exporting from it cost memory for what is read, not for the size of the
// file. Measured in a child process, whose peak memory is its own; once more
// with too little address space left to map the file, which is then read
// without a mapping.
TEST(LibraryFile, AHugeLibraryCostsMemoryForWhatIsRead) {
    vxtest::Scratch scratch;
    PblWriter w;
    w.unusedSpace(std::uint32_t{1} << 30);
    std::string expected;
    for (int n = 10; n < 40; ++n) {
        w.addSource("w_" + std::to_string(n) + ".srw", sourceOf(n, 3000), "window " + std::to_string(n));
        expected += listed("w_" + std::to_string(n), "window " + std::to_string(n));
    }
    const std::string pbl = scratch.file("huge.pbl");
    w.write(pbl);
    ASSERT_GT(std::filesystem::file_size(pbl), std::uintmax_t{1} << 30);
    rt::forgetLibraries();

    for (bool unmappable : {false, true}) {
        SCOPED_TRACE(unmappable ? "too little address space to map it" : "mapped");
        std::fflush(nullptr);
        const int result = vxtest::inChild([&] {
            if (unmappable) {
                const rlim_t limit = addressSpace() + (std::uint64_t{256} << 20);
                const struct rlimit space {limit, limit};
                setrlimit(RLIMIT_AS, &space);
            }
            const long before = peakKilobytes();
            const bool listedRight = rt::LibraryDirectory(pbl, 10) == expected;
            const bool exportedRight = rt::LibraryExport(pbl, "w_25", 9) == sourceOf(25, 3000);
            const long grown = peakKilobytes() - before;
            std::fprintf(stderr, "peak memory grew by %ld KB\n", grown);
            return !listedRight ? 2 : !exportedRight ? 3 : grown > 100 * 1024 ? 4 : 0;
        });
        EXPECT_EQ(result, 0) << "-1: the child did not end normally, 2: wrong listing, 3: wrong export, "
                                "4: more than 100 MB of memory";
    }
}

// A library of entries with long chains, and what a correct reader may answer
// for each of them once the file changed under it: the source as it was
// written, or "" with a reason.
struct Changing {
    std::string pbl;
    std::string bytes;
    std::vector<std::string> sources;

    explicit Changing(const vxtest::Scratch &scratch) : pbl(scratch.file("changing.pbl")) {
        PblWriter w;
        w.entriesPerNode(8).bytesPerBlock(200);
        for (int n = 0; n < 40; ++n) {
            sources.push_back(sourceOf(n, 20000 + static_cast<std::size_t>(n) * 997));
            w.addSource("w_" + std::to_string(n) + ".srw", sources.back(), "window " + std::to_string(n));
        }
        bytes = w.build();
        write(bytes);
    }
    // Writes over the file in place: same file, new bytes.
    void write(const std::string &content) const {
        std::fstream out(pbl, std::ios::binary | std::ios::in | std::ios::out);
        if (!out.is_open()) out.open(pbl, std::ios::binary | std::ios::out);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    // Every export answers its source or "" with a reason; every listing is
    // whole rows or "" with a reason.
    void expectSoundAnswers() const {
        const std::string list = rt::LibraryDirectory(pbl, 10);
        if (list.empty()) EXPECT_NE(rt::LibraryError(), "");
        else EXPECT_EQ(list.substr(list.size() - 2), "\t\n");
        for (int n = 0; n < 40; ++n) {
            const std::string text = rt::LibraryExport(pbl, "w_" + std::to_string(n), 9);
            if (text.empty()) EXPECT_NE(rt::LibraryError(), "") << n;
            else EXPECT_EQ(text, sources[static_cast<std::size_t>(n)]) << n;
        }
    }
};

// The file changes between the directory and the exports, its size and time
// kept, so that the held directory is used on the new bytes; or it is cut
// short, which the next look at the disk sees (or the reads meet first).
TEST(LibraryFile, ChangedUnderTheHeldDirectory) {
    vxtest::Scratch scratch;
    Changing lib(scratch);
    struct Case {
        const char *why;
        std::function<void(std::string &)> change;
        bool resize;
    } cases[] = {
        {"data blocks zeroed", [](std::string &b) { std::fill(b.begin() + static_cast<std::ptrdiff_t>(b.size() / 2), b.end(), '\0'); }, false},
        {"blocks shifted by one", [](std::string &b) { b.insert(b.begin() + 20000, 'x'); b.pop_back(); }, false},
        {"cut in half", [](std::string &b) { b.resize(b.size() / 2); }, true},
        {"cut before the first data block", [](std::string &b) { b.resize(5000); }, true},
        {"emptied", [](std::string &b) { b.clear(); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        rt::forgetLibraries();
        lib.write(lib.bytes);
        std::filesystem::resize_file(lib.pbl, lib.bytes.size());
        const auto stamp = std::filesystem::last_write_time(lib.pbl);
        ASSERT_EQ(rt::LibraryExport(lib.pbl, "w_3", 9), lib.sources[3]);

        std::string changed = lib.bytes;
        c.change(changed);
        lib.write(changed);
        if (c.resize) std::filesystem::resize_file(lib.pbl, changed.size());
        std::filesystem::last_write_time(lib.pbl, stamp);
        lib.expectSoundAnswers();
    }
}

// Another thread cuts the file short and writes it back, over and over,
// while it is listed and exported.
TEST(LibraryFile, CutAndRewrittenWhileRead) {
    vxtest::Scratch scratch;
    Changing lib(scratch);
    std::atomic<bool> done = false;
    std::thread changer([&] {
        for (std::size_t n = 0; !done; ++n) {
            std::filesystem::resize_file(lib.pbl, (n * 7919) % lib.bytes.size());
            lib.write(lib.bytes);
        }
    });
    for (int round = 0; round < 200; ++round) {
        rt::forgetLibraries();
        lib.expectSoundAnswers();
    }
    done = true;
    changer.join();
}

} // namespace
