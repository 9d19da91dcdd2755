#pragma once
// Outline Options: the entry-list options of section "Outline" (extended
// selection, the double-click report, the three user reports of the Library
// menu) and the user reports themselves. Everything is read at open and
// kept in memory; Save checks the shown report and writes the file, Close
// writes nothing.
//
// A script content is tried as the expression of the computed field
// scripttext of d_win_script_details, a script filter as that layout's
// filter (dw_script); neither is stored while the engine rejects it.
#include "outline/st_user_report.h"
#include "runtime/report/view/control.h"
#include "runtime/ui/window.h"
#include "runtime/ui/controls.h"

#include <array>
#include <map>
#include <string>
#include <cstdint>

namespace vx {

class w_outline_options : public rt::Window {
public:
    w_outline_options();

    // Element n - 1 holds user report n.
    std::array<st_user_report, 20> ist_report;
    std::int16_t ii_report = 0;
    std::int16_t ii_loadreport = 0;

    rt::DataWindowControl *dw_script;

    rt::StaticText *st_6;
    rt::CheckBox *cbx_structure;
    rt::CommandButton *cb_5;
    rt::CommandButton *cb_filter;
    rt::SingleLineEdit *sle_scriptfilter;
    rt::SingleLineEdit *sle_scriptcontent;
    rt::SingleLineEdit *sle_description;
    rt::SingleLineEdit *sle_title;
    rt::StaticText *st_10;
    rt::StaticText *st_7;
    rt::ListBox *lb_report;
    rt::CheckBox *cbx_scriptlineno;
    rt::CheckBox *cbx_scriptdetails;
    rt::CheckBox *cbx_scriptlist;
    rt::CheckBox *cbx_declaration;
    rt::CheckBox *cbx_controllist;
    rt::StaticText *st_5;
    rt::StaticText *st_3;
    rt::DropDownListBox *ddlb_udf3;
    rt::DropDownListBox *ddlb_udf2;
    rt::DropDownListBox *ddlb_default;
    rt::DropDownListBox *ddlb_udf1;
    rt::StaticText *st_2;
    rt::StaticText *st_1;
    rt::CommandButton *cb_help;
    rt::CommandButton *cb_2;
    rt::CommandButton *cb_1;
    rt::CheckBox *cbx_entry;
    rt::CheckBox *cbx_lib;
    rt::StaticText *st_4;
    rt::GroupBox *gb_2;
    rt::GroupBox *gb_1;

    int wf_loadreport(int ai_rptno);
    int wf_savereport(int ai_rptno);
    int wf_checkcontent();
    int wf_checkfilter();

private:
    // The text a drop-down stands for: its chosen item, else the name the
    // settings held when that name is none of its items.
    std::string choice(const rt::DropDownListBox *list) const;
    void showName(rt::DropDownListBox *list, std::string name);

    std::map<const rt::DropDownListBox *, std::string> stored_;

    void load();
    void save();
    void addReport();
    void filterDialog();
    void reportSelected(int index);
    void appendReportItem(int n);
};

} // namespace vx
