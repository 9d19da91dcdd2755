// Values longer than what is left of a page, or than a whole page: they
// continue on the pages that follow, broken between their lines.
#include "runtime/report/datawindow.h"
#include "runtime/report/paint/layout.h"
#include "runtime/report/paint/painter.h"
#include "runtime/report/paint/print.h"
#include "tests/runtime/report/paint/paint_fixtures.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using paintfx::kFont;

// One value under a label, boxed, growing with its text, as a select is shown.
const std::string kValue =
    "release 5;\n"
    "datawindow(units=0 color=16777215 processing=0 )\n"
    "header(height=1 )\nsummary(height=1 )\nfooter(height=1 )\ndetail(height=165 )\n"
    "table(column=(type=char(3000) name=value dbname=\"value\" ) )\n"
    "text(band=detail alignment=\"0\" text=\"SQL SELECT\" border=\"0\" color=\"0\" x=\"23\" y=\"8\" height=\"57\" "
    "width=\"466\"" + kFont + " )\n"
    "column(band=detail id=1 alignment=\"0\" border=\"2\" color=\"0\" x=\"23\" y=\"81\" height=\"61\" width=\"3260\" "
    "height.autosize=yes name=value" + kFont + " )\n";

// Joins `n` numbered lines with "\r\n" and adds none after the last, so the value has exactly `n`
// lines: lines(2) is "UNION ALL SELECT col_1 FROM t1\r\nUNION ALL SELECT col_2 FROM t2".
std::string lines(int n) {
    std::string v;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) v += "\r\n";
        v += "UNION ALL SELECT col_" + std::to_string(i) + " FROM t" + std::to_string(i);
    }
    return v;
}

// Does nothing unless VX_KEEP_PDF is set. It then has to name an existing directory: this overload
// of copy_file throws when it cannot copy, which fails the calling test.
void keep(const std::string &path, const char *name) {
    if (const char *dir = std::getenv("VX_KEEP_PDF"))
        std::filesystem::copy_file(path, std::string(dir) + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

TEST(LongValues, AValueLongerThanAPageContinuesOnTheNextPages) {
    // Has to outlive the loading of both reports, since the loader it installs reads its map
    // through a captured `this`.
    paintfx::Layouts layouts({{"d_frame", paintfx::frame("d_value")}, {"d_value", kValue}});
    vxtest::Scratch scratch;
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_frame"), 1);
    rt::DataWindow *value = dw.GetChild("report");
    ASSERT_EQ(value->InsertRow(0), 1);
    value->SetItem(1, 1, rt::Value(lines(250)));
    const std::string path = scratch.file("value.pdf");
    ASSERT_EQ(rt::paint::writePdf(dw, path, rt::paint::printSettings(dw)), 1);
    keep(path, "long_value.pdf");
    std::string all = paintfx::pdfText(path);
    size_t at = 0;
    for (int i = 1; i <= 250; ++i) {
        // Searching on from the previous hit makes the order count as well as the presence. The
        // newline asks that the line end right after its number, so one cut short or run together
        // with the next is not found.
        size_t found = all.find("col_" + std::to_string(i) + " FROM t" + std::to_string(i) + "\n", at);
        ASSERT_NE(found, std::string::npos) << "line " << i;
        at = found;
    }
}

} // namespace
