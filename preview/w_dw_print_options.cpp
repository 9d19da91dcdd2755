/*
 * Asks for one print's options and writes them into the report it was opened with. The open event
 * takes that report from the message object, the radio buttons keep a one-letter page choice in
 * is_page_range, and OK has wf_command turn the controls into a single Modify command. The dialog
 * closes with 1 after the report accepts the command. Otherwise it stays open, until a cancel or
 * the window frame closes it with -1.
 */
#include "preview/w_dw_print_options.h"

#include "runtime/report/lexer.h"
#include "runtime/report/view/control.h"
#include "runtime/report/paint/painter.h"
#include "runtime/report/view/view.h"
#include "runtime/text/format.h"
#include "runtime/text/strings.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vx {

namespace {

// Empty text counts as not all digits.
bool allDigits(const std::string &s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

// Creates the controls, sets their starting state, lays them out and ties the events. No report is
// known yet, so whatever depends on it waits for the open event.
w_dw_print_options::w_dw_print_options() : rt::Window("w_dw_print_options", rt::WindowType::Response) {
    setTitle("Datawindow Print Options");
    surface()->setFont(QFont("MS Sans Serif", 8));
    st_1 = new rt::StaticText(this, "st_1", "Printer:");
    sle_printer = new rt::SingleLineEdit(this, "sle_printer");
    st_2 = new rt::StaticText(this, "st_2", "Copies:");
    em_copies = new rt::SingleLineEdit(this, "em_copies");
    gb_1 = new rt::GroupBox(this, "gb_1", "Page Range");
    rb_all = new rt::RadioButton(this, "rb_all", "&All");
    rb_current_page = new rt::RadioButton(this, "rb_current_page", "Curr&ent Page");
    rb_pages = new rt::RadioButton(this, "rb_pages", "Pa&ges:");
    sle_page_range = new rt::SingleLineEdit(this, "sle_page_range");
    st_3 = new rt::StaticText(this, "st_3",
                              "Enter page numbers and/or page ranges separated by commas. For example, 2,5,8-10");
    st_4 = new rt::StaticText(this, "st_4", "P&rint:");
    ddlb_range = new rt::DropDownListBox(this, "ddlb_range");
    cbx_print_to_file = new rt::CheckBox(this, "cbx_print_to_file", "Print to Fi&le");
    cbx_collate = new rt::CheckBox(this, "cbx_collate", "Collate Cop&ies");
    cb_ok = new rt::CommandButton(this, "cb_ok", "OK");
    cb_cancel = new rt::CommandButton(this, "cb_cancel", "Cancel");
    cb_printer = new rt::CommandButton(this, "cb_printer", "&Setup");

    // Five digit positions, as the edit mask "#####" takes them.
    em_copies->edit()->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), em_copies->edit()));
    em_copies->setText("1");
    // Read-only, frameless and out of the focus chain, the printer name looks and acts like a
    // label.
    sle_printer->edit()->setReadOnly(true);
    sle_printer->edit()->setFrame(false);
    sle_printer->edit()->setFocusPolicy(Qt::NoFocus);
    st_3->label()->setWordWrap(true);
    // This choice, the disabled page field and the "a" in is_page_range describe one state and
    // must be changed together.
    rb_all->setChecked(true);
    sle_page_range->setEnabled(false);
    cbx_collate->setChecked(true);
    // wf_command tells these entries apart by their first letter, A, E or O, so a reworded entry
    // must keep its letter or the range choice changes.
    for (const char *i : {"All Pages in Range", "Even Numbered Pages", "Odd Numbered Pages"}) ddlb_range->AddItem(i);
    ddlb_range->SelectItem(1);
    cb_ok->setDefault(true);
    cb_cancel->setCancel(true);
    for (rt::Control *c : std::initializer_list<rt::Control *>{st_1, sle_printer, st_2, st_4})
        if (auto *w = c->widget()) {
            QFont f = w->font();
            f.setBold(true);
            w->setFont(f);
        }
    gb_1->box()->setStyleSheet("QGroupBox { font-weight: bold; }");

    // Printer line, copies, the page range group with the print choice
    // under it at the left; the check boxes at the right; the buttons
    // stacked at the top right.
    auto *grid = new QGridLayout(surface());
    auto *printer = new QHBoxLayout;
    printer->addWidget(st_1->widget());
    printer->addWidget(sle_printer->widget(), 1);
    grid->addLayout(printer, 0, 0, 1, 2);
    auto *copies = new QHBoxLayout;
    copies->addWidget(st_2->widget());
    copies->addWidget(em_copies->widget());
    copies->addStretch(1);
    grid->addLayout(copies, 1, 0);
    auto *range = new QGridLayout(gb_1->box());
    range->addWidget(rb_all->widget(), 0, 0);
    range->addWidget(rb_current_page->widget(), 1, 0);
    range->addWidget(rb_pages->widget(), 2, 0);
    range->addWidget(sle_page_range->widget(), 2, 1);
    range->addWidget(st_3->widget(), 3, 0, 1, 2);
    grid->addWidget(gb_1->widget(), 2, 0);
    auto *print = new QHBoxLayout;
    print->addWidget(st_4->widget());
    print->addWidget(ddlb_range->widget(), 1);
    grid->addLayout(print, 3, 0);
    auto *checks = new QVBoxLayout;
    checks->addStretch(1);
    checks->addWidget(cbx_print_to_file->widget());
    checks->addWidget(cbx_collate->widget());
    // The stretch added first pushes the check boxes to the bottom of the two rows they span.
    grid->addLayout(checks, 2, 1, 2, 1);
    auto *buttons = new QVBoxLayout;
    for (rt::CommandButton *b : {cb_ok, cb_cancel, cb_printer}) buttons->addWidget(b->widget());
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 2, 4, 1);
    // The print choice comes last in the tab order, after the buttons.
    const rt::Control *order[] = {em_copies, rb_all, rb_current_page, rb_pages, sle_page_range, cbx_print_to_file,
                                  cbx_collate, cb_ok, cb_cancel, cb_printer, ddlb_range};
    // Qt sets the tab order pair by pair, so the pairs must run from first to last: eleven
    // controls give ten links. The printer name is left out because it takes no focus.
    for (size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i]->widget(), order[i + 1]->widget());

    rb_all->on("clicked", [this] { wf_page_range(rb_all); });
    rb_current_page->on("clicked", [this] { wf_page_range(rb_current_page); });
    rb_pages->on("clicked", [this] { wf_page_range(rb_pages); });
    // The setup may have picked another printer, so the name is read from the report again.
    cb_printer->on("clicked", [this] {
        rt::PrintSetup();
        if (idw_dw) sle_printer->setText(idw_dw->Describe("datawindow.printer"));
    });
    cb_ok->on("clicked", [this] { ok(); });
    cb_cancel->on("clicked", [this] {
        // Marks the dialog as answered before it closes, so the close event leaves the return
        // value alone.
        answered_ = true;
        rt::CloseWithReturn(this, -1.0);
    });
    on("open", [this] {
        // An object of another type, or none, leaves idw_dw null. The dialog still opens then, but
        // OK reports "no report".
        idw_dw = rt::message ? dynamic_cast<rt::DataWindowControl *>(rt::message->PowerObjectParm) : nullptr;
        if (idw_dw) sle_printer->setText(idw_dw->Describe("datawindow.printer"));
        is_page_range = "a";
    });
    // Closed by its window frame: that is a cancel too.
    on("close", [this] {
        if (!answered_ && rt::message) rt::message->DoubleParm = -1;
    });
}

