/*
 * Lets the user pick an application and returns its text to the opener. Opening the window fills
 * dw_app from pb.ini, sorts it and makes the first row current. From then on a listener on dw_app
 * refills dw_lib whenever the current row number differs from shownRow_. OK and a double-click
 * both end in answer(), which closes the window with the text of the current row.
 */
#include "browser/w_app_select.h"

#include "core/appservice.h"
#include "core/function.h"
#include "core/pbini.h"
#include "runtime/report/view/view.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

w_app_select::w_app_select() : rt::Window("w_app_select", rt::WindowType::Response) {
    setTitle("Select an applicaiton");
    surface()->setFont(QFont("Arial", 8));

    st_1 = new rt::StaticText(this, "st_1", "Applications");
    st_1->setFont("Arial", 8, true);
    dw_app = new rt::DataWindowControl(this, "dw_app");
    dw_app->DataObject("d_app_list");
    st_2 = new rt::StaticText(this, "st_2", "Libraries");
    st_2->setFont("Arial", 8, true);
    dw_lib = new rt::DataWindowControl(this, "dw_lib");
    dw_lib->DataObject("d_app_library");
    // The library list is for viewing. As neither it nor the buttons take the focus, the keyboard
    // stays in the application list.
    dw_lib->widget()->setFocusPolicy(Qt::NoFocus);
    for (auto *dw : {dw_app, dw_lib}) {
        dw->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        dw->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    cb_1 = new rt::CommandButton(this, "cb_1", "&OK");
    cb_1->setFont("Arial", 8, true);
    cb_1->setDefault(true);
    cb_2 = new rt::CommandButton(this, "cb_2", "&Cancel");
    cb_2->setFont("Arial", 8, true);
    cb_2->setCancel(true);
    for (auto *b : {cb_1, cb_2}) b->widget()->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(surface());
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(st_1->widget());
    layout->addWidget(dw_app->widget(), 3);
    layout->addWidget(st_2->widget());
    layout->addWidget(dw_lib->widget(), 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (auto *b : {cb_1, cb_2}) {
        b->button()->setMinimumWidth(90);
        buttons->addWidget(b->widget());
    }
    layout->addLayout(buttons);
    Resize(2000, 1500);

    on("open", [this] {
        load();
        dw_app->SetFocus();
    });
    // The library list follows the current row, however it changed.
    dw_app->addListener([this] {
        // The listener also hears of changes that leave the row where it is; the comparison spares
        // dw_lib a refill for those.
        if (dw_app->GetRow() != shownRow_) showLibraries(dw_app->GetRow());
    });
    dw_app->on("doubleclicked", [this] { answer(); });
    cb_1->on("clicked", [this] { answer(); });
    cb_2->on("clicked", [this] { rt::Close(this); });
}

void w_app_select::load() {
    // Without the application service the path is empty, and a failed read ends in the message
    // below with both lists left empty.
    auto apps = pbini_applications(app ? app->pb_ini : std::string());
    if (!apps) {
        rt::MessageBox("Error", "Fail in opening pb.ini!");
        return;
    }
    rt::DataWindow &dw = *dw_app;
    dw.SetRedraw(false);
    for (const PbApplication &a : *apps) {
        // Item by item, so that no character of the texts can split a row.
        long row = dw.InsertRow(0);
        dw.SetItem(row, 1, rt::Value(a.reference));
        dw.SetItem(row, 2, rt::Value(a.libraries));
    }
    dw.Sort();
    // The first row after sorting is the current one, and its libraries show.
    if (dw.RowCount() > 0) dw.SetRow(1);
    dw.SetRedraw(true);
    // Called outright, because sorting can put another application under the same row number,
    // which the listener, comparing numbers, would miss.
    showLibraries(dw.GetRow());
}

void w_app_select::showLibraries(long row) {
    shownRow_ = row;
    rt::DataWindow &lib = *dw_lib;
    lib.Reset();
    // With no current row the library list stays empty after the reset.
    if (row < 1) return;
    std::string text = dw_app->GetItemString(row, "library").value_or("");
    // ImportString starts a new row at each line break, so "a.pbl;b.pbl" becomes two rows.
    if (func) text = func->str_replace(std::string_view(text), ";", "\r\n");
    lib.ImportString(text);
}

void w_app_select::answer() {
    rt::DataWindow &dw = *dw_app;
    // Column 1 holds the reference text that load() stored. An empty list or a null item answers
    // with an empty string.
    std::string text = dw.RowCount() > 0 ? dw.GetItemString(dw.GetRow(), 1).value_or("") : std::string();
    rt::CloseWithReturn(this, text);
}

} // namespace vx

using vx::w_app_select;
VX_REGISTER_WINDOW(w_app_select)
