/*
 * Builds the Report menu and carries out its commands on one report control, held in i_dw. Each
 * item's clicked script calls a method here, and with no report set the commands leave the report
 * work out. The check marks of the preview and ruler items are the stored state of those switches,
 * and the methods turn them into Modify commands. Filter and sort can be aimed at a nested report
 * by name, and print borrows the options dialog's settings for one job and puts them back.
 */
#include "preview/m_preview.h"

#include "runtime/report/lexer.h"
#include "runtime/report/view/control.h"
#include "runtime/report/view/printing.h"
#include "runtime/text/strings.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/window.h"

#include <algorithm>
#include <charconv>

namespace vx {

namespace {

// The print properties that one print's choices set; they are put back
// after that print.
const char *const kOneShot[] = {"datawindow.print.filename", "datawindow.print.page.range", "datawindow.print.copies"};

} // namespace

// Adds the items in display order and ties each to its command. The mf_ functions look items up by
// name later, several without a null check, so a name changed here must be changed there too.
m_preview::m_preview() : m_sheet("m_preview") {
    rt::MenuItem *report = this->add(rt::MenuItemSpec{"ms_report", "&Report"});
    report->add(rt::MenuItemSpec{"ms_printandreturn", "Print and &Return\tCtrl+D", "Ctrl+D", "Custom038!", "Print!,Print and Return"})
        ->on("clicked", [this] { printAndReturn(); });
    report->add(rt::MenuItemSpec{"ms_print", "&Print...\tCtrl+P", "Ctrl+P", "Print!", "Print..."})->on("clicked", [this] { print(); });
    rt::MenuItem *pv = report->add(rt::MenuItemSpec{"ms_preview", "Pre&view", "", "Preview!", "Preview", 2});
    // The item is hidden but must exist: its check mark holds the preview state that preview()
    // flips and mf_setpreview sets.
    pv->setVisible(false);
    pv->setToolbarItemVisible(false);
    pv->setChecked(true);
    pv->on("clicked", [this] { preview(); });
    for (const rt::MenuItemSpec &i : {rt::MenuItemSpec{"ms_filter", "Filter...", "", "Custom058!", "Filter...", 2},
                          rt::MenuItemSpec{"ms_sort", "Sort...", "", "Sort!", "Sort..."},
                          rt::MenuItemSpec{"ms_saveas", "SaveAs...", "", "SaveAs!", "SaveAs..."}}) {
        rt::MenuItem *m = report->add(i);
        m->setVisible(false);
        m->setToolbarItemVisible(false);
    }
    // These scripts are tied after the loop because item() finds an item by name once it has been
    // added.
    item("ms_filter")->on("clicked", [this] { filter(); });
    item("ms_sort")->on("clicked", [this] { sort(); });
    item("ms_saveas")->on("clicked", [this] { saveAs(); });
    report->add(rt::MenuItemSpec{"ms_-", "-"});
    report->add(rt::MenuItemSpec{"ms_firstpage", "&First Page", "", "VCRFirst!", "First,First Page", 2})->on("clicked", [this] { firstPage(); });
    report->add(rt::MenuItemSpec{"ms_previouspage", "&Previous Page", "", "VCRPrior!", "Previous,Previous Page"})
        ->on("clicked", [this] { previousPage(); });
    report->add(rt::MenuItemSpec{"ms_nextpage", "&Next Page", "", "VCRNext!", "Next,Next Page"})->on("clicked", [this] { nextPage(); });
    report->add(rt::MenuItemSpec{"ms_lastpage", "&Last Page", "", "VCRLast!", "Last,Last Page"})->on("clicked", [this] { lastPage(); });
    report->add(rt::MenuItemSpec{"ms_-1", "-"});
    report->add(rt::MenuItemSpec{"ms_rulers", "&Rulers", "", "PlaceColumn5!", "Rulers", 2})->on("clicked", [this] { rulers(); });
    report->add(rt::MenuItemSpec{"ms_zoomin", "Zoom &In", "", "Custom034!", "Zoom In", 2})->on("clicked", [this] { zoomIn(); });
    report->add(rt::MenuItemSpec{"ms_zoomout", "Zoom &Out", "", "Custom033!", "Zoom Out"})->on("clicked", [this] { zoomOut(); });
    report->add(rt::MenuItemSpec{"ms_zoom1", "&1. Display Zoom 30%"})->on("clicked", [this] { zoom(30); });
    report->add(rt::MenuItemSpec{"ms_zoom2", "&2. Display Zoom 65%"})->on("clicked", [this] { zoom(65); });
    report->add(rt::MenuItemSpec{"ms_zoom3", "&3. Display Zoom 100%", "", "Custom092!", "Zoom 100%"})->on("clicked", [this] { zoom(100); });
    report->add(rt::MenuItemSpec{"ms_zoom4", "&4. Display Zoom 200%"})->on("clicked", [this] { zoom(200); });
    report->add(rt::MenuItemSpec{"ms_-2", "-"});
    report->add(rt::MenuItemSpec{"ms_close", "&Close", "", "Exit!", "Close", 2})->on("clicked", [this] { close(); });

    // The report dispatch holds the menu only as a menu and calls this by name.
    on("mf_setfilter", [this](rt::EventArgs &a) -> long {
        // The explicit string_view picks the overload that takes a report name, not the one that
        // takes a switch.
        mf_setfilter(std::string_view(a.text));
        return 0;
    });
}

// Keeps the menu item and its toolbar button in step. An unknown name is ignored.
void m_preview::show(const char *name, bool on) {
    if (rt::MenuItem *m = item(name)) {
        m->setVisible(on);
        m->setToolbarItemVisible(on);
    }
}

void m_preview::mf_setrequestor(rt::DataWindowControl *a_dw) { i_dw = a_dw; }

// The check mark and the enabled items change even when no report is set; just the Modify is left
// out then.
void m_preview::mf_setpreview(std::optional<bool> ab_preview) {
    const bool on = ab_preview.value_or(false);
    item("ms_preview")->setChecked(on);
    if (i_dw) i_dw->Modify(on ? "datawindow.print.preview=yes" : "datawindow.print.preview=no");
    for (const char *name : {"ms_rulers", "ms_zoomin", "ms_zoomout", "ms_zoom1", "ms_zoom2", "ms_zoom3", "ms_zoom4"})
        item(name)->setEnabled(on);
}

void m_preview::mf_setsort(bool ab_switch) { show("ms_sort", ab_switch); }

// Shows the command and aims it at the named nested report. An empty name aims it at the whole
// report again.
void m_preview::mf_setfilter(std::string_view as_filter) {
    show("ms_filter", true);
    is_filter = std::string(as_filter);
}

// Changes visibility and leaves is_filter as it was. A string literal would convert to bool sooner
// than to string_view, which is why the header has a const char * overload beside this one.
void m_preview::mf_setfilter(bool ab_switch) { show("ms_filter", ab_switch); }

void m_preview::mf_setsort(std::string_view as_sort) {
    show("ms_sort", true);
    is_sort = std::string(as_sort);
}

void m_preview::mf_setsaveas(bool ab_switch) { show("ms_saveas", ab_switch); }

// Turns a print result into yes or no and does the reporting itself, so callers need no message of
// their own. The sheet's title names the report in the message, with a general wording when there
// is no title.
bool m_preview::printed(int rc) {
    if (rc == 1) return true;
    // A job the user cancelled needs no word.
    if (!rt::lastPrintCancelled()) {
        rt::Window *sheet = ParentWindow();
        rt::showPrintFailure(sheet && !sheet->Title().empty() ? sheet->Title() : std::string("The report"));
    }
    return false;
}

// Without a report there is nothing to print, and the sheet just closes.
void m_preview::printAndReturn() {
    // The preview stays open when its report was not printed.
    if (i_dw && !printed(i_dw->Print())) return;
    close();
}

void m_preview::print() {
    if (!i_dw) return;
    std::vector<std::string> before;
    // The old values must be read before the dialog opens, because its OK writes the new ones
    // straight into the report.
    for (const char *p : kOneShot) before.push_back(i_dw->Describe(p));
    rt::Window *dialog = nullptr;
    rt::OpenWithParm(dialog, i_dw, "w_dw_print_options");
    // A dialog that left no answer counts as cancelled.
    const double answer = rt::message ? rt::message->DoubleParm : -1;
    if (answer == -1) return;
    // The answer is not used here: the settings are put back below whether or not the job was
    // printed.
    printed(i_dw->Print(true));
    // The file, range and copies chosen for this print do not hold for the next.
    std::string restore;
    // Puts back just the values that differ, joined by spaces into one Modify. If copies went from
    // 1 to 3 and nothing else changed, the command is datawindow.print.copies="1".
    for (size_t i = 0; i < std::size(kOneShot); ++i)
        if (i_dw->Describe(kOneShot[i]) != before[i])
            restore += std::string(restore.empty() ? "" : " ") + kOneShot[i] + "=" + rt::syntax::quote(before[i]);
    if (!restore.empty()) i_dw->Modify(restore);
}

void m_preview::preview() { mf_setpreview(!item("ms_preview")->Checked()); }

// Works on the whole report, or on the nested one named in is_filter. A name that matches no
// nested report ends the command with a message, leaving the rows alone.
void m_preview::filter() {
    if (!i_dw) return;
    rt::DataWindow *target = i_dw;
    if (!is_filter.empty()) {
        target = i_dw->GetChild(is_filter);
        if (!target) {
            rt::MessageBox("Error, Please inform programmer", "Invalid report for filtering!", rt::Icon::Information);
            return;
        }
    }
    target->SetFilter(std::nullopt);
    target->Filter();
    // Must follow Filter: group breaks and totals depend on which rows are left.
    target->GroupCalc();
}

// Picks its target as filter() does, but from is_sort, so the two commands can act on different
// reports.
void m_preview::sort() {
    if (!i_dw) return;
    rt::DataWindow *target = i_dw;
    if (!is_sort.empty()) {
        target = i_dw->GetChild(is_sort);
        if (!target) {
            rt::MessageBox("Error, Please inform programmer", "Invalid report for sorting!", rt::Icon::Information);
            return;
        }
    }
    target->SetSort(std::nullopt);
    target->Sort();
    // Sorting moves rows between groups, so the groups are worked out again afterwards.
    target->GroupCalc();
}

void m_preview::saveAs() {
    if (!i_dw) return;
    // Processing "5" is a composite report, whose rows sit in its nested reports; it goes to
    // mf_savecomposite. Other kinds use the control's own SaveAs.
    if (i_dw->Describe("datawindow.processing") != "5") {
        i_dw->SaveAs();
        return;
    }
    mf_savecomposite();
}

void m_preview::firstPage() {
    if (i_dw) i_dw->ScrollToRow(0);
}
void m_preview::previousPage() {
    if (i_dw) i_dw->ScrollPriorPage();
}
void m_preview::nextPage() {
    if (i_dw) i_dw->ScrollNextPage();
}
void m_preview::lastPage() {
    if (i_dw) i_dw->ScrollToRow(i_dw->RowCount() + 1);
}

// The new state comes from the item's check mark, not from the report, so rulers changed elsewhere
// would leave the two out of step.
void m_preview::rulers() {
    rt::MenuItem *r = item("ms_rulers");
    const bool on = !r->Checked();
    r->setChecked(on);
    if (i_dw) i_dw->Modify(on ? "datawindow.print.preview.rulers=yes" : "datawindow.print.preview.rulers=no");
}

// Reads the leading digits of the answer: "65" gives 65. Text that starts with no number, or a
// number too large for a long, gives 0, as does having no report.
int m_preview::currentZoom() {
    if (!i_dw) return 0;
    // A zoom that is not a number counts as 0.
    std::string text = i_dw->Describe("datawindow.print.preview.zoom");
    long z = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), z);
    return ec == std::errc() ? static_cast<int>(z) : 0;
}

void m_preview::zoomIn() { zoom(std::max(20, currentZoom() - 20)); }
void m_preview::zoomOut() { zoom(currentZoom() + 20); }

void m_preview::zoom(int percent) {
    if (i_dw) i_dw->Modify("datawindow.print.preview.zoom=" + std::to_string(percent));
}

void m_preview::close() {
    if (rt::Window *w = ParentWindow()) rt::Close(w);
}

} // namespace vx

using vx::m_preview;
VX_REGISTER_MENU(m_preview)
