#pragma once
// The report definitions and the entry-list options in the settings file.
//
//   [Outline]                  ExtendedSelect, Default, UserReport1..3
//   [UserReport1] ...          Title, Description, ControlList, Structure,
//                              Declaration, ScriptList, ScriptDetails,
//                              ScriptLineNo, ScriptContent, ScriptFilter
//
// User reports are numbered from 1 without gaps; the list ends at the first
// section whose title is empty or missing. A report name is "outline
// report", "details report" (in any case) or the section of a user report.
#include "outline/st_user_report.h"

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The most user reports the Outline Options dialog holds.
inline constexpr int kMaxUserReports = 20;

// "UserReport" followed by n.
std::string user_report_section(int n);

// ExtendedSelect: the lower-cased value names a list when it contains
// "lib" (the Libraries list) or "entry" (the entry-type list) anywhere.
bool extends_libraries(std::string_view extendedSelect);
bool extends_entry_types(std::string_view extendedSelect);
// The value the dialog writes: "LibraryList" and/or ".EntryType".
std::string extended_select_value(bool libraries, bool entryTypes);

// User report `n` as the dialog reads it, its title already read.
st_user_report read_user_report(std::string_view ini, int n, std::string title);
// The user reports from UserReport1 on, at most kMaxUserReports.
std::vector<st_user_report> read_user_reports(std::string_view ini);
// Writes the ten keys of user report `n`.
void write_user_report(std::string_view ini, int n, const st_user_report &report);

// A newly added user report: every switch "yes", content "content".
st_user_report new_user_report();

} // namespace vx
