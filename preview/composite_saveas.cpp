// The Save As command for a composite report: the rows of each nested report
// that has any, in the layout's object order, into one text file.
//
//   ------------------------------report------------------------------
//   <heading line>\t...
//   <row>\t...
//
// Each block is a separator line (30 hyphens, the nested report's name, 30
// hyphens) and the report's rows as the clipboard text with headings; every
// write ends with CR LF. The rows go onto the system clipboard too.
#include "preview/m_preview.h"

#include "runtime/files/files.h"
#include "runtime/report/view/control.h"
#include "runtime/text/strings.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/system.h"

namespace vx {

void m_preview::mf_savecomposite() {
    if (!i_dw) return;
    std::string ls_path, ls_file;
    // The command asks about an existing file itself, with Append among
    // the answers, so the dialog asks nothing.
    if (rt::GetFileSaveName("Save to File", ls_path, ls_file, "txt",
                           "Text Files (*.TXT),*.TXT, Doc Files (*.DOC), *.DOC", rt::OverwritePrompt::None) != 1)
        return;
    int li_file = -1;
    if (rt::FileExists(ls_path)) {
        int li_opt = rt::MessageBox("File " + ls_path + " Existed! Overwrite it?", "Yes\t- Overwrite\r\nNo\t- Append",
                                    rt::Icon::Question, rt::Buttons::YesNoCancel);
        if (li_opt == 1)
            li_file = rt::FileOpen(ls_path, rt::FileMode::Write, rt::WriteMode::Replace);
        else if (li_opt == 2)
            li_file = rt::FileOpen(ls_path, rt::FileMode::Write, rt::WriteMode::Append);
        else
            return;
    } else {
        li_file = rt::FileOpen(ls_path, rt::FileMode::Write);
    }
    if (li_file == -1) {
        rt::MessageBox("ERROR", "Fail in open file.", rt::Icon::Information);
        return;
    }
    std::string ls_syn = i_dw->Describe("datawindow.objects");
    while (!ls_syn.empty()) {
        std::string ls_object;
        long li_pos = rt::Pos(ls_syn, "\t");
        if (li_pos < 1) {
            ls_object = ls_syn;
            ls_syn.clear();
        } else {
            ls_object = rt::Left(ls_syn, li_pos - 1);
            ls_syn = rt::Mid(ls_syn, li_pos + 1);
        }
        if (i_dw->Describe(ls_object + ".type") != "report") continue;
        rt::DataWindow *ldwc = nullptr;
        if (i_dw->GetChild(ls_object, ldwc) == -1 || !ldwc) continue;
        if (ldwc->RowCount() < 1) continue;
        // The rows go onto the clipboard as the command has always done, but
        // the file gets the text itself: a clipboard that did not take it
        // cannot put other text into the file.
        std::string rows = ldwc->SaveAsString(rt::SaveAsType::Clipboard, true);
        rt::Clipboard(rows);
        rt::FileWrite(li_file, rt::Fill("-", 30) + ls_object + rt::Fill("-", 30));
        rt::FileWrite(li_file, rows);
    }
    rt::FileClose(li_file);
    rt::MessageBox("DONE!", "Data has been saved to " + ls_path, rt::Icon::Information);
}

} // namespace vx
