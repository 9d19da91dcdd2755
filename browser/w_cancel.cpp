/*
 * Shows the progress of a run and turns a confirmed Cancel into app->ib_cancel, which the run
 * looks at between its steps. The window never stops the run itself and stays open after a Yes,
 * until the run calls finish().
 */
#include "browser/w_cancel.h"

#include "core/appservice.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/system.h"
#include "runtime/ui/units.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace vx {

w_cancel::w_cancel() : rt::Window("w_cancel", rt::WindowType::Popup) {
    setTitle("Processing......");
    Resize(1765, 453);
    st_msg = new rt::StaticText(this, "st_msg", "none");
    st_msg->Move(51, 57);
    st_msg->Resize(1678, 153);
    st_msg->setFont("Arial", 9);
    st_msg->label()->setWordWrap(true);
    cb_1 = new rt::CommandButton(this, "cb_1", "Cancel");
    cb_1->Move(778, 229);
    cb_1->Resize(289, 93);
    cb_1->setFont("Arial", 9, true);

    on("open", [this] {
        if (QWidget *h = host()) {
            // No control menu: a title but no close box; it stays above the
            // frame while the run goes on behind it.
            h->setWindowFlags((h->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowStaysOnTopHint) &
                              ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
            h->move(rt::UnitsToPixelsX(682), rt::UnitsToPixelsY(721));
        }
        cb_1->SetFocus();
        // Clears a cancel left over from an earlier run, so the window must be open before the new
        // run starts to look at the flag.
        if (app) app->ib_cancel = false;
    });

    on("closequery", [this] {
        // A result of 0 lets the window close and 1 keeps it open, whatever the user answers to
        // the question.
        if (finished_) return 0L;
        cb_1->click();
        return 1L;
    });

    cb_1->on("clicked", [] {
        if (!app) return;
        rt::Beep(1);
        if (rt::MessageBox(app->sys_name, "Are you sure to abort the processing?", rt::Icon::Question,
                           rt::Buttons::YesNo) == 1)
            app->ib_cancel = true;
    });
}

void w_cancel::finish() {
    // Must be set before Close, or closequery would ask the question and refuse.
    finished_ = true;
    rt::Close(this);
}

} // namespace vx

using vx::w_cancel;
VX_REGISTER_WINDOW(w_cancel)
