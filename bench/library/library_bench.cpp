// The directory of a 10,000-entry library for all ten entry types and the
// export of every entry, against reading the file's bytes once.
#include "runtime/library/library.h"
#include "tests/runtime/library/pblwriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char *const kExtensions[] = {"sra", "srd", "srf", "srm", "srp", "srj", "srq", "srs", "sru", "srw"};

// The library with its blocks in the order written, or scattered through the
// file as in a library edited for years.
struct Fixture {
    std::string path;
    std::vector<std::pair<std::string, int>> entries;  // name, export type
    std::size_t bytes = 0;

    explicit Fixture(bool scattered) {
        path = (std::filesystem::temp_directory_path() /
                ("vx-bench-" + std::to_string(getpid()) + (scattered ? "-s" : "") + ".pbl"))
                   .string();
        vxtest::PblWriter w;
        for (int n = 0; n < 10000; ++n) {
            const int type = n % 10 + 1;
            std::string name = "e_" + std::to_string(n);
            std::string source = "forward\r\nglobal type " + name + " from window\r\n";
            const std::size_t size = 200 + static_cast<std::size_t>(n * 7919 % 3800);
            while (source.size() < size) source += "   ls_text = \"line " + std::to_string(source.size()) + "\"\r\n";
            w.addSource(name + "." + kExtensions[type - 1], source, n % 3 ? "comment of " + name : "",
                        900'000'000u + static_cast<std::uint32_t>(n));
            entries.emplace_back(name, type - 1);
        }
        w.scatterBlocks(scattered);
        w.write(path);
        bytes = std::filesystem::file_size(path);
    }
    ~Fixture() { std::filesystem::remove(path); }
};

Fixture &fixture(const benchmark::State &state) {
    static Fixture inOrder(false), scattered(true);
    return state.range(0) ? scattered : inOrder;
}

std::string readOnce(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::filesystem::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void BM_ReadFileOnce(benchmark::State &state) {
    auto &f = fixture(state);
    for (auto _ : state) benchmark::DoNotOptimize(readOnce(f.path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond)->ArgName("scattered")->Arg(0)->Arg(1);

void BM_DirectoryAllTypes(benchmark::State &state) {
    auto &f = fixture(state);
    for (auto _ : state) {
        rt::forgetLibraries();
        for (int type = 1; type <= 10; ++type) benchmark::DoNotOptimize(rt::LibraryDirectory(f.path, type));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_DirectoryAllTypes)->Unit(benchmark::kMillisecond)->ArgName("scattered")->Arg(0)->Arg(1);

void BM_DirectoryAndExportEveryEntry(benchmark::State &state) {
    auto &f = fixture(state);
    for (auto _ : state) {
        rt::forgetLibraries();
        for (int type = 1; type <= 10; ++type) benchmark::DoNotOptimize(rt::LibraryDirectory(f.path, type));
        for (const auto &[name, exportType] : f.entries)
            benchmark::DoNotOptimize(rt::LibraryExport(f.path, name, exportType));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_DirectoryAndExportEveryEntry)->Unit(benchmark::kMillisecond)->ArgName("scattered")->Arg(0)->Arg(1);

} // namespace
