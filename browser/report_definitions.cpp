/*
 * Translates report settings between the profile file and st_user_report. The section name built
 * from a report's number ties reading and writing together, so both sides reach the same keys.
 * Reading fills a missing key with its default, so a section that holds just a title still gives a
 * complete report.
 */
#include "browser/report_definitions.h"

#include "runtime/profile/profile.h"
#include "runtime/text/strings.h"

namespace vx {

std::string user_report_section(int n) { return "UserReport" + std::to_string(n); }

// Pos counts from 1 and gives 0 for no match, so a match at the very start also passes.
bool extends_libraries(std::string_view extendedSelect) { return rt::Pos(rt::Lower(extendedSelect), "lib") > 0; }

bool extends_entry_types(std::string_view extendedSelect) {
    return rt::Pos(rt::Lower(extendedSelect), "entry") > 0;
}

// Both switches give "LibraryList.EntryType", and entry types alone give ".EntryType".
// Lower-cased, these contain "lib" and "entry" just where the matching switch was on, so the two
// tests above read back what was written.
std::string extended_select_value(bool libraries, bool entryTypes) {
    return std::string(libraries ? "LibraryList" : "") + (entryTypes ? ".EntryType" : "");
}

st_user_report read_user_report(std::string_view ini, int n, std::string title) {
    const std::string section = user_report_section(n);
    auto key = [&](const char *name, const char *def) { return rt::ProfileString(ini, section, name, def); };
    st_user_report r;
    r.title = std::move(title);
    r.description = key("Description", "Default Setting");
    r.controllist = key("ControlList", "Yes");
    r.structure = key("Structure", "Yes");
    r.declaration = key("Declaration", "Yes");
    r.scriptlist = key("ScriptList", "Yes");
    r.scriptdetails = key("ScriptDetails", "Yes");
    r.scriptlineno = key("ScriptLineNo", "Yes");
    r.scriptcontent = key("ScriptContent", "Content");
    r.scriptfilter = key("ScriptFilter", "");
    return r;
}

std::vector<st_user_report> read_user_reports(std::string_view ini) {
    std::vector<st_user_report> reports;
    for (int n = 1; n <= kMaxUserReports; ++n) {
        std::string title = rt::ProfileString(ini, user_report_section(n), "title", "");
        // A gap hides what follows it: with titles in sections 1, 2 and 4, the result holds two
        // reports.
        if (title.empty()) break;
        reports.push_back(read_user_report(ini, n, std::move(title)));
    }
    return reports;
}

// Writes an empty title as it stands, and read_user_reports then stops at n. Reports must
// therefore be written under consecutive numbers from 1.
void write_user_report(std::string_view ini, int n, const st_user_report &r) {
    const std::string section = user_report_section(n);
    rt::SetProfileString(ini, section, "Title", r.title);
    rt::SetProfileString(ini, section, "Description", r.description);
    rt::SetProfileString(ini, section, "ControlList", r.controllist);
    rt::SetProfileString(ini, section, "Structure", r.structure);
    rt::SetProfileString(ini, section, "Declaration", r.declaration);
    rt::SetProfileString(ini, section, "ScriptList", r.scriptlist);
    rt::SetProfileString(ini, section, "ScriptDetails", r.scriptdetails);
    rt::SetProfileString(ini, section, "ScriptLineNo", r.scriptlineno);
    rt::SetProfileString(ini, section, "ScriptContent", r.scriptcontent);
    rt::SetProfileString(ini, section, "ScriptFilter", r.scriptfilter);
}

st_user_report new_user_report() {
    st_user_report r;
    // The lower-case values differ from the "Yes" that reading falls back to, so compare these
    // switches without regard to case.
    r.controllist = r.structure = r.declaration = r.scriptlist = r.scriptdetails = r.scriptlineno = "yes";
    r.scriptcontent = "content";
    return r;
}

} // namespace vx
