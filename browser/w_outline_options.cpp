/*
 * Builds the options dialog in Qt layouts and moves user reports between the settings file, the
 * array ist_report and one shared set of edit fields. The "open" event fills the array and the
 * lists; selecting a report first stores the fields into the report shown before, then shows the
 * new one. ii_loadreport tells which report the fields belong to, 0 for none, and ii_report how
 * many array elements are in use. Script content and filter are tried on the hidden dw_script, and
 * a -1 from either check stops the selection change or the save. Report n sits in element n - 1
 * and in item n of lb_report.
 */
#include "browser/w_outline_options.h"

#include "browser/report_definitions.h"
#include "core/appservice.h"
#include "core/function.h"
#include "runtime/profile/profile.h"
#include "runtime/report/lexer.h"
#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/system.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

namespace {

// Asked anew at load and at save rather than kept, because app_open may put a directory in front
// of sys_ini. Without an application object the bare name is used, the same one u_application
// starts with.
std::string sysIni() { return app ? app->sys_ini : std::string("vx.ini"); }

// The shared function object when the application has made one, else a local one built on first
// use, so the yes/no conversions below work without an open application.
const n_function &fn() {
    static const n_function local;
    return func ? static_cast<const n_function &>(*func) : local;
}

// Raises "modified" when the user leaves an edit whose text they changed.
void raiseModified(rt::SingleLineEdit *edit) {
    // Qt emits editingFinished on Enter and on loss of focus, changed text or not, so the modified
    // flag decides. It is cleared before the event runs: a handler that shows a message or moves
    // the focus can make the edit finish again, and that second signal must find nothing to
    // report.
    QObject::connect(edit->edit(), &QLineEdit::editingFinished, edit, [edit] {
        if (!edit->edit()->isModified()) return;
        edit->edit()->setModified(false);
        rt::runGuarded(edit, "modified", [edit] { return edit->TriggerEvent("modified"); });
    });
}

// The item whose text is `name` (without regard to case), or 0.
int itemOf(const rt::DropDownListBox *list, std::string_view name) {
    // Items count from 1, which leaves 0 free to mean "not found"; showName relies on this when it
    // uses the result as a condition.
    for (int i = 1; i <= list->TotalItems(); ++i)
        if (rt::EqualsNoCase(list->Text(i), name)) return i;
    return 0;
}

} // namespace

