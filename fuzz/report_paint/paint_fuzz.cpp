// Arbitrary DataWindow syntax (and rows after a NUL byte) laid out, broken
// into pages and drawn: whatever the geometry, fonts, colours, groups or
// nested reports say, the drawing must neither crash nor hang.
#include "runtime/report/datawindow.h"
#include "runtime/report/loader.h"
#include "runtime/report/paint/layout.h"
#include "runtime/report/paint/painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
std::string g_nested;
int g_loads = 0;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // The first nested report of an input gets the input itself as its
    // layout; the others find none. Answering the input to every load would
    // nest it in itself eight levels deep, at every level as often as it has
    // reports (5^8 reports for d_win_outline's five), where the program nests
    // only its own layouts, at most two levels deep.
    rt::setLayoutLoader([](std::string_view) -> std::optional<std::string> {
        if (++g_loads > 1) return std::nullopt;
        return g_nested;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string rows = "a\tb\t1\nc\td\t2\nc\te\t3\n";
    if (size_t nul = text.find('\0'); nul != std::string::npos) {
        rows = text.substr(nul + 1, 4000);
        text.resize(nul);
    }
    g_nested = text;
    g_loads = 0;
    rt::DataStore ds;
    if (ds.Create(text) != 1) return 0;
    ds.ImportString(rows);
    for (const auto &o : ds.object()->objects())
        if (o->kind == "report" && !o->name.empty())
            if (rt::DataWindow *child = ds.GetChild(o->name)) child->ImportString(rows);
    rt::paint::ReportPainter painter(ds);
    const int pages = painter.pageCount();
    QImage image(64, 90, QImage::Format_RGB32);
    for (int page : {1, pages}) {
        QPainter p(&image);
        p.scale(64 / painter.pageSize().width(), 90 / painter.pageSize().height());
        painter.paintPage(page, p);
    }
    rt::paint::ReportLayout rowsView;
    rowsView.build(ds, false);
    return 0;
}
