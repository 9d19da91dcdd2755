// The entry list of an application: every entry type of three libraries
// listed, rewritten into rows, imported into d_multi_library and sorted,
// as one retrieval of the application sheet does it.
#include "browser/entry_list.h"
#include "layouts/layouts.h"
#include "runtime/library/library.h"
#include "runtime/report/datawindow.h"
#include "tests/runtime/library/pblwriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char *const kExtensions[] = {"sra", "srd", "srf", "srm", "srp", "srj", "srq", "srs", "sru", "srw"};

// Three libraries of `perType` entries of each type.
std::vector<std::string> libraries(int perType) {
    std::vector<std::string> paths;
    auto dir = std::filesystem::temp_directory_path() / ("vxbench_browser_" + std::to_string(perType));
    std::filesystem::create_directories(dir);
    for (int lib = 0; lib < 3; ++lib) {
        vxtest::PblWriter w;
        for (int t = 0; t < 10; ++t)
            for (int i = 0; i < perType; ++i)
                w.addSource("e_" + std::to_string((i * 7919) % perType) + "_" + std::to_string(i) + "." + kExtensions[t],
                            "forward\r\nend forward\r\n", "entry " + std::to_string(i));
        auto path = dir / ("lib" + std::to_string(lib) + ".pbl");
        w.write(path);
        // A time well past: a library read just after it was written is read
        // again at the next look, which is not what is measured here.
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
        paths.push_back(path.string());
    }
    return paths;
}

void BM_ApplicationRetrieval(benchmark::State &state) {
    vx::init_layouts();
    const int perType = static_cast<int>(state.range(0));
    const std::vector<std::string> paths = libraries(perType);
    long rows = 0;
    for (auto _ : state) {
        rt::DataWindow dw;
        dw.DataObject("d_multi_library");
        dw.SetRedraw(false);
        for (int type = 1; type <= 10; ++type)
            for (const std::string &path : paths)
                dw.ImportString(vx::entry_rows(rt::LibraryDirectory(path, type), type, vx::file_name_of(path), path));
        dw.Sort();
        dw.SetRedraw(true);
        rows = dw.RowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ApplicationRetrieval)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_EntryRows(benchmark::State &state) {
    std::string directory;
    for (int i = 0; i < state.range(0); ++i)
        directory += "w_entry_" + std::to_string(i) + "\t2001-09-09 01:46:40\tcomment " + std::to_string(i) + "\t\n";
    for (auto _ : state) benchmark::DoNotOptimize(vx::entry_rows(directory, 10, "sales.pbl", "c:\\apps\\sales.pbl"));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(directory.size()));
}
BENCHMARK(BM_EntryRows)->Arg(100)->Arg(10000);

} // namespace