// Creates the controls, arranges them and connects the events. No setting is read here; that waits
// for "open".
w_outline_options::w_outline_options() : rt::Window("w_outline_options", rt::WindowType::Response) {
    setTitle("Outline Options");
    Tag = "outline options";
    surface()->setFont(QFont("Arial", 8));

    // Never shown: it serves as the engine on which script contents and filters are tried.
    dw_script = new rt::DataWindowControl(this, "dw_script");
    dw_script->DataObject("d_win_script_details");
    dw_script->setVisible(false);
    st_6 = new rt::StaticText(this, "st_6", "Script Contents");
    cbx_structure = new rt::CheckBox(this, "cbx_structure", "Structure");
    cb_5 = new rt::CommandButton(this, "cb_5", "&Add Report");
    cb_filter = new rt::CommandButton(this, "cb_filter", "Script Filteration");
    sle_scriptfilter = new rt::SingleLineEdit(this, "sle_scriptfilter");
    sle_scriptcontent = new rt::SingleLineEdit(this, "sle_scriptcontent");
    sle_description = new rt::SingleLineEdit(this, "sle_description");
    sle_title = new rt::SingleLineEdit(this, "sle_title");
    st_10 = new rt::StaticText(this, "st_10", "Descriptions");
    st_10->setFont("Arial", 8, true);
    st_7 = new rt::StaticText(this, "st_7", "Report Title");
    st_7->setFont("Arial", 8, true);
    lb_report = new rt::ListBox(this, "lb_report");
    cbx_scriptlineno = new rt::CheckBox(this, "cbx_scriptlineno", "Line No.");
    // Right-to-left layout puts the box to the right of its caption.
    cbx_scriptlineno->widget()->setLayoutDirection(Qt::RightToLeft);
    cbx_scriptdetails = new rt::CheckBox(this, "cbx_scriptdetails", "Script Details");
    cbx_scriptlist = new rt::CheckBox(this, "cbx_scriptlist", "Script List");
    cbx_declaration = new rt::CheckBox(this, "cbx_declaration", "Declaration");
    cbx_controllist = new rt::CheckBox(this, "cbx_controllist", "ControlList");
    st_5 = new rt::StaticText(this, "st_5", "User Defined Report (3)");
    st_3 = new rt::StaticText(this, "st_3", "User Defined Report (2)");
    ddlb_udf3 = new rt::DropDownListBox(this, "ddlb_udf3");
    ddlb_udf2 = new rt::DropDownListBox(this, "ddlb_udf2");
    ddlb_default = new rt::DropDownListBox(this, "ddlb_default");
    // These two fixed choices exist in this drop-down alone and come before the user reports. User
    // report 1 is therefore item 3 here but item 1 in ddlb_udf1 to ddlb_udf3, so an item number
    // must not be carried from one list to another.
    ddlb_default->AddItem("Outline Report");
    ddlb_default->AddItem("Details Report");
    ddlb_udf1 = new rt::DropDownListBox(this, "ddlb_udf1");
    st_2 = new rt::StaticText(this, "st_2", "User Defined Report (1)");
    st_1 = new rt::StaticText(this, "st_1", "DoubleClicked for report");
    cb_help = new rt::CommandButton(this, "cb_help", "&Help");
    cb_help->setFont("Arial", 8, true);
    cb_2 = new rt::CommandButton(this, "cb_2", "&Close");
    cb_2->setFont("Arial", 8, true);
    cb_2->setCancel(true);
    cb_1 = new rt::CommandButton(this, "cb_1", "&Save");
    cb_1->setFont("Arial", 8, true);
    cbx_entry = new rt::CheckBox(this, "cbx_entry", "Entry Type");
    cbx_lib = new rt::CheckBox(this, "cbx_lib", "Library List");
    st_4 = new rt::StaticText(this, "st_4", "Use ExtendedSelect For");
    gb_2 = new rt::GroupBox(this, "gb_2", "Sections");
    gb_1 = new rt::GroupBox(this, "gb_1", "Screen");
    QFont bold("Arial", 8, QFont::Bold);
    gb_1->box()->setFont(bold);

    // Controls of tab order 0 are reached by the mouse only.
    for (rt::Control *c : std::initializer_list<rt::Control *>{
             cbx_structure, cbx_scriptlineno, cbx_scriptdetails, cbx_scriptlist, cbx_declaration, cbx_controllist,
             ddlb_udf3, ddlb_udf2, ddlb_default, ddlb_udf1, cbx_entry, cbx_lib})
        c->widget()->setFocusPolicy(Qt::ClickFocus);

    // --- arrangement: the entry-list options above the line, the user
    // reports below it.
    auto *screen = new QGridLayout(gb_1->box());
    // Made without a parent; addLayout below hands it to the grid, and the controls placed in it
    // become children of the group box.
    auto *extended = new QHBoxLayout;
    extended->addWidget(st_4->widget());
    extended->addWidget(cbx_lib->widget());
    extended->addWidget(cbx_entry->widget());
    extended->addStretch(1);
    screen->addLayout(extended, 0, 0, 1, 2);
    // Row 0 holds the extended-select line, so the four label and list pairs take rows 1 to 4.
    int r = 1;
    for (auto [label, list] : {std::pair{st_1, ddlb_default}, std::pair{st_2, ddlb_udf1}, std::pair{st_3, ddlb_udf2},
                               std::pair{st_5, ddlb_udf3}}) {
        label->widget()->setFont(QFont("Arial", 8));
        list->widget()->setFont(QFont("Arial", 8));
        screen->addWidget(label->widget(), r, 0);
        screen->addWidget(list->widget(), r, 1);
        ++r;
    }
    for (auto *w : {cbx_lib, cbx_entry}) w->widget()->setFont(QFont("Arial", 8));
    st_4->widget()->setFont(QFont("Arial", 8));
    screen->setColumnStretch(1, 1);

    auto *buttons = new QVBoxLayout;
    for (auto *b : {cb_1, cb_2, cb_5, cb_help}) {
        b->button()->setMinimumWidth(100);
        buttons->addWidget(b->widget());
    }
    buttons->addStretch(1);
    auto *upper = new QHBoxLayout;
    upper->addWidget(gb_1->widget(), 1);
    upper->addLayout(buttons);

    // Has no parent yet; adding it to the window's layout makes the surface its owner.
    auto *ln_1 = new QFrame;
    ln_1->setObjectName("ln_1");
    ln_1->setFrameShape(QFrame::HLine);
    ln_1->setFrameShadow(QFrame::Sunken);
    ln_1->setLineWidth(2);

    auto *sections = new QHBoxLayout(gb_2->box());
    for (auto *c : {cbx_controllist, cbx_structure, cbx_declaration, cbx_scriptlist, cbx_scriptdetails})
        sections->addWidget(c->widget());
    sections->addStretch(1);

    auto *definition = new QGridLayout;
    definition->addWidget(st_7->widget(), 0, 0);
    definition->addWidget(sle_title->widget(), 0, 1, 1, 2);
    definition->addWidget(st_10->widget(), 1, 0);
    definition->addWidget(sle_description->widget(), 1, 1, 1, 2);
    definition->addWidget(gb_2->widget(), 2, 0, 1, 3);
    definition->addWidget(st_6->widget(), 3, 0);
    definition->addWidget(sle_scriptcontent->widget(), 3, 1);
    definition->addWidget(cbx_scriptlineno->widget(), 3, 2);
    definition->addWidget(cb_filter->widget(), 4, 0);
    definition->addWidget(sle_scriptfilter->widget(), 4, 1, 1, 2);
    definition->setColumnStretch(1, 1);
    // Row 5 is empty and takes the spare height, which keeps the rows above it together at the
    // top.
    definition->setRowStretch(5, 1);
    sle_title->edit()->setMinimumWidth(320);

    auto *lower = new QHBoxLayout;
    lb_report->list()->setMinimumWidth(130);
    lower->addWidget(lb_report->widget());
    lower->addLayout(definition, 1);

    auto *layout = new QVBoxLayout(surface());
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(upper);
    layout->addWidget(ln_1);
    layout->addLayout(lower, 1);

    // Each call places its second widget right after its first, so the pairs must run as one
    // chain, each starting where the one before ended. A new control needs both neighbouring pairs
    // changed.
    QWidget::setTabOrder(cb_1->widget(), cb_2->widget());
    QWidget::setTabOrder(cb_2->widget(), cb_5->widget());
    QWidget::setTabOrder(cb_5->widget(), cb_help->widget());
    QWidget::setTabOrder(cb_help->widget(), cb_filter->widget());
    QWidget::setTabOrder(cb_filter->widget(), lb_report->widget());
    QWidget::setTabOrder(lb_report->widget(), sle_title->widget());
    QWidget::setTabOrder(sle_title->widget(), sle_description->widget());
    QWidget::setTabOrder(sle_description->widget(), sle_scriptcontent->widget());
    QWidget::setTabOrder(sle_scriptcontent->widget(), sle_scriptfilter->widget());

    // The title and the description are free text; these two edits hold expressions the engine
    // must accept, so they are checked as soon as the user leaves them.
    raiseModified(sle_scriptcontent);
    raiseModified(sle_scriptfilter);

    on("open", [this] {
        load();
        // Keeps the dialog from being made smaller than its contents need. The host and its layout
        // are tested first because either pointer may be null.
        if (host() && host()->layout()) host()->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    });
    // wordparm carries the number of the chosen item, which is also the report number because
    // lb_report holds nothing but reports, in order.
    lb_report->on("selectionchanged", [this](rt::EventArgs &a) {
        reportSelected(static_cast<int>(a.wordparm));
        return 0L;
    });
    sle_scriptcontent->on("modified", [this] { wf_checkcontent(); });
    sle_scriptfilter->on("modified", [this] { wf_checkfilter(); });
    cb_5->on("clicked", [this] { addReport(); });
    cb_filter->on("clicked", [this] { filterDialog(); });
    cb_help->on("clicked", [this] {
        if (app) rt::ShowHelp(app->sys_help, rt::HelpCommand::Keyword, Tag);
    });
    cb_2->on("clicked", [this] { rt::Close(this); });
    cb_1->on("clicked", [this] { save(); });
}

