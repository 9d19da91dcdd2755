#pragma once
// The entry-list sheet, ancestor of the library, application and directory
// sheets (never opened itself): the Libraries list lb_pbl and the entry-type
// list plb_obj on the left, the entry list dw_list on the right, the hidden
// print target dw_tmp, the sheet's own outline engine iu_outline, and the
// Library menu m_outline.
//
// User events, triggered by name by the Library menu:
//   ue_retrieve ue_print          bodies in each descendant
//   ue_outline ue_details ue_userreport1..3   wf_printreport with a report name
//   ue_dw_click ue_dw_selectall ue_dw_unselectall ue_dw_sort ue_saveas
//
// wf_printreport runs one entry's report into a new preview, or, with
// several rows selected, prints each selected entry's report under the
// cancel window.
#include "browser/entry_list.h"
#include "outline/entry_outline.h"
#include "runtime/report/view/control.h"
#include "runtime/ui/system.h"
#include "shell/w_sheet.h"

#include <array>
#include <memory>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <string_view>

namespace vx {

class w_outline : public w_sheet {
public:
    explicit w_outline(std::string className = "w_outline");
    ~w_outline() override;

    rt::PictureListBox *plb_obj;
    rt::DataWindowControl *dw_list;
    rt::StaticText *st_1;
    rt::StaticText *st_3;
    rt::ListBox *lb_pbl;
    rt::DataWindowControl *dw_tmp;

    // Element i - 1: the library directory kind of entry type code i.
    std::array<int, 10> ia_dirtype{};
    std::unique_ptr<u_entry_outline> iu_outline;
    std::string is_app;
    std::string is_pbl;
    std::string is_default;
    std::string is_udf1, is_udf2, is_udf3;

    // 1 when a run took place, -1 for an empty list, a declined
    // multi-entry run or while another report runs. The report events and
    // the double-click post it, so that it runs after the command that asked
    // for it has ended: the run yields to the message loop, and the menu,
    // button or list whose handler asked may go away meanwhile.
    int wf_printreport(std::string_view as_opt);

    // Whole seconds elapsed from `start` to `end`, two times of day; a run
    // that passes midnight still counts forward.
    static long secondsUsed(const rt::Time &start, const rt::Time &end);

protected:
    // Imports the entries of one library and entry type code into dw_list;
    // a library that cannot be read is remembered for the status line.
    void importEntries(int type, std::string_view name, std::string_view path);
    // Imports, for each selected entry type, the entries of each selected
    // item of the Libraries list; `library` gives an item's library file
    // name and path.
    using LibraryOfItem = std::function<std::pair<std::string, std::string>(const std::string &item)>;
    void importSelectedLibraries(const LibraryOfItem &library);
    // The retrieval frame: hourglass, no redraw, empty list; then `body`,
    // the sort, redraw and the row count in the status line, followed by
    // the first library that could not be read.
    template <typename Body>
    void retrieve(Body body);
    // ue_print: a preview with the standard frame sharing dw_list's rows.
    void printList(std::string_view dataobject);

    // Design top of plb_obj, from which the resize rule measures its height.
    long plbTop_ = 653;

private:
    void readOutlineSettings();
    void resizeControls();
    void listClicked(long row);
    void listRightButton(long row);
    void postReport(const char *event, std::string as_opt);
    int singleRun(std::string_view as_opt, long row);
    int multiRun(std::string_view as_opt);
    void finishRetrieve();

    // Libraries of the retrieval under way that could not be read, with
    // the reason, in the order met.
    std::vector<std::pair<std::string, std::string>> unreadable_;
};

template <typename Body>
void w_outline::retrieve(Body body) {
    rt::SetPointer(rt::Pointer::HourGlass);
    dw_list->SetRedraw(false);
    dw_list->Reset();
    unreadable_.clear();
    body();
    finishRetrieve();
}

} // namespace vx
