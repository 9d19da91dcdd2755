/*
 * Builds the Report menu from a constant table, one item per row in table order. A row with an
 * event name gets a handler that passes the name to mf_sheetevent; the row without one that is not
 * a separator closes the parent window.
 */
#include "dictionary/m_sqlanywhere.h"

#include "runtime/ui/registry.h"
#include "runtime/ui/window.h"

namespace vx {

namespace {

// The rows of kReport are filled in by position, so a change in the field order must be made in
// each row as well.
struct Command {
    const char *name;
    const char *text;
    const char *shortcut;
    const char *picture;
    const char *toolbarText;
    int space;
    const char *event; // the sheet event it triggers; null for Close
};

// The Report item, in menu order ("-" items are separators).
const Command kReport[] = {
    {"ms_print", "&Print\tCtrl+P", "Ctrl+P", "Print!", "Print", 0, "ue_print"},
    {"ms_saveas", "&Save As...\tCtrl+S", "Ctrl+S", "saveas!", "Save As...", 2, "ue_saveas"},
    {"ms_-", "-", "", "", "", 0, nullptr},
    {"ms_printtable1", "&1. Print Table Definition (Continue)", "", "Datawindow!",
     "Definition1,Print Table Definition (Continue)", 2, "ue_printtable1"},
    {"ms_printtable2", "&2. Print Table Definition (New Page Per Table)", "", "Custom092!",
     "Definition2,Print Table Definition (New Page Per Table)", 0, "ue_printtable2"},
    {"ms_-1", "-", "", "", "", 0, nullptr},
    {"ms_close", "&Close", "", "Exit!", "Close", 2, nullptr},
};

} // namespace

m_sqlanywhere::m_sqlanywhere() : m_sheet("m_sqlanywhere") {
    ms_report = add("ms_report", "&Report");
    for (const Command &c : kReport) {
        rt::MenuItem *item =
            ms_report->add(rt::MenuItemSpec{c.name, c.text, c.shortcut, c.picture, c.toolbarText, c.space});
        // Separators have a null event too; without this line they would get the Close handler.
        if (item->isSeparator()) continue;
        if (c.event) {
            // The handler runs long after the loop, so it captures its own copy of the name.
            std::string event = c.event;
            item->on("clicked", [this, event] { mf_sheetevent(event); });
        } else {
            item->on("clicked", [this] {
                if (rt::Window *sheet = ParentWindow()) rt::Close(sheet);
            });
        }
    }
}

} // namespace vx

using vx::m_sqlanywhere;
VX_REGISTER_MENU(m_sqlanywhere)
