// The Outline Options dialog's reads and writes of the settings file, its
// checks of the script content and filter, and the default report
// definitions that ship with the program.
#include "browser/report_definitions.h"
#include "browser/w_outline_options.h"
#include "runtime/profile/profile.h"
#include "runtime/report/view/dialogs.h"
#include "tests/browser/browser_fixture.h"
#include "tests/outline/fixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace browsertest;
using Strings = std::vector<std::string>;
using Dialog = vx::w_outline_options;

namespace {

// The order fixes the text that section() builds, and the expected strings in the tests below
// follow it.
const char *const kKeys[] = {"Title",         "Description",   "ControlList",  "Structure",     "Declaration",
                             "ScriptList",    "ScriptDetails", "ScriptLineNo", "ScriptContent", "ScriptFilter"};

// Runs the dialog with `act` while it is open.
void options(Program &run, const std::function<void(Dialog &)> &act) {
    // If the dialog never opened, the checks in act would be skipped without a failure; ran turns
    // that into one. The handler refers to locals of this call, so it is good only for the
    // rt::Open below.
    bool ran = false;
    run.script.onOpen("w_outline_options", [&](rt::Window &w) {
        ran = true;
        act(dynamic_cast<Dialog &>(w));
    });
    rt::Open("w_outline_options");
    EXPECT_TRUE(ran) << "the dialog opened";
}

// The user's choice of an item of the report list.
void pick(Dialog &d, int item) { d.lb_report->list()->setCurrentRow(item - 1); }

Strings items(const rt::DropDownListBox *list) {
    Strings out;
    for (int i = 1; i <= list->TotalItems(); ++i) out.push_back(list->Text(i));
    return out;
}

// A missing key shows the fallback text and an empty value shows nothing, so "ScriptFilter=;"
// means that the key is there without a value.
std::string section(Program &run, const std::string &name) {
    std::string out;
    for (const char *k : kKeys) out += std::string(k) + "=" + rt::ProfileString(run.app().sys_ini, name, k, "<none>") + ";";
    return out;
}

// Three shapes of a report: every key given, with each switch spelled differently; a title alone;
// and a content key that is present but empty.
const char *const kThreeReports =
    "[UserReport1]\r\nTitle=First\r\nDescription=one\r\nControlList=no\r\nStructure=Y\r\nDeclaration=false\r\n"
    "ScriptList=TRUE\r\nScriptDetails=0\r\nScriptLineNo=t\r\nScriptContent=upper(content)\r\nScriptFilter=type = 'E'\r\n"
    "[UserReport2]\r\nTitle=Second\r\n"
    "[UserReport3]\r\nTitle=Third\r\nScriptContent=\r\n";

} // namespace

