#pragma once
// The print options dialog: which pages, even or odd, copies, collation and
// a print file, written into the report as one Modify command on OK.
//
//   OpenWithParm(w, dw, "w_dw_print_options")   dw: the report (a DataWindowControl)
//   answer in message->DoubleParm: 1 applied, -1 cancelled (also when the
//   dialog is closed by its window frame)
//
// The command, fragment by fragment (values that the user types or picks go
// in as quoted values, so no text can change the command):
//   datawindow.print.page.rangeinclude = 0|1|2
//    datawindow.print.collate = yes|no
//    datawindow.print.page.range = "<pages>"     (a page range chosen)
//    datawindow.print.copies = <n>               (a count typed)
//    datawindow.print.filename = "<path>"        (Print to File)
#include "runtime/ui/window.h"

#include <optional>
#include <string>

namespace rt {
class CheckBox;
class CommandButton;
class DataWindowControl;
class DropDownListBox;
class GroupBox;
class RadioButton;
class SingleLineEdit;
class StaticText;
} // namespace rt

namespace vx {

class w_dw_print_options : public rt::Window {
    Q_OBJECT
public:
    w_dw_print_options();

    rt::DataWindowControl *idw_dw = nullptr;
    std::string is_page_range = "a";

    void wf_page_range(rt::Window *, rt::RadioButton *who);
    void wf_page_range(rt::RadioButton *who) { wf_page_range(this, who); }
    // The command OK sends, or nullopt when the file dialog was cancelled.
    std::optional<std::string> wf_command();

    rt::SingleLineEdit *em_copies, *sle_page_range, *sle_printer;
    rt::GroupBox *gb_1;
    rt::RadioButton *rb_all, *rb_current_page, *rb_pages;
    rt::CheckBox *cbx_print_to_file, *cbx_collate;
    rt::CommandButton *cb_ok, *cb_cancel, *cb_printer;
    rt::DropDownListBox *ddlb_range;
    rt::StaticText *st_1, *st_2, *st_3, *st_4;

private:
    void ok();
    bool answered_ = false;
};

} // namespace vx
