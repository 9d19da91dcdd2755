#pragma once
// The application chooser: the applications of pb.ini's [APPLICATION]
// section (read as text) with, beside the current one, its libraries. OK
// or a double-click answers the current application's text through
// CloseWithReturn; Cancel answers nothing.
#include "runtime/report/view/control.h"
#include "runtime/ui/window.h"
#include "runtime/ui/controls.h"

namespace vx {

class w_app_select : public rt::Window {
public:
    w_app_select();

    rt::StaticText *st_1;
    rt::DataWindowControl *dw_app;
    rt::StaticText *st_2;
    rt::DataWindowControl *dw_lib;
    rt::CommandButton *cb_1;
    rt::CommandButton *cb_2;

private:
    void load();
    void showLibraries(long row);
    void answer();

    long shownRow_ = -1;  // the row whose libraries dw_lib shows
};

} // namespace vx