TEST(OutlineOptions, ReadsTheReportsAndTheOutlineSection) {
    Program run;
    run.dir.write("vx.ini", std::string("[System]\r\n") + kThreeReports);
    run.start();
    options(run, [](Dialog &d) {
        EXPECT_EQ(d.Title(), "Outline Options");
        // ii_report is the number of reports read, and ii_loadreport the position of the one on
        // show, with 0 for none.
        EXPECT_EQ(d.ii_report, 3);
        EXPECT_EQ(d.ii_loadreport, 0);
        Strings list;
        for (int i = 1; i <= d.lb_report->TotalItems(); ++i) list.push_back(d.lb_report->Text(i));
        EXPECT_EQ(list, (Strings{"UserReport1", "UserReport2", "UserReport3"}));
        EXPECT_EQ(items(d.ddlb_default), (Strings{"Outline Report", "Details Report", "UserReport1", "UserReport2",
                                                   "UserReport3"}));
        // No Outline section: both boxes, the details report and the three
        // user reports in turn.
        EXPECT_TRUE(d.cbx_lib->Checked() && d.cbx_entry->Checked());
        EXPECT_EQ(d.ddlb_default->Text(), "Details Report");
        EXPECT_EQ(d.ddlb_udf1->Text() + d.ddlb_udf2->Text() + d.ddlb_udf3->Text(), "UserReport1UserReport2UserReport3");
        // Nothing shown until a report is chosen.
        EXPECT_FALSE(d.cbx_controllist->Checked() || d.cbx_structure->Checked() || d.cbx_scriptlist->Checked());
        EXPECT_EQ(d.sle_title->Text(), "");

        pick(d, 1);
        EXPECT_EQ(d.ii_loadreport, 1);
        // The switches are stored as no, Y, false, TRUE, 0 and t, which read as 0, 1, 0, 1, 0, 1
        // in the order of the boxes.
        EXPECT_EQ(std::string() + (d.cbx_controllist->Checked() ? "1" : "0") + (d.cbx_structure->Checked() ? "1" : "0") +
                      (d.cbx_declaration->Checked() ? "1" : "0") + (d.cbx_scriptlist->Checked() ? "1" : "0") +
                      (d.cbx_scriptdetails->Checked() ? "1" : "0") + (d.cbx_scriptlineno->Checked() ? "1" : "0"),
                  "010101");
        EXPECT_EQ(d.sle_title->Text() + "|" + d.sle_description->Text() + "|" + d.sle_scriptcontent->Text() + "|" +
                      d.sle_scriptfilter->Text(),
                  "First|one|upper(content)|type = 'E'");
        // This section has only a title, so the other fields show their defaults. An absent
        // ScriptContent gives "Content", while the empty one of report 3 stays empty.
        pick(d, 2);
        EXPECT_EQ(d.sle_description->Text() + "|" + d.sle_scriptcontent->Text(), "Default Setting|Content");
        EXPECT_TRUE(d.cbx_controllist->Checked() && d.cbx_scriptlineno->Checked()) << "missing switches read \"Yes\"";
        pick(d, 3);
        EXPECT_EQ(d.sle_scriptcontent->Text(), "") << "present but empty";
        d.cb_2->click();
    });
}

TEST(OutlineOptions, SaveWritesShownReportsAsShownAndTheOthersAsRead) {
    Program run;
    // UserReport4 is absent, so reading ends at three and UserReport5 lies outside the dialog's
    // reach. The Outline section names a UserReport9 that the drop-down cannot offer.
    run.dir.write("vx.ini", std::string("[System]\r\n") + kThreeReports +
                                "[UserReport5]\r\nTitle=Beyond the gap\r\n[Outline]\r\nUserReport3=UserReport9\r\n");
    run.start();
    options(run, [](Dialog &d) {
        // Report 1 is edited and then left, which stores it; report 3 is on show when Save is
        // pressed; report 2 is never shown. Each reaches the file in a different way.
        pick(d, 1);
        d.cbx_controllist->setChecked(true);
        d.sle_title->setText("First, renamed");
        pick(d, 3);  // stores report 1
        d.cbx_entry->setChecked(false);
        d.ddlb_default->SelectItem(1);
        d.cb_1->click();
    });
    // A report that was shown is written from its check boxes, so each switch comes out as yes or
    // no whatever its spelling was: Y became yes, and false and 0 became no. ControlList was no in
    // the file and is yes by the edit.
    EXPECT_EQ(section(run, "UserReport1"),
              "Title=First, renamed;Description=one;ControlList=yes;Structure=yes;Declaration=no;ScriptList=yes;"
              "ScriptDetails=no;ScriptLineNo=yes;ScriptContent=upper(content);ScriptFilter=type = 'E';");
    // The capital letters tell the two paths apart: these values never went through the check
    // boxes, so the defaults "Yes" and "Content" are written as they were filled in on reading.
    EXPECT_EQ(section(run, "UserReport2"),
              "Title=Second;Description=Default Setting;ControlList=Yes;Structure=Yes;Declaration=Yes;ScriptList=Yes;"
              "ScriptDetails=Yes;ScriptLineNo=Yes;ScriptContent=Content;ScriptFilter=;")
        << "never shown: written back as read, missing keys completed";
    EXPECT_EQ(rt::ProfileString(run.app().sys_ini, "UserReport5", "Title", ""), "Beyond the gap") << "untouched";
    auto outline = [&](const char *k) { return rt::ProfileString(run.app().sys_ini, "Outline", k, "<none>"); };
    EXPECT_EQ(outline("ExtendedSelect"), "LibraryList");
    EXPECT_EQ(outline("Default"), "Outline Report");
    EXPECT_EQ(outline("UserReport1"), "UserReport1");
    EXPECT_EQ(outline("UserReport3"), "UserReport9") << "a name the list does not hold is kept";
}

