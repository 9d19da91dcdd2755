#pragma once
// The MDI frame: opened once by start-up, closed by Exit or its close box;
// its closing ends the program.
#include "runtime/ui/frame.h"

#include <string>

namespace vx {

class w_frame : public rt::MdiFrame {
    Q_OBJECT
public:
    w_frame();

private:
    // The sheets' toolbar word when the last sheet closed: the frame closes
    // its sheets before its close step, which then still writes it.
    std::string keptSheetbar_;
};

} // namespace vx