// A stored name that is none of the items is kept, shown greyed in the
// empty drop-down, and saved back unless the user picks an item.
void w_outline_options::showName(rt::DropDownListBox *list, std::string name) {
    // A match is selected and nothing is remembered, so stored_ has an entry just for lists whose
    // name found no item.
    if (int i = itemOf(list, name)) {
        list->SelectItem(i);
        return;
    }
    // The placeholder shows while no item is selected. It has to be set before the next line,
    // which moves the name away.
    list->combo()->setPlaceholderText(rt::toQString(name));
    stored_[list] = std::move(name);
}

// A selected item wins over a remembered name. If the file says UserReport2=Old and no report is
// called Old, this answers "Old" until the user picks an item, then that item's text.
std::string w_outline_options::choice(const rt::DropDownListBox *list) const {
    if (list->SelectedIndex() > 0) return list->Text();
    auto it = stored_.find(list);
    return it == stored_.end() ? std::string() : it->second;
}

// Report n must already be counted and stored, since its name becomes selectable here in five
// lists at once. Call it in ascending order of n, or the items of lb_report no longer match the
// report numbers.
void w_outline_options::appendReportItem(int n) {
    const std::string name = user_report_section(n);
    lb_report->AddItem(name);
    for (rt::DropDownListBox *list : {ddlb_default, ddlb_udf1, ddlb_udf2, ddlb_udf3}) {
        // The position AddItem returns is used rather than n, because ddlb_default has two items
        // ahead of the reports.
        int i = list->AddItem(name);
        // The report a drop-down's stored name waited for now exists.
        auto it = stored_.find(list);
        // A choice the user has made meanwhile is left alone, even when the new report bears the
        // remembered name.
        if (list->SelectedIndex() <= 0 && it != stored_.end() && rt::EqualsNoCase(it->second, name)) {
            list->SelectItem(i);
            // From here on the selected item speaks for the list, so the remembered name is
            // dropped.
            stored_.erase(it);
        }
    }
}

