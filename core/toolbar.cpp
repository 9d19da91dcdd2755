// The toolbar state of the application service: state words applied to
// windows, read back from them, and kept in section "toolbar".
#include "core/appservice.h"

#include "runtime/files/files.h"
#include "runtime/profile/profile.h"
#include "runtime/text/strings.h"
#include "runtime/ui/application.h"
#include "runtime/ui/frame.h"

namespace vx {

// A word outside the list, such as "middle", leaves the window as it is and still gives 1, so the
// result tells only whether the window was valid. Case does not matter.
std::int16_t n_application::settoolbar(rt::Window *a_win, std::string_view as_status) {
    if (!rt::IsValid(a_win)) return -1;
    using rt::ToolbarAlignment;
    std::string word = rt::Lower(as_status);
    // Placing a bar also shows it, so "left" brings back a bar that "none" had hidden. The hiding
    // branch sets no alignment.
    auto show = [&](ToolbarAlignment a) {
        a_win->setToolbarAlignment(a);
        a_win->setToolbarVisible(true);
    };
    if (word == "invisible" || word == "none")
        a_win->setToolbarVisible(false);
    else if (word == "top")
        show(ToolbarAlignment::AlignAtTop);
    else if (word == "left")
        show(ToolbarAlignment::AlignAtLeft);
    else if (word == "right")
        show(ToolbarAlignment::AlignAtRight);
    else if (word == "bottom")
        show(ToolbarAlignment::AlignAtBottom);
    else if (word == "float" || word == "floating")
        show(ToolbarAlignment::Floating);
    return 1;
}

// Reads back what settoolbar applied, in one spelling per state: a bar set with "floating" answers
// "float". An invalid window gives "none" too, the same as a hidden bar.
std::string n_application::gettoolbar(rt::Window *a_win) {
    if (!rt::IsValid(a_win) || !a_win->ToolbarVisible()) return "none";
    switch (a_win->toolbarAlignment()) {
    case rt::ToolbarAlignment::AlignAtTop: return "top";
    case rt::ToolbarAlignment::AlignAtLeft: return "left";
    case rt::ToolbarAlignment::AlignAtRight: return "right";
    case rt::ToolbarAlignment::AlignAtBottom: return "bottom";
    case rt::ToolbarAlignment::Floating: return "float";
    }
    // Reached only for an alignment outside the five cases; settoolbar ignores the empty word.
    return "";
}

// Brings a status word to the spelling gettoolbar uses: "Invisible" becomes "none", "FLOATING"
// becomes "float", "Top" becomes "top". An unknown word comes back with its case untouched.
std::string n_application::toolbarword(std::string_view as_status) {
    std::string word = rt::Lower(as_status);
    if (word == "invisible") return "none";
    if (word == "floating") return "float";
    for (const char *known : {"none", "top", "left", "right", "bottom", "float"})
        if (word == known) return word;
    return std::string(as_status);
}

// Without the file the four fields keep their values. The two position words are only stored here;
// no window is moved.
std::int16_t n_application::loadtoolbarsetting() {
    if (!rt::FileExists(sys_ini)) return -1;
    toolbar_framebar = rt::ProfileString(sys_ini, "toolbar", "framebar", "top");
    toolbar_sheetbar = rt::ProfileString(sys_ini, "toolbar", "sheetbar", "top");
    toolbar_showtext = rt::ProfileString(sys_ini, "toolbar", "showtext", "no");
    toolbar_showtips = rt::ProfileString(sys_ini, "toolbar", "showtips", "yes");
    if (iapp) {
        iapp->setToolbarFrameTitle("FrameBar");
        iapp->setToolbarSheetTitle("SheetBar");
        // Exact, case-sensitive: only "yes" shows texts, only "no" hides tips.
        iapp->setToolbarText(toolbar_showtext == "yes");
        iapp->setToolbarTips(toolbar_showtips != "no");
    }
    return 1;
}

// Both checks come before the first write, so a result of -1 leaves the file untouched.
std::int16_t n_application::savetoolbarsetting() {
    if (!rt::IsValid(iw_frame)) return -1;
    if (!rt::FileExists(sys_ini)) return -1;
    rt::SetProfileString(sys_ini, "toolbar", "framebar", gettoolbar(iw_frame));
    // With no active sheet the "sheetbar" entry keeps what it held before.
    if (rt::Window *sheet = iw_frame->GetActiveSheet())
        rt::SetProfileString(sys_ini, "toolbar", "sheetbar", gettoolbar(sheet));
    // Without an application object the loaded words decide, by the same tests as in
    // loadtoolbarsetting: a stored "maybe" is written back as "no" for showtext and "yes" for
    // showtips.
    bool texts = iapp ? iapp->ToolbarText() : toolbar_showtext == "yes";
    bool tips = iapp ? iapp->ToolbarTips() : toolbar_showtips != "no";
    rt::SetProfileString(sys_ini, "toolbar", "showtext", texts ? "yes" : "no");
    rt::SetProfileString(sys_ini, "toolbar", "showtips", tips ? "yes" : "no");
    return 1;
}

} // namespace vx
