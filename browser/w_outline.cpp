/*
 * Builds the common body of the entry-list sheets: the library and entry-type lists choose what
 * fills dw_list, and its rows choose what is reported. A changed selection triggers ue_retrieve,
 * for which importEntries brings in rows and finishRetrieve sorts them and writes the status line.
 * Report events are posted; wf_printreport then picks singleRun with a preview or multiRun
 * straight to the printer. Both work with the sheet's engine iu_outline and the shared flag
 * app->ib_cancel, which is why g_runner admits one run at a time across the sheets.
 */
#include "browser/w_outline.h"

#include "browser/m_outline.h"
#include "browser/mp_selectall.h"
#include "browser/report_definitions.h"
#include "browser/seams.h"
#include "browser/w_cancel.h"
#include "core/appservice.h"
#include "core/function.h"
#include "runtime/library/library.h"
#include "runtime/profile/profile.h"
#include "runtime/report/view/printing.h"
#include "runtime/text/format.h"
#include "runtime/text/strings.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/registry.h"

#include <QListWidget>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace vx {

namespace {

// The entry-type list: item i is entry type code i and shows picture i + 1.
const char *const kPictures[11] = {"Library!", "Application!", "DataWindow!", "Function!", "Menu!",  "DataPipeline!",
                                   "Project!", "Query!",       "Structure5!", "UserObject!", "Window!"};
const char *const kTypes[10] = {"Application", "Datawindow", "Function", "Menu",       "Pipeline",
                                "Project",     "Query",      "Structure", "UserObject", "Window"};

// Design positions that the resize rule measures from.
constexpr long kListX = 508;
constexpr long kListY = 9;

// Falls back to a bare file name when there is no application service.
std::string sysIni() { return app ? app->sys_ini : std::string("vx.ini"); }

void status(std::string_view text) {
    if (app) app->msg(text);
}

// Reports run one at a time: the outline engine yields to the message loop,
// and a second run started from there would share the first one's engine,
// print target and cancel flag. The sheet whose report runs, or null.
const w_outline *g_runner = nullptr;

// Marks the sheet as running for the life of the guard. The destructor clears the mark on every
// way out, also when nullObject() throws in the middle of a run; otherwise later reports would be
// refused.
struct RunGuard {
    explicit RunGuard(const w_outline *sheet) { g_runner = sheet; }
    ~RunGuard() { g_runner = nullptr; }
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;
};

[[noreturn]] void nullObject() { throw rt::RuntimeError(rt::kNullObjectReference, "Null object reference"); }

} // namespace

