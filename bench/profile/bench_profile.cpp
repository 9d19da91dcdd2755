// Key reads from a 1 MB settings file: the file is parsed once per change, so a
// read after the first costs a lookup, not a parse.
#include "runtime/profile/profile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Adds whole sections until the size is reached, so the text may run a little over. A section
// takes about 1.2 KB, which gives nearly 900 of them for 1 MB.
std::string makeIni(size_t bytes) {
    std::string text;
    for (int s = 0; text.size() < bytes; ++s) {
        text += "[Section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 40; ++k)
            text += "Key" + std::to_string(k) + "=value of key " + std::to_string(k) + " in " + std::to_string(s) + "\r\n";
        text += "\r\n";
    }
    return text;
}

struct File {
    std::string path;
    File() {
        path = (std::filesystem::temp_directory_path() / "bench_profile.ini").string();
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before the first read.
        std::ofstream(path, std::ios::binary) << makeIni(1 << 20);
    }
    ~File() { std::filesystem::remove(path); }
};

void BM_ReadKeyFromMegabyteFile(benchmark::State &state) {
    static File file;
    rt::ProfileString(file.path, "section1", "key1", ""); // first read parses
    int i = 0;
    for (auto _ : state) {
        // Section numbers stay below 500, so each one exists in the file. The pairs of section and
        // key repeat after 1,000 reads.
        auto v = rt::ProfileString(file.path, "SECTION" + std::to_string(i % 500), "key" + std::to_string(i % 40), "");
        benchmark::DoNotOptimize(v);
        ++i;
    }
}
BENCHMARK(BM_ReadKeyFromMegabyteFile);

void BM_ParseMegabyteFile(benchmark::State &state) {
    static File file;
    for (auto _ : state) {
        // The new time marks the file as changed; without it, later iterations would measure only
        // the lookup.
        std::filesystem::last_write_time(file.path, std::filesystem::file_time_type::clock::now());
        auto v = rt::ProfileString(file.path, "section1", "key1", "");
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ParseMegabyteFile)->Unit(benchmark::kMillisecond);

} // namespace
