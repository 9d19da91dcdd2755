#pragma once
// The progress window of a report run over several entries: a line of
// progress and a Cancel button that, once confirmed, sets app.ib_cancel.
// A pop-up window without a close box; the run opens it and closes it with
// finish(). Closed any other way while the run goes on (a window manager
// that still offers a close box, Alt+F4), it asks the Cancel button's
// question and stays.
#include "runtime/ui/window.h"
#include "runtime/ui/controls.h"

namespace vx {

class w_cancel : public rt::Window {
    Q_OBJECT
public:
    w_cancel();

    rt::StaticText *st_msg;
    rt::CommandButton *cb_1;

    // The run is over: closes the window.
    void finish();

private:
    bool finished_ = false;
};

} // namespace vx
