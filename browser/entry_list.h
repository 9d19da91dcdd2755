#pragma once
// The entry list row and the texts it is made of.
//
// A row: entry name, modification date-time, comment, entry type code,
// library file name, library path (columns entries, updated, description,
// type, library, fullname of d_single_library and d_multi_library).
// The library directory gives the first three, TAB-separated, each line
// ending in TAB LF; the retrieval appends the other three in front of that
// line end.
#include "runtime/text/datetime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {
class DataWindow;
}

namespace vx {

// One entry list row as the report dispatch reads it.
struct wst_row {
    std::string entry_name;
    std::optional<rt::DateTime> updated;
    std::string description;
    std::int16_t entry_type = 0;
    std::string pbl_name;
    std::string pbl_file;
};

// Row `row` of an entry list, column by column.
wst_row read_entry_row(const rt::DataWindow &dw, long row);

// A directory text rewritten into entry list rows: every TAB LF becomes
// TAB code TAB name TAB path TAB LF. A line without that end is left as it is.
std::string entry_rows(std::string_view directory, int type, std::string_view name, std::string_view path);

// The file name of a path: after the last backslash, else after the last
// colon, else the whole path.
std::string file_name_of(std::string_view path);

// An item of the application sheet's Libraries list: the file name filled
// with blanks to 18 characters, two TABs, the path as given.
std::string app_library_item(std::string_view path);

// The name and path of such an item: the text before its first two TABs
// without trailing blanks, and the text after them (for a name of 18
// characters or less exactly the first 18 characters and the text from the
// 21st). An item without two TABs is all name and no path.
struct LibraryItem {
    std::string name;
    std::string path;
};
LibraryItem parse_app_library_item(std::string_view item);

} // namespace vx
