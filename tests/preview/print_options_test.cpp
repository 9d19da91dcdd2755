// The print options dialog: the Modify command for each combination of its
// choices, its answer, and what the report holds afterwards.
#include "preview/w_dw_print_options.h"
#include "tests/preview/preview_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <map>

namespace {

using previewtest::Preview;

// The cases below fill this by position. command has no default and stands last, so a case has to
// spell out the fields before it as well.
struct Choice {
    const char *why;
    int range = 1;             // ddlb_range item: 1 all, 2 even, 3 odd
    bool collate = true;
    const char *mode = "a";    // a all, c current page, p pages
    const char *pages = "";
    const char *copies = "1";
    const char *command;
};

// A case's name in the test list is why it matters.
void PrintTo(const Choice &choice, std::ostream *os) { *os << choice.why; }

class Command : public ::testing::TestWithParam<Choice> {};

// Sets the dialog up from one case, reads the command it would send and then presses OK, so both
// the text and its acceptance by the report are checked.
TEST_P(Command, IsBuiltFragmentByFragment) {
    const Choice &c = GetParam();
    Preview p;
    rt::DataWindowControl *dw = p.app().previewreport("x", "d_list");
    dw->ImportString(previewtest::rows(10));
    // Stays empty if the dialog does not open; the ASSERT after the call then fails instead of
    // comparing a command that was never built.
    std::optional<std::string> command;
    p.script.onOpen("w_dw_print_options", [&](rt::Window &w) {
        auto &d = dynamic_cast<vx::w_dw_print_options &>(w);
        // The item number is one above the value in the command: item 2, even pages, becomes
        // rangeinclude = 1.
        d.ddlb_range->SelectItem(c.range);
        d.cbx_collate->setChecked(c.collate);
        rt::RadioButton *rb = *c.mode == 'c' ? d.rb_current_page : *c.mode == 'p' ? d.rb_pages : d.rb_all;
        rb->click();
        // The radio button is clicked first because it enables the page field; choosing another
        // button empties that field.
        if (*c.mode == 'p') d.sle_page_range->setText(c.pages);
        d.em_copies->setText(c.copies);
        // Read before OK, since the dialog is closed after an accepted click.
        command = d.wf_command();
        d.cb_ok->click();
    });
    rt::Window *w = nullptr;
    rt::OpenWithParm(w, dw, "w_dw_print_options");
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, c.command) << c.why;
    // 1 is the dialog's answer for OK; a cancel gives -1.
    EXPECT_EQ(rt::message->DoubleParm, 1) << c.why;
}

// The order is fixed: rangeinclude, collate, range, copies. The first two appear in each case,
// while range and copies are left out when they have no value. The ten rows fit on the first page,
// so the current row's page is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Command,
    ::testing::Values(
        Choice{"as the dialog opens: three fragments", 1, true, "a", "", "1",
               "datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes datawindow.print.copies = 1"},
        Choice{"even pages, no collation, typed pages, copies", 2, false, "p", "2,5,8-10", "3",
               "datawindow.print.page.rangeinclude = 1 datawindow.print.collate = no "
               "datawindow.print.page.range = \"2,5,8-10\" datawindow.print.copies = 3"},
        Choice{"odd pages", 3, true, "a", "", "1",
               "datawindow.print.page.rangeinclude = 2 datawindow.print.collate = yes datawindow.print.copies = 1"},
        Choice{"pages chosen but none typed: no range", 1, true, "p", "", "2",
               "datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes datawindow.print.copies = 2"},
        Choice{"an emptied copies field: no copies", 1, true, "a", "", "",
               "datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes"},
        Choice{"the current row's page", 1, true, "c", "", "1",
               "datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes "
               "datawindow.print.page.range = \"1\" datawindow.print.copies = 1"}));

