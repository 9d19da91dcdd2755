// The report engine over many rows and many objects: each should grow
// linearly (sort: n log n), and no call copies the rows.
#include "runtime/report/datawindow.h"

#include <benchmark/benchmark.h>

namespace {

const std::string kLayout =
    "release 5;\ndatawindow(processing=1)\n"
    "table(column=(type=char(60) name=entries dbname=\"entries\") column=(type=datetime name=updated dbname=\"updated\")\n"
    " column=(type=char(200) name=description dbname=\"description\") column=(type=number name=type dbname=\"type\")\n"
    " column=(type=char(20) name=library dbname=\"library\") column=(type=char(150) name=fullname dbname=\"fullname\")\n"
    " sort=\"type A, library A, entries A\" )\n";

std::string rows(long n) {
    std::string text;
    text.reserve(static_cast<size_t>(n) * 80);
    for (long i = 0; i < n; ++i) {
        long k = (i * 7919) % n;
        text += "w_entry_" + std::to_string(k) + "\t1998-01-15 12:30:45\tcomment\t" + std::to_string(k % 10 + 1) +
                "\tlib" + std::to_string(k % 7) + ".pbl\tc:\\apps\\lib.pbl\n";
    }
    return text;
}

std::unique_ptr<rt::DataStore> filled(long n) {
    auto ds = std::make_unique<rt::DataStore>();
    ds->Create(kLayout);
    ds->ImportString(rows(n));
    return ds;
}

void BM_Import(benchmark::State &state) {
    std::string text = rows(state.range(0));
    for (auto _ : state) {
        rt::DataStore ds;
        ds.Create(kLayout);
        benchmark::DoNotOptimize(ds.ImportString(text));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Import)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State &state) {
    auto ds = filled(state.range(0));
    bool flip = false;
    for (auto _ : state) {
        ds->SetSort(flip ? "type A, library A, entries A" : "entries D");
        flip = !flip;
        benchmark::DoNotOptimize(ds->Sort());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Sort)->Arg(10000)->Arg(100000)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State &state) {
    auto ds = filled(state.range(0));
    bool flip = false;
    for (auto _ : state) {
        ds->SetFilter(flip ? "type > 5" : "library <> 'lib3.pbl'");
        flip = !flip;
        benchmark::DoNotOptimize(ds->Filter());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Filter)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_Find(benchmark::State &state) {
    auto ds = filled(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ds->Find("entries = 'no such entry'", 0, ds->RowCount() + 1));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Find)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Describe over a layout of n objects: the object list and one template
// request per object, as the DataWindow outline asks them.
void BM_DescribeObjects(benchmark::State &state) {
    std::string syntax = "release 5;\ndatawindow(processing=0)\ntable(";
    const long n = state.range(0);
    for (long i = 0; i < n; ++i) syntax += "column=(type=char(10) name=c" + std::to_string(i) + " dbname=\"t.c\")\n";
    syntax += ")\n";
    for (long i = 0; i < n; ++i)
        syntax += "column(band=detail id=" + std::to_string(i + 1) + " x=\"1\" y=\"1\" width=\"10\" height=\"10\" "
                  "format=\"[general]\" name=c" + std::to_string(i) + " edit.limit=0)\n";
    rt::DataStore ds;
    ds.Create(syntax);
    for (auto _ : state) {
        std::string list = ds.Describe("datawindow.objects");
        size_t start = 0;
        while (start < list.size()) {
            size_t tab = list.find('\t', start);
            std::string name = list.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            benchmark::DoNotOptimize(ds.Describe(name + ".coltype " + name + ".dbname " + name + ".key " + name +
                                                 ".update " + name + ".validation"));
            start = tab == std::string::npos ? list.size() : tab + 1;
        }
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_DescribeObjects)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace
