/*
 * Puts a report control and its menu on one sheet and keeps the control as large as the sheet's
 * work space. The menu gets the control when the sheet opens; until then its commands have no
 * report to act on.
 */
#include "preview/w_preview.h"

#include "layouts/layouts.h"
#include "preview/m_preview.h"
#include "runtime/report/view/control.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/registry.h"

#include <algorithm>

namespace vx {

namespace {

// Sizes are the platform's 16-bit integers.
long int16(long v) { return std::clamp(v, 0L, 32767L); }

} // namespace

w_preview::w_preview() : w_sheet("w_preview") {
    init_layouts();
    Tag = "Preview Report";
    setMenu(std::make_unique<m_preview>());
    dw_report = new rt::DataWindowControl(this, "dw_report");
    dw_report->Move(0, 0);
    dw_report->Resize(2291, 489);
    dw_report->setBorderStyle(5);
    dw_report->DataObject("d_std_report");

    on("open", [this] {
        if (m_preview *m = menu()) m->mf_setrequestor(dw_report);
    });
    on("resize", [this] {
        // The space left can be negative on a very small sheet: -40 becomes 0, and 40000 becomes
        // 32767.
        dw_report->Resize(int16(WorkSpaceWidth() - dw_report->X()), int16(WorkSpaceHeight() - dw_report->Y()));
    });
    // The right button pops up the Report menu where the pointer is.
    dw_report->on("rbuttondown", [this] {
        m_preview *m = menu();
        rt::Window *frame = ParentWindow();
        if (!m || !frame) return;
        if (rt::MenuItem *report = m->item("ms_report")) report->PopMenu(frame->PointerX(), frame->PointerY());
    });
}

// Gives null when the sheet has no menu or one of another type, so callers check it.
m_preview *w_preview::menu() const { return dynamic_cast<m_preview *>(MenuID()); }

} // namespace vx

using vx::w_preview;
VX_REGISTER_WINDOW(w_preview)
