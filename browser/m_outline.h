#pragma once
// The Library menu of the entry-list sheets: the sheet menu plus "&Library",
// whose commands trigger the active sheet's user events by name (Options
// and Close act themselves). Its buttons form the sheet toolbar.
#include "shell/w_sheet.h"

namespace vx {

class m_outline : public m_sheet {
    Q_OBJECT
public:
    m_outline();
};

} // namespace vx
