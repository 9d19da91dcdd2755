// The Report menu: zoom arithmetic, rulers, paging, Filter on a nested
// report or the whole one, printing with and without the dialog, and the
// sheet toolbar it gives.
#include "tests/preview/preview_fixture.h"

#include <gtest/gtest.h>

#include <QScrollBar>

namespace {

using previewtest::Preview;

// Two sheets are open at once, and b is read again after a has been changed to catch settings that
// leak from one sheet to the other.
TEST(ReportMenu, ZoomStepsRulersAndPresetsActOnTheirOwnSheetOnly) {
    Preview p;
    rt::DataWindowControl *a = p.app().previewreport("a");
    rt::DataWindowControl *b = p.app().previewreport("b");
    vx::m_preview *m = Preview::menuOf(a);
    auto zoom = [](rt::DataWindowControl *dw) { return dw->Describe("datawindow.print.preview.zoom"); };
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        m->item("ms_zoomin")->click();
        seen.push_back(zoom(a));
    }
    // Zoom In lowers the percentage by 20 a step, from 100 down to 20, where a further click
    // changes nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"80", "60", "40", "20", "20"}));
    m->item("ms_zoom4")->click();
    m->item("ms_zoomout")->click();
    // The preset behind ms_zoom4 is 200, so one step out gives 220.
    EXPECT_EQ(zoom(a), "220");
    m->item("ms_zoomout")->click();
    EXPECT_EQ(zoom(a), "240");
    m->item("ms_zoom2")->click();
    m->item("ms_zoomin")->click();
    // Steps are plain subtraction, not a move to the next round value: the preset of 65 less 20
    // gives 45.
    EXPECT_EQ(zoom(a), "45");
    EXPECT_EQ(zoom(b), "100");

    EXPECT_FALSE(m->item("ms_rulers")->Checked());
    m->item("ms_rulers")->click();
    EXPECT_TRUE(m->item("ms_rulers")->Checked());
    EXPECT_EQ(a->Describe("datawindow.print.preview.rulers"), "yes");
    EXPECT_EQ(b->Describe("datawindow.print.preview.rulers"), "no");
    // The view follows the properties.
    shelltest::settle();
    // Up to here the properties were read through Describe; these two lines ask the view itself,
    // which is why events are settled first.
    EXPECT_TRUE(a->view()->rulers());
    EXPECT_EQ(a->view()->zoom(), 45);
    m->item("ms_rulers")->click();
    EXPECT_EQ(a->Describe("datawindow.print.preview.rulers"), "no");

    // Preview off disables zoom and rulers, and keeps the rulers' state.
    m->mf_setpreview(false);
    EXPECT_EQ(a->Describe("datawindow.print.preview"), "no");
    EXPECT_FALSE(m->item("ms_zoomin")->Enabled());
    // preview() switches the mode back on, as a click on the menu item would, and the items that
    // were disabled with it come back.
    m->preview();
    EXPECT_TRUE(m->item("ms_preview")->Checked());
    EXPECT_TRUE(m->item("ms_zoom3")->Enabled());
}

TEST(ReportMenu, PagesThroughALongReport) {
    Preview p;
    rt::DataWindow *list = p.app().previewstdreport("list", "d_list");
    list->ImportString(previewtest::rows(300));
    // previewstdreport returns the nested list, while menu, sheet and view belong to the frame
    // control around it, so the parent is needed here.
    rt::DataWindowControl *dw = dynamic_cast<rt::DataWindowControl *>(list->parent());
    vx::m_preview *m = Preview::menuOf(dw);
    Preview::sheetOf(dw)->host()->resize(800, 600);
    shelltest::settle();
    rt::DataWindowView *view = dw->view();
    const int pages = view->pageCount();
    // With more than three pages, the two steps to page 3 cannot already be stopped by the end of
    // the report, and the later jump to the last page is a real move.
    ASSERT_GT(pages, 3);
    m->item("ms_nextpage")->click();
    m->item("ms_nextpage")->click();
    EXPECT_EQ(view->currentPage(), 3);
    m->item("ms_previouspage")->click();
    EXPECT_EQ(view->currentPage(), 2);
    m->item("ms_lastpage")->click();
    EXPECT_EQ(view->currentPage(), pages);
    m->item("ms_nextpage")->click();
    // Next on the last page stays there; it neither wraps to page 1 nor counts on.
    EXPECT_EQ(view->currentPage(), pages);
    m->item("ms_firstpage")->click();
    EXPECT_EQ(view->currentPage(), 1);
    // The page number alone would also hold for a view scrolled part of the way down page 1.
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
}

