#pragma once
// The data dictionary's sheet menu: the frame commands of m_sheet and one
// top item, Report. Its print and save commands trigger the active sheet's
// events by name (mf_sheetevent); Close closes the menu's own sheet. The
// sheet pops up the same Report item over its column grid.
#include "shell/w_sheet.h"

namespace vx {

class m_sqlanywhere : public m_sheet {
    Q_OBJECT
public:
    m_sqlanywhere();

    rt::MenuItem *ms_report = nullptr;
};

} // namespace vx
