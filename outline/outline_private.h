#pragma once
// Pieces shared by the outline operations' sources; not part of the
// engine's interface.
#include "core/function.h"
#include "outline/entry_outline.h"

#include <array>
#include <string>
#include <string_view>

namespace vx::outline {

// The values of one entry kind.
struct Kind {
    enum Type { Application, DataWindow, Menu, UserObject, Window };
    Type type;
    int exportType;            // the entry type code minus one
    std::string_view layout;   // composite layout
    std::string_view sizeLabel;
    std::string_view prefix;   // in front of entry_name's text
    std::array<std::string_view, 6> children;
    int childCount;
};

// One entry under way: its source and the nested reports being filled.
struct Entry {
    std::string source;
    SourceText text;
    OutlineReport *dw = nullptr;
    std::array<OutlineChild *, 6> child{};
};

// Nested reports of d_win_outline and d_menu_outline, in fetch order.
enum WinChild { kControl, kStructure, kVariable, kScript, kDetails };
// Nested reports of d_dw_outline.
enum DwChild { kSummary, kSqlSelect, kColumn1, kColumn2, kCompute, kReport };

// Find searches rows 0 to 99999 of a list, no further.
inline constexpr long kLastFindRow = 99999;

// The text of a cell, "" for a null one.
inline std::string cellText(const OutlineChild &child, long row, std::string_view column) {
    return child.GetItemString(row, column).value_or(std::string());
}

// Absorbs the rows meant for a nested report that the layout lacks.
OutlineChild &nullChild();

// `value` in double quotes as a Modify value: a quote or tilde inside it
// is written with the engine's tilde escape, so the text cannot end the
// value early and run on as further commands.
std::string quoted(std::string_view value);

// "name.text=" (or "name.text = ") and the quoted value.
std::string textCommand(std::string_view object, std::string_view value, bool spaced = false);

// The string utilities: the global func while it lives, else a local one.
const n_function &fn();

// Every `from` replaced by `to`, through func.str_replace.
std::string replaced(std::string_view text, std::string_view from, std::string_view to);

// Number in decimal.
std::string decimal(long n);

inline bool startsWith(std::string_view s, std::string_view p) { return s.starts_with(p); }
inline bool holds(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

// Script names and declarations keep at most this many bytes.
inline constexpr long kNameLimit = 200;

// A header line that opens a script: its opening, the end marker of its
// body, its kind (empty: the current event kind) and whether its name is cut.
struct Opening {
    std::string_view prefix;
    std::string_view endMarker;
    std::string_view kind;
    bool cutName;
};
// The opening the line begins with, provided it also holds a ";".
const Opening *openingOf(std::string_view line);
// The text after the opening up to the first ";", cut when it must be.
std::string_view scriptName(const Opening &o, std::string_view line);

// The kinds with an outline.
extern const Kind kApplication;
extern const Kind kDataWindow;
extern const Kind kMenu;
extern const Kind kUserObject;
extern const Kind kWindow;

} // namespace vx::outline
