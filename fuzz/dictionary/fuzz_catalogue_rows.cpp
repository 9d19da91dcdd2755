// Catalogue rows of any content through the three data dictionary layouts:
// the rows a database answers are imported (TAB fields, one row per line),
// sorted and grouped; every object's text, the bold key column and the
// suppressed Table cell are worked out for every row, as the grid and the
// reports show them; the pages are laid out and the first and last drawn;
// the rows are saved as text; and the table list's item text is made from
// the first two fields. The first byte picks the layout and the code page.
#include "layouts/layouts.h"
#include "runtime/report/datawindow.h"
#include "runtime/report/paint/painter.h"
#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

rt::DataStore *layout(int which) {
    static rt::DataStore *stores[3] = {};
    static const char *const names[3] = {"d_sqlanywhere", "d_sqlanywhere_table1", "d_sqlanywhere_table2"};
    if (!stores[which]) {
        vx::init_layouts();
        stores[which] = new rt::DataStore;
        if (stores[which]->DataObject(names[which]) != 1) __builtin_trap();
    }
    return stores[which];
}

} // namespace

// Fontconfig keeps its caches until the process ends; they are not ours.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    rt::setCodePage(data[0] & 0x80 ? "gbk" : "windows-1252");
    rt::DataStore *ds = layout(data[0] % 3);
    std::string_view rows(reinterpret_cast<const char *>(data) + 1, size - 1);
    ds->Reset();
    if (ds->ImportString(rows) > 0) {
        ds->Sort();
        ds->GroupCalc();
        ds->groupStarts(1);
        for (long r = 1; r <= ds->RowCount() && r <= 64; ++r) {
            for (const auto &o : ds->object()->objects()) {
                ds->displayText(*o, r);
                if (o->kind == "column") ds->propertyValue(*o, "font.weight", r);
            }
            ds->isRepeated("fullname", r);
        }
        ds->SaveAsString(rt::SaveAsType::Text, true);
        rt::paint::ReportPainter painter(*ds);
        const int pages = painter.pageCount();
        QImage image(60, 85, QImage::Format_RGB32);
        for (int page : {1, pages}) {
            QPainter p(&image);
            p.scale(60 / painter.pageSize().width(), 85 / painter.pageSize().height());
            painter.paintPage(page, p);
        }
    }
    auto tab = rows.find('\t');
    auto second = tab == std::string_view::npos ? tab : rows.find_first_of("\t\n", tab + 1);
    if (second != std::string_view::npos)
        rt::Lower(std::string(rows.substr(0, tab)) + "." + std::string(rows.substr(tab + 1, second - tab - 1)));
    return 0;
}