// Runs on "open". The reports come first so that the names read at the end can be matched against
// their items.
void w_outline_options::load() {
    const std::string ini = sysIni();
    std::vector<st_user_report> reports = read_user_reports(ini);
    // The loop below indexes ist_report, whose 20 elements bound how many reports the list may
    // hold.
    ii_report = static_cast<std::int16_t>(reports.size());
    for (int n = 1; n <= ii_report; ++n) {
        ist_report[static_cast<size_t>(n - 1)] = std::move(reports[static_cast<size_t>(n - 1)]);
        appendReportItem(n);
    }
    // Lowered so that the spelling in the file does not matter to the two tests. A missing key
    // reads as "librarylist,entrytype".
    std::string opt = rt::Lower(rt::ProfileString(ini, "Outline", "ExtendedSelect", "LibraryList,EntryType"));
    cbx_lib->setChecked(extends_libraries(opt));
    cbx_entry->setChecked(extends_entry_types(opt));
    // With no Default key this selects "Details Report", the second fixed item.
    showName(ddlb_default, rt::ProfileString(ini, "Outline", "Default", "Details Report"));
    showName(ddlb_udf1, rt::ProfileString(ini, "Outline", "UserReport1", "UserReport1"));
    showName(ddlb_udf2, rt::ProfileString(ini, "Outline", "UserReport2", "UserReport2"));
    showName(ddlb_udf3, rt::ProfileString(ini, "Outline", "UserReport3", "UserReport3"));
}

// Copies a stored report into the fields. A number outside 1 to ii_report gives -1 and leaves the
// fields and ii_loadreport as they were.
int w_outline_options::wf_loadreport(int ai_rptno) {
    if (ai_rptno <= 0 || ai_rptno > ii_report) return -1;
    const st_user_report &r = ist_report[static_cast<size_t>(ai_rptno - 1)];
    const n_function &f = fn();
    cbx_controllist->setChecked(f.str_to_boolean(r.controllist));
    cbx_structure->setChecked(f.str_to_boolean(r.structure));
    cbx_declaration->setChecked(f.str_to_boolean(r.declaration));
    cbx_scriptlist->setChecked(f.str_to_boolean(r.scriptlist));
    cbx_scriptdetails->setChecked(f.str_to_boolean(r.scriptdetails));
    cbx_scriptlineno->setChecked(f.str_to_boolean(r.scriptlineno));
    sle_title->setText(r.title);
    sle_description->setText(r.description);
    sle_scriptcontent->setText(r.scriptcontent);
    sle_scriptfilter->setText(r.scriptfilter);
    // From now on the fields belong to this report, and the next wf_savereport(ii_loadreport)
    // writes them back to it.
    ii_loadreport = static_cast<std::int16_t>(ai_rptno);
    return 1;
}

// Copies the fields into the array, not to the file. Returns 1 when stored, -1 when a check
// failed, and 0 when there is no such report. Callers stop on -1 alone, so 0, the case before a
// first selection, lets them go on.
int w_outline_options::wf_savereport(int ai_rptno) {
    if (ai_rptno <= 0 || ai_rptno > ii_report) return 0;
    // Both checks come before the first assignment, so a rejected text leaves the stored report
    // wholly unchanged.
    if (wf_checkcontent() == -1) return -1;
    if (wf_checkfilter() == -1) return -1;
    st_user_report &r = ist_report[static_cast<size_t>(ai_rptno - 1)];
    const n_function &f = fn();
    auto yesNo = [&f](const rt::CheckBox *box) { return f.iif<std::string>(box->Checked(), "yes", "no"); };
    r.controllist = yesNo(cbx_controllist);
    r.structure = yesNo(cbx_structure);
    r.declaration = yesNo(cbx_declaration);
    r.scriptlist = yesNo(cbx_scriptlist);
    r.scriptdetails = yesNo(cbx_scriptdetails);
    r.scriptlineno = yesNo(cbx_scriptlineno);
    r.title = sle_title->Text();
    r.description = sle_description->Text();
    r.scriptcontent = sle_scriptcontent->Text();
    r.scriptfilter = sle_scriptfilter->Text();
    return 1;
}

