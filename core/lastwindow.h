#pragma once
// The recent-window list: opens sheets by class name on behalf of the frame
// menu, remembers the five opened most recently (most recent first), shows
// them as the items "&1. " to "&5. " of the File menu of the frame's menu and
// of every sheet's menu, and keeps them in the settings file as
// text;class;parameter (";" alone for a parameter equal to the text), or in
// an escaped form where that cannot carry them (see lastwindow.cpp).
#include "runtime/ui/frame.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {
class Menu;
}

namespace vx {

class n_lastwindow {
public:
    static constexpr std::int16_t ii_maxno = 5;
    std::int16_t ii_len = 0;
    QPointer<rt::Window> iw_frame;
    std::int16_t ii_position = 0;
    rt::ArrangeOpen ien_arrange = rt::ArrangeOpen::Layered;
    // Positions 1 to 5 are elements 0 to 4.
    std::array<std::string, ii_maxno> is_text, is_win, is_parm;
    std::string is_file, is_section, is_prefix;

    // Reopens entry `ai_no` (1 to the count); -1 otherwise.
    int of_callwindow(int ai_no);
    // Reads prefix1 .. prefix5 of the section; answers the count.
    int of_load(std::string_view as_file, std::string_view as_section, std::string_view as_prefix = "file");
    // Writes the entries back where they were loaded from; answers the count.
    int of_save();
    // Open a sheet in the frame and record it; answer the open's result.
    int of_open(std::string_view as_wintype);
    int of_open(std::string_view as_wintype, std::string_view as_text);
    int of_openwithparm(std::string_view as_wintype, std::string_view as_parm, std::string_view as_text);
    int of_openwithparm(std::string_view as_wintype, std::string_view as_parm);
    // Shows the entries in the File menu of a menu derived from m_frame.
    int of_updatemenu(rt::Menu *amenu);
    void of_updateallmenu();
    // Records an entry at the top (an entry of the same text moves there).
    int of_addwindow(std::string_view as_title, std::string_view as_wintype, std::string_view as_parm);
    void of_setframe(rt::Window *aw_frame, int ai_position, rt::ArrangeOpen aen_arrange);
    void of_setframe(rt::Window *aw_frame);

private:
    int open(std::string_view as_wintype, const std::string *parm, const std::string *text);
};

} // namespace vx