TEST(OutlineOptions, ExtendedSelectValues) {
    struct Case {
        bool lib, entry;
        const char *value;
    };
    // The value is made of two parts, "LibraryList" and ".EntryType", one for each checked box.
    // The dot belongs to the second part, so it stays when that part stands alone.
    for (const Case &c : {Case{true, true, "LibraryList.EntryType"}, Case{true, false, "LibraryList"},
                          Case{false, true, ".EntryType"}, Case{false, false, ""}}) {
        // A fresh program for each case keeps the values written by one case from being read in
        // the next.
        Program run;
        run.start();
        options(run, [&](Dialog &d) {
            d.cbx_lib->setChecked(c.lib);
            d.cbx_entry->setChecked(c.entry);
            d.cb_1->click();
        });
        EXPECT_EQ(rt::ProfileString(run.app().sys_ini, "Outline", "ExtendedSelect", "<none>"), c.value);
        // Read back by the dialog as written.
        options(run, [&](Dialog &d) {
            // The case with both boxes clear matters most here: an empty value that is present
            // must read as two clear boxes, while a missing Outline section checks both.
            EXPECT_EQ(d.cbx_lib->Checked(), c.lib);
            EXPECT_EQ(d.cbx_entry->Checked(), c.entry);
        });
    }
}

TEST(OutlineOptions, NoReportsAndAnAddedOne) {
    Program run;
    run.start();
    // Taken after the start, so that what the start itself writes is not counted against the
    // dialog.
    std::string before = run.dir.read("vx.ini");
    options(run, [](Dialog &d) {
        EXPECT_EQ(d.lb_report->TotalItems(), 0);
        EXPECT_EQ(items(d.ddlb_default), (Strings{"Outline Report", "Details Report"}));
        for (auto *l : {d.ddlb_udf1, d.ddlb_udf2, d.ddlb_udf3}) EXPECT_EQ(l->TotalItems(), 0);
        d.cb_5->click();
        EXPECT_EQ(d.ii_report, 1);
        EXPECT_EQ(d.ii_loadreport, 0) << "the new report is not shown";
        d.cb_2->click();
    });
    EXPECT_EQ(run.dir.read("vx.ini"), before) << "Close writes nothing";

    options(run, [](Dialog &d) {
        d.cb_5->click();
        d.cb_1->click();
    });
    EXPECT_EQ(section(run, "UserReport1"),
              "Title=;Description=;ControlList=yes;Structure=yes;Declaration=yes;ScriptList=yes;ScriptDetails=yes;"
              "ScriptLineNo=yes;ScriptContent=content;ScriptFilter=;");
    // All five keys are written even where the value is empty, as only an absent key returns the
    // fallback.
    for (const char *k : {"ExtendedSelect", "Default", "UserReport1", "UserReport2", "UserReport3"})
        EXPECT_NE(rt::ProfileString(run.app().sys_ini, "Outline", k, "<none>"), "<none>") << k;
    EXPECT_EQ(rt::ProfileString(run.app().sys_ini, "Outline", "UserReport1", ""), "UserReport1");
    options(run, [](Dialog &d) { EXPECT_EQ(d.ii_report, 0) << "a report without a title ends the list"; });
}