w_outline::w_outline(std::string className) : w_sheet(std::move(className)) {
    setTitle("Entry Listing");
    setMenu(std::make_unique<m_outline>());

    plb_obj = new rt::PictureListBox(this, "plb_obj");
    plb_obj->Move(23, 653);
    plb_obj->Resize(467, 657);
    plb_obj->setFont("Arial", 8);
    plb_obj->setMultiSelect(true);
    plb_obj->setExtendedSelect(true);
    // Small pictures, so that the ten types fit the list's design height.
    plb_obj->list()->setIconSize(QSize(13, 13));
    for (const char *p : kPictures) plb_obj->AddPicture(p);
    // The first type, "Application" at i = 0, becomes item 1 with picture 2, because picture 1 is
    // "Library!", which no item of this list uses.
    for (int i = 0; i < 10; ++i) plb_obj->AddItem(kTypes[i], i + 2);

    dw_list = new rt::DataWindowControl(this, "dw_list");
    dw_list->Move(kListX, kListY);
    dw_list->Resize(1185, 881);
    dw_list->DataObject("d_multi_library");

    st_1 = new rt::StaticText(this, "st_1", "Type of Entries");
    st_1->Move(19, 589);
    st_1->Resize(471, 65);
    st_1->setFont("Arial", 8, true);

    st_3 = new rt::StaticText(this, "st_3", "Libraries");
    st_3->Move(23, 17);
    st_3->Resize(471, 77);
    st_3->setFont("Arial", 8, true);

    lb_pbl = new rt::ListBox(this, "lb_pbl");
    lb_pbl->Move(19, 81);
    lb_pbl->Resize(471, 493);
    lb_pbl->setFont("Arial", 8);
    lb_pbl->setMultiSelect(true);
    lb_pbl->setSorted(true);
    lb_pbl->setExtendedSelect(true);

    // A hidden target: multiRun has the engine fill it with one entry after another and prints
    // from it.
    dw_tmp = new rt::DataWindowControl(this, "dw_tmp");
    dw_tmp->Move(412, 525);
    dw_tmp->Resize(202, 221);
    dw_tmp->setVisible(false);

    // Tab order: the Libraries list first (it has the focus when the sheet
    // opens), then the entry types, then the entry list.
    QWidget::setTabOrder(lb_pbl->widget(), plb_obj->widget());
    QWidget::setTabOrder(plb_obj->widget(), dw_list->widget());

    iu_outline = makeOutline();

    // Empty here; the sheets built on this class register the real work, and the lists below
    // trigger ue_retrieve without knowing which sheet they are in.
    on("ue_retrieve", [] {});
    on("ue_print", [] {});
    on("ue_outline", [this] { postReport("ue_outline", "outline report"); });
    on("ue_details", [this] { postReport("ue_details", "details report"); });
    // The name is read when the event runs, not here, so the handler sees what readOutlineSettings
    // stored when the sheet opened.
    on("ue_userreport1", [this] { postReport("ue_userreport1", is_udf1); });
    on("ue_userreport2", [this] { postReport("ue_userreport2", is_udf2); });
    on("ue_userreport3", [this] { postReport("ue_userreport3", is_udf3); });
    on("ue_dw_click", [this] {
        rt::DataWindow &dw = *dw_list;
        long r = dw.GetRow();
        // An empty list has current row 0, which SelectRow would take to mean every row.
        if (r > 0) dw.SelectRow(r, !dw.IsSelected(r));
    });
    on("ue_dw_selectall", [this] { dw_list->SelectRow(0, true); });
    on("ue_dw_unselectall", [this] { dw_list->SelectRow(0, false); });
    on("ue_dw_sort", [this] {
        // A cancelled dialog keeps the criteria; the list is sorted by them.
        dw_list->SetSort(std::nullopt);
        dw_list->Sort();
    });
    on("ue_saveas", [this] { dw_list->SaveAs(); });

    on("open", [this] { readOutlineSettings(); });
    // Closing the sheet while its report runs cancels the run, as the
    // cancel window's Yes does; the run then ends at its next look.
    on("close", [this] {
        // Closing an idle sheet must not cancel a run that belongs to another one, hence the
        // comparison with g_runner.
        if (g_runner == this && app) app->ib_cancel = true;
    });
    on("resize", [this] { resizeControls(); });

    plb_obj->on("selectionchanged", [this] { TriggerEvent("ue_retrieve"); });
    lb_pbl->on("selectionchanged", [this] { TriggerEvent("ue_retrieve"); });
    plb_obj->on("rbuttondown", [this] { mp_plb_selectall::popUpOver(plb_obj); });
    lb_pbl->on("rbuttondown", [this] { mp_lb_selectall::popUpOver(lb_pbl); });

    dw_list->on("clicked", [this](rt::EventArgs &a) {
        listClicked(a.longparm);
        return 0L;
    });
    dw_list->on("doubleclicked", [this] {
        // With the selection cleared, wf_printreport finds no selected row and reports the current
        // one, the row just double-clicked. Rows left selected would otherwise be reported
        // instead, and two of them would start a print run.
        dw_list->SelectRow(0, false);
        postReport("doubleclicked", is_default);
    });
    dw_list->on("rbuttondown", [this](rt::EventArgs &a) {
        listRightButton(a.longparm);
        return 0L;
    });
}

w_outline::~w_outline() = default;

