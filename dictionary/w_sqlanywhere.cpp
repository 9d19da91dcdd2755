#include "dictionary/w_sqlanywhere.h"

#include "browser/mp_selectall.h"
#include "core/appservice.h"
#include "dictionary/m_sqlanywhere.h"
#include "runtime/report/view/control.h"
#include "runtime/sql/embedded.h"
#include "runtime/text/codepage.h"
#include "runtime/text/format.h"
#include "runtime/text/strings.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/odbcprompt.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/registry.h"

#include <QCheckBox>
#include <QListWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vx {

namespace {

// The registered tables of one owner (the host variable): those of
// sys.systable whose creator is that user and which dba.pbcattbl lists
// under that user's name.
const char *const kTableCursor =
    "SELECT \"sys\".\"systable\".\"table_name\" ,\"sys\".\"systable\".\"table_type\" "
    "FROM \"sys\".\"systable\" ,\"sys\".\"sysuserperm\" ,\"dba\".\"pbcattbl\" "
    "WHERE ( \"sys\".\"sysuserperm\".\"user_id\" =\"sys\".\"systable\".\"creator\" ) and "
    "( \"sys\".\"sysuserperm\".\"user_name\" =\"dba\".\"pbcattbl\".\"pbt_ownr\" ) and "
    "( \"sys\".\"systable\".\"table_name\" =\"dba\".\"pbcattbl\".\"pbt_tnam\" ) and "
    "( ( \"sys\".\"sysuserperm\".\"user_name\" =:ls_owner ) ) ";

const char *const kOwnerQuery = "select distinct pbt_ownr from dba.pbcattbl";
const char *const kReportTitle = "Data Dictionary of SqlAnywhere";

std::optional<std::string> &connectParm() {
    static std::optional<std::string> parm;
    return parm;
}

// A text as the database gave it (UTF-8), in the system code page, with
// each character the code page lacks written as <U+XXXX>.
std::string withCodes(const std::string &utf8) {
    std::string out;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (char32_t code : text.toUcs4()) {
        const QByteArray one = QString::fromUcs4(&code, 1).toUtf8();
        bool lost = false;
        const std::string held =
            rt::fromUtf8(std::string_view(one.constData(), static_cast<size_t>(one.size())), &lost);
        if (!lost) {
            out += held;
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "<U+%04X>", static_cast<unsigned>(code));
            out += buffer;
        }
    }
    return out;
}

// The sheet only reads: ending its transaction after each read gives back
// every lock the read took, so that an idle sheet holds none.
void endTransaction(rt::transaction &t) {
    if (t.DBHandle() != 0) t.Commit();
}

void place(rt::Control *c, long x, long y, long width, long height) {
    c->Move(x, y);
    c->Resize(width, height);
}

// A list box of the sheet: several items selectable by single clicks,
// sorted, on white with a lowered border, Arial 8.
rt::ListBox *makeList(rt::Window *w, const char *name) {
    auto *lb = new rt::ListBox(w, name);
    lb->setMultiSelect(true);
    lb->setSorted(true);
    lb->setFont("Arial", 8);
    QListWidget *list = lb->list();
    list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    list->setStyleSheet("QListWidget { background: white; }");
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return lb;
}

} // namespace

void w_sqlanywhere::setConnectParm(std::optional<std::string> dbparm) { connectParm() = std::move(dbparm); }

