// A details report of 10,000 script lines: pagination, and the whole print
// file as PDF, against the same lines printed by enscript and ps2pdf in the
// same run (BM_EnscriptPs2pdf; skipped when the tools are missing). And one
// value of 2,000 lines, broken over some twenty pages: pagination, and its
// pages drawn one after another.
#include "runtime/report/datawindow.h"
#include "runtime/report/loader.h"
#include "runtime/report/paint/layout.h"
#include "runtime/report/paint/painter.h"
#include "runtime/report/paint/print.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QProcess>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Begins and ends with a blank because it is pasted straight between attributes or before the
// closing bracket of an object; without the blanks two attributes would run together.
const std::string kFont = " font.face=\"Arial\" font.height=\"-8\" font.weight=\"400\" background.mode=\"1\" ";

// The outer report. Its detail band holds one nested report, which is found later under the name
// "report"; the dataobject name d_details occurs once in this text, and layouts() relies on that
// when it swaps in another one.
const std::string kFrame =
    "release 5;\n"
    "datawindow(units=0 color=1090519039 processing=5 print.orientation=2 print.paper.size=9 "
    "print.margin.left=110 print.margin.right=110 print.margin.top=97 print.margin.bottom=97 )\n"
    "header(height=137 )\nsummary(height=1 )\nfooter(height=149 )\ndetail(height=157 )\n"
    "table(column=(type=char(10) name=a dbname=\"a\" ) )\n"
    "text(band=header text=\"Details Report\" x=\"51\" y=\"24\" height=\"61\" width=\"1788\" name=report_name" + kFont + ")\n"
    "line(band=header x1=\"51\" y1=\"100\" x2=\"3374\" y2=\"100\" pen.width=\"10\" )\n"
    "report(band=detail dataobject=\"d_details\" x=\"46\" y=\"20\" height=\"121\" width=\"366\" name=report )\n"
    "compute(band=footer alignment=\"1\" expression=\"'Page ' + page() + ' of ' + pageCount()\" x=\"2775\" y=\"72\" "
    "height=\"57\" width=\"577\"" + kFont + ")\n";

// The nested report. The four columns stand in the order of the TAB-separated fields that Report
// imports. Rows are grouped by control, type and name, so each script gets its own heading, and
// the line number restarts with it: row 53 in a group that starts at row 51 shows 53 - 51 + 1,
// "3:".
const std::string kDetails =
    "release 5;\n"
    "datawindow(units=0 processing=0 )\n"
    "header(height=1 )\nsummary(height=1 )\nfooter(height=1 )\ndetail(height=57 )\n"
    "table(column=(type=char(60) name=control dbname=\"control\" ) column=(type=char(2) name=type dbname=\"type\" )\n"
    " column=(type=char(500) name=name dbname=\"name\" ) column=(type=char(300) name=content dbname=\"content\" ) )\n"
    "group(level=1 header.height=133 trailer.height=53 by=(\"control\" , \"type\" , \"name\" ) )\n"
    "compute(band=header.1 expression=\"control + '.' + name\" x=\"384\" y=\"16\" height=\"53\" width=\"2876\"" + kFont + ")\n"
    "compute(band=detail alignment=\"1\" expression=\"string( getrow() - first( getrow() for group 1 ) + 1 ) + ':'\" "
    "x=\"10\" y=\"0\" height=\"57\" width=\"160\" height.autosize=yes name=lineno" + kFont + ")\n"
    "compute(band=detail expression=\" content \" x=\"183\" y=\"0\" height=\"57\" width=\"3077\" height.autosize=yes "
    "name=scripttext" + kFont + ")\n";

// One value under a label, boxed, growing with its text, as a select is shown.
const std::string kValue =
    "release 5;\n"
    "datawindow(units=0 color=16777215 processing=0 )\n"
    "header(height=1 )\nsummary(height=1 )\nfooter(height=1 )\ndetail(height=165 )\n"
    "table(column=(type=char(200000) name=value dbname=\"value\" ) )\n"
    "text(band=detail text=\"SQL SELECT\" x=\"23\" y=\"8\" height=\"57\" width=\"466\"" + kFont + ")\n"
    "column(band=detail id=1 border=\"2\" x=\"23\" y=\"81\" height=\"61\" width=\"3260\" height.autosize=yes "
    "name=value" + kFont + ")\n";

constexpr int kLines = 10000;
constexpr int kValueLines = 2000;

std::string line(int i) {
    return "    ls_text = ls_text + string(li_count) + \" of \" + string(ll_total) // line " + std::to_string(i);
}

