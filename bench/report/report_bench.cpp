// The report engine over many rows and many objects: each should grow
// linearly (sort: n log n), and no call copies the rows; and a layout of
// real size read from its syntax, in bytes per second.
#include "runtime/report/datawindow.h"
#include "runtime/report/pbselect.h"
#include "runtime/report/syntax.h"

#include <benchmark/benchmark.h>

namespace {

// The order of the columns is the order of the tab-separated fields that rows() writes; change
// both together. The sort given here is one of the two orders that BM_Sort switches between.
const std::string kLayout =
    "release 5;\ndatawindow(processing=1)\n"
    "table(column=(type=char(60) name=entries dbname=\"entries\") column=(type=datetime name=updated dbname=\"updated\")\n"
    " column=(type=char(200) name=description dbname=\"description\") column=(type=number name=type dbname=\"type\")\n"
    " column=(type=char(20) name=library dbname=\"library\") column=(type=char(150) name=fullname dbname=\"fullname\")\n"
    " sort=\"type A, library A, entries A\" )\n";

std::string rows(long n) {
    std::string text;
    // A row takes about 70 bytes at these sizes, so the text is built without growing again.
    text.reserve(static_cast<size_t>(n) * 80);
    for (long i = 0; i < n; ++i) {
        // 7919 is prime and does not divide the sizes used, so k takes each value from 0 to n - 1
        // once, in scattered order: for n = 10,000 it runs 0, 7919, 5838. Names are therefore
        // unique and do not arrive sorted.
        long k = (i * 7919) % n;
        text += "w_entry_" + std::to_string(k) + "\t1998-01-15 12:30:45\tcomment\t" + std::to_string(k % 10 + 1) +
                "\tlib" + std::to_string(k % 7) + ".pbl\tc:\\apps\\lib.pbl\n";
    }
    return text;
}

// Prepares a store outside the timed loop for the benchmarks that only sort, filter or search.
std::unique_ptr<rt::DataStore> filled(long n) {
    auto ds = std::make_unique<rt::DataStore>();
    ds->Create(kLayout);
    ds->ImportString(rows(n));
    return ds;
}

// The text is built once, while the store is new in each iteration: rows would otherwise pile up
// from one import to the next. Reading the small layout is therefore part of the time.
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
        // The two orders alternate, starting with the names descending, so that a sort does not
        // get rows already in the order it is asked for.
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
        // The filters alternate so that each pass changes the selection: the library test drops
        // about one row in seven, the type test keeps types 6 to 10, half of the rows.
        ds->SetFilter(flip ? "type > 5" : "library <> 'lib3.pbl'");
        flip = !flip;
        benchmark::DoNotOptimize(ds->Filter());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Filter)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_Find(benchmark::State &state) {
    auto ds = filled(state.range(0));
    // Every name starts with "w_entry_", so nothing matches and the search cannot end early at a
    // hit.
    for (auto _ : state) benchmark::DoNotOptimize(ds->Find("entries = 'no such entry'", 0, ds->RowCount() + 1));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Find)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A grid as PowerBuilder writes it, about 1.3 KB of syntax per column: the