TEST(PrintOptions, CurrentPageIsThePageOfTheCurrentRowOrTheOneInView) {
    Preview p;
    rt::DataWindowControl *dw = p.app().previewreport("x", "d_list");
    dw->ImportString(previewtest::rows(300));
    dw->SetRow(200);
    // The expected page is taken from the painter's own layout rather than written as a number, so
    // it holds when fonts or paper give other page breaks.
    const std::string page = std::to_string(dw->view()->painter().layout().pageOfRow(200));
    // If row 200 were on page 1, the test could not tell the row's page from the first page.
    ASSERT_NE(page, "1");
    auto pick = [&](rt::Window &w) {
        auto &d = dynamic_cast<vx::w_dw_print_options &>(w);
        d.rb_current_page->click();
        d.cb_ok->click();
    };
    p.script.onOpen("w_dw_print_options", pick);
    rt::Window *w = nullptr;
    rt::OpenWithParm(w, dw, "w_dw_print_options");
    EXPECT_EQ(dw->Describe("datawindow.print.page.range"), page);

    // A composite has no current row: the page the preview shows.
    rt::DataWindow *list = p.app().previewstdreport("list", "d_list");
    list->ImportString(previewtest::rows(300));
    auto *frame = dynamic_cast<rt::DataWindowControl *>(list->parent());
    // The sheet gets its size and the events are settled before scrolling, so that the view has
    // pages to move through.
    Preview::sheetOf(frame)->host()->resize(800, 600);
    shelltest::settle();
    frame->ScrollNextPage();
    frame->ScrollNextPage();
    // The same handler is registered again for the second opening of the dialog.
    p.script.onOpen("w_dw_print_options", pick);
    rt::OpenWithParm(w, frame, "w_dw_print_options");
    // Two steps on from page 1 lead to page 3.
    EXPECT_EQ(frame->Describe("datawindow.print.page.range"), "3");
}

TEST(PrintOptions, PageFieldFollowsTheRadioButtons) {
    Preview p;
    rt::DataWindowControl *dw = p.app().previewreport("x");
    p.script.onOpen("w_dw_print_options", [&](rt::Window &w) {
        auto &d = dynamic_cast<vx::w_dw_print_options &>(w);
        EXPECT_EQ(d.is_page_range, "a");
        EXPECT_FALSE(d.sle_page_range->Enabled());
        EXPECT_TRUE(d.cbx_collate->Checked());
        EXPECT_EQ(d.em_copies->Text(), "1");
        d.rb_pages->click();
        EXPECT_TRUE(d.sle_page_range->Enabled());
        d.sle_page_range->setText("4-6");
        d.rb_all->click();
        // Leaving Pages drops the typed range, so going back to it starts with an empty field and
        // an old range cannot slip into the command.
        EXPECT_EQ(d.sle_page_range->Text(), "");
        EXPECT_FALSE(d.sle_page_range->Enabled());
        d.rb_pages->click();
        EXPECT_EQ(d.sle_page_range->Text(), "");
        EXPECT_EQ(d.is_page_range, "p");
        d.cb_cancel->click();
    });
    rt::Window *w = nullptr;
    rt::OpenWithParm(w, dw, "w_dw_print_options");
    EXPECT_EQ(rt::message->DoubleParm, -1);
    // After a cancel the report still has its own values, one copy and collation on.
    EXPECT_EQ(dw->Describe("datawindow.print.copies datawindow.print.collate"), "1\nyes");
}

