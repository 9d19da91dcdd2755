/*
 * Builds the menu from a table: the constructor adds each row under "&Library" and, where the row
 * names an event, attaches a handler that passes that name to mf_sheetevent(). Options and Close
 * get their own handlers afterwards. A new command that is a plain sheet event therefore needs a
 * new row and no further code.
 */
#include "browser/m_outline.h"

#include "runtime/ui/registry.h"
#include "runtime/ui/window.h"

namespace vx {

namespace {

// One row of the menu. The shortcut stands twice, in key and after the TAB in text, and the two
// must be kept the same. A text of "-" marks a separator, which has no event.
struct Item {
    const char *name;
    const char *text;
    const char *key;
    const char *picture;
    const char *toolbarText;
    int space;
    const char *event; // the sheet event it triggers; null for Options and Close
};

// The items of "&Library", top to bottom.
const Item kItems[] = {
    {"ms_selectunselect", "Select/Unselect\tCtrl+T", "Ctrl+T", "", "", 0, "ue_dw_click"},
    {"ms_selectall", "&Select All\tCtrl+A", "Ctrl+A", "Custom038!", "Select All", 0, "ue_dw_selectall"},
    {"ms_unselectall", "&Unselect All\tCtrl+U", "Ctrl+U", "Custom080!", "Unselect All", 0, "ue_dw_unselectall"},
    {"ms_-2", "-", "", "", "", 0, nullptr},
    {"ms_print", "&Print\tCtrl+P", "Ctrl+P", "Print!", "Print", 2, "ue_print"},
    {"ms_saveas", "SaveAs...\tCtrl+S", "Ctrl+S", "Saveas!", "SaveAs...", 0, "ue_saveas"},
    {"ms_sort", "Sort...\tCtrl+O", "Ctrl+O", "Sort!", "Sort...", 0, "ue_dw_sort"},
    {"ms_-1", "-", "", "", "", 0, nullptr},
    {"ms_outlinereport", "&Outline Report", "", "Custom081!", "Outline,Outline Report", 2, "ue_outline"},
    {"ms_detailsreport", "&Details Report (Full Script)", "", "Custom083!", "Details,Details Report (Full Script)", 0,
     "ue_details"},
    {"ms_udf1", "&1. User Define Report", "", "Custom087!", "User Define Report (1)", 2, "ue_userreport1"},
    {"ms_udf2", "&2. User Define Report", "", "Custom070!", "User Define Report (2)", 0, "ue_userreport2"},
    {"ms_udf3", "&3. User Define Report", "", "Custom071!", "User Define Report (3)", 0, "ue_userreport3"},
    {"ms_options", "Options", "", "Custom018!", "Options", 0, nullptr},
    {"ms_-", "-", "", "", "", 0, nullptr},
    {"ms_close", "&Close", "", "Exit!", "Close", 2, nullptr},
};

} // namespace

m_outline::m_outline() : m_sheet("m_outline") {
    rt::MenuItem *library = add("ms_library", "&Library");
    for (const Item &i : kItems) {
        rt::MenuItem *entry = library->add(rt::MenuItemSpec{i.name, i.text, i.key, i.picture, i.toolbarText, i.space});
        if (i.event) {
            // Copied into a string that the handler captures by value, as the handler outlives
            // this loop.
            std::string event = i.event;
            entry->on("clicked", [this, event] { mf_sheetevent(event); });
        }
    }
    // These items are looked up by name, so this has to follow the loop that adds them. The three
    // user report commands start out disabled.
    for (const char *udf : {"ms_udf1", "ms_udf2", "ms_udf3"}) item(udf)->setEnabled(false);
    item("ms_options")->on("clicked", [] { rt::Open("w_outline_options"); });
    item("ms_close")->on("clicked", [this] {
        // The sheet is asked for at the moment of the click, and without one Close does nothing.
        if (rt::Window *sheet = ParentWindow()) rt::Close(sheet);
    });
}

} // namespace vx

using vx::m_outline;
VX_REGISTER_MENU(m_outline)
