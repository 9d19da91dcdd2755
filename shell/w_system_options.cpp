/*
 * Edits settings held by the application service and writes them to its settings file. The "open"
 * script loads the controls from the service and the running application; nothing is changed until
 * Save. Save then checks the pb.ini path, moves the visible toolbars, updates the service, writes
 * the file and closes the window, in that order. Close leaves without saving.
 */
#include "shell/w_system_options.h"

#include "core/appservice.h"
#include "runtime/files/files.h"
#include "runtime/profile/profile.h"
#include "runtime/ui/application.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/system.h"
#include "shell/dialog_layout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx {

w_system_options::w_system_options() : rt::Window("w_system_options", rt::WindowType::Response) {
    setTitle("System Options");
    Tag = "system options";
    useDialogFont(*this);

    auto *st_1 = new rt::StaticText(this, "st_1", "Compnay Name:");
    sle_co_name = new rt::SingleLineEdit(this, "sle_co_name");
    auto *st_3 = new rt::StaticText(this, "st_3", "path of pb.ini");
    sle_pb_ini = new rt::SingleLineEdit(this, "sle_pb_ini");
    auto *gb_1 = new rt::GroupBox(this, "gb_1", "Toolbar");
    auto *st_4 = new rt::StaticText(this, "st_4", "FrameBar Postion ");
    ddlb_frame = new rt::DropDownListBox(this, "ddlb_frame");
    cbx_showtext = new rt::CheckBox(this, "cbx_showtext", "Show Text");
    auto *st_5 = new rt::StaticText(this, "st_5", "SheetBar Postion ");
    ddlb_sheet = new rt::DropDownListBox(this, "ddlb_sheet");
    cbx_showtips = new rt::CheckBox(this, "cbx_showtips", "Show Tips");
    cb_help = new rt::CommandButton(this, "cb_help", "&Help");
    cb_3 = new rt::CommandButton(this, "cb_3", "&Outline options");
    cb_save = new rt::CommandButton(this, "cb_save", "&Save");
    cb_2 = new rt::CommandButton(this, "cb_2", "&Close");
    cb_2->setCancel(true);

    // Both lists offer the same words, and Save stores the chosen word itself rather than its
    // index, so changing a word here changes what is written to the settings file.
    for (auto *list : {ddlb_frame, ddlb_sheet})
        for (const char *word : {"Top", "Left", "Right", "Bottom", "Floating", "None"}) list->AddItem(word);
    for (auto *edit : {sle_co_name, sle_pb_ini}) edit->edit()->setMinimumWidth(320);
    // The check boxes stand outside the tab sequence.
    cbx_showtext->widget()->setFocusPolicy(Qt::ClickFocus);
    cbx_showtips->widget()->setFocusPolicy(Qt::ClickFocus);

    auto *form = new QGridLayout;
    form->addWidget(st_1->widget(), 0, 0);
    form->addWidget(sle_co_name->widget(), 0, 1);
    form->addWidget(st_3->widget(), 1, 0);
    form->addWidget(sle_pb_ini->widget(), 1, 1);

    auto *bars = new QGridLayout(gb_1->box());
    bars->addWidget(st_4->widget(), 0, 0);
    bars->addWidget(ddlb_frame->widget(), 0, 1);
    bars->addWidget(cbx_showtext->widget(), 0, 2);
    bars->addWidget(st_5->widget(), 1, 0);
    bars->addWidget(ddlb_sheet->widget(), 1, 1);
    bars->addWidget(cbx_showtips->widget(), 1, 2);
    bars->setColumnStretch(1, 1);
    bars->setHorizontalSpacing(12);

    auto *layout = new QVBoxLayout(surface());
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addWidget(gb_1->widget());
    layout->addLayout(buttonRow({cb_help, cb_3, cb_save, cb_2}));

    // Each call places its second widget right after its first, so the chain must be built in this
    // order. It runs from the pb.ini path through the buttons to the two lists and ends at the
    // company name.
    QWidget::setTabOrder(sle_pb_ini->widget(), cb_2->widget());
    QWidget::setTabOrder(cb_2->widget(), cb_help->widget());
    QWidget::setTabOrder(cb_help->widget(), cb_3->widget());
    QWidget::setTabOrder(cb_3->widget(), cb_save->widget());
    QWidget::setTabOrder(cb_save->widget(), ddlb_sheet->widget());
    QWidget::setTabOrder(ddlb_sheet->widget(), ddlb_frame->widget());
    QWidget::setTabOrder(ddlb_frame->widget(), sle_co_name->widget());

    on("open", [this] {
        fixedSize(*this);
        if (!app) return;
        sle_co_name->setText(app->company_name);
        sle_pb_ini->setText(app->pb_ini);
        // A stored word shows the item it begins ("float" shows "Floating");
        // a word that names no item leaves the list empty.
        ddlb_frame->SelectItem(app->toolbar_framebar, 0);
        ddlb_sheet->SelectItem(app->toolbar_sheetbar, 0);
        rt::Application *a = app->iapp;
        // With no running application both boxes show as unchecked.
        cbx_showtext->setChecked(a && a->ToolbarText());
        cbx_showtips->setChecked(a && a->ToolbarTips());
        sle_pb_ini->SetFocus();
    });

    cb_save->on("clicked", [this] { save(); });
    cb_3->on("clicked", [] { rt::Open("w_outline_options"); });
    // The help keyword is the window's Tag, set in the constructor; changing it changes the topic
    // that is looked up.
    cb_help->on("clicked", [this] {
        if (app) rt::ShowHelp(app->sys_help, rt::HelpCommand::Keyword, Tag);
    });
    cb_2->on("clicked", [this] { rt::Close(this); });
}

