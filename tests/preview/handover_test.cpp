// The preview hand-over and the preview sheet: each call a sheet of its own
// with the print frame, its texts set, the nested layout, the sheet's
// resize and its right-button pop-up.
#include "tests/preview/preview_fixture.h"

#include <gtest/gtest.h>

namespace {

using previewtest::Preview;

TEST(Handover, EachCallOpensItsOwnSheetWithThePrintFrame) {
    Preview p;
    p.app().company_name = "Acme \"Tools\"";
    rt::DataWindow *list = p.app().previewstdreport("Library - c:\\apps\\sales.pbl", "d_list");
    rt::DataWindowControl *plain = p.app().previewreport("Outline of Entry w_main");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(plain, nullptr);
    auto *frameDw = dynamic_cast<rt::DataWindowControl *>(list->parent());
    ASSERT_NE(frameDw, nullptr);
    EXPECT_NE(frameDw, plain);
    EXPECT_EQ(Preview::sheetOf(frameDw)->Title(), "Library - c:\\apps\\sales.pbl");
    EXPECT_EQ(Preview::sheetOf(plain)->Title(), "Outline of Entry w_main");
    EXPECT_EQ(Preview::sheetOf(plain)->Tag, "Preview Report");
    // The standard frame's texts: the title, the company (quotes and all) and the product.
    EXPECT_EQ(frameDw->Describe("report_name.text company_name.text sys_name.text"),
              "Library - c:\\apps\\sales.pbl\nAcme \"Tools\"\nVexholmtract");
    EXPECT_EQ(list->DataObject(), "d_list");
    EXPECT_EQ(frameDw->GetChild("REPORT"), list);
    // previewreport leaves the frame as designed, in page view from the start.
    EXPECT_EQ(plain->DataObject(), "d_std_report");
    EXPECT_EQ(plain->Describe("report_name.text company_name.text sys_name.text report.dataobject"),
              "Report Name\nCompany Name\nApplication Name\nd_dummy");
    EXPECT_EQ(plain->Describe("datawindow.print.preview"), "yes");
    EXPECT_TRUE(Preview::menuOf(plain)->item("ms_preview")->Checked());
    // Each menu acts on its own sheet's report.
    EXPECT_EQ(Preview::menuOf(plain)->i_dw, plain);
    EXPECT_EQ(Preview::menuOf(frameDw)->i_dw, frameDw);
    // The layout form sets the whole layout.
    rt::DataWindowControl *own = p.app().previewreport("", "d_three");
    EXPECT_EQ(own->DataObject(), "d_three");
    EXPECT_EQ(Preview::sheetOf(own)->Title(), "");
}

TEST(Handover, WithoutAFrameThereIsNoSheetToWorkOn) {
    vx::u_application app;
    EXPECT_THROW(app.previewreport("x"), rt::RuntimeError);
}

TEST(PreviewSheet, PlaceholderFramePrintsAsOnePageWithItsTexts) {
    Preview p;
    vxtest::Scratch out;
    rt::DataWindowControl *dw = p.app().previewreport("x");
    ASSERT_EQ(dw->Modify("datawindow.print.filename=" + rt::syntax::quote(out.file("frame.pdf"))), "");
    ASSERT_EQ(dw->Print(false), 1);
    std::string text = paintfx::pdfText(out.file("frame.pdf"));
    for (const char *t : {"Report Name", "Company Name", "Application Name", "Printed on", "Dummy", "Page 1 of 1"})
        EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
}

TEST(PreviewSheet, ReportFillsTheSheetAndTheRightButtonPopsUpTheReportMenu) {
    Preview p;
    rt::DataWindowControl *dw = p.app().previewreport("x");
    vx::w_preview *sheet = Preview::sheetOf(dw);
    for (auto size : {std::pair{3000L, 2000L}, std::pair{200L, 100L}}) {
        sheet->host()->resize(rt::UnitsToPixelsX(size.first), rt::UnitsToPixelsY(size.second));
        shelltest::settle();
        EXPECT_EQ(dw->Width(), sheet->WorkSpaceWidth());
        EXPECT_EQ(dw->Height(), sheet->WorkSpaceHeight());
    }
    // Chosen from the pop-up, a command acts as from the menu bar.
    p.script.choose("ms_zoom1");
    dw->TriggerEvent("rbuttondown");
    auto popups = p.script.recordsOf("popup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "ms_report");
    EXPECT_EQ(dw->Describe("datawindow.print.preview.zoom"), "30");
}

} // namespace

namespace {

// A list of several hundred rows in the frame, as a person sees it: white
// pages on the grey preview, the first page at the top. VX_SCREENSHOT names
// a PNG file to keep the picture in.
TEST(PreviewSheet, ShowsPagesInTheFrame) {
    previewtest::Preview p;
    rt::DataWindow *list = p.app().previewstdreport("Library - c:\\apps\\sales.pbl", "d_list");
    list->ImportString(previewtest::rows(400));
    auto *dw = dynamic_cast<rt::DataWindowControl *>(list->parent());
    p.frame()->host()->resize(1100, 800);
    shelltest::settle();
    vx::m_preview *m = previewtest::Preview::menuOf(dw);
    m->item("ms_rulers")->click();
    m->item("ms_zoom2")->click();
    shelltest::settle();
    QImage shot = p.frame()->host()->grab().toImage();
    if (const char *keep = std::getenv("VX_SCREENSHOT")) shot.save(keep);
    QImage view = dw->view()->viewport()->grab().toImage();
    // The page in the middle, grey beside it.
    EXPECT_EQ(view.pixelColor(view.width() / 2, view.height() - 5), QColor(Qt::white));
    EXPECT_EQ(view.pixelColor(view.width() - 3, view.height() / 2), QColor(0x80, 0x80, 0x80));
    EXPECT_GT(dw->view()->pageCount(), 5);
}

} // namespace

namespace {

// The outline report of a window entry, as the outline engine fills it:
// every nested report in its place, one after the other, across the pages.
TEST(PreviewSheet, OutlineReportPrintsItsNestedReportsInOrder) {
    previewtest::Preview p;
    vxtest::Scratch out;
    rt::DataWindowControl *dw = p.app().previewreport("Outline of Entry w_main", "d_win_outline");
    ASSERT_EQ(dw->DataObject(), "d_win_outline");
    dw->GetChild("control")->ImportString("CommandButton\tcb_ok\tOK button\nDataWindow\tdw_1\t\n");
    dw->GetChild("variable")->ImportString("I\tinteger ii_count\n");
    std::string lines;
    for (int i = 1; i <= 120; ++i) lines += "w_main\tE\topen\tli_count = li_count + " + std::to_string(i) + "\n";
    dw->GetChild("details")->ImportString(lines);
    ASSERT_EQ(dw->Modify("datawindow.print.filename=" + rt::syntax::quote(out.file("outline.pdf"))), "");
    ASSERT_EQ(dw->Print(false), 1);
    if (const char *keep = std::getenv("VX_KEEP_PDF")) std::filesystem::copy_file(out.file("outline.pdf"), keep, std::filesystem::copy_options::overwrite_existing);
    const std::string text = paintfx::pdfText(out.file("outline.pdf"));
    size_t controls = text.find("cb_ok"), variable = text.find("ii_count"), first = text.find("li_count + 1\n"),
           last = text.find("li_count + 120");
    ASSERT_NE(controls, std::string::npos) << text;
    ASSERT_NE(variable, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(controls, variable);
    EXPECT_LT(variable, first);
    EXPECT_LT(first, last);
    EXPECT_GE(paintfx::pdfPages(out.file("outline.pdf")), 2);
}

} // namespace