TEST(ReportMenu, FilterActsOnTheNamedNestedReportOrSaysItHasNone) {
    Preview p;
    rt::DataWindowControl *dw = p.app().previewreport("x", "d_three");
    vx::m_preview *m = Preview::menuOf(dw);
    for (const char *name : {"first", "details"}) dw->GetChild(name)->ImportString(previewtest::rows(5));
    EXPECT_FALSE(m->item("ms_filter")->Visible());
    rt::EventArgs args;
    args.text = "details";
    // The name of the nested report travels in the event's text, so the caller needs no typed
    // access to the menu. Until it arrives the Filter item stays hidden.
    m->TriggerEvent("mf_setfilter", args);
    EXPECT_TRUE(m->item("ms_filter")->Visible());
    EXPECT_TRUE(m->item("ms_filter")->ToolbarItemVisible());
    EXPECT_EQ(m->is_filter, "details");

    // The engine's filter dialog: a bad expression is refused, a good one filters.
    p.script.onOpen("w_dw_filter", [&](rt::Window &w) {
        auto *text = w.controlAs<rt::MultiLineEdit>("mle_expression");
        // An unfinished comparison is refused with a message box and leaves the dialog open, so
        // the same handler can type a second expression and press OK again.
        text->setText("size >");
        w.controlAs<rt::CommandButton>("cb_ok")->click();
        EXPECT_TRUE(w.isOpen());
        text->setText("size > 20");
        w.controlAs<rt::CommandButton>("cb_ok")->click();
    });
    m->item("ms_filter")->click();
    // The sizes are 10 to 50 in steps of ten, so "size > 20" keeps 30, 40 and 50. The report named
    // first holds the same rows and must keep its five.
    EXPECT_EQ(dw->GetChild("details")->RowCount(), 3);
    EXPECT_EQ(dw->GetChild("first")->RowCount(), 5);
    ASSERT_EQ(p.script.recordsOf("messagebox").size(), 1u);  // the refused expression

    // A layout without that nested report answers with the programmer's message.
    dw->DataObject("d_std_report");
    // The menu still holds the name details, but the new layout has no nested report of that name.
    // The name is looked up at the click, not when it was set.
    m->item("ms_filter")->click();
    auto boxes = p.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Error, Please inform programmer");
    EXPECT_EQ(boxes[1].text, "Invalid report for filtering!");
}

TEST(ReportMenu, PrintThroughTheDialogOrPrintAndReturn) {
    Preview p;
    vxtest::Scratch out;
    rt::DataWindow *list = p.app().previewstdreport("list", "d_list");
    list->ImportString(previewtest::rows(200));
    auto *dw = dynamic_cast<rt::DataWindowControl *>(list->parent());
    vx::m_preview *m = Preview::menuOf(dw);
    const std::string printed = out.file("printer.pdf");
    // Output for the printer goes to this file, so its existence tells whether anything was
    // printed.
    p.script.printTo(printed);

    // Cancelled: nothing printed, the sheet stays.
    p.script.onOpen("w_dw_print_options", [](rt::Window &w) { w.controlAs<rt::CommandButton>("cb_cancel")->click(); });
    m->item("ms_print")->click();
    EXPECT_FALSE(std::filesystem::exists(printed));
    // Closed by the frame: a cancel as well.
    p.script.onOpen("w_dw_print_options", [](rt::Window &) {});
    // The handler does nothing, so the dialog ends without an answer from OK or Cancel.
    m->item("ms_print")->click();
    EXPECT_FALSE(std::filesystem::exists(printed));

    // Pages 2-3 into a print file; the choice does not hold for the next print.
    const std::string file = out.file("pages.prn");
    // The answer for the file dialog has to be ready before the click, because that dialog opens
    // while OK in the options dialog is being handled.
    p.script.chooseFile(file);
    p.script.onOpen("w_dw_print_options", [](rt::Window &w) {
        w.controlAs<rt::RadioButton>("rb_pages")->click();
        w.controlAs<rt::SingleLineEdit>("sle_page_range")->setText("2-3");
        w.controlAs<rt::CheckBox>("cbx_print_to_file")->setChecked(true);
        w.controlAs<rt::CommandButton>("cb_ok")->click();
    });
    m->item("ms_print")->click();
    EXPECT_EQ(paintfx::pdfPages(file), 2);
    EXPECT_NE(paintfx::pdfText(file).find("Page 2 of"), std::string::npos);
    // Describe answers one line per property, so a lone line break means that file name and page
    // range are both empty again.
    EXPECT_EQ(dw->Describe("datawindow.print.filename datawindow.print.page.range"), "\n");
    EXPECT_TRUE(rt::IsValid(Preview::sheetOf(dw)));

    // Print and Return: no dialog, every page, and the sheet closes.
    const int pages = dw->view()->pageCount();
    rt::Window *sheet = Preview::sheetOf(dw);
    // The sheet may be deleted while it closes, which would leave the raw pointer dangling. The
    // QPointer turns null in that case, and the check below tests for null before it hands the
    // pointer to IsValid. The page count is read beforehand for the same reason.
    QPointer<rt::Window> guard(sheet);
    m->item("ms_printandreturn")->click();
    shelltest::settle();
    // The full page count also shows that the range 2-3 from the print before was not carried
    // over.
    EXPECT_EQ(paintfx::pdfPages(printed), pages);
    EXPECT_TRUE(guard.isNull() || !rt::IsValid(guard));
    // The three windows are the option dialogs of the three Print clicks; Print and Return added
    // none.
    EXPECT_EQ(p.script.recordsOf("window").size(), 3u);
}

