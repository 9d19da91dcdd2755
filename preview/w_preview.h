#pragma once
// The preview sheet: one report DataWindow, dw_report, that fills the sheet
// and starts with the print frame d_std_report, and the Report menu
// m_preview that acts on it. Opened only through the preview hand-over.
#include "shell/w_sheet.h"

namespace rt {
class DataWindowControl;
}

namespace vx {

class m_preview;

class w_preview : public w_sheet {
    Q_OBJECT
public:
    w_preview();

    rt::DataWindowControl *dw_report = nullptr;
    m_preview *menu() const;
};

} // namespace vx
