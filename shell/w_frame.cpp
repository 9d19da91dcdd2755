#include "shell/w_frame.h"

#include "core/appservice.h"
#include "runtime/profile/profile.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/registry.h"
#include "shell/m_frame.h"

namespace vx {

w_frame::w_frame() : rt::MdiFrame("w_frame") {
    setMenu(rt::createMenu("m_frame"));
    setWindowState(rt::WindowState::Maximized);

    // Hooks without behaviour.
    on("ue_preopen", [] {});
    on("ue_postopen", [] {});

    // The last sheet is closing (it is still open): from now on the close
    // step writes the word that sheets opened later would take.
    on("ue_sheetclosed", [this] {
        rt::Window *closing = GetFirstSheet();
        if (app && closing && !GetNextSheet(closing)) lastSheetClosed_ = true;
    });

    on("open", [this] {
        if (!app) return;
        app->iw_frame = this;
        TriggerEvent("ue_preopen");
        PostEvent("ue_postopen");
        setTitle(app->sys_name);
        setWindowState(rt::WindowState::Maximized);
        app->settoolbar(this, app->toolbar_framebar);
        app->inv_lastwindow.of_load(app->sys_ini, "system", "file");
        app->inv_lastwindow.of_setframe(this, 0, rt::ArrangeOpen::Layered);
    });

    on("close", [this] {
        if (!app) return;
        rt::ProfileWriteGroup writes; // one bounded wait for a locked settings file
        app->inv_lastwindow.of_save();
        // That word is the user's latest choice: the place of the last
        // sheet's bar, or a System Options Save made after it had closed.
        if (app->savetoolbarsetting() == 1 && !GetActiveSheet() && lastSheetClosed_)
            rt::SetProfileString(app->sys_ini, "toolbar", "sheetbar", app->toolbarword(app->toolbar_sheetbar));
    });

    // The user moved a toolbar: sheets opened later take the active sheet's place.
    on("toolbarmoved", [this] {
        if (!app) return;
        if (rt::Window *sheet = GetActiveSheet()) app->toolbar_sheetbar = app->gettoolbar(sheet);
    });
}

} // namespace vx

using vx::w_frame;
VX_REGISTER_WINDOW(w_frame)
