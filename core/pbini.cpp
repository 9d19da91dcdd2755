/*
 * Reads pb.ini by key where the key is known, and line by line to discover the "$" keys. The
 * current application's reference and the listed ones share the form library(name), so either can
 * serve to look up a library list, which is then split into paths.
 */
#include "core/pbini.h"

#include "runtime/files/files.h"
#include "runtime/profile/profile.h"
#include "runtime/text/strings.h"

namespace vx {

std::optional<std::string> pbini_current_application(std::string_view pb_ini) {
    auto name = rt::ProfileString(pb_ini, "application", "appname", "");
    auto lib = rt::ProfileString(pb_ini, "application", "applib", "");
    if (name.empty() || lib.empty()) return std::nullopt;
    return lib + "(" + name + ")";
}

std::optional<std::vector<PbApplication>> pbini_applications(std::string_view pb_ini) {
    int file = rt::FileOpen(pb_ini);
    if (file <= 0) return std::nullopt;
    std::vector<PbApplication> apps;
    std::string line;
    bool inSection = false;
    // A result of 0 keeps the loop going; only a negative one ends it.
    while (rt::FileRead(file, line) >= 0) {
        if (!inSection) {
            // The header counts only as a whole line, in any case.
            inSection = rt::Upper(line) == "[APPLICATION]";
            continue;
        }
        // The next header ends the scan, by a break so that the file is still closed below.
        if (!line.empty() && line[0] == '[') break;
        if (line.empty() || line[0] != '$') continue;
        // "$<reference>=<libraries>", the reference ending in ")=". A line
        // without ")=" names no application and is passed over.
        auto cut = line.find(")=");
        if (cut == std::string::npos) continue;
        // `cut` is the index of ")", so as a length from index 1 it keeps the ")": "$x(a)=y" has
        // cut 4 and gives "x(a)" and "y".
        apps.push_back(PbApplication{line.substr(1, cut), line.substr(cut + 2)});
    }
    rt::FileClose(file);
    return apps;
}

std::string pbini_library_list(std::string_view pb_ini, std::string_view reference) {
    return rt::ProfileString(pb_ini, "application", "$" + std::string(reference), "");
}

std::vector<std::string> split_library_list(std::string_view list) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        auto semi = list.find(';');
        if (semi == std::string_view::npos) {
            paths.emplace_back(list);
            break;
        }
        paths.emplace_back(list.substr(0, semi));
        list.remove_prefix(semi + 1);
    }
    return paths;
}

} // namespace vx
