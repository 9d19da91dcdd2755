#pragma once
// The column grid's DataWindow control: a control of the sheet that holds
// one DataWindow (layout and rows) and raises "rbuttondown" when the right
// mouse button goes down on it.
#include "runtime/report/datawindow.h"
#include "runtime/ui/controls.h"

namespace vx {

class DataWindowControl : public rt::Control {
public:
    DataWindowControl(rt::Window *parent, std::string name);

    rt::DataWindow &dw() { return dw_; }

private:
    rt::DataWindow dw_;
};

} // namespace vx
