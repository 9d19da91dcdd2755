/*
 * Builds and reads the texts behind the entry list. A directory text goes through entry_rows(),
 * which adds the last three columns to each line, and read_entry_row() later takes the six columns
 * back out of the report. The library list items are made and taken apart by a pair of functions
 * that must agree on the two TABs between name and path.
 */
#include "browser/entry_list.h"

#include "core/function.h"
#include "runtime/report/datawindow.h"
#include "runtime/text/strings.h"

namespace vx {

namespace {

// The string utilities: the global func while it lives (tools and fuzzers
// run without it).
const n_function &fn() {
    static const n_function local;
    return func ? static_cast<const n_function &>(*func) : local;
}

constexpr long kNameWidth = 18;

} // namespace

wst_row read_entry_row(const rt::DataWindow &dw, long row) {
    wst_row r;
    r.entry_name = dw.GetItemString(row, 1).value_or("");
    r.updated = dw.GetItemDateTime(row, 2);
    r.description = dw.GetItemString(row, 3).value_or("");
    double type = dw.GetItemNumber(row, 4).value_or(0);
    // Checked before the cast, since converting a double outside the 16-bit range is undefined;
    // 40000 gives 0, as a null does.
    r.entry_type = type >= -32768 && type <= 32767 ? static_cast<std::int16_t>(type) : 0;
    r.pbl_name = dw.GetItemString(row, 5).value_or("");
    r.pbl_file = dw.GetItemString(row, 6).value_or("");
    return r;
}

std::string entry_rows(std::string_view directory, int type, std::string_view name, std::string_view path) {
    std::string tail = "\t" + std::to_string(type) + "\t";
    tail.append(name).append("\t").append(path).append("\t\n");
    return fn().str_replace(directory, "\t\n", tail);
}

std::string file_name_of(std::string_view path) {
    // Both "c:\lib\a.pbl" and "c:a.pbl" give "a.pbl".
    auto cut = path.rfind('\\');
    if (cut == std::string_view::npos) cut = path.rfind(':');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string app_library_item(std::string_view path) {
    std::string name = file_name_of(path);
    std::string item = name + rt::Space(kNameWidth - rt::Len(name));
    item.append("\t\t").append(path);
    return item;
}

LibraryItem parse_app_library_item(std::string_view item) {
    auto cut = item.find("\t\t");
    if (cut == std::string_view::npos) return {rt::RightTrim(item), {}};
    return {rt::RightTrim(item.substr(0, cut)), std::string(item.substr(cut + 2))};
}

} // namespace vx
