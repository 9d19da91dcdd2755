/*
 * Gives each sheet its menu, size and toolbar place, and reports its closing to the frame.
 */
#include "shell/w_sheet.h"

#include "core/appservice.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/registry.h"

namespace vx {

m_sheet::m_sheet(std::string className) : m_frame(std::move(className)) {
    // A name for which item() finds nothing is skipped.
    for (const char *name : kCommandItems)
        if (rt::MenuItem *item = this->item(name)) item->setToolbarItemVisible(false);
}

w_sheet::w_sheet(std::string className) : rt::Window(std::move(className), rt::WindowType::Main) {
    setMenu(std::make_unique<m_sheet>());
    Resize(2500, 1600);

    on("ue_preopen", [] {});
    on("ue_postopen", [] {});

    on("open", [this] {
        TriggerEvent("ue_preopen");
        PostEvent("ue_postopen");
        if (app) app->settoolbar(this, app->toolbar_sheetbar);
    });

    // The frame may already be gone, so it is checked first; its handler then looks for another
    // open sheet.
    on("close", [] {
        if (app && rt::IsValid(app->iw_frame)) app->iw_frame->TriggerEvent("ue_sheetclosed");
    });
}

} // namespace vx

using vx::m_sheet;
VX_REGISTER_MENU(m_sheet)