TEST(OutlineOptions, AnInvalidContentIsShownWithTheEnginesErrorAndNotStored) {
    Program run;
    run.dir.write("vx.ini", std::string("[System]\r\n") + kThreeReports);
    run.start();
    rt::DataWindow probe;
    ASSERT_EQ(probe.DataObject("d_win_script_details"), 1);
    // The expected message is asked of the engine, with the same layout and the same bad text, so
    // the test does not depend on its wording. Modify returns an empty string on success and the
    // error otherwise.
    const std::string engineError = probe.Modify("scripttext.expression=\"content +\"");
    ASSERT_FALSE(engineError.empty());
    const std::string before = run.dir.read("vx.ini");
    options(run, [&](Dialog &d) {
        pick(d, 1);
        d.sle_scriptcontent->setText("content +");
        // Leaving report 1 runs the check. As it fails, nothing is stored, the list goes back to
        // report 1, and the faulty text is selected for retyping.
        pick(d, 2);
        auto boxes = run.script.recordsOf("messagebox");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Invalid Expression for Script Content");
        EXPECT_EQ(boxes[0].text, engineError);
        EXPECT_EQ(d.lb_report->SelectedIndex(), 1) << "the previous report stays selected";
        EXPECT_EQ(d.ii_loadreport, 1);
        EXPECT_EQ(d.sle_scriptcontent->SelectedText(), "content +");
        d.cb_1->click();
        EXPECT_TRUE(d.isOpen()) << "Save does not close";
        EXPECT_EQ(run.script.recordsOf("messagebox").size(), 2u);
        // Quotes inside the text are part of the expression: they can end
        // neither the value nor the command.
        d.sle_scriptcontent->setText("content + \" !\"");
        EXPECT_EQ(d.wf_checkcontent(), 1);
        // Placed as it is between the quotes of a Modify command, this text would end the
        // expression after content and go on with a second assignment that hides lineno. It has to
        // be refused as one bad expression, with lineno still visible afterwards.
        d.sle_scriptcontent->setText("content\" lineno.visible=\"0");
        EXPECT_EQ(d.wf_checkcontent(), -1);
        EXPECT_EQ(d.dw_script->Describe("lineno.visible"), "1");
        d.sle_scriptcontent->setText("");
        EXPECT_EQ(d.wf_checkcontent(), 1) << "an empty content always passes";
        d.cb_2->click();
    });
    EXPECT_EQ(run.dir.read("vx.ini"), before);
}

TEST(OutlineOptions, ARejectedFilterKeepsTheFocusWithoutAMessage) {
    Program run;
    run.dir.write("vx.ini", std::string("[System]\r\n") + kThreeReports);
    run.start();
    options(run, [&](Dialog &d) {
        pick(d, 2);
        d.sle_scriptfilter->setText("content = ");
        pick(d, 3);
        // The failed filter keeps report 2 on show, as a failed content does, but no message box
        // appears.
        EXPECT_EQ(d.ii_loadreport, 2);
        EXPECT_EQ(d.sle_scriptfilter->SelectedText(), "content = ");
        EXPECT_TRUE(run.script.recordsOf("messagebox").empty());
        // The check runs when the user leaves the edited field, too.
        d.sle_scriptcontent->edit()->selectAll();
        // insert() replaces the selected text as typing would. The signal is emitted by hand
        // because no focus change happens in the test to end the edit.
        d.sle_scriptcontent->edit()->insert("nosuchcolumn");
        emit d.sle_scriptcontent->edit()->editingFinished();
        EXPECT_EQ(run.script.recordsOf("messagebox").size(), 1u);
        d.sle_scriptcontent->setText("content");
        d.sle_scriptfilter->setText("");
        EXPECT_EQ(d.wf_checkfilter(), 1) << "an empty filter always passes";
        d.sle_scriptfilter->setText("type = 'F1' and pos(content, 'x') > 0");
        pick(d, 3);
        EXPECT_EQ(d.ii_loadreport, 3);
        d.cb_1->click();
    });
    EXPECT_EQ(rt::ProfileString(run.app().sys_ini, "UserReport2", "ScriptFilter", ""),
              "type = 'F1' and pos(content, 'x') > 0");
}

TEST(OutlineOptions, TheFilterDialogFillsTheFilterField) {
    Program run;
    run.dir.write("vx.ini", std::string("[System]\r\n") + kThreeReports);
    run.start();
    // No value stands for a cancelled dialog. The handlers hold a reference to it, so what is
    // assigned between two presses takes effect at the next one.
    std::optional<std::string> answer;
    Strings seeded, columns;
    // The engine's filter dialog, once for each press of the button.
    for (int i = 0; i < 3; ++i)
        run.script.onOpen("w_dw_filter", [&](rt::Window &w) {
            seeded.push_back(rt::reportDialogRequest()->current);
            auto *list = w.controlAs<rt::ListBox>("lb_columns");
            columns.clear();
            for (int c = 1; c <= list->TotalItems(); ++c) columns.push_back(list->Text(c));
            if (!answer) return;
            w.controlAs<rt::MultiLineEdit>("mle_expression")->setText(*answer);
            w.controlAs<rt::CommandButton>("cb_ok")->click();
        });
    options(run, [&](Dialog &d) {
        pick(d, 2);
        d.cb_filter->click();  // cancelled with an empty field
        EXPECT_EQ(d.sle_scriptfilter->Text(), "");
        answer = "type = 'EC'";
        d.cb_filter->click();
        EXPECT_EQ(d.sle_scriptfilter->Text(), "type = 'EC'");
        answer = "name = 'open'";
        d.cb_filter->click();
        EXPECT_EQ(d.sle_scriptfilter->Text(), "name = 'open'");
    });
    // The first press is cancelled, so the second also starts from an empty field; the third
    // starts from what the second left. The last filter is in the field but never seeds a dialog.
    EXPECT_EQ(seeded, (Strings{"", "", "type = 'EC'"})) << "the dialog starts from the field's filter";
    EXPECT_EQ(columns, (Strings{"control", "type", "name", "content"})) << "over the script lines' columns";
}