// column's definition, its heading text, its column object and a computed
// field; a line under the headings and every tenth computed field unnamed.
std::string gridLayout(long columns) {
    std::string s =
        "$PBExportHeader$d_wide.srd\r\nrelease 9;\r\n"
        "datawindow(units=0 timer_interval=0 color=1073741824 processing=1 HTMLDW=no print.printername=\"\" "
        "print.documentname=\"\" print.orientation = 0 print.margin.left = 110 print.margin.right = 110 "
        "print.margin.top = 96 print.margin.bottom = 96 print.paper.source = 0 print.paper.size = 0 "
        "print.canusedefaultprinter=yes print.prompt=no print.buttons=no print.preview.buttons=no "
        "grid.lines=0 )\r\n"
        "header(height=76 color=\"536870912\" )\r\nsummary(height=0 color=\"536870912\" )\r\n"
        "footer(height=0 color=\"536870912\" )\r\ndetail(height=88 color=\"536870912\" )\r\ntable(";
    // The table definitions come first and in number order, because the column objects further
    // down refer to them by position through their id.
    for (long i = 0; i < columns; ++i)
        s += "column=(type=decimal(2) updatewhereclause=yes name=c" + std::to_string(i) + " dbname=\"orders.c" +
             std::to_string(i) + "\" values=\"Open\t1/Closed\t2/\" )\r\n ";
    // Quotes inside the quoted retrieve value are written as ~" so that they do not end it.
    s += "retrieve=\"PBSELECT( VERSION(400) TABLE(NAME=~\"orders~\" ) COLUMN(NAME=~\"orders.c0~\")) \" "
         "update=\"orders\" updatewhere=1 updatekeyinplace=no )\r\n";
    // Objects stand 300 units apart and are 290 wide, which leaves a gap of 10: column 0 is at x =
    // 5, column 2 at x = 605.
    for (long i = 0; i < columns; ++i) {
        const std::string n = std::to_string(i), x = std::to_string(5 + i * 300);
        s += "text(band=header alignment=\"2\" text=\"Column " + n + "\" border=\"0\" color=\"33554432\" x=\"" + x +
             "\" y=\"4\" height=\"64\" width=\"290\" html.valueishtml=\"0\"  name=c" + n +
             "_t visible=\"1\"  font.face=\"Tahoma\" font.height=\"-10\" font.weight=\"400\"  font.family=\"2\" "
             "font.pitch=\"2\" font.charset=\"0\" background.mode=\"1\" background.color=\"536870912\" )\r\n";
        // Ids count from 1, so c0 has id 1 and c9 has id 10. The color holds a fixed value and,
        // after ~t, an expression evaluated for the row, so the reader also meets properties of
        // two parts.
        s += "column(band=detail id=" + std::to_string(i + 1) + " alignment=\"1\" tabsequence=" +
             std::to_string(10 * (i + 1)) + " border=\"0\" color=\"33554432~tif(c" + n + " < 0, 255, 0)\" x=\"" + x +
             "\" y=\"4\" height=\"76\" width=\"290\" format=\"#,##0.00\" html.valueishtml=\"0\"  name=c" + n +
             " visible=\"1\" edit.limit=0 edit.case=any edit.focusrectangle=no edit.autoselect=no  font.face=\"Tahoma\" "
             "font.height=\"-10\" font.weight=\"400\"  font.family=\"2\" font.pitch=\"2\" font.charset=\"0\" "
             "background.mode=\"1\" background.color=\"536870912\" )\r\n";
        // Columns 9, 19, 29 and so on leave out the name: one computed field for 10 columns, ten
        // for 100. These cover objects that the syntax itself does not name.
        s += "compute(band=summary alignment=\"1\" expression=\"sum(c" + n + " for all)\"border=\"0\" color=\"0\" x=\"" +
             x + "\" y=\"4\" height=\"64\" width=\"290\" format=\"#,##0.00\" html.valueishtml=\"0\"" +
             (i % 10 == 9 ? std::string() : "  name=s" + n) +
             " visible=\"1\"  font.face=\"Tahoma\" font.height=\"-10\" font.weight=\"700\" )\r\n";
    }
    // The line spans all columns, for example 3,000 units for 10 of them. At y = 72 it lies below
    // the headings, which end at 68, and inside the header band of 76.
    s += "line(band=header x1=\"0\" y1=\"72\" x2=\"" + std::to_string(columns * 300) +
         "\" y2=\"72\" pen.style=\"0\" pen.width=\"5\" pen.color=\"0\" background.mode=\"2\" "
         "background.color=\"16777215\" )\r\n"
         "htmltable(border=\"1\" )\r\nhtmlgen(clientevents=\"1\" clientvalidation=\"1\" )\r\n"
         "export.xml(headgroups=\"1\" includewhitespace=\"0\" metadatatype=0 savemetadata=0 )\r\n"
         "export.pdf(method=0 distill.custompostscript=\"0\" xslfop.print=\"0\" )\r\n";
    return s;
}

