// The directory of every entry type and the export of every listed entry,
// against `cat` of the same files and against reading them once through one
// buffer. The files stay in the page cache between iterations: this is the
// warm-cache cost of the reader itself.
//
// Two fixtures: a set of 200 libraries of 4 KB to 4 MB as an application
// keeps them (source and compiled entries side by side, names prefixed by
// their kind, blocks in the order written), and one 10,000-entry library
// with its blocks in order or scattered through the file.
#include "runtime/library/library.h"
#include "tests/runtime/library/pblwriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct Library {
    std::string path;
    std::vector<std::pair<std::string, int>> entries;  // name, export type; in the order listed
};

struct Fixture {
    std::filesystem::path dir;
    std::vector<Library> libraries;
    std::size_t bytes = 0;

    explicit Fixture(const std::string &name) {
        dir = std::filesystem::temp_directory_path() / ("vx-bench-library-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::create_directories(dir);
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    void add(vxtest::PblWriter &w, const std::set<std::pair<int, std::string>> &listed) {
        Library lib;
        lib.path = (dir / ("lib" + std::to_string(libraries.size()) + ".pbl")).string();
        w.write(lib.path);
        // A time well past: a library read just after it was written is read
        // again at the next look, which is not what is measured here.
        std::filesystem::last_write_time(lib.path, std::filesystem::last_write_time(lib.path) - std::chrono::hours(1));
        for (const auto &[type, name] : listed) lib.entries.emplace_back(name, type);
        bytes += std::filesystem::file_size(lib.path);
        libraries.push_back(std::move(lib));
    }
};

// Source text of about `size` bytes in CR LF lines.
std::string sourceText(const std::string &name, std::size_t size) {
    std::string text = "forward\r\nglobal type " + name + " from window\r\nend type\r\nend forward\r\n";
    while (text.size() < size) text += "   ls_text = \"line " + std::to_string(text.size()) + " of " + name + "\"\r\n";
    return text;
}

// An entry kind of an application library: extension and prefix of its
// source, extension of its compiled form, share of the entries, size range.
struct Kind {
    const char *source, *prefix, *compiled;
    int weight;
    std::size_t smallest, largest;
};
constexpr Kind kKinds[] = {
    {"srd", "d_", "dwo", 30, 1500, 12000}, {"srw", "w_", "win", 25, 2000, 40000}, {"srf", "f_", "fun", 12, 500, 6000},
    {"sru", "u_", "udo", 12, 2000, 30000}, {"srs", "s_", "str", 8, 300, 2000},    {"srm", "m_", "men", 5, 2000, 20000},
    {"srq", "q_", "qry", 3, 500, 3000},    {"srp", "p_", "pip", 3, 800, 4000},    {"srj", "j_", "prj", 2, 300, 1000},
};
constexpr const char *kTypes[] = {"sra", "srd", "srf", "srm", "srp", "srj", "srq", "srs", "sru", "srw"};

int exportType(const char *extension) {
    return static_cast<int>(std::find_if(std::begin(kTypes), std::end(kTypes),
                                         [&](const char *t) { return std::string_view(t) == extension; }) -
                            std::begin(kTypes));
}

// 200 libraries, their sizes spread evenly on a log scale from 4 KB to 4 MB.
Fixture &applicationSet() {
    static Fixture f = [] {
        Fixture set("set");
        std::mt19937 random(20240607);
        int weights = 0;
        for (const Kind &k : kKinds) weights += k.weight;
        for (int n = 0; n < 200; ++n) {
            const double target = 4096.0 * std::pow(1000.0, n / 199.0);
            vxtest::PblWriter w;
            std::set<std::pair<int, std::string>> listed;
            double size = 0;
            if (n % 4 == 0) {
                w.addSource("app_" + std::to_string(n) + ".sra", sourceText("app", 3000), "the application");
                listed.emplace(0, "app_" + std::to_string(n));
                size += 6000;
            }
            for (int e = 0; size < target; ++e) {
                int pick = static_cast<int>(random() % static_cast<unsigned>(weights));
                const Kind *k = kKinds;
                while (pick >= k->weight) pick -= (k++)->weight;
                const double spread = std::log(static_cast<double>(k->largest) / static_cast<double>(k->smallest));
                const auto bytes = static_cast<std::size_t>(static_cast<double>(k->smallest) *
                                                            std::exp(spread * (random() % 1000) / 1000.0));
                const std::string name = k->prefix + std::string("entry_") + std::to_string(e);
                w.addSource(name + "." + k->source, sourceText(name, bytes),
                            e % 3 ? "" : "maintained by the sales team, entry " + std::to_string(e));
                w.addCompiled(name + "." + k->compiled, std::string(bytes * (8 + random() % 8) / 10, '\x5a'));
                listed.emplace(exportType(k->source), name);
                size += static_cast<double>(bytes) * 2.2;
            }
            set.add(w, listed);
        }
        return set;
    }();
    return f;
}

Fixture &largeLibrary(bool scattered) {
    auto make = [](bool scatter) {
        Fixture f(scatter ? "scattered" : "in-order");
        vxtest::PblWriter w;
        std::set<std::pair<int, std::string>> listed;
        for (int n = 0; n < 10000; ++n) {
            const int type = n % 10;
            std::string name = "e_" + std::to_string(n);
            w.addSource(name + "." + kTypes[type], sourceText(name, 200 + static_cast<std::size_t>(n * 7919 % 3800)),
                        n % 3 ? "comment of " + name : "", 900'000'000u + static_cast<std::uint32_t>(n));
            listed.emplace(type, name);
        }
        w.scatterBlocks(scatter);
        f.add(w, listed);
        return f;
    };
    static Fixture inOrder = make(false), scatteredOne = make(true);
    return scattered ? scatteredOne : inOrder;
}

constexpr std::size_t kCatBuffer = std::size_t{128} << 10;

void catFile(const std::string &path, char *buffer, int out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, kCatBuffer)) > 0)
        benchmark::DoNotOptimize(::write(out, buffer, static_cast<std::size_t>(n)));
    ::close(fd);
}

Fixture &fixture(const benchmark::State &state) {
    switch (state.range(0)) {
    case 0: return applicationSet();
    case 1: return largeLibrary(false);
    default: return largeLibrary(true);
    }
}

// Reads each file to its end through one 128 KiB buffer, written to
// /dev/null: `cat`'s reading without its set-up for each file.
void BM_ReadEveryFileOnce(benchmark::State &state) {
    auto &f = fixture(state);
    std::vector<char> buffer(kCatBuffer);
    const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (auto _ : state)
        for (const auto &lib : f.libraries) catFile(lib.path, buffer.data(), out);
    ::close(out);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

// What `cat files > /dev/null` does (GNU coreutils, as strace shows it): for
// each file open, fstat, fadvise, a buffer mapped afresh, read and write
// until the end, the buffer unmapped, close.
void BM_CatEveryFile(benchmark::State &state) {
    auto &f = fixture(state);
    const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (auto _ : state) {
        for (const auto &lib : f.libraries) {
            void *buffer = ::mmap(nullptr, kCatBuffer + 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            catFile(lib.path, static_cast<char *>(buffer), out);
            ::munmap(buffer, kCatBuffer + 4096);
        }
    }
    ::close(out);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

void BM_DirectoryAllTypes(benchmark::State &state) {
    auto &f = fixture(state);
    for (auto _ : state) {
        rt::forgetLibraries();
        for (const auto &lib : f.libraries)
            for (int type = 1; type <= 10; ++type) benchmark::DoNotOptimize(rt::LibraryDirectory(lib.path, type));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

void BM_DirectoryAndExportEveryEntry(benchmark::State &state) {
    auto &f = fixture(state);
    for (auto _ : state) {
        rt::forgetLibraries();
        for (const auto &lib : f.libraries) {
            for (int type = 1; type <= 10; ++type) benchmark::DoNotOptimize(rt::LibraryDirectory(lib.path, type));
            for (const auto &[name, type] : lib.entries)
                benchmark::DoNotOptimize(rt::LibraryExport(lib.path, name, type));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

// 0: the application set; 1: the large library in order; 2: scattered.
void fixtures(benchmark::internal::Benchmark *b) { b->ArgName("fixture")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond); }
BENCHMARK(BM_ReadEveryFileOnce)->Apply(fixtures);
BENCHMARK(BM_CatEveryFile)->Apply(fixtures);
BENCHMARK(BM_DirectoryAllTypes)->Apply(fixtures);
BENCHMARK(BM_DirectoryAndExportEveryEntry)->Apply(fixtures);

} // namespace
