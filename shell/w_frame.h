#pragma once
// The MDI frame: opened once by start-up, closed by Exit or its close box;
// its closing ends the program.
#include "runtime/ui/frame.h"

namespace vx {

class w_frame : public rt::MdiFrame {
    Q_OBJECT
public:
    w_frame();

private:
    // A last sheet has closed: the frame closes its sheets before its close
    // step, which then still writes the sheets' toolbar word.
    bool lastSheetClosed_ = false;
};

} // namespace vx