// The syntax alone into its tree.
void BM_ParseSyntax(benchmark::State &state) {
    // The same text as in BM_CreateFromSyntax, so the difference between the two times shows
    // roughly what building the object model adds to parsing.
    const std::string syntax = gridLayout(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(rt::syntax::parse(syntax));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(syntax.size()));
}
BENCHMARK(BM_ParseSyntax)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Create: the syntax parsed into the object model, objects named and indexed.
void BM_CreateFromSyntax(benchmark::State &state) {
    const std::string syntax = gridLayout(state.range(0));
    for (auto _ : state) {
        // The store is new each time, so its construction and destruction are counted along with
        // Create.
        rt::DataStore ds;
        benchmark::DoNotOptimize(ds.Create(syntax));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(syntax.size()));
    state.counters["syntax_kb"] = static_cast<double>(syntax.size()) / 1024;
}
BENCHMARK(BM_CreateFromSyntax)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Describe over a layout of n objects: the object list and one template
// request per object, as the DataWindow outline asks them.
void BM_DescribeObjects(benchmark::State &state) {
    std::string syntax = "release 5;\ndatawindow(processing=0)\ntable(";
    const long n = state.range(0);
    // All columns share one dbname; only the names c0, c1 and so on tell them apart, and the
    // requests below go by name.
    for (long i = 0; i < n; ++i) syntax += "column=(type=char(10) name=c" + std::to_string(i) + " dbname=\"t.c\")\n";
    syntax += ")\n";
    for (long i = 0; i < n; ++i)
        syntax += "column(band=detail id=" + std::to_string(i + 1) + " x=\"1\" y=\"1\" width=\"10\" height=\"10\" "
                  "format=\"[general]\" name=c" + std::to_string(i) + " edit.limit=0)\n";
    // The layout is created once, outside the loop, so only the Describe calls and the splitting
    // of the list are timed.
    rt::DataStore ds;
    ds.Create(syntax);
    for (auto _ : state) {
        std::string list = ds.Describe("datawindow.objects");
        size_t start = 0;
        // Walks the tab-separated list. For "c0\tc1" the first tab is at 2, which gives "c0" and
        // start 3; then no tab is found, the rest "c1" is taken and start becomes the size, which
        // ends the loop. An empty list makes no requests.
        while (start < list.size()) {
            size_t tab = list.find('\t', start);
            std::string name = list.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            // Five properties go into one request, so a list of 100 names costs 101 Describe calls
            // with the one for the list itself.
            benchmark::DoNotOptimize(ds.Describe(name + ".coltype " + name + ".dbname " + name + ".key " + name +
                                                 ".update " + name + ".validation"));
            start = tab == std::string::npos ? list.size() : tab + 1;
        }
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_DescribeObjects)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A PBSELECT of n selects joined by UNION ALL, each with tables, a join, a
// where, a group and a nested select, and the order of the whole after them:
// read and written once, in time linear in its size.
void BM_PbselectUnion(benchmark::State &state) {
    const long n = state.range(0);
    std::string pb;
    for (long i = 0; i < n; ++i) {
        // A table name of its own for each select keeps the selects from being identical text.
        const std::string t = "t" + std::to_string(i);
        // The first select stands bare; each later one is put in parentheses after its UNION ALL,
        // closed at the end of the loop body.
        if (i) pb += " UNION ALL (";
        pb += "PBSELECT( VERSION(400) TABLE(NAME=\"" + t + "\" ) TABLE(NAME=\"dba.d\" ) COLUMN(NAME=\"" + t +
              ".id\") COMPUTE(NAME=\"sum(" + t + ".amount)\") JOIN (LEFT=\"" + t + ".d_id\" OP =\"=\"RIGHT=\"dba.d.id\" ) "
              "WHERE( EXP1 =\"" + t + ".id\" OP =\">\" EXP2 =\":al_min\" LOGIC =\"and\" ) WHERE( EXP1 =\"dba.d.id\" "
              "OP =\"in\" NEST = PBSELECT( VERSION(400) TABLE(NAME=\"x\" ) COLUMN(NAME=\"x.id\")) ) GROUP(NAME=\"" + t +
              ".id\"))";
        if (i) pb += ")";
    }
    // Order and argument are written once, after the last select: the order is for the whole
    // union, and al_min is the argument that the where clause of every select names.
    pb += " ORDER(NAME=\"1\" ASC=no ) ARG(NAME = \"al_min\" TYPE = number)";
    for (auto _ : state) benchmark::DoNotOptimize(rt::pbselectToSql(pb));
    // N is the number of selects; the text grows in step with it, apart from the longer table
    // numbers.
    state.SetComplexityN(n);
}
BENCHMARK(BM_PbselectUnion)->Arg(25)->Arg(250)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

} // namespace
