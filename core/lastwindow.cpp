#include "core/lastwindow.h"

#include "core/appservice.h"
#include "runtime/profile/profile.h"
#include "runtime/text/strings.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/system.h"

#include <algorithm>
#include <optional>

namespace vx {

namespace {

// The stored form of an entry is "text;class;parameter", with ";" alone for a
// parameter equal to the text. Where that plain form cannot carry an entry
// (a ";" in the text, a parameter that is ";" alone, a line break, blanks
// that reading trims from the ends of a value), the entry is written in the
// escaped form: the class is marked by a leading "%", which no class name in
// a list written before has, and "%", ";", CR, LF, TAB and the blanks at the
// ends of each part are written as "%" and two hex digits.
constexpr char kEscaped = '%';

struct Stored {
    std::string text, win, parm;
    bool operator==(const Stored &) const = default;
};

std::string escape(std::string_view s) {
    static const char hex[] = "0123456789ABCDEF";
    size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool edgeBlank = c == ' ' && (first == std::string_view::npos || i < first || i > last);
        if (c == '%' || c == ';' || c == '\r' || c == '\n' || c == '\t' || edgeBlank) {
            out.push_back('%');
            out.push_back(hex[static_cast<unsigned char>(c) >> 4]);
            out.push_back(hex[c & 0xf]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string unescape(std::string_view s) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        int hi = s[i] == '%' && i + 2 < s.size() ? digit(s[i + 1]) : -1;
        int lo = hi >= 0 ? digit(s[i + 2]) : -1;
        if (lo >= 0) {
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// A value as read: the first ";" ends the text, the next the class name.
// Values without ";" are none.
std::optional<Stored> parse(std::string_view value) {
    auto first = value.find(';');
    if (value.empty() || first == std::string_view::npos) return std::nullopt;
    Stored e{std::string(value.substr(0, first)), {}, {}};
    std::string_view rest = value.substr(first + 1);
    if (auto second = rest.find(';'); second != std::string_view::npos) {
        e.win = std::string(rest.substr(0, second));
        e.parm = std::string(rest.substr(second + 1));
    } else {
        e.win = std::string(rest);
    }
    bool sameAsText = e.parm == ";";
    if (!e.win.empty() && e.win.front() == kEscaped) {
        e.text = unescape(e.text);
        e.win = unescape(std::string_view(e.win).substr(1));
        e.parm = unescape(e.parm);
    }
    if (sameAsText) e.parm = e.text;
    return e;
}

std::string format(const Stored &e) {
    std::string plain = e.text + ";" + e.win + ";" + (e.parm == e.text ? std::string(";") : e.parm);
    // The plain form as the settings file gives it back: one line, without
    // blanks at its ends.
    bool oneLine = plain.find_first_of("\r\n") == std::string::npos;
    bool unblanked = plain.find_first_of(" \t") != 0 && plain.find_last_of(" \t") != plain.size() - 1;
    if (oneLine && unblanked && parse(plain) == e) return plain;
    return escape(e.text) + ";" + kEscaped + escape(e.win) + ";" +
           (e.parm == e.text ? std::string(";") : escape(e.parm));
}

} // namespace

int n_lastwindow::of_load(std::string_view as_file, std::string_view as_section, std::string_view as_prefix) {
    ii_len = 0;
    is_file = std::string(as_file);
    is_section = std::string(as_section);
    is_prefix = std::string(as_prefix);
    for (int k = 1; k <= ii_maxno; ++k) {
        auto entry = parse(rt::ProfileString(is_file, is_section, is_prefix + std::to_string(k), ""));
        if (!entry) continue;
        ++ii_len;
        is_text[ii_len - 1] = entry->text;
        is_win[ii_len - 1] = entry->win;
        is_parm[ii_len - 1] = entry->parm;
    }
    return ii_len;
}

int n_lastwindow::of_save() {
    for (int k = 1; k <= ii_len; ++k)
        rt::SetProfileString(is_file, is_section, is_prefix + std::to_string(k),
                             format({is_text[k - 1], is_win[k - 1], is_parm[k - 1]}));
    return ii_len;
}

int n_lastwindow::of_addwindow(std::string_view as_title, std::string_view as_wintype, std::string_view as_parm) {
    int p = ii_len + 1;
    for (int k = 1; k <= ii_len; ++k)
        if (is_text[k - 1] == as_title) {
            p = k;
            break;
        }
    p = std::min<int>(p, ii_maxno);
    ii_len = static_cast<std::int16_t>(std::max<int>(ii_len, p));
    for (int q = p; q >= 2; --q) {
        is_text[q - 1] = is_text[q - 2];
        is_win[q - 1] = is_win[q - 2];
        is_parm[q - 1] = is_parm[q - 2];
    }
    is_text[0] = std::string(as_title);
    is_win[0] = std::string(as_wintype);
    is_parm[0] = std::string(as_parm);
    of_updateallmenu();
    return ii_len;
}

int n_lastwindow::open(std::string_view as_wintype, const std::string *parm, const std::string *text) {
    rt::SetPointer(rt::Pointer::HourGlass);
    auto *frame = dynamic_cast<rt::MdiFrame *>(iw_frame.data());
    const std::string opening = "Opening application, please wait...";
    if (rt::IsValid(frame)) frame->SetMicroHelp(opening);
    rt::Window *sheet = nullptr;
    int rc = parm ? rt::OpenSheetWithParm(sheet, *parm, as_wintype, frame, ii_position, ien_arrange)
                  : rt::OpenSheet(sheet, as_wintype, frame, ii_position, ien_arrange);
    // Without a text of its own an entry takes the opened sheet's title; a
    // sheet that did not open gives nothing to record.
    if (text)
        of_addwindow(*text, as_wintype, parm ? *parm : std::string());
    else if (rc == 1 && sheet)
        of_addwindow(sheet->Title(), as_wintype, parm ? *parm : std::string());
    // "ready" replaces the text above only: what the sheet wrote while it
    // opened (an entry list's "N rows retrieved.") stays in view.
    if (rt::IsValid(frame) && frame->MicroHelp() == opening) frame->SetMicroHelp("ready");
    return rc;
}

int n_lastwindow::of_openwithparm(std::string_view as_wintype, std::string_view as_parm, std::string_view as_text) {
    std::string parm(as_parm), text(as_text);
    return open(as_wintype, &parm, &text);
}

int n_lastwindow::of_openwithparm(std::string_view as_wintype, std::string_view as_parm) {
    std::string parm(as_parm);
    return open(as_wintype, &parm, nullptr);
}

int n_lastwindow::of_open(std::string_view as_wintype) { return open(as_wintype, nullptr, nullptr); }

int n_lastwindow::of_open(std::string_view as_wintype, std::string_view as_text) {
    std::string text(as_text);
    return open(as_wintype, nullptr, &text);
}

int n_lastwindow::of_callwindow(int ai_no) {
    if (ai_no < 1 || ai_no > ii_len) return -1;
    // Copies: recording the reopened sheet reorders the arrays.
    std::string win = is_win[ai_no - 1], parm = is_parm[ai_no - 1], text = is_text[ai_no - 1];
    return of_openwithparm(win, parm, text);
}

int n_lastwindow::of_updatemenu(rt::Menu *amenu) {
    if (!amenu) return ii_len;
    rt::MenuItem *file = amenu->item("mm_file");
    if (!file) return ii_len;
    if (ii_len > 0)
        if (auto *sep = file->find("mm_last")) sep->setVisible(true);
    for (int n = 1; n <= ii_len; ++n) {
        auto *item = file->find("mm_last" + std::to_string(n));
        if (!item) continue;
        item->setVisible(true);
        item->setText("&" + std::to_string(n) + ". " + is_text[n - 1]);
    }
    return ii_len;
}

void n_lastwindow::of_updateallmenu() {
    rt::Window *frameWindow = app ? static_cast<rt::Window *>(app->iw_frame.data()) : iw_frame.data();
    auto *frame = dynamic_cast<rt::MdiFrame *>(frameWindow);
    if (!rt::IsValid(frame)) return;
    of_updatemenu(frame->MenuID());
    for (rt::Window *sheet = frame->GetFirstSheet(); sheet; sheet = frame->GetNextSheet(sheet))
        of_updatemenu(sheet->MenuID());
}

void n_lastwindow::of_setframe(rt::Window *aw_frame, int ai_position, rt::ArrangeOpen aen_arrange) {
    iw_frame = aw_frame;
    ii_position = static_cast<std::int16_t>(ai_position);
    ien_arrange = aen_arrange;
    of_updateallmenu();
}

void n_lastwindow::of_setframe(rt::Window *aw_frame) { of_setframe(aw_frame, 0, rt::ArrangeOpen::Layered); }

} // namespace vx
