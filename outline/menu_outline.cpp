// The menu outline: reads the whole menu source itself, with the menu items
// (their type blocks, create blocks and Clicked scripts) in place of controls.
#include "outline/outline_private.h"

#include "runtime/text/strings.h"

namespace vx {

using namespace outline;

// Walks the menu source once, line by line, and hands each block to the reader for its kind. A
// cancel only ends the loop, so the rows read so far are still sorted and the answer is true;
// false means that pf_yield stopped the run.
bool u_entry_outline::pf_menubody(Entry &entry, std::string_view as_opt, std::string_view as_entry) {
    SourceText &text = entry.text;
    OutlineChild &items = *entry.child[kControl];
    OutlineChild &variables = *entry.child[kVariable];
    OutlineChild &scripts = *entry.child[kScript];
    OutlineChild &details = *entry.child[kDetails];
    // Scripts met before the first "within" type line belong to the menu itself, so they go under
    // the entry's name.
    std::string item(as_entry);
    auto itemRow = [this, &item] {
        // 0 stands for an item without a row, as for the menu itself; the callers test for it
        // before they write cells.
        auto found = items_.find(item);
        return found == items_.end() ? 0L : found->second;
    };
    auto clicked = [&](std::string_view line, std::string_view endMarker, long opening) {
        long row = itemRow();
        auto section = of_body(text, endMarker);
        if (row > 0) {
            // The length counts the text after the ";" plus the body. With "event
            // clicked;open(w_a)", 23 bytes, and a body of 10, that is 10 + 23 - 14 = 19.
            items.SetItem(row, "script_length",
                          rt::Value(static_cast<long>(section.size() + line.size()) - opening));
            items.SetItem(row, "script_line", rt::Value(fn().str_linecount(NullableString(std::string(section)))));
        }
        pf_script(as_opt, scripts, details, item, "M", "Clicked", line, section);
    };

    while (!text.empty() && !host_->ib_cancel()) {
        if (!pf_yield()) return false;
        auto line = of_textline(text);
        if (line == "type prototypes") {
            pf_variables(text, variables, "E", "end prototypes");
        } else if (line == "type variables") {
            pf_variables(text, variables, "I", "end variables");
        } else if (startsWith(line, "event clicked;")) {
            // Must be tested before openingOf, whose "event " and "on " openings would take this
            // line too. The 14 is the length of "event clicked;", as 11 is that of "on clicked;".
            clicked(line, "end event\r\n", 14);
        } else if (startsWith(line, "on clicked;")) {
            clicked(line, "end on\r\n", 11);
        } else if (const Opening *o = openingOf(line)) {
            // Every other event is of kind E, of the menu and its items alike.
            auto name = scriptName(*o, line);
            auto body = of_body(text, o->endMarker);
            pf_script(as_opt, scripts, details, item, o->kind.empty() ? std::string_view("E") : o->kind, name,
                      line, body);
        } else if (startsWith(line, "type ")) {
            // "type m_open from menu within m_file"
            auto p = line.find(" from menu within ");
            if (p == std::string_view::npos) continue;
            // "type from menu within m_file" names no item: the name's
            // length, p - 5, comes out negative, which gives an empty name.
            item.assign(rt::MidView(line, 6, static_cast<long>(p) - 5));
            // The marker is 18 bytes long. In the example p is 11, so the item is the 6 bytes
            // "m_open" and the parent starts at byte 29: "m_file".
            std::string row(line.substr(p + 18));
            row.append("\t").append(item);
            // The row numbers are kept for the later create and Clicked blocks. If a name comes
            // twice, the first row keeps it.
            long before = items.RowCount();
            items.ImportString(row);
            for (long r = before + 1; r <= items.RowCount() && r <= kLastFindRow; ++r)
                items_.try_emplace(cellText(items, r, "menu_item"), r);
            // Reads past the item's type block; the loop would otherwise take its lines one by
            // one.
            of_section(text, "end type\r\n");
        } else if (line.size() == item.size() + 10 && startsWith(line, "on ") && line.ends_with(".create") &&
                   line.substr(3, item.size()) == item) {
            auto section = of_body(text, "end on\r\n");
            long row = itemRow();
            // The block is already consumed here, so skipping an item without a row leaves the
            // reader after its "end on".
            if (row < 1) continue;
            std::string remarks;
            SourceText block(section);
            while (!block.empty()) {
                auto l = of_textline(block);
                if (startsWith(l, "this.Text=\"")) {
                    // The opening takes 11 bytes and the closing quote one: this.Text="Open" has
                    // 16 bytes, so 4 are taken from position 12.
                    items.SetItem(row, "menu_text", rt::Value(rt::MidView(l, 12, rt::Len(l) - 12)));
                } else if (l == "this.Enabled=false") {
                    remarks.append("Disabled; ");
                } else if (l == "this.Visible=false") {
                    remarks.append("Invisible; ");
                } else if (l == "this.Checked=true") {
                    remarks.append("Checked; ");
                } else if (startsWith(l, "this.ToolBarItemText=\"")) {
                    remarks.append("Tips=").append(rt::MidView(l, 23, rt::Len(l) - 23)).append("; ");
                }
            }
            items.SetItem(row, "remarks", rt::Value(of_format(remarks, 100)));
        }
    }
    scripts.Sort();
    return true;
}

int u_entry_outline::of_menu_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                                     std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                                     std::string_view as_description) {
    Entry entry;
    // Any step that fails ends the run with -1. A cancel inside the body still gives 1 here;
    // of_outline turns it into -1.
    if (!pf_begin(kMenu, entry, a_dw, as_pbl, as_entry, ad_updated, as_description)) return -1;
    if (!pf_prescan(kMenu, entry, as_entry)) return -1;
    if (!pf_menubody(entry, as_opt, as_entry)) return -1;
    return 1;
}

} // namespace vx