// Records the choice as the letter that wf_command reads. Leaving the Pages choice clears and
// disables its field, so old page numbers do not linger. The window argument is not used, and an
// unknown button changes nothing.
void w_dw_print_options::wf_page_range(rt::Window *, rt::RadioButton *who) {
    if (who == rb_all) {
        sle_page_range->setText("");
        sle_page_range->setEnabled(false);
        is_page_range = "a";
    } else if (who == rb_current_page) {
        sle_page_range->setText("");
        sle_page_range->setEnabled(false);
        is_page_range = "c";
    } else if (who == rb_pages) {
        sle_page_range->setEnabled(true);
        is_page_range = "p";
    }
}

// Builds the command without touching the report's print settings, which leaves ok() to apply it
// in one go. Fragments after the first begin with a space, which separates them.
std::optional<std::string> w_dw_print_options::wf_command() {
    std::string first = rt::Lower(rt::Left(ddlb_range->Text(), 1));
    // "Even Numbered Pages" gives "1", "Odd Numbered Pages" gives "2", and anything else, an empty
    // choice included, gives "0".
    std::string n = first == "e" ? "1" : first == "o" ? "2" : "0";
    std::string command = "datawindow.print.page.rangeinclude = " + n;
    command += cbx_collate->Checked() ? " datawindow.print.collate = yes" : " datawindow.print.collate = no";
    std::string range;
    if (is_page_range == "c" && idw_dw) {
        long row = idw_dw->GetRow();
        // Without a current row (a composite report) the page in hand is the
        // one the preview shows.
        if (row == 0 && idw_dw->view()) {
            idw_dw->view()->painter().pageCount();
            idw_dw->setDrawingPage(idw_dw->view()->currentPage());
        }
        // With row 12 current, this evaluates page() for row 12, and the answer becomes the range.
        // With row 0, the drawing page set above stands in for the row.
        range = idw_dw->Describe("evaluate('page()'," + rt::String(row) + ")");
    } else if (is_page_range == "p") {
        range = sle_page_range->Text();
    }
    // The range stays empty for All, for an empty Pages field and for Current Page without a
    // report; the command then leaves the report's range as it is.
    if (!range.empty()) command += " datawindow.print.page.range = " + rt::syntax::quote(range);
    std::string copies = em_copies->Text();
    // "3" goes in as a bare number. The validator limits typing but not text set by code, so
    // anything other than digits is quoted.
    if (!copies.empty()) command += " datawindow.print.copies = " + (allDigits(copies) ? copies : rt::syntax::quote(copies));
    // The file is asked for last. Cancelling that dialog drops the whole command, and ok() then
    // leaves the options on screen.
    if (cbx_print_to_file->Checked()) {
        std::string path, file;
        if (rt::GetFileSaveName("Print To File", path, file, "PRN", "Print (*.PRN),*.PRN") != 1) return std::nullopt;
        command += " datawindow.print.filename = " + rt::syntax::quote(path);
    }
    return command;
}

void w_dw_print_options::ok() {
    std::optional<std::string> command = wf_command();
    if (!command) return;
    // Modify answers with empty text on success and with an error message otherwise.
    std::string result = idw_dw ? idw_dw->Modify(*command) : std::string("no report");
    if (result.empty()) {
        // Must come before the close: the close event would otherwise replace the answer 1 with
        // -1.
        answered_ = true;
        rt::CloseWithReturn(this, 1.0);
        return;
    }
    // The dialog stays open after the message, so the options can be corrected and tried again.
    rt::MessageBox("Error Setting Print Options", "Error message = " + result + "\r\nCommand = " + *command);
}

} // namespace vx

using vx::w_dw_print_options;
VX_REGISTER_WINDOW(w_dw_print_options)
