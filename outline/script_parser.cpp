// The script body parser: declarations, controls and scripts of the text
// that follows an entry's own type block.
#include "outline/outline_private.h"

#include "runtime/text/strings.h"

#include <algorithm>

namespace vx {

using namespace outline;

namespace outline {

// The ";" tells a header with a script behind it from a bare declaration, which has no end marker
// to read up to. The result points into a static table, so it stays valid after the call; nullptr
// means the line opens no script.
const Opening *openingOf(std::string_view line) {
    // Tested in this order; a header line must also hold a ";".
    static constexpr Opening kOpenings[] = {
        {"event ", "end event\r\n", "", false},
        {"on ", "end on\r\n", "", false},
        {"public function ", "end function\r\n", "F1", true},
        {"private function ", "end function\r\n", "F2", true},
        {"protected function ", "end function\r\n", "F3", true},
        {"public subroutine ", "end subroutine\r\n", "S1", true},
        {"private subroutine ", "end subroutine\r\n", "S2", true},
        {"protected subroutine ", "end subroutine\r\n", "S3", true},
    };
    for (const auto &o : kOpenings)
        if (startsWith(line, o.prefix) && holds(line, ";")) return &o;
    return nullptr;
}

std::string_view scriptName(const Opening &o, std::string_view line) {
    // Relies on openingOf having found the ";". "public function integer of_add (integer a);"
    // gives "integer of_add (integer a)", so for functions the name holds the return type and
    // arguments too. It is a view into the line, not a copy.
    auto name = line.substr(o.prefix.size(), line.find(';') - o.prefix.size());
    return o.cutName ? rt::LeftWhole(name, kNameLimit) : name;
}

} // namespace outline

namespace {

// One details row per line of `text`: the key, a TAB and the line, with
// each TAB of the line written as three blanks. (The TABs are replaced
// before the line breaks, so the key's own TABs stay.) One pass.
std::string detailRows(std::string_view key, std::string_view text) {
    // With the key K, the text "x", a line break, a TAB and "y" becomes two rows: K, TAB, "x" and
    // K, TAB, three blanks, "y".
    std::string rows;
    rows.reserve(text.size() + key.size() + 1 + text.size() / 8);
    rows.append(key).push_back('\t');
    size_t run = 0; // start of the bytes not yet copied
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\t') {
            rows.append(text.substr(run, i - run)).append("   ");
            run = i + 1;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.append(text.substr(run, i - run)).append("\r\n").append(key).push_back('\t');
            // Steps over both bytes of the line break: i ends on the LF and the next run starts
            // after it. A CR without an LF stays part of the line.
            run = ++i + 1;
        }
    }
    // The last line has no line break behind it, so its bytes are still waiting to be copied.
    rows.append(text.substr(run));
    return rows;
}

std::string joinKey(std::string_view control, std::string_view kind, std::string_view name) {
    std::string key;
    key.reserve(control.size() + kind.size() + name.size() + 2);
    key.append(control).append("\t").append(kind).append("\t").append(name);
    return key;
}

} // namespace

std::string_view u_entry_outline::pf_eventname(std::string_view as_line) const {
    // "type <return type> name ( ... )": the name follows the return type.
    long start = 1;
    if (startsWith(as_line, "type ")) start = rt::Pos(as_line, " ", 6) + 1;
    // Pos answers 0 for a marker that is missing, so the larger value is the one that is there.
    long end = std::max(rt::Pos(as_line, "("), rt::Pos(as_line, "pbm_"));
    // Without either marker ("event ue_postopen") the name is the rest.
    if (end == 0) return rt::MidView(as_line, start);
    // The extra 1 leaves out the blank before the marker. In "ue_key pbm_keydown" the marker is at
    // 8, so 8 - 1 - 1 = 6 bytes give "ue_key".
    return rt::MidView(as_line, start, end - start - 1);
}

void u_entry_outline::pf_variables(SourceText &text, OutlineChild &dwc_var, std::string_view code,
                                   std::string_view endLine) {
    while (!text.empty()) {
        auto line = of_textline(text);
        // An empty line ends the block just as the end line does. Either one has been taken from
        // the text by now, so the caller goes on with the line after it.
        if (line.empty() || line == endLine) break;
        std::string row(code);
        row.append("\t").append(of_format(line, 200));
        dwc_var.ImportString(row);
    }
}

void u_entry_outline::pf_declaredevent(OutlineChild &dwc_code, std::string_view as_control,
                                       std::string_view as_decl) {
    auto event = pf_eventname(as_decl);
    std::string row(as_control);
    // Size and line count stay empty between the declaration and the event name; pf_script fills
    // them in when it meets the script.
    row.append("\tEU\t").append(as_decl).append("\t\t\t").append(event);
    long before = dwc_code.RowCount();
    dwc_code.ImportString(row);
    // Remembers each new row under control and event name, with the name as the list holds it. A
    // second declaration of the same event does not replace the first.
    for (long r = before + 1; r <= dwc_code.RowCount() && r <= kLastFindRow; ++r)
        declared_.try_emplace(cellText(dwc_code, r, "control") + "\t" + cellText(dwc_code, r, "event"),
                              Declared{r, cellText(dwc_code, r, "name")});
}