void w_outline::readOutlineSettings() {
    // Maps an entry type to the directory type that LibraryDirectory is asked for. Both count from
    // 1 and the array from 0, so type 3 sits in slot 2 and holds 3.
    for (int i = 0; i < 10; ++i) ia_dirtype[static_cast<size_t>(i)] = i + 1;
    const std::string ini = sysIni();
    // The default contains both "lib" and "entry", so a missing key turns extended selection on
    // for both lists.
    std::string opt = rt::Lower(rt::ProfileString(ini, "Outline", "ExtendedSelect", "LibraryList,EntryType"));
    lb_pbl->setExtendedSelect(extends_libraries(opt));
    plb_obj->setExtendedSelect(extends_entry_types(opt));
    is_default = rt::ProfileString(ini, "Outline", "Default", "Details Report");
    is_udf1 = rt::ProfileString(ini, "Outline", "UserReport1", "");
    is_udf2 = rt::ProfileString(ini, "Outline", "UserReport2", "");
    is_udf3 = rt::ProfileString(ini, "Outline", "UserReport3", "");
    const std::string *bound[3] = {&is_udf1, &is_udf2, &is_udf3};
    for (int n = 1; n <= 3; ++n) {
        // The bound value is itself a section name, so the title comes from a second lookup:
        // UserReport1 in [Outline] may name the section UserReport4.
        std::string title = rt::ProfileString(ini, *bound[n - 1], "title", "");
        // A slot without a title keeps its menu item as the menu made it.
        if (title.empty()) continue;
        rt::MenuItem *item = MenuID()->item("ms_udf" + std::to_string(n));
        item->setEnabled(true);
        // Slot 2 with the title "Short" reads "&2. Short", which makes the digit its access key.
        item->setText("&" + std::to_string(n) + ". " + title);
        item->setToolbarItemText(title);
    }
}

void w_outline::resizeControls() {
    long w = WorkSpaceWidth(), h = WorkSpaceHeight();
    // The entry list takes what is left to the right of and below its fixed corner: a work space
    // of 2000 by 1200 gives 1492 by 1191. A window smaller than the corner gives 0, not a negative
    // size.
    dw_list->Resize(std::max(0L, w - kListX), std::max(0L, h - kListY));
    // plbTop_ must match the list's top edge, so a sheet that moves plb_obj sets it too. With a
    // height of 1200 and a top of 85, 1115 is left and the limit of 670 applies; the width stays.
    plb_obj->Resize(plb_obj->Width(), std::clamp(h - plbTop_, 0L, 670L));
}

void w_outline::listClicked(long row) {
    // Row 0 means that the click hit no row; passed on, it would act on the whole list.
    if (row == 0) return;
    rt::DataWindow &dw = *dw_list;
    // The anchor is the topmost selected row, not the row clicked last, and has to be read before
    // the selection is cleared below. With row 3 selected, Shift and a click on 7 select 3 to 7,
    // and another on 5 then selects 3 to 5. A click on 2 selects 2 to 5, and 2 is the anchor from
    // then on.
    long anchor = dw.GetSelectedRow(0);
    if (rt::KeyDown(rt::KeyShift) || rt::KeyDown(rt::KeyAlt)) {
        if (anchor == 0) {
            dw.SelectRow(row, true);
            return;
        }
        dw.SetRedraw(false);
        dw.SelectRow(0, false);
        for (long r = std::min(anchor, row); r <= std::max(anchor, row); ++r) dw.SelectRow(r, true);
        dw.SetRedraw(true);
        return;
    }
    // A plain click toggles its row and leaves the others alone, so several rows can be gathered
    // without a key.
    dw.SelectRow(row, !dw.IsSelected(row));
}

void w_outline::listRightButton(long row) {
    // Makes the row under the pointer the current one, which is the row a report takes when none
    // is selected.
    dw_list->ScrollToRow(row);
    rt::MdiFrame *frame = app ? app->iw_frame.data() : nullptr;
    // Without a valid frame the menu opens at 0, 0.
    long x = rt::IsValid(frame) ? frame->PointerX() : 0;
    long y = rt::IsValid(frame) ? frame->PointerY() : 0;
    if (rt::MenuItem *library = MenuID()->item("ms_library")) library->PopMenu(x, y);
}

// Appends the entries of one type in one library to dw_list. The type must lie between 1 and 10,
// as it indexes ia_dirtype; name and path go into the rows beside what the library returned.
void w_outline::importEntries(int type, std::string_view name, std::string_view path) {
    std::string text = rt::LibraryDirectory(path, ia_dirtype[static_cast<size_t>(type - 1)]);
    // The error text belongs to the library call just made, so it is fetched before anything else
    // is read.
    if (std::string why = rt::LibraryError(); !why.empty()) {
        auto known = [&path](const auto &failed) { return failed.first == path; };
        // A library is read once per selected type, so one that fails for four types would be
        // noted four times. The first reason for each path is kept.
        if (std::none_of(unreadable_.begin(), unreadable_.end(), known)) unreadable_.emplace_back(path, why);
    }
    dw_list->ImportString(entry_rows(text, type, name, path));
}

