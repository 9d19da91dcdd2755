// The window and user object outlines: the application outline's twins,
// whose global type step reads the entry's own type block.
#include "outline/outline_private.h"

#include "runtime/text/strings.h"

#include <utility>
#include <vector>

namespace vx {

using namespace outline;

// Takes the entry's name from its type line, then walks the type block for declared events. Each
// pass must take a line off block, since the loop ends when block is empty.
void u_entry_outline::pf_uotype(Entry &entry, std::string_view line, std::string_view as_entry) {
    // Mid counts from 1, so 13 is the first character after a 12-character lead such as "global
    // type ": "global type u_tab from userobject" gives "u_tab from userobject".
    pf_entryname(entry, std::string(kUserObject.prefix) + rt::Mid(line, 13));
    SourceText block(of_section(entry.text, "end type\r\n"));
    while (!block.empty()) {
        auto l = of_textline(block);
        if (startsWith(l, "event ")) pf_declaredevent(*entry.child[kScript], as_entry, rt::LeftWhole(l.substr(6), kNameLimit));
    }
}

// Does the same naming and event search as pf_uotype, and also gathers the window's ancestor and
// properties into one row of the control list.
void u_entry_outline::pf_windowtype(Entry &entry, std::string_view line, std::string_view as_entry) {
    pf_entryname(entry, std::string(kWindow.prefix) + rt::Mid(line, 13));
    SourceText block(of_section(entry.text, "end type\r\n"));
    // The 6 is the length of " from ": "global type w_main from w_base" gives "w_base". A line
    // without it leaves the ancestor empty, and the row then starts with an empty first column.
    auto from = line.find(" from ");
    auto ancestor = from == std::string_view::npos ? std::string_view() : line.substr(from + 6);

    // Menu and type items go in front of what is gathered so far, titles
    // after it: kept apart here and joined once at the end.
    std::vector<std::pair<std::string_view, std::string_view>> front;
    std::string back;
    while (!block.empty()) {
        auto l = of_textline(block);
        if (startsWith(l, "string MenuName=")) {
            front.emplace_back("Menu=", l.substr(16));
        } else if (startsWith(l, "WindowType WindowType=")) {
            front.emplace_back("Type=", l.substr(22));
        } else if (startsWith(l, "string Title=")) {
            back.append("Title=").append(l.substr(13)).append("; ");
        } else if (startsWith(l, "event ")) {
            pf_declaredevent(*entry.child[kScript], as_entry, rt::LeftWhole(l.substr(6), kNameLimit));
        }
    }
    std::string remarks;
    // Walking front backwards puts the item found last first. A block with MenuName=m_main, then
    // WindowType=main!, then a title gives "Type=main!; Menu=m_main; Title=...; ".
    for (auto it = front.rbegin(); it != front.rend(); ++it) remarks.append(it->first).append(it->second).append("; ");
    remarks.append(back);

    std::string row(ancestor);
    row.append("\t<").append(as_entry).append(">\t").append(of_format(remarks, 100));
    entry.child[kControl]->ImportString(row);
}

// Runs the three steps in order on one Entry. A step that fails ends the outline with -1 and the
// later steps are not run.
int u_entry_outline::of_uo_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                                   std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                                   std::string_view as_description) {
    Entry entry;
    if (!pf_begin(kUserObject, entry, a_dw, as_pbl, as_entry, ad_updated, as_description)) return -1;
    if (!pf_prescan(kUserObject, entry, as_entry)) return -1;
    if (!pf_getdetails(as_opt, as_entry, entry.text, *entry.child[kVariable], *entry.child[kControl],
                       *entry.child[kScript], *entry.child[kDetails]))
        return -1;
    return 1;
}

// Same steps and answers as of_uo_outline, with kWindow as the kind.
int u_entry_outline::of_win_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                                    std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                                    std::string_view as_description) {
    Entry entry;
    if (!pf_begin(kWindow, entry, a_dw, as_pbl, as_entry, ad_updated, as_description)) return -1;
    if (!pf_prescan(kWindow, entry, as_entry)) return -1;
    if (!pf_getdetails(as_opt, as_entry, entry.text, *entry.child[kVariable], *entry.child[kControl],
                       *entry.child[kScript], *entry.child[kDetails]))
        return -1;
    return 1;
}

} // namespace vx