// Keeps the current control and event kind from line to line, so a script is filed under the
// control whose type block came last, or under the entry itself before the first one. A cancel
// ends the loop but still answers true.
bool u_entry_outline::pf_getdetails(std::string_view as_opt, std::string_view as_entry, SourceText &ls_syn,
                                    OutlineChild &dwc_var, OutlineChild &dwc_ctl, OutlineChild &dwc_code,
                                    OutlineChild &dwc_script) {
    std::string ls_control(as_entry);
    std::string_view ls_eventtype = "E";
    while (!ls_syn.empty() && !host_->ib_cancel()) {
        if (!pf_yield()) return false;
        auto line = of_textline(ls_syn);
        if (line == "type prototypes") {
            pf_variables(ls_syn, dwc_var, "E", "end prototypes");
        } else if (line == "type variables") {
            pf_variables(ls_syn, dwc_var, "I", "end variables");
        } else if (const Opening *o = openingOf(line)) {
            auto name = scriptName(*o, line);
            auto body = of_body(ls_syn, o->endMarker);
            pf_script(as_opt, dwc_code, dwc_script, ls_control, o->kind.empty() ? ls_eventtype : o->kind, name,
                      line, body);
        } else if (startsWith(line, "type ") && holds(line, " within ")) {
            // "type cb_ok from commandbutton within w_main"
            SourceText words(line.substr(5));
            auto name = of_word(words);
            // Drops the word "from", so that the next word is the control's type, here
            // "commandbutton".
            of_word(words);
            auto type = of_word(words);
            ls_control.assign(name);
            // Stays set for the rest of the text: from the first control on, events count as those
            // of a control.
            ls_eventtype = "EC";
            std::string remarks;
            SourceText block(of_section(ls_syn, "end type\r\n"));
            while (!block.empty()) {
                auto l = of_textline(block);
                if (startsWith(l, "string Text=")) {
                    // Cuts off just "string ", so the remark keeps the property name, as in
                    // Text="OK".
                    remarks.append(l.substr(7)).append("; ");
                } else if (startsWith(l, "int TabOrder=")) {
                    remarks.append("Tab=").append(l.substr(13)).append("; ");
                } else if (l == "boolean Enabled=false" && type != "statictext") {
                    remarks.append("Disable; ");
                } else if (l == "boolean Visible=false") {
                    remarks.append("Invisible; ");
                } else if (startsWith(l, "string DataObject=")) {
                    remarks.append(l.substr(7)).append("; ");
                } else if (startsWith(l, "event ")) {
                    // Declared events must be noted while the type block is read, because
                    // pf_script looks them up when their scripts follow.
                    pf_declaredevent(dwc_code, ls_control, rt::LeftWhole(l.substr(6), kNameLimit));
                }
            }
            std::string row(type);
            row.append("\t").append(name).append("\t").append(of_format(remarks, 100));
            dwc_ctl.ImportString(row);
        }
    }
    // Has to come last: declared_ holds row numbers, and sorting earlier would make pf_script
    // write sizes into the wrong rows.
    dwc_code.Sort();
    return true;
}

// Files one script: a row in the script list, then, if the report wants details, one row for the
// header's code and one per body line. Answers 1 without details and 2 with them.
int u_entry_outline::pf_script(std::string_view as_opt, OutlineChild &dwc_code, OutlineChild &dwc_details,
                               std::string_view as_control, std::string_view as_eventtype,
                               std::string_view as_name, std::string_view as_line, std::string_view as_script) {
    auto semi = as_line.find(';');
    std::string_view first = semi == std::string_view::npos ? as_line : as_line.substr(semi + 1);
    // "on clicked;call super::clicked;x = 1": the ancestor call stays the
    // first line, the rest of the header line opens the body.
    std::string extended;
    std::string_view body = as_script;
    if (startsWith(first, "call super::")) {
        auto p = first.find(';');
        if (p != std::string_view::npos) {
            extended.reserve(first.size() + as_script.size());
            // In the example the body becomes "x = 1", a line break and the script, while first
            // shrinks to "call super::clicked". The string is declared outside the block because
            // body remains a view into it.
            extended.append(first.substr(p + 1)).append("\r\n").append(as_script);
            body = extended;
            first = first.substr(0, p);
        }
    }

    std::string key = joinKey(as_control, as_eventtype, as_name);
    // With a script of 7 bytes the example gives 19 for the ancestor call and 5 + 2 + 7 = 14 for
    // the body, 33 in all.
    long size = static_cast<long>(first.size() + body.size());
    long lines = fn().str_linecount(NullableString(std::string(body)));

    if (as_eventtype == "E" || as_eventtype == "EC" || as_eventtype == "EU") {
        std::string lookup(as_control);
        lookup.append("\t").append(as_name);
        auto found = declared_.find(lookup);
        if (found != declared_.end()) {
            // A declared event already has its row, so it is completed instead of being listed
            // twice.
            dwc_code.SetItem(found->second.row, "size", rt::Value(size));
            dwc_code.SetItem(found->second.row, "line", rt::Value(lines));
            // The details then carry the declaration as the list shows it, not the bare event
            // name.
            key = joinKey(as_control, as_eventtype, found->second.name);
        } else {
            dwc_code.ImportString(key + "\t" + decimal(size) + "\t" + decimal(lines));
        }
    } else if (as_eventtype != "M") {
        // Functions and subroutines come here. A menu's Clicked script, kind M, gets no row, since
        // pf_menubody puts its figures on the item's own row.
        dwc_code.ImportString(key + "\t" + decimal(size) + "\t" + decimal(lines));
    }

    if (!fn().str_to_boolean(ist_report.scriptdetails)) return 1;

    // TABs separate the columns of an imported row, so one left in the code would push the rest
    // into another column.
    dwc_details.ImportString(key + "\t" + replaced(first, "\t", "   "));
    if (!body.empty()) {
        auto text = body;
        // A final line break would make detailRows add a row for an empty line after the last one.
        if (text.ends_with("\r\n")) text.remove_suffix(2);
        dwc_details.ImportString(detailRows(key, text));
    }
    return 2;
}

} // namespace vx