// Imports each selected type from each selected library; three types and two libraries make six
// reads. The callback turns an item's text into a name and a path, since each sheet writes its
// items differently. The order of the loops does not show, because finishRetrieve sorts the rows.
void w_outline::importSelectedLibraries(const LibraryOfItem &library) {
    const int libraries = lb_pbl->TotalItems();
    const int types = plb_obj->TotalItems();
    for (int i = 1; i <= types; ++i) {
        if (plb_obj->State(i) != 1) continue;
        for (int j = 1; j <= libraries; ++j) {
            if (lb_pbl->State(j) != 1) continue;
            auto [name, path] = library(lb_pbl->Text(j));
            importEntries(i, name, path);
        }
    }
}

void w_outline::finishRetrieve() {
    rt::DataWindow &dw = *dw_list;
    dw.Sort();
    // Drawing comes back after the sort, so the unsorted rows do not flash up.
    dw.SetRedraw(true);
    std::string text = rt::String(dw.RowCount()) + " rows retrieved.";
    if (!unreadable_.empty()) {
        text += " Could not read " + unreadable_.front().first + ": " + unreadable_.front().second;
        // The line spells out the first failure and counts the rest: three unreadable libraries
        // give one reason and "(and 2 more)".
        if (unreadable_.size() > 1) text += " (and " + std::to_string(unreadable_.size() - 1) + " more)";
    }
    status(text);
}

void w_outline::printList(std::string_view dataobject) {
    if (!app) nullObject();
    rt::DataWindow *dwc = app->previewstdreport(Title(), dataobject);
    if (!dwc) nullObject();
    // The preview shows the rows of dw_list itself, not a copy, so `dataobject` must have the same
    // columns as the list's own.
    dw_list->ShareData(*dwc);
}

long w_outline::secondsUsed(const rt::Time &start, const rt::Time &end) {
    constexpr long long kDay = 86'400'000'000LL;
    auto micro = [](const rt::Time &t) {
        return ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1'000'000LL + t.microsecond;
    };
    long long used = micro(end) - micro(start);
    // An end before the start means that midnight passed: 23:59:50 to 00:00:05 gives -86385
    // seconds, and a day added makes 15. Whole days are lost, and fractions of a second are cut
    // off.
    if (used < 0) used += kDay;
    return static_cast<long>(used / 1'000'000);
}

void w_outline::postReport(const char *event, std::string as_opt) {
    // The handler runs later from the message queue, so it owns its copy of the report name and
    // first checks that the sheet is still open.
    Post(event, [this, opt = std::move(as_opt)] { return isOpen() ? static_cast<long>(wf_printreport(opt)) : 0L; });
}

// Chooses the kind of run by the number of selected rows: none reports the current row, one
// reports that row, and two or more go to multiRun. Returns -1 when the list is empty, a report is
// already running or the user declines the print run, otherwise 1, which does not prove that the
// report succeeded.
int w_outline::wf_printreport(std::string_view as_opt) {
    rt::DataWindow &dw = *dw_list;
    if (dw.RowCount() == 0) return -1;
    if (g_runner) {
        rt::Beep(1);
        return -1;
    }
    // Set after the test above: a refused second call must not clear the mark of the run in
    // progress when it returns.
    RunGuard guard(this);
    // Whatever the run uses stays alive until it ends: this sheet with its
    // engine, list and print target, the preview, the cancel window, the
    // frame, whichever of them the user closes meanwhile.
    rt::KeepWindows keep;
    long first = dw.GetSelectedRow(0);
    if (first == 0) return singleRun(as_opt, dw.GetRow());
    // The search goes on behind `first`: with rows 3 and 8 selected it finds 8, and one hit is
    // enough to know that there are several.
    if (dw.GetSelectedRow(first) > 0) return multiRun(as_opt);
    return singleRun(as_opt, first);
}

