#include "core/appservice.h"

#include "runtime/files/files.h"
#include "runtime/profile/inifile.h"
#include "runtime/profile/profile.h"
#include "runtime/text/codepage.h"
#include "runtime/text/datetime.h"
#include "runtime/text/format.h"
#include "runtime/text/strings.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/system.h"
#include "runtime/ui/window.h"

#include <filesystem>
#include <optional>
#include <unordered_set>
#include <vector>

namespace vx {

u_application *app = nullptr;

n_application::n_application() = default;
n_application::~n_application() = default;

void n_application::app_open(std::string_view) {}
void n_application::app_close() {}
void n_application::app_idle() {}

void n_application::app_error() { rt::Open("w_system_error"); }

std::int16_t n_application::msg(std::string_view is_text) {
    if (!rt::IsValid(iw_frame)) return -1;
    return static_cast<std::int16_t>(iw_frame->SetMicroHelp(is_text));
}

bool n_application::logtofile(std::string_view as_text) {
    int handle = rt::FileOpen(sys_logfile, rt::FileMode::Write, rt::WriteMode::Append);
    if (handle == -1) return false;
    rt::FileWrite(handle, as_text);
    rt::FileClose(handle);
    return true;
}

namespace {

std::string valueText(const rt::Value &v) {
    switch (v.type()) {
    case rt::ValueType::Null: return {};
    case rt::ValueType::String: return v.string();
    case rt::ValueType::Number: return rt::String(v.number());
    case rt::ValueType::Date: return rt::String(v.date());
    case rt::ValueType::Time: return rt::String(v.time());
    case rt::ValueType::DateTime: return rt::String(v.dateTime());
    case rt::ValueType::Boolean: return rt::String(v.booleanValue());
    }
    return {};
}

} // namespace

std::int16_t n_application::watch(std::string_view as_key, const rt::Value &a_exp) {
    if (ii_watchmethod == 0) return 0;
    if (!is_watchkey.empty() && rt::Pos(is_watchkey, as_key) == 0) return -1;
    std::string text = valueText(a_exp);
    switch (ii_watchmethod) {
    case 1: rt::MessageBox(as_key, text); break;
    case 2: msg(std::string(as_key) + ": " + text); break;
    case 3: logtofile(std::string(as_key) + ": " + text); break;
    default: break;
    }
    return 1;
}

// --- u_application ---------------------------------------------------------

u_application::u_application() {
    sys_id = "VX";
    sys_name = "Vexholmtract";
    sys_version = "Version 1.01 (last updated on 8 Aug 1997)";
    sys_ini = "vx.ini";
    sys_help = "vx.hlp";
    sys_copyright = "Copyright (C) 1997 The Vexholmtract Team. All rights reserved.";
    sys_message = "Questions, faults and wishes: write to the Vexholmtract Team,\r\n"
                  "quoting the version above.";
}

unsigned long u_application::getcurrentdirectorya(unsigned long textlen, std::string &dirtext) {
    std::error_code ec;
    std::string dir = rt::fromUtf8(std::filesystem::current_path(ec).string());
    if (ec) return 0;
    if (dir.size() + 1 > textlen) return static_cast<unsigned long>(dir.size() + 1);
    dirtext = dir;
    return static_cast<unsigned long>(dir.size());
}

std::string u_application::getcurrentdirectory() {
    std::string ls_dir = rt::Space(260);
    unsigned long needed = getcurrentdirectorya(260, ls_dir);
    // A directory longer than the buffer: ask again with the size needed
    // rather than answer 260 blanks.
    if (needed >= 260) {
        ls_dir = rt::Space(static_cast<long>(needed));
        getcurrentdirectorya(needed, ls_dir);
    }
    return ls_dir;
}

namespace {

// Whether every line of `lines` is a line of `text` too.
bool holdsLines(std::string_view text, std::string_view lines) {
    auto each = [](std::string_view t, auto &&take) {
        while (!t.empty()) {
            size_t nl = t.find('\n');
            std::string_view line = t.substr(0, nl);
            if (line.ends_with('\r')) line.remove_suffix(1);
            take(line);
            t.remove_prefix(nl == std::string_view::npos ? t.size() : nl + 1);
        }
    };
    std::unordered_set<std::string_view> held;
    each(text, [&](std::string_view line) { held.insert(line); });
    bool all = true;
    each(lines, [&](std::string_view line) { all = all && held.contains(line); });
    return all;
}

// The settings text (`file`) with the default report definitions of
// "default.txt" (`shipped`, as line-mode reads give it) added, while the
// first report has no title. Only what the file does not hold already is
// added, so that a file whose first report has no title does not grow at
// every start:
// - a file that holds none of the sections of default.txt gets all of it
//   appended as it stands (lines outside any section only when it does not
//   hold them yet);
// - otherwise each section it lacks is appended as default.txt spells it; a
//   report section it holds without a title (which holds no report: the
//   list of reports ends there) takes every key of the shipped report; a
//   report section with a title is the user's and stays as it is; any other
//   section gets the keys it lacks.
std::string withDefaultReports(const rt::IniFile &file, const rt::IniFile &shipped) {
    auto appendLines = [](std::string &to, std::string_view lines) {
        if (!to.empty() && to.back() != '\n') to.append("\r\n");
        to.append(lines);
    };
    const std::string &text = file.text();
    const std::string &defaults = shipped.text();
    const auto sections = shipped.sections();
    bool holdsAny = false;
    for (const auto &section : sections) holdsAny = holdsAny || file.hasSection(section.name);
    std::string next = text;
    if (!holdsAny) {
        if (!sections.empty() || !holdsLines(text, defaults)) appendLines(next, defaults);
        return next;
    }
    std::string missing;
    std::vector<rt::IniFile::Setting> settings;
    std::unordered_set<std::string> merged;
    for (const auto &section : sections) {
        if (!file.hasSection(section.name)) {
            missing.append(section.text);
            continue;
        }
        if (!merged.insert(section.name).second) continue;
        const std::string *shippedTitle = shipped.find(section.name, "title");
        const std::string *title = file.find(section.name, "title");
        const bool report = shippedTitle && !shippedTitle->empty();
        if (report && title && !title->empty()) continue;
        for (std::string &key : shipped.keys(section.name)) {
            const std::string &value = *shipped.find(section.name, key);
            const std::string *held = file.find(section.name, key);
            if (held ? report && *held != value : true) settings.push_back({section.name, std::move(key), value});
        }
    }
    if (!settings.empty()) next = file.withValues(settings);
    if (!missing.empty()) appendLines(next, missing);
    return next;
}

} // namespace

void u_application::app_open(std::string_view) {
    // What writes of the settings file left when their program died before
    // renaming their new file over it.
    rt::RemoveUnfinishedProfileWrites(sys_ini);

    // 1 and 2. A new settings file ("[System]", the creation date, an empty
    //    Toolbar section), then the default report definitions while the
    //    first has no title. The new text is made in memory and written in
    //    one step, so that a kill or a full disk leaves the file whole or as
    //    it was; the bytes are those of line-mode writes, each line ended by
    //    CR LF. The change runs again under the lock when it changes the
    //    file; default.txt is read the first time it is needed.
    auto line = [](std::string &to, std::string_view s) { to.append(s).append("\r\n"); };
    std::optional<rt::IniFile> shipped;
    rt::RewriteProfile(sys_ini, [&](const std::string *text) -> std::optional<std::string> {
        std::string next;
        if (text) {
            next = *text;
        } else {
            line(next, "[System]");
            line(next, "Create Date=" + rt::String(rt::Today(), "yyyy-mm-dd"));
            line(next, "\r\n[Toolbar]\r\n\r\n");
        }
        const rt::IniFile settings(std::move(next)); // holds what find() answers
        const std::string *title = settings.find("userreport1", "title");
        if (title && !title->empty()) return settings.text();
        if (!shipped) {
            int source = rt::FileOpen("default.txt", rt::FileMode::Read);
            std::string defaults, read;
            while (source > 0 && rt::FileRead(source, read) >= 0) line(defaults, read);
            rt::FileClose(source);
            shipped.emplace(std::move(defaults));
        }
        return withDefaultReports(settings, *shipped);
    });

    // 3. The system directory, when the environment can be asked.
    rt::Environment env;
    if (rt::GetEnvironment(env) == 1) {
        // The environment report's item that chooses the source: Win16. A
        // 16-bit runtime cannot ask for the current directory, so it takes
        // the settings key; this platform never is one, and takes the
        // current directory.
        if (env.Win16)
            sys_path = rt::ProfileString(sys_ini, "SYSTEM", "system path", ".");
        else
            sys_path = getcurrentdirectory();
        if (rt::FileExists(sys_path + "\\" + sys_ini)) sys_ini = sys_path + "\\" + sys_ini;
        if (rt::FileExists(sys_path + "\\" + sys_help)) sys_help = sys_path + "\\" + sys_help;
    }

    // 4. The company name.
    company_name = rt::ProfileString(sys_ini, "SYSTEM", "Company Name", "Unknown Company");

    // 5. The toolbar state.
    loadtoolbarsetting();

    // 6. Where pb.ini is: the configured place, else the Windows folder.
    pb_ini = rt::ProfileString(sys_ini, "SYSTEM", "pb.ini", "c:\\pwrs\\pb5i32\\pb.ini");
    bool configured = rt::FileExists(pb_ini);
    bool fallback = rt::FileExists("c:\\windows\\pb.ini");
    if (!configured && fallback) pb_ini = "c:\\windows\\pb.ini";

    // 7. The MDI frame.
    rt::Open("w_frame");
}

void u_application::app_close() {
    if (rt::IsValid(iw_frame)) rt::Close(iw_frame);
}

} // namespace vx