TEST(OutlineOptions, AtMostTwentyReports) {
    Program run;
    std::string ini = "[System]\r\n";
    // Two sections more than the dialog takes, so 21 and 22 must be neither read nor overwritten.
    for (int n = 1; n <= 22; ++n) ini += "[UserReport" + std::to_string(n) + "]\r\nTitle=R" + std::to_string(n) + "\r\n";
    run.dir.write("vx.ini", ini);
    run.start();
    options(run, [&](Dialog &d) {
        EXPECT_EQ(d.ii_report, 20);
        d.cb_5->click();
        EXPECT_EQ(d.ii_report, 20);
        EXPECT_EQ(run.script.beeps(), 1);
        d.cb_1->click();
    });
    EXPECT_EQ(rt::ProfileString(run.app().sys_ini, "UserReport21", "Title", ""), "R21") << "left as it was";
}

// The default report definitions: appended at the first start, read by the
// dialog, every expression accepted, and runnable through the engine.
TEST(DefaultReports, ShipAsValidUserReports) {
    Program run;
    std::string text = vxtest::readFile(std::filesystem::path(VX_SOURCE_DIR) / "browser" / "default.txt");
    ASSERT_FALSE(text.empty());
    // The file must be in place before run.start(), because the definitions are added to the
    // settings at the first start.
    run.dir.write("default.txt", text);
    writeLibrary(run.dir, "libs/main.pbl", {{"w_main.srw", vxtest::windowSource(vxtest::Style::V5), ""}});
    run.start();
    int reports = 0;
    options(run, [&](Dialog &d) {
        reports = d.ii_report;
        for (int n = 1; n <= d.ii_report; ++n) {
            pick(d, n);
            EXPECT_EQ(d.wf_checkcontent(), 1) << n;
            EXPECT_EQ(d.wf_checkfilter(), 1) << n;
        }
    });
    ASSERT_GE(reports, 3);
    EXPECT_TRUE(run.script.recordsOf("messagebox").empty());
    vx::w_outline *sheet = run.open("w_library", "c:\\libs\\main.pbl");
    // The first three are on the Library menu from the first start on.
    for (int n = 1; n <= 3; ++n) {
        rt::MenuItem *item = sheet->MenuID()->item("ms_udf" + std::to_string(n));
        const std::string title = rt::ProfileString(run.app().sys_ini, vx::user_report_section(n), "Title", "");
        ASSERT_TRUE(item->Enabled()) << n;
        // A bound item takes the report's title: the text "&1. User Define Report" gives way to
        // "&1. " and the title, and the item is enabled.
        EXPECT_EQ(item->Text(), "&" + std::to_string(n) + ". " + title);
        sheet->TriggerEvent("ue_userreport" + std::to_string(n));
        settle();
        EXPECT_EQ(run.previews.back()->dw_report->Describe("report_name.text"),
                  title + " of c:\\libs\\main.pbl(w_main)");
    }
    // wf_printreport takes the section name directly, so reports beyond the third, which have no
    // menu item, are run as well. w_main is the library's only entry and so the one named in each
    // heading.
    for (int n = 1; n <= reports; ++n) {
        EXPECT_EQ(sheet->wf_printreport(vx::user_report_section(n)), 1);
        rt::DataWindow &report = *run.previews.back()->dw_report;
        EXPECT_EQ(report.Describe("report_name.text"),
                  rt::ProfileString(run.app().sys_ini, vx::user_report_section(n), "Title", "") +
                      " of c:\\libs\\main.pbl(w_main)");
    }
}