// While the engine runs, the message loop may close this sheet or the
// preview. A closed preview ends the report; a closed sheet cancels the run,
// and the preview, which would show half a report, goes too.
int w_outline::singleRun(std::string_view as_opt, long row) {
    const std::string opt(as_opt);
    rt::SetPointer(rt::Pointer::HourGlass);
    // Copied out before the engine starts, so a retrieve during the run cannot change the entry
    // being reported.
    const wst_row entry = read_entry_row(*dw_list, row);
    if (!iu_outline->of_available(opt, entry.entry_type)) {
        rt::MessageBox("Sorry!", "Outline report is not available for this entry!", rt::Icon::Information,
                       rt::Buttons::OK);
        return 1;
    }
    const rt::Time start = rt::Now();
    status("Processing entry oultine report...");
    if (!app) nullObject();
    rt::DataWindowControl *preview = app->previewreport("Outline of Entry " + entry.entry_name);
    // Becomes null when the preview window is destroyed, so the checks during and after the run
    // never touch a dead window.
    QPointer<rt::Window> previewSheet(preview->GetParent());
    // No cancel window opens for a single entry, so a cancel left from an earlier run is cleared
    // here.
    app->ib_cancel = false;
    iu_outline->of_outline(opt, *preview, entry.pbl_file, entry.entry_name, entry.entry_type, entry.updated,
                           entry.description, [previewSheet] { return rt::IsValid(previewSheet.data()); });
    if (!isOpen()) {
        if (rt::IsValid(previewSheet.data())) rt::Close(previewSheet);
        status("ready");
        return 1;
    }
    // A DataWindow entry's report has no script details to filter.
    if (func && func->str_to_boolean(iu_outline->ist_report.scriptdetails) && entry.entry_type != 2 &&
        rt::IsValid(previewSheet) && previewSheet->MenuID()) {
        rt::EventArgs args;
        args.text = "details";
        previewSheet->MenuID()->TriggerEvent("mf_setfilter", args);
    }
    // A read error replaces the time in the status line; the result is 1 either way.
    if (!iu_outline->is_readerror.empty())
        status("Could not read " + entry.pbl_file + "(" + entry.entry_name + "): " + iu_outline->is_readerror);
    else
        status("Completed. (" + rt::String(secondsUsed(start, rt::Now())) + " seconds used)");
    return 1;
}

int w_outline::multiRun(std::string_view as_opt) {
    const std::string opt(as_opt);
    rt::Beep(1);
    if (rt::MessageBox("Print " + opt + " report for selected entries",
                       "Because multi-entries are selected, this report will be printed to printer WITHOUT "
                       "PREVIEW.\r\nAre you sure to print it now?",
                       rt::Icon::Question, rt::Buttons::YesNo) != 1)
        return -1;
    // The run works on the rows selected now: while the engine yields, the
    // user may select, deselect or retrieve the list again.
    std::vector<wst_row> entries;
    // Each search starts behind the last hit and 0 ends it: rows 2 and 5 are found as 2, 5, 0.
    for (long row = 0; (row = dw_list->GetSelectedRow(row)) > 0;) entries.push_back(read_entry_row(*dw_list, row));

    rt::Window *opened = nullptr;
    // Opening w_cancel also clears app->ib_cancel, so this has to come before the loop that tests
    // it.
    rt::Open(opened, "w_cancel");
    // Null if another window or none was opened, and null again once the window is destroyed;
    // progress() and the finish below therefore test it each time.
    QPointer<w_cancel> cancel(dynamic_cast<w_cancel *>(opened));
    auto progress = [&cancel](const std::string &text) {
        if (cancel) cancel->st_msg->setText(text);
    };
    std::string failure;
    for (const wst_row &entry : entries) {
        // Entries without this report are passed over in silence, where singleRun shows a message.
        if (!iu_outline->of_available(opt, entry.entry_type)) continue;
        const std::string names = entry.pbl_file + " (" + entry.entry_name + ") ...";
        progress("Analysis " + names);
        iu_outline->of_outline(opt, *dw_tmp, entry.pbl_file, entry.entry_name, entry.entry_type, entry.updated,
                               entry.description, [this] { return isOpen(); });
        // A sheet closed meanwhile has cancelled the run.
        if (!isOpen() || (app && app->ib_cancel)) break;
        progress("Printing " + names);
        // A result other than 1 ends the whole run, so the entries after a failed one are not
        // tried.
        if (dw_tmp->Print(false) != 1) {
            failure = rt::printFailure(entry.pbl_file + " (" + entry.entry_name + ")");
            break;
        }
    }
    // finish() and not a plain Close, which the window would answer with its cancel question.
    if (cancel) cancel->finish();
    // Shown after the cancel window has gone, as that one stays on top and could cover the
    // message.
    if (!failure.empty()) rt::MessageBox("Printing failed", failure, rt::Icon::StopSign);
    return 1;
}

} // namespace vx
