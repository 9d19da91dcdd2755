#pragma once
// The ancestor of every sheet and of every sheet menu.
//
// A sheet class derives from w_sheet, gives itself its own menu (derived
// from m_sheet) in its constructor and adds its scripts; its "open" script
// runs after w_sheet's, which places the sheet toolbar. Register it with
// VX_REGISTER_WINDOW; sheets open through m_frame::mf_opensheet or the
// recent-window list, and read their parameter from rt::message->StringParm.
#include "runtime/ui/window.h"
#include "shell/m_frame.h"

namespace vx {

// The frame menu with the toolbar buttons of its commands hidden: a sheet's
// toolbar shows only the items its own menu adds (one top item, placed
// between File and Window).
class m_sheet : public m_frame {
    Q_OBJECT
public:
    explicit m_sheet(std::string className = "m_sheet");
};

class w_sheet : public rt::Window {
    Q_OBJECT
public:
    explicit w_sheet(std::string className = "w_sheet");
};

} // namespace vx
