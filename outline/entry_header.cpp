// The steps every outline begins with (export, layout, header texts), the
// pre-scan of the blocks before an entry's own type block, and the
// application outline.
#include "outline/outline_private.h"

#include "runtime/text/format.h"
#include "runtime/text/strings.h"

namespace vx {

namespace outline {

namespace {
// The position of a name is its index in Entry::child, which the outlines address through
// constants such as kControl, so the order must agree with them. The empty sixth name is not
// requested, because these kinds have a childCount of 5.
constexpr std::array<std::string_view, 6> kWinChildren{"control", "structure", "variable", "script", "details", ""};
}

const Kind kApplication{Kind::Application, 0, "d_win_outline", "Size (*.sra): ", "[Application] ", kWinChildren, 5};
const Kind kDataWindow{Kind::DataWindow, 1, "d_dw_outline", "Size (*.srd): ", "[DataWindow] ",
                       {"summary", "sqlselect", "column1", "column2", "compute", "report"}, 6};
const Kind kMenu{Kind::Menu, 3, "d_menu_outline", "Size (*.srm): ", "[Menu] ", kWinChildren, 5};
const Kind kUserObject{Kind::UserObject, 8, "d_win_outline", "Size (*.sru): ", "[UserObject] ", kWinChildren, 5};
const Kind kWindow{Kind::Window, 9, "d_win_outline", "Size (*.srw): ", "[Window] ", kWinChildren, 5};

} // namespace outline

using namespace outline;

// Must run before the header texts and before any row is written, because it sets entry.dw and the
// child slots. From here on pf_yield also checks that this report is alive.
void u_entry_outline::pf_layout(const Kind &kind, Entry &entry, OutlineReport &a_dw) {
    idw_ = &a_dw;
    lost_ = false;
    // Both maps hold row numbers of the report filled before, which mean nothing in the new
    // layout.
    declared_.clear();
    items_.clear();
    entry.dw = &a_dw;
    // The layout comes first: the nested reports fetched below belong to it, and setting it
    // discards earlier ones.
    a_dw.SetDataObject(kind.layout);
    for (int i = 0; i < kind.childCount; ++i) {
        OutlineChild *child = a_dw.GetChild(kind.children[static_cast<size_t>(i)]);
        // A layout that lacks a nested report gets the null child, so rows can be written without
        // testing for a null pointer.
        entry.child[static_cast<size_t>(i)] = child ? child : &nullChild();
    }
    a_dw.SetRedraw(false);
}

void u_entry_outline::pf_headertexts(const Kind &kind, Entry &entry, std::string_view as_pbl,
                                     std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                                     std::string_view as_description) {
    OutlineReport &dw = *entry.dw;
    std::string title = ist_report.title;
    title.append(" of ").append(as_pbl).append("(").append(as_entry).append(")");
    dw.Modify(textCommand("report_name", title));
    dw.Modify(textCommand("company_name", host_->company_name()));
    dw.Modify(textCommand("sys_name", host_->sys_name()));
    // The other kinds get their entry name in pf_prescan, once the global type line with the
    // ancestor has been read.
    if (kind.type == Kind::DataWindow) pf_entryname(entry, std::string(kind.prefix) + std::string(as_entry));
    dw.Modify(textCommand("description", "[Description] " + std::string(as_description)));
    dw.Modify(textCommand("updated", "Updated on " + (ad_updated ? rt::String(*ad_updated) : std::string())));
    // The size is the byte count of the exported source; 12345 is shown as "12,345".
    dw.Modify(textCommand("size", std::string(kind.sizeLabel) +
                                      rt::String(static_cast<long>(entry.source.size()), "#,##0")));
    // Comes last so that it replaces the DataWindow name set above. For the other kinds it stays,
    // since an error implies an empty source and pf_prescan then finds no line to read.
    if (!is_readerror.empty())
        pf_entryname(entry, std::string(kind.prefix) + std::string(as_entry) + " could not be read: " + is_readerror);
}

void u_entry_outline::pf_entryname(Entry &entry, std::string_view value) {
    entry.dw->Modify(textCommand("entry_name", value, true));
}

void u_entry_outline::pf_export(const Kind &kind, Entry &entry, std::string_view as_pbl, std::string_view as_entry) {
    entry.source = host_->LibraryExport(as_pbl, as_entry, kind.exportType);
    // Set on each export, so a successful one clears the reason left by the entry before.
    is_readerror = entry.source.empty() ? host_->ExportError() : std::string();
}

bool u_entry_outline::pf_begin(const Kind &kind, Entry &entry, OutlineReport &a_dw, std::string_view as_pbl,
                               std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                               std::string_view as_description) {
    pf_export(kind, entry, as_pbl, as_entry);
    // The text is a view of entry.source, which must stay unchanged while the entry is being read.
    entry.text = SourceText(entry.source);
    pf_layout(kind, entry, a_dw);
    pf_headertexts(kind, entry, as_pbl, as_entry, ad_updated, as_description);
    // After false the report or the engine itself may be gone, so callers return at once without
    // touching members.
    if (!pf_yield()) return false;
    // The forward block and what stands before it are not used.
    of_section(entry.text, "forward\r\n", "\r\nend forward\r\n");
    return true;
}

void u_entry_outline::pf_structure(Entry &entry, std::string_view line) {
    // "type str_x from structure", then one field line per member:
    // TAB type TAB TAB name, which lands in var_type, dummy and var_name.
    auto name = rt::MidView(line, 6, rt::Len(line) - 20);
    while (!entry.text.empty()) {
        auto field = of_textline(entry.text);
        if (field.empty() || field == "end type") break;
        // The field line brings its own leading TAB, so the name can be joined to it directly.
        std::string row(name);
        row.append(field);
        entry.child[kStructure]->ImportString(row);
    }
}

// Reads up to and including the global type line and leaves the rest for the body. True also when
// the text ends or the run is cancelled; false only when pf_yield says to stop.
bool u_entry_outline::pf_prescan(const Kind &kind, Entry &entry, std::string_view as_entry) {
    SourceText &text = entry.text;
    while (!text.empty() && !host_->ib_cancel()) {
        if (!pf_yield()) return false;
        auto line = of_textline(text);
        if (startsWith(line, "global type ")) {
            switch (kind.type) {
            case Kind::Application:
                // "global type " has 12 bytes, so the title takes everything from position 13,
                // ancestor included.
                pf_entryname(entry, std::string(kind.prefix) + rt::Mid(line, 13));
                // Called only to move past the type block; the section it answers is dropped.
                of_section(text, "end type\r\n");
                break;
            case Kind::Window: pf_windowtype(entry, line, as_entry); break;
            case Kind::UserObject: pf_uotype(entry, line, as_entry); break;
            case Kind::Menu: {
                // "global type m_main from menu": name, "from", ancestor.
                SourceText words(line.substr(12));
                // For "global type m_main from menu" the value becomes "[Menu] m_main inherited
                // from menu"; the middle of_word call discards "from".
                std::string value(kind.prefix);
                value.append(of_word(words));
                of_word(words);
                value.append(" inherited from ").append(of_word(words));
                pf_entryname(entry, value);
                break;
            }
            case Kind::DataWindow: break;
            }
            return true;
        }
        if (startsWith(line, "type ") && line.ends_with(" from structure")) {
            // The structure's field lines are consumed here, so the loop resumes behind its "end
            // type".
            pf_structure(entry, line);
        } else if (kind.type == Kind::Application && line == "global variables") {
            pf_variables(text, *entry.child[kVariable], "G", "end variables");
        } else if (line == "shared variables") {
            pf_variables(text, *entry.child[kVariable], "S", "end variables");
        }
    }
    return true;
}

int u_entry_outline::of_app_outline(std::string_view as_opt, OutlineReport &a_dw, std::string_view as_pbl,
                                    std::string_view as_entry, const std::optional<rt::DateTime> &ad_updated,
                                    std::string_view as_description) {
    Entry entry;
    // The three steps share entry.text, each going on where the one before stopped, so their order
    // is fixed.
    if (!pf_begin(kApplication, entry, a_dw, as_pbl, as_entry, ad_updated, as_description)) return -1;
    if (!pf_prescan(kApplication, entry, as_entry)) return -1;
    if (!pf_getdetails(as_opt, as_entry, entry.text, *entry.child[kVariable], *entry.child[kControl],
                       *entry.child[kScript], *entry.child[kDetails]))
        return -1;
    return 1;
}

} // namespace vx
