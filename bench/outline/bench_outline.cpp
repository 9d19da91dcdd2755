// The outline of one window whose source is 10 KB, 100 KB, 1 MB and 10 MB
// (many controls and scripts): the time per KB should stay flat.
#include "layouts/layouts.h"
#include "outline/entry_outline.h"
#include "runtime/report/datawindow.h"
#include "tests/outline/fixtures.h"

#include <benchmark/benchmark.h>

namespace {

// Takes the rows as a report engine would and keeps only their count.
class CountingChild final : public vx::OutlineChild {
public:
    // The text is only scanned, not split or stored: the count is its line feeds plus one, so
    // "a\nb" adds 2.
    long ImportString(std::string_view rows) override {
        long n = 1;
        for (char c : rows) n += c == '\n';
        count += n;
        return n;
    }
    // The requested position is ignored; the new count is returned as the number of the row, as if
    // it went to the end.
    long InsertRow(long) override { return ++count; }
    int SetItem(long, std::string_view, const rt::Value &) override { return 1; }
    int SetItem(long, int, const rt::Value &) override { return 1; }
    long RowCount() const override { return count; }
    // No values are kept, so there is never an item to hand back.
    std::optional<std::string> GetItemString(long, std::string_view) const override { return std::nullopt; }
    int Sort() override { return 1; }
    int Reset() override { count = 0; return 1; }
    std::string Modify(std::string_view) override { return {}; }
    int SetFilter(std::string_view) override { return 1; }
    int Filter() override { return 1; }
    int GroupCalc() override { return 1; }
    long count = 0;
};

// Owns its five children by value; GetChild hands out pointers into that array, which hold for as
// long as the report lives.
class CountingReport final : public vx::OutlineReport {
public:
    int SetDataObject(std::string_view) override {
        // Assigning in place sets each count back to 0 without moving the child, so a pointer
        // obtained earlier still points to it.
        for (auto &c : children) c = CountingChild();
        return 1;
    }
    vx::OutlineChild *GetChild(std::string_view name) override {
        // The position of a name here is its index in children. The benchmark below reads
        // "details" directly as children[4], so a change of order has to be made there too.
        static constexpr std::string_view names[] = {"control", "structure", "variable", "script", "details"};
        for (size_t i = 0; i < 5; ++i)
            if (names[i] == name) return &children[i];
        return nullptr;
    }
    int SetRedraw(bool) override { return 1; }
    std::string Modify(std::string_view) override { return {}; }
    CountingChild children[5];
};

// Answers every request with the same source, so the library path and entry name given to
// of_outline need not exist. Each call returns a copy of the whole text.
class SourceHost final : public vx::OutlineHost {
public:
    std::string LibraryExport(std::string_view, std::string_view, int) override { return source; }
    std::string source;
};

// The argument is in KB: 10 asks for 10,240 bytes. Throughput and complexity use the length of the
// generated text instead, in case it differs from the size asked for.
void WindowOutline(benchmark::State &state) {
    SourceHost host;
    host.source = vxtest::windowOfSize(static_cast<size_t>(state.range(0)) * 1024);
    vx::u_entry_outline engine(host);
    CountingReport report;
    for (auto _ : state) {
        engine.of_outline("details report", report, "c:\\apps\\big.pbl", "w_big", 10, std::nullopt, std::nullopt);
        benchmark::DoNotOptimize(report.children[4].count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(host.source.size()));
    state.SetComplexityN(static_cast<int64_t>(host.source.size()));
    state.counters["rows"] = static_cast<double>(report.children[4].count);
}

// The same through the report engine, rows, sort and groups included.
void WindowOutlineIntoTheEngine(benchmark::State &state) {
    vx::init_layouts();
    SourceHost host;
    host.source = vxtest::windowOfSize(static_cast<size_t>(state.range(0)) * 1024);
    vx::u_entry_outline engine(host);
    for (auto _ : state) {
        // A new data window for each iteration starts without rows; building and destroying it is
        // part of the measured time.
        rt::DataWindow dw;
        engine.of_outline("details report", dw, "c:\\apps\\big.pbl", "w_big", 10, std::nullopt, std::nullopt);
        benchmark::DoNotOptimize(dw.GetChild("details")->RowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(host.source.size()));
    state.SetComplexityN(static_cast<int64_t>(host.source.size()));
}

} // namespace

BENCHMARK(WindowOutlineIntoTheEngine)->Arg(10)->Arg(100)->Arg(1024)->Arg(10 * 1024)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(WindowOutline)->Arg(10)->Arg(100)->Arg(1024)->Arg(10 * 1024)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
