#pragma once
// The preview's Report menu: prints, pages, zooms and switches the rulers
// of the report DataWindow its sheet hands to it (mf_setrequestor), and
// closes the sheet. Filter, Sort and Save As start hidden; the mf_
// functions show them. mf_setfilter can also be called by name:
// TriggerEvent("mf_setfilter", {.text = "details"}).
#include "shell/w_sheet.h"

#include <optional>
#include <string>
#include <string_view>

namespace rt {
class DataWindowControl;
}

namespace vx {

class m_preview : public m_sheet {
    Q_OBJECT
public:
    m_preview();

    // The preview sheet's dw_report (not owned); every command acts on it.
    rt::DataWindowControl *i_dw = nullptr;
    // The nested report Filter and Sort act on; empty: the whole report.
    std::string is_filter;
    std::string is_sort;

    void mf_setrequestor(rt::DataWindowControl *a_dw);
    // True: preview on and the zoom and ruler items enabled; false or null: off and disabled.
    void mf_setpreview(std::optional<bool> ab_preview);
    void mf_setsort(bool ab_switch);
    void mf_setfilter(std::string_view as_filter);
    void mf_setfilter(const char *as_filter) { mf_setfilter(std::string_view(as_filter)); }
    void mf_setfilter(bool ab_switch);
    void mf_setsort(std::string_view as_sort);
    void mf_setsort(const char *as_sort) { mf_setsort(std::string_view(as_sort)); }
    void mf_setsaveas(bool ab_switch);

    // The commands, as their items' clicked scripts run them. A print that
    // fails says why; Print and Return then leaves the sheet open.
    void printAndReturn();
    void print();
    void preview();
    void filter();
    void sort();
    void saveAs();
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void rulers();
    void zoomIn();
    void zoomOut();
    void zoom(int percent);
    void close();

    // The composite save-as: each nested report's rows into one text file.
    void mf_savecomposite();

private:
    // True when the print answered 1; otherwise says why, unless the user
    // cancelled the job.
    bool printed(int rc);
    int currentZoom();
    void show(const char *item, bool on);
};

} // namespace vx