w_sqlanywhere::w_sqlanywhere() : w_sheet("w_sqlanywhere") {
    setMenu(std::make_unique<m_sqlanywhere>());
    setTitle("Database (SQLAnywhere)");
    Tag = "sqlanywhere";

    lb_owner = makeList(this, "lb_owner");
    // The owner list scrolls only vertically; the table list also sideways.
    lb_owner->list()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(lb_owner, 23, 73, 714, 349);

    st_1 = new rt::StaticText(this, "st_1", "Owner");
    place(st_1, 23, 13, 298, 61);
    st_1->setFont("Arial", 8, true);
    st_1->setEnabled(false);

    lb_table = makeList(this, "lb_table");
    lb_table->list()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(lb_table, 23, 537, 700, 677);

    dw_column = new rt::DataWindowControl(this, "dw_column");
    place(dw_column, 746, 13, 1962, 633);
    dw_column->setBorderStyle(5);
    dw_column->DataObject("d_sqlanywhere");

    cbx_showview = new rt::CheckBox(this, "cbx_showview", "Show view");
    place(cbx_showview, 19, 449, 577, 77);
    cbx_showview->setFont("Arial", 8, true);
    cbx_showview->box()->setFocusPolicy(Qt::ClickFocus);

    // Tab order: the grid, the owners, the tables.
    QWidget::setTabOrder(dw_column->widget(), lb_owner->widget());
    QWidget::setTabOrder(lb_owner->widget(), lb_table->widget());

    on("open", [this] { open(); });
    // Not while the database works on a statement of the sheet's transaction.
    on("closequery", [this] { return itran && itran->Busy() ? 1L : 0L; });
    // The sheet closes within a moment: its connection commits and closes on
    // its own thread, and a database that does not answer keeps nobody
    // waiting longer.
    on("close", [this] {
        if (itran) itran->Disconnect(rt::DisconnectWait::AMoment);
    });
    on("resize", [this] {
        const long height = WorkSpaceHeight(), width = WorkSpaceWidth();
        lb_table->Resize(lb_table->Width(), std::max(0L, height - lb_table->Y()));
        dw_column->Resize(std::max(0L, width - dw_column->X()), std::max(0L, height - dw_column->Y()));
    });
    on("ue_tablelist", [this] { tablelist(); });
    on("ue_print", [this] { printReport("d_sqlanywhere"); });
    on("ue_printtable1", [this] { printReport("d_sqlanywhere_table1"); });
    on("ue_printtable2", [this] { printReport("d_sqlanywhere_table2"); });
    on("ue_saveas", [this] { dw_column->SaveAs(); });

    lb_owner->on("selectionchanged", [this] { PostEvent("ue_tablelist"); });
    cbx_showview->on("clicked", [this] { PostEvent("ue_tablelist"); });
    lb_table->on("selectionchanged", [this] { wf_retrieve(*dw_column); });

    // Each list's own pop-up: Select All and Unselect All, then the list's
    // selectionchanged as after a change by hand.
    for (rt::ListBox *lb : {lb_owner, lb_table}) lb->on("rbuttondown", [lb] { mp_lb_selectall::popUpOver(lb); });
    dw_column->on("rbuttondown", [this] {
        rt::Window *frame = ParentWindow();
        rt::MenuItem *report = MenuID() ? MenuID()->item("ms_report") : nullptr;
        if (frame && report) report->PopMenu(frame->PointerX(), frame->PointerY());
    });
}

w_sqlanywhere::~w_sqlanywhere() {
    // The grid outlives the transaction by a moment while the sheet goes.
    if (dw_column) dw_column->SetTransObject(nullptr);
}

void w_sqlanywhere::open() {
    if (app) app->msg("connect to database...");
    itran = std::make_unique<u_transaction>();
    itran->DBMS = "ODBC";
    itran->Database = "";
    if (connectParm()) itran->DBParm = *connectParm();
    // With no data source named, the database interface asks the user for one.
    rt::ConnectPrompt prompt;
    prompt.choose = rt::AskOdbcDataSource;
    itran->Connect(prompt);
    if (app) app->msg("ready");
    if (itran->SQLCode != 0) {
        rt::MessageBox("Cannot connect to database", itran->SQLErrText);
        rt::Close(this);
        return;
    }
    itran->of_fill(*lb_owner, kOwnerQuery);
    endTransaction(*itran);
    // An owner the code page cannot hold would list nothing: it goes, and
    // the user is told.
    const std::vector<std::string> lost = itran->TakeLostText();
    for (const std::string &name : lost) {
        const std::string listed = rt::fromUtf8(name);
        for (int i = 1; i <= lb_owner->TotalItems(); ++i)
            if (lb_owner->Text(i) == listed) {
                lb_owner->DeleteItem(i);
                break;
            }
    }
    tellNotShown(lost, true);
    if (int index = lb_owner->FindItem("DBA", 0); index > 0) {
        lb_owner->SetState(index, true);
        PostEvent("ue_tablelist");
    }
    dw_column->SetTransObject(itran.get());
}

