#include "core/lastwindow.h"

#include "core/appservice.h"
#include "runtime/profile/profile.h"
#include "runtime/text/strings.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/system.h"

#include <algorithm>

namespace vx {

int n_lastwindow::of_load(std::string_view as_file, std::string_view as_section, std::string_view as_prefix) {
    ii_len = 0;
    is_file = std::string(as_file);
    is_section = std::string(as_section);
    is_prefix = std::string(as_prefix);
    for (int k = 1; k <= ii_maxno; ++k) {
        std::string value = rt::ProfileString(is_file, is_section, is_prefix + std::to_string(k), "");
        if (value.empty()) continue;
        auto first = value.find(';');
        if (first == std::string::npos) continue;
        std::string text = value.substr(0, first);
        std::string rest = value.substr(first + 1);
        std::string win, parm;
        if (auto second = rest.find(';'); second != std::string::npos) {
            win = rest.substr(0, second);
            parm = rest.substr(second + 1);
            if (parm == ";") parm = text;
        } else {
            win = rest;
        }
        ++ii_len;
        is_text[ii_len - 1] = text;
        is_win[ii_len - 1] = win;
        is_parm[ii_len - 1] = parm;
    }
    return ii_len;
}

int n_lastwindow::of_save() {
    for (int k = 1; k <= ii_len; ++k) {
        std::string parm = is_parm[k - 1] == is_text[k - 1] ? std::string(";") : is_parm[k - 1];
        rt::SetProfileString(is_file, is_section, is_prefix + std::to_string(k),
                             is_text[k - 1] + ";" + is_win[k - 1] + ";" + parm);
    }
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