TEST(PrintOptions, ControlsTakeTheFocusInTheirTabOrderOrByTheirLabels) {
    Preview p;
    rt::DataWindowControl *dw = p.app().previewreport("x");
    std::vector<std::string> order;
    p.script.onOpen("w_dw_print_options", [&](rt::Window &w) {
        auto &d = dynamic_cast<vx::w_dw_print_options &>(w);
        // Maps widgets back to control names. Widgets on the chain that are not in this map are
        // passed over.
        std::map<QWidget *, std::string> names;
        for (rt::Control *c : std::initializer_list<rt::Control *>{
                 d.em_copies, d.rb_all, d.rb_current_page, d.rb_pages, d.sle_page_range, d.cbx_print_to_file,
                 d.cbx_collate, d.cb_ok, d.cb_cancel, d.cb_printer, d.ddlb_range, d.sle_printer})
            names[c->widget()] = c->Name();
        // One round of the focus chain from the copies field.
        QWidget *at = d.em_copies->widget();
        // The focus chain is a ring, so the walk ends when it is back at the copies field. The
        // test stands at the end of the loop because start and end are the same widget.
        do {
            // & binds tighter than &&, so the policy test is one operand. sle_printer is in the
            // map but not in the expected order: it must not be reached with Tab.
            if (auto it = names.find(at); it != names.end() && at->focusPolicy() & Qt::TabFocus) order.push_back(it->second);
            at = at->nextInFocusChain();
        } while (at != d.em_copies->widget());
        // A label's mnemonic passes the focus to its buddy, so the shortcut depends on this link.
        EXPECT_EQ(d.st_4->label()->buddy(), d.ddlb_range->widget()) << "Alt+R reaches the print choice";
        d.cb_cancel->click();
    });
    rt::Window *w = nullptr;
    rt::OpenWithParm(w, dw, "w_dw_print_options");
    EXPECT_EQ(order, (std::vector<std::string>{"em_copies", "rb_all", "rb_current_page", "rb_pages", "sle_page_range",
                                               "cbx_print_to_file", "cbx_collate", "cb_ok", "cb_cancel", "cb_printer",
                                               "ddlb_range"}));
}

TEST(PrintOptions, RejectedOrCancelledChoicesKeepTheDialogOpen) {
    Preview p;
    vxtest::Scratch out;
    rt::DataWindowControl *dw = p.app().previewreport("x");
    // The answers are used in the order given: the first file dialog is cancelled and the second
    // returns a path. The refused range in between opens none, as Print to file is not ticked yet.
    p.script.cancelFile();
    p.script.chooseFile(out.file("out.prn"));
    p.script.onOpen("w_dw_print_options", [&](rt::Window &w) {
        auto &d = dynamic_cast<vx::w_dw_print_options &>(w);
        // A quote in the pages stays inside the value: the engine refuses the
        // range, and nothing else of the text reaches the command.
        d.rb_pages->click();
        // The text closes the quote early and goes on with a second property. In the command its
        // quotes appear as ~", so the whole text remains one range value.
        d.sle_page_range->setText("1\" datawindow.print.filename=\"x.pdf");
        d.cb_ok->click();
        EXPECT_TRUE(w.isOpen());
        auto boxes = p.script.recordsOf("messagebox");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Error Setting Print Options");
        // rfind with position 0 tests whether the text starts with this message.
        EXPECT_EQ(boxes[0].text.rfind("Error message = line 1: value not valid for print.page.range", 0), 0u) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("\r\nCommand = datawindow.print.page.rangeinclude = 0 datawindow.print.collate = yes "
                                     "datawindow.print.page.range = \"1~\" datawindow.print.filename=~\"x.pdf\""),
                  std::string::npos)
            << boxes[0].text;
        // An accepted second property would show up here as a file name.
        EXPECT_EQ(dw->Describe("datawindow.print.filename"), "");
        // Print to file with the file dialog cancelled: no command, still open.
        d.sle_page_range->setText("1");
        d.cbx_print_to_file->setChecked(true);
        d.cb_ok->click();
        EXPECT_TRUE(w.isOpen());
        // The range 1 is valid by now, so an empty value shows that the command was not sent at
        // all once the file dialog was cancelled.
        EXPECT_EQ(dw->Describe("datawindow.print.page.range"), "");
        // With a file: the command ends with its full path.
        d.cb_ok->click();
        EXPECT_FALSE(w.isOpen());
    });
    rt::Window *w = nullptr;
    rt::OpenWithParm(w, dw, "w_dw_print_options");
    EXPECT_EQ(rt::message->DoubleParm, 1);
    // The third OK sets both properties with one command; Describe gives them on separate lines.
    EXPECT_EQ(dw->Describe("datawindow.print.page.range datawindow.print.filename"), "1\n" + out.file("out.prn"));
    auto saves = p.script.recordsOf("filesave");
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0].title, "Print To File");
    EXPECT_EQ(saves[0].text, "Print (*.PRN),*.PRN");
}

} // namespace
