#pragma once
// System Options: the company name, the path of pb.ini, the placement of the
// frame and sheet toolbars, and toolbar texts and tips.
#include "runtime/ui/controls.h"
#include "runtime/ui/window.h"

namespace vx {

class w_system_options : public rt::Window {
    Q_OBJECT
public:
    w_system_options();

    rt::SingleLineEdit *sle_co_name;
    rt::SingleLineEdit *sle_pb_ini;
    rt::DropDownListBox *ddlb_frame;
    rt::DropDownListBox *ddlb_sheet;
    rt::CheckBox *cbx_showtext;
    rt::CheckBox *cbx_showtips;
    rt::CommandButton *cb_help;
    rt::CommandButton *cb_3;
    rt::CommandButton *cb_save;
    rt::CommandButton *cb_2;

private:
    void save();
};

} // namespace vx