void w_sqlanywhere::tablelist() {
    const int li_count = lb_owner->TotalItems();
    lb_table->Reset();
    if (!itran) return;
    rt::DeclaredCursor tablename(kTableCursor, *itran);
    itran->TakeLostText();
    std::vector<std::string> notShown;
    for (int li_index = 1; li_index <= li_count; ++li_index) {
        if (lb_owner->State(li_index) != 1) continue;
        const std::string ls_owner = lb_owner->Text(li_index);
        std::string ls_table, ls_type;
        tablename.Open({{"ls_owner", rt::Value(ls_owner)}});
        tablename.Fetch(ls_table, ls_type);
        while (itran->SQLCode == 0) {
            // A table the code page cannot hold would retrieve nothing.
            std::vector<std::string> lost = itran->TakeLostText();
            if (!lost.empty())
                notShown.insert(notShown.end(), lost.begin(), lost.end());
            else if (ls_type == "BASE" || cbx_showview->Checked())
                lb_table->AddItem(rt::Lower(ls_owner + "." + ls_table));
            tablename.Fetch(ls_table, ls_type);
        }
        tablename.Close();
    }
    endTransaction(*itran);
    tellNotShown(notShown, true);
}

void w_sqlanywhere::tellNotShown(const std::vector<std::string> &texts, bool leftOut) {
    std::string list;
    for (const std::string &text : texts)
        if (told_.insert(text).second) list += "\r\n" + withCodes(text);
    if (list.empty()) return;
    const std::string what = leftOut ? "The code page " + rt::codePage() +
                                           " cannot hold these names of the catalogue, so they are not listed:"
                                     : "The code page " + rt::codePage() +
                                           " cannot hold these texts of the catalogue: the grid shows '?' or a "
                                           "near letter where they have a character it lacks:";
    rt::MessageBox("Names not shown", what + "\r\n" + list, rt::Icon::Exclamation);
}

int w_sqlanywhere::wf_retrieve(rt::DataWindow &a_dw) {
    std::vector<std::string> ls_table;
    for (int i = 1; i <= lb_table->TotalItems(); ++i)
        if (lb_table->State(i) == 1) ls_table.push_back(lb_table->Text(i));
    if (ls_table.empty()) {
        a_dw.Reset();
    } else if (a_dw.Retrieve({rt::RetrieveArgument(ls_table)}) < 0) {
        // No rows of an earlier selection stay under the new one.
        a_dw.Reset();
        // The engine raises no database-error event of its own: its text is
        // shown here.
        std::string text = a_dw.lastError();
        if (itran && !itran->DropReason().empty()) {
            if (text.find(itran->DropReason()) == std::string::npos) text += "\r\n" + itran->DropReason();
            text += "\r\nClose this sheet and open it again to connect.";
        }
        rt::MessageBox("DataWindow Error", text, rt::Icon::StopSign);
    }
    if (itran) {
        endTransaction(*itran);
        tellNotShown(itran->TakeLostText(), false);
    }
    if (app) app->msg(rt::String(a_dw.RowCount()) + " rows retrieved.");
    return 1;
}

int w_sqlanywhere::wf_retrieve(rt::transaction &a_tran, rt::DataWindow &a_dw) {
    a_dw.SetTransObject(&a_tran);
    int rc = wf_retrieve(a_dw);
    // The preview keeps its rows after this sheet, and its transaction, are gone.
    a_dw.SetTransObject(nullptr);
    return rc;
}

void w_sqlanywhere::printReport(const char *layout) {
    if (!app) return;
    rt::DataWindow *dwc = app->previewstdreport(kReportTitle, layout);
    if (dwc && itran) wf_retrieve(*itran, *dwc);
}

} // namespace vx

using vx::w_sqlanywhere;
VX_REGISTER_WINDOW(w_sqlanywhere)