// Returns 1 for an accepted or empty content. Otherwise it shows the engine's answer, selects the
// whole text for retyping and returns -1.
int w_outline_options::wf_checkcontent() {
    std::string text = sle_scriptcontent->Text();
    if (text.empty()) return 1;
    // The text goes in as one quoted value (a quote inside it is escaped),
    // as the outline engine applies it, so it cannot run on as commands.
    std::string answer = dw_script->Modify("scripttext.expression=" + rt::syntax::quote(text));
    // Modify answers with an empty string on success and with the error text on failure.
    if (answer.empty()) return 1;
    rt::MessageBox("Invalid Expression for Script Content", answer, rt::Icon::Information, rt::Buttons::OK);
    sle_scriptcontent->SetFocus();
    sle_scriptcontent->SelectText(1, rt::Len(text));
    return -1;
}

// Same results as wf_checkcontent, 1 or -1. The filter tried here stays set on dw_script, which is
// harmless to the window since that control is hidden.
int w_outline_options::wf_checkfilter() {
    std::string text = sle_scriptfilter->Text();
    if (dw_script->SetFilter(std::string_view(text)) == 1) return 1;
    sle_scriptfilter->SetFocus();
    sle_scriptfilter->SelectText(1, rt::Len(text));
    return -1;
}

// Leaving a report stores its edits first. With report 2 shown and item 5 clicked, a rejected
// filter puts the selection back on 2 and keeps the typed text; otherwise report 2 is stored and 5
// is loaded.
void w_outline_options::reportSelected(int index) {
    if (wf_savereport(ii_loadreport) == -1) {
        lb_report->SelectItem(ii_loadreport);
        return;
    }
    wf_loadreport(index);
}

void w_outline_options::addReport() {
    // At the limit the request is refused with a beep, before the count or the array changes.
    if (ii_report >= kMaxUserReports) {
        rt::Beep(1);
        return;
    }
    // The count goes up first because the element and the name both follow from it: with 3 reports
    // it becomes 4, the new report goes into element 3 and is listed as number 4. It is not
    // selected, so the fields still belong to the report shown before.
    ++ii_report;
    ist_report[static_cast<size_t>(ii_report - 1)] = new_user_report();
    appendReportItem(ii_report);
}

void w_outline_options::filterDialog() {
    std::string text = sle_scriptfilter->Text();
    // Gives dw_script the typed filter first, so that the dialog starts from it. The call without
    // a text then opens the dialog, and Describe reads back what is in force afterwards.
    dw_script->SetFilter(std::string_view(text));
    dw_script->SetFilter(std::nullopt);
    std::string filter = dw_script->Describe("DataWindow.Table.Filter");
    // "?" stands for no filter and would otherwise land in the edit as if it were an expression.
    if (filter != "?") sle_scriptfilter->setText(filter);
}

void w_outline_options::save() {
    // Nothing is written to the file while the shown report fails a check. With no report selected
    // the result is 0 and the other options are still saved.
    if (wf_savereport(ii_loadreport) == -1) return;
    const std::string ini = sysIni();
    // Must be declared before the first write and live past the last one, so that it spans them
    // all.
    rt::ProfileWriteGroup writes; // one bounded wait for a locked settings file
    rt::SetProfileString(ini, "Outline", "ExtendedSelect", extended_select_value(cbx_lib->Checked(), cbx_entry->Checked()));
    rt::SetProfileString(ini, "Outline", "Default", choice(ddlb_default));
    rt::SetProfileString(ini, "Outline", "UserReport1", choice(ddlb_udf1));
    rt::SetProfileString(ini, "Outline", "UserReport2", choice(ddlb_udf2));
    rt::SetProfileString(ini, "Outline", "UserReport3", choice(ddlb_udf3));
    // Every report is written, not just the shown one, because edits to reports visited earlier
    // exist only in ist_report until now.
    for (int n = 1; n <= ii_report; ++n) write_user_report(ini, n, ist_report[static_cast<size_t>(n - 1)]);
    rt::Close(this);
}

} // namespace vx

using vx::w_outline_options;
// The macro is given the class name without its namespace, which is why the using-declaration
// precedes it.
VX_REGISTER_WINDOW(w_outline_options)
