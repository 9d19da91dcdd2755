#pragma once
// The frame menu: File, Window and Help with every frame command, the five
// recent-window items, and the menu functions every sheet menu inherits.
#include "runtime/ui/menu.h"

#include <string>
#include <string_view>

namespace rt {
class MdiFrame;
class Window;
} // namespace rt

namespace vx {

class m_frame : public rt::Menu {
    Q_OBJECT
public:
    explicit m_frame(std::string className = "m_frame");

    // Open a sheet in the frame at position 0, layered, showing "Opening
    // window, please wait..." and then "ready"; 1 opened, -1 not. The forms
    // with a window reference hand the opened sheet back through it.
    int mf_opensheet(std::string_view as_sheet);
    int mf_opensheet(rt::Window *&aw_sheet, std::string_view as_sheet);
    int mf_opensheetwithparm(std::string_view as_sheet, std::string_view as_parm);
    int mf_opensheetwithparm(rt::Window *&aw_sheet, std::string_view as_sheet, std::string_view as_parm);
    // Triggers an event by name on the frame's active sheet.
    void mf_sheetevent(std::string_view as_event);

    // The seventeen command items that carry a toolbar button.
    static const char *const kCommandItems[17];

protected:
    // The frame the Window and Help commands act on: the frame that owns the
    // menu, or the frame of the sheet that owns it.
    rt::MdiFrame *frameWindow() const;

private:
    int open(rt::Window *&sheet, std::string_view as_sheet, const std::string *parm);
    void openCurrentApplication();
    void openApplication();
    void selectDirectory();
    void openLibrary();
    void exitSystem();
};

} // namespace vx