void w_system_options::save() {
    if (!app) return;
    // Read once, so the path that is checked is the same text that is stored below.
    std::string pbIni = sle_pb_ini->Text();
    // This test stands before every change: a wrong path leaves the toolbars, the service and the
    // file as they were, and the window stays open for a correction.
    if (!rt::FileExists(pbIni)) {
        rt::MessageBox(pbIni + " not found!", "Please input a correct path of pb.ini");
        return;
    }
    rt::MdiFrame *frame = app->iw_frame;
    // Only the active sheet is moved at once; other open sheets keep their bars where they are.
    // With "Left" chosen, the active sheet's bar goes left now, and a sheet opened later reads
    // "Left" from toolbar_sheetbar in its "open" script.
    if (rt::IsValid(frame))
        if (rt::Window *sheet = frame->GetActiveSheet()) {
            app->settoolbar(sheet, ddlb_sheet->Text());
            sheet->SetRedraw(true);
        }
    if (rt::IsValid(frame)) {
        app->settoolbar(frame, ddlb_frame->Text());
        frame->SetRedraw(true);
    }
    // The service is updated before the file is written, because the writes below take their
    // values from it and savetoolbarsetting() is passed none.
    app->company_name = sle_co_name->Text();
    app->pb_ini = pbIni;
    app->toolbar_framebar = ddlb_frame->Text();
    app->toolbar_sheetbar = ddlb_sheet->Text();
    // Without a running application the two check boxes have no effect, while the other settings
    // are still saved.
    if (rt::Application *a = app->iapp) {
        a->setToolbarText(cbx_showtext->Checked());
        a->setToolbarTips(cbx_showtips->Checked());
    }
    // One Save: a settings file that another program keeps locked costs one
    // bounded wait and one message, not one of each a key.
    rt::ProfileWriteGroup writes;
    rt::SetProfileString(app->sys_ini, "system", "company name", app->company_name);
    // This path cannot be edited here; the value the service holds is written back unchanged.
    rt::SetProfileString(app->sys_ini, "system", "system path", app->sys_path);
    rt::SetProfileString(app->sys_ini, "system", "pb.ini", app->pb_ini);
    // Still covered by the write group, which lasts until the function returns.
    app->savetoolbarsetting();
    rt::Close(this);
}

} // namespace vx

using vx::w_system_options;
VX_REGISTER_WINDOW(w_system_options)
