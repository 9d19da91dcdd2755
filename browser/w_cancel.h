#pragma once
// The progress window of a report run over several entries: a line of
// progress and a Cancel button that, once confirmed, sets app.ib_cancel.
// A pop-up window without a close box; the run opens and closes it.
#include "runtime/ui/window.h"
#include "runtime/ui/controls.h"

namespace vx {

class w_cancel : public rt::Window {
    Q_OBJECT
public:
    w_cancel();

    rt::StaticText *st_msg;
    rt::CommandButton *cb_1;
};

} // namespace vx