// One application object serves the whole process, made on the first call. argc and argv are
// static because QGuiApplication keeps referring to them for as long as it lives.
QGuiApplication &gui() {
    static int argc = 1;
    static char name[] = "bench_report_paint";
    static char *argv[] = {name, nullptr};
    // Set before the application is constructed, since the platform plugin is chosen there;
    // offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

// Installs the loader that turns a report name into its source text. It has to be in place before
// DataObject() is given one of these names. A second call installs an equal loader, so both
// fixtures can call it.
void layouts() {
    rt::setLayoutLoader([](std::string_view n) -> std::optional<std::string> {
        if (n == "d_frame") return kFrame;
        if (n == "d_details") return kDetails;
        if (n == "d_value") return kValue;
        if (n == "d_value_frame") {
            // Works on a copy and replaces the 9 characters of d_details, so the two frames differ
            // in nothing but the nested report they name.
            std::string frame = kFrame;
            return frame.replace(frame.find("d_details"), 9, "d_value");
        }
        return std::nullopt;
    });
}

// The 10,000 row fixture: the frame is loaded first, because the child that takes the rows comes
// from it.
struct Report {
    rt::DataWindow dw;
    Report() {
        gui();
        layouts();
        dw.DataObject("d_frame");
        std::string rows;
        // Gives 200 scripts of 50 lines each. For i = 120 the name is script2 (120 / 50) and the
        // line number 21 (120 % 50 + 1). A new script name starts a new group in the nested
        // report.
        for (int i = 0; i < kLines; ++i)
            rows += "w_main\tE\tscript" + std::to_string(i / 50) + "\t" + line(i % 50 + 1) + "\n";
        dw.GetChild("report")->ImportString(rows);
    }
};

// Built on first use and then shared by the benchmarks that need it. They call it ahead of their
// timing loops, so filling the rows is not measured.
Report &report() {
    static Report r;
    return r;
}

// The single value fixture: one row whose text is far taller than a page, so that it has to be
// broken.
struct LongValue {
    rt::DataWindow dw;
    LongValue() {
        gui();
        layouts();
        dw.DataObject("d_value_frame");
        std::string value;
        for (int i = 1; i <= kValueLines; ++i) {
            // CR LF goes between the lines and not after the last, so the value has exactly 2,000
            // lines. With at most 38 characters a line including the break, it stays below 76,000
            // and fits the char(200000) column.
            if (i > 1) value += "\r\n";
            value += "UNION ALL SELECT col_" + std::to_string(i) + " FROM t" + std::to_string(i);
        }
        rt::DataWindow *child = dw.GetChild("report");
        // Row 0 appends, which gives the empty child the row 1 that SetItem() fills next.
        child->InsertRow(0);
        child->SetItem(1, 1, rt::Value(value));
    }
};

LongValue &longValue() {
    static LongValue v;
    return v;
}

std::string scratch(const char *name) { return (std::filesystem::temp_directory_path() / name).string(); }

// Shared by both pagination benchmarks, so their figures differ by the data alone.
void paginate(benchmark::State &state, rt::DataWindow &dw) {
    for (auto _ : state) {
        // A fresh layout for every iteration, so each one pays for the full build and nothing is
        // carried over in the plan.
        rt::paint::ReportLayout plan;
        plan.build(dw);
        benchmark::DoNotOptimize(plan.pages().size());
        state.counters["pages"] = static_cast<double>(plan.pages().size());
    }
}

void BM_Paginate(benchmark::State &state) { paginate(state, report().dw); }
BENCHMARK(BM_Paginate)->Unit(benchmark::kMillisecond);

void BM_PrintFilePdf(benchmark::State &state) {
    Report &r = report();
    const std::string out = scratch("vx_bench_details.pdf");
    // The print settings are read inside the loop and count towards the time. Each iteration
    // writes to the same path, and the file is removed once after the last.
    for (auto _ : state) benchmark::DoNotOptimize(rt::paint::writePdf(r.dw, out, rt::paint::printSettings(r.dw)));
    std::filesystem::remove(out);
}
BENCHMARK(BM_PrintFilePdf)->Unit(benchmark::kMillisecond);

void BM_LongValuePaginate(benchmark::State &state) { paginate(state, longValue().dw); }
BENCHMARK(BM_LongValuePaginate)->Unit(benchmark::kMillisecond);

// Every page of the laid-out value drawn (recorded, so that the drawing
// itself costs little next to laying the text out).
void BM_LongValueDrawPages(benchmark::State &state) {
    LongValue &v = longValue();
    // The painter and its page count are obtained before the loop, so what is timed is painting
    // the pages one by one with a painter that is reused.
    rt::paint::ReportPainter painter(v.dw);
    const int pages = painter.pageCount();
    for (auto _ : state)
        for (int page = 1; page <= pages; ++page) {
            QPicture picture;
            QPainter p(&picture);
            painter.paintPage(page, p);
            // The recording has to be ended before its size is read, as the picture is completed
            // at that point.
            p.end();
            benchmark::DoNotOptimize(picture.size());
        }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LongValueDrawPages)->Unit(benchmark::kMillisecond);

// The same 10,000 lines, numbered per script, printed the classic way.
void BM_EnscriptPs2pdf(benchmark::State &state) {
    const std::string text = scratch("vx_bench_details.txt"), ps = scratch("vx_bench_details.ps"),
                      pdf = scratch("vx_bench_details_enscript.pdf");
    {
        // The enclosing block closes the stream, and so flushes the text, before enscript opens
        // the file.
        std::ofstream f(text);
        for (int i = 0; i < kLines; ++i) {
            // Stands in for the group heading: at i = 50 the heading w_main.script1 is written,
            // followed by line "1: ".
            if (i % 50 == 0) f << "w_main.script" << i / 50 << "\n";
            f << (i % 50 + 1) << ": " << line(i % 50 + 1) << "\n";
        }
    }
    for (auto _ : state) {
        // Waits for the tool to finish. A tool that cannot be started gives a negative result, so
        // the test for non-zero below covers a missing tool as well as a failed one.
        int a = QProcess::execute("enscript", {"-q", "-B", "-p", QString::fromStdString(ps), QString::fromStdString(text)});
        int b = QProcess::execute("ps2pdf", {QString::fromStdString(ps), QString::fromStdString(pdf)});
        if (a != 0 || b != 0) {
            state.SkipWithError("enscript or ps2pdf failed or is missing");
            // SkipWithError() does not leave a range-for loop by itself.
            break;
        }
    }
    // Also reached after a failure, when some files may not exist; removing a missing file is no
    // error.
    for (const auto &f : {text, ps, pdf}) std::filesystem::remove(f);
}
BENCHMARK(BM_EnscriptPs2pdf)->Unit(benchmark::kMillisecond);

} // namespace
