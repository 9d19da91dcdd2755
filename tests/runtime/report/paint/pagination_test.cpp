// Pagination of reports and nested reports: pages, rows per page, headings
// repeated on every page, page() and pageCount(), groups on new pages, and
// the print file's pages and text as a reader finds them.
#include "runtime/report/datawindow.h"
#include "runtime/report/paint/layout.h"
#include "runtime/report/paint/painter.h"
#include "runtime/report/paint/print.h"
#include "tests/runtime/report/paint/paint_fixtures.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using rt::paint::BandStrip;

// `scripts` scripts of `lines` lines each, as the outline writes them.
std::string scriptRows(int scripts, int lines) {
    std::string text;
    for (int s = 1; s <= scripts; ++s)
        for (int l = 1; l <= lines; ++l)
            text += "w_main\tE\tscript" + std::to_string(s) + "\tline " + std::to_string(l) + " of script " +
                    std::to_string(s) + "\n";
    return text;
}

class Pagination : public ::testing::Test {
protected:
    paintfx::Layouts layouts_{{{"d_frame", paintfx::frame("d_details")},
                               {"d_details", paintfx::kDetails},
                               {"d_grid", paintfx::kGrid}}};
};

TEST_F(Pagination, LongNestedReportRunsOnAcrossPagesWithItsHeadingOnEach) {
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_frame"), 1);
    rt::DataWindow *details = dw.GetChild("report");
    ASSERT_NE(details, nullptr);
    ASSERT_EQ(details->ImportString(scriptRows(10, 30)), 300);

    rt::paint::ReportPainter painter(dw);
    const auto &plan = painter.layout();
    const int pages = painter.pageCount();
    // 10 scripts of 133 + 30 * 57 + 53 units; a body of 4009 units less the
    // repeated heading of 81 takes about 2 scripts a page.
    EXPECT_EQ(pages, 5);
    ASSERT_EQ(details->pages().size(), static_cast<size_t>(pages));

    long next = 1;
    for (int p = 1; p <= pages; ++p) {
        const auto &page = plan.pages()[static_cast<size_t>(p - 1)];
        ASSERT_FALSE(page.strips.empty());
        // The nested report's heading heads every page (after the gap above
        // it on the first).
        const auto first = std::find_if(page.strips.begin(), page.strips.end(), [&](const auto &ps) {
            return plan.strips()[ps.strip].kind != BandStrip::Kind::Gap &&
                   plan.strips()[ps.strip].kind != BandStrip::Kind::Statics;
        });
        ASSERT_NE(first, page.strips.end());
        EXPECT_EQ(plan.strips()[first->strip].kind, BandStrip::Kind::Heading) << "page " << p;
        EXPECT_EQ(first->repeated, p > 1);
        // Rows follow on from the page before, none lost or doubled.
        const rt::PageInfo &info = details->pages()[static_cast<size_t>(p - 1)];
        EXPECT_EQ(info.firstRow, next) << "page " << p;
        next = info.lastRow + 1;
        EXPECT_EQ(info.number, p);
        EXPECT_EQ(info.count, pages);
        // Nothing runs past the body, and no group header ends a page.
        const auto &last = page.strips.back();
        EXPECT_LE(last.y + plan.strips()[last.strip].height, plan.bodyHeight() + 0.01);
        EXPECT_NE(plan.strips()[last.strip].kind, BandStrip::Kind::GroupHeader);
    }
    EXPECT_EQ(next, 301);
    EXPECT_EQ(plan.pageOfRow(1), 1);
    EXPECT_EQ(plan.pageOfRow(300), pages);
    EXPECT_EQ(plan.pageOfRow(301), pages);
    // A row's page and the page being drawn answer page() for the rows and the footer.
    EXPECT_EQ(details->Describe("evaluate('page()', 300)"), std::to_string(pages));
    dw.setDrawingPage(3);
    EXPECT_EQ(dw.Describe("evaluate('~'Page ~' + page() + ~' of ~' + pageCount()', 0)"), "Page 3 of 5");
}

TEST_F(Pagination, PrintFileHoldsEveryPageWithItsTextInReadingOrder) {
    vxtest::Scratch scratch;
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_frame"), 1);
    ASSERT_EQ(dw.Modify("report_name.text='Details of w_main'"), "");
    rt::DataWindow *details = dw.GetChild("report");
    details->ImportString(scriptRows(10, 30));
    const std::string path = scratch.file("report.pdf");
    std::string error;
    ASSERT_EQ(rt::paint::writePdf(dw, path, rt::paint::printSettings(dw), &error), 1) << error;
    if (const char *keep = std::getenv("VX_KEEP_PDF")) std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(paintfx::pdfPages(path), 5);

    for (int p = 1; p <= 5; ++p) {
        std::string text = paintfx::pdfText(path, p, p);
        ASSERT_FALSE(text.empty());
        // Page header, the nested heading, the rows, then the footer.
        size_t title = text.find("Details of w_main");
        size_t heading = text.find("Script Details");
        size_t footer = text.find("Page " + std::to_string(p) + " of 5");
        ASSERT_NE(title, std::string::npos) << text;
        ASSERT_NE(heading, std::string::npos) << text;
        ASSERT_NE(footer, std::string::npos) << text;
        EXPECT_LT(title, heading);
        EXPECT_LT(heading, footer);
        EXPECT_NE(text.find("Application Name"), std::string::npos);
    }
    // All 300 lines, in order, each once.
    std::string all = paintfx::pdfText(path);
    size_t at = 0;
    for (int s = 1; s <= 10; ++s) {
        size_t title = all.find("w_main.script" + std::to_string(s), at);
        ASSERT_NE(title, std::string::npos) << "script " << s;
        at = title;
        for (int l = 1; l <= 30; ++l) {
            std::string line = std::to_string(l) + ":";
            size_t no = all.find(line, at);
            size_t body = all.find("line " + std::to_string(l) + " of script " + std::to_string(s) + "\n", at);
            ASSERT_NE(body, std::string::npos) << "script " << s << " line " << l;
            EXPECT_LT(no, body);
            at = body;
        }
    }
}

} // namespace