// Without a printer neither Print nor Print and Return prints: each says
// so, from the menu and from the toolbar, and the preview stays open.
TEST(ReportMenu, APrintThatFailsIsShownAndThePreviewStays) {
    struct Case {
        const char *why;
        const char *item;
        bool button;
    };
    const Case cases[] = {
        {"Print... from the menu", "ms_print", false},
        {"Print... from the toolbar", "ms_print", true},
        {"Print and Return from the menu", "ms_printandreturn", false},
        {"Print and Return from the toolbar", "ms_printandreturn", true},
    };
    for (const Case &c : cases) {
        // A new program for each case keeps the recorded message boxes apart, so exactly one is
        // expected each time. No printTo is called here, which leaves the program without a
        // printer.
        Preview p;
        rt::DataWindow *list = p.app().previewstdreport("list", "d_list");
        list->ImportString(previewtest::rows(3));
        auto *dw = dynamic_cast<rt::DataWindowControl *>(list->parent());
        vx::w_preview *sheet = Preview::sheetOf(dw);
        // The message names the report by the sheet's title, so the title is set to a text that
        // can be recognised in it.
        sheet->setTitle("Outline of Entry w_main");
        rt::MenuItem *item = Preview::menuOf(dw)->item(c.item);
        p.script.onOpen("w_dw_print_options", [](rt::Window &w) { w.controlAs<rt::CommandButton>("cb_ok")->click(); });
        // The menu entry and the toolbar button are separate actions of one item; each is
        // triggered to show that both end in the same message.
        if (c.button)
            item->toolbarAction()->trigger();
        else
            item->qtAction()->trigger();
        shelltest::settle();
        auto boxes = p.script.recordsOf("messagebox");
        ASSERT_EQ(boxes.size(), 1u) << c.why;
        EXPECT_EQ(boxes[0].title, "Printing failed") << c.why;
        EXPECT_EQ(boxes[0].text, "Outline of Entry w_main was not printed: no printer is installed.") << c.why;
        EXPECT_TRUE(rt::IsValid(sheet)) << c.why;
    }
}

TEST(ReportMenu, SheetToolbarButtonsInOrder) {
    Preview p;
    rt::DataWindowControl *dw = p.app().previewreport("x");
    vx::m_preview *m = Preview::menuOf(dw);
    // Collects the visible buttons afresh at each call, so it can be used again after the menu has
    // changed. A "| " stands for the gap in front of a button.
    auto buttons = [&] {
        std::vector<std::string> out;
        for (rt::MenuItem *i : m->toolbarItems())
            if (i->ToolbarItemVisible()) out.push_back((i->ToolbarItemSpace() ? "| " : "") + i->toolbarLabel());
        return out;
    };
    EXPECT_EQ(buttons(), (std::vector<std::string>{"Print!", "Print...", "| First", "Previous", "Next", "Last", "| Rulers",
                                                   "| Zoom In", "Zoom Out", "Zoom 100%", "| Close"}));
    m->mf_setfilter("details");
    // Filter takes index 2, the place First had before, and brings its own gap.
    EXPECT_EQ(buttons()[2], "| Filter...");
    EXPECT_EQ(m->item("ms_print")->Shortcut(), "Ctrl+P");
    EXPECT_EQ(m->item("ms_printandreturn")->Shortcut(), "Ctrl+D");
}

} // namespace
