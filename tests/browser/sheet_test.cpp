// The entry-list sheet: selection by clicks, the options it reads when it
// opens, sorting, saving, printing the list and fitting its workspace.
#include "browser/w_library.h"
#include "runtime/profile/profile.h"
#include "runtime/report/view/dialogs.h"
#include "tests/browser/browser_fixture.h"


#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace browsertest;
using Strings = std::vector<std::string>;

namespace {

// A library of `n` windows w_01 ... w_nn.
void windows(const vxtest::Scratch &dir, int n, const std::string &file = "libs/main.pbl") {
    std::vector<Entry> entries;
    for (int i = 1; i <= n; ++i) {
        std::string name = (i < 10 ? "w_0" : "w_") + std::to_string(i);
        entries.push_back({name + ".srw", "w", "window " + std::to_string(i)});
    }
    writeLibrary(dir, file, entries);
}

std::vector<long> selected(rt::DataWindow &dw) {
    std::vector<long> out;
    for (long r = dw.GetSelectedRow(0); r > 0; r = dw.GetSelectedRow(r)) out.push_back(r);
    return out;
}

} // namespace

TEST(EntryListSelection, ClicksToggleShiftAndAltExtendFromTheFirstSelected) {
    Program run;
    windows(run.dir, 14);
    run.start();
    vx::w_outline *sheet = run.open("w_library", "c:\\libs\\main.pbl");
    ASSERT_NE(sheet, nullptr);
    rt::DataWindow &dw = *sheet->dw_list;
    ASSERT_EQ(dw.RowCount(), 14);

    struct Step {
        const char *why;
        std::vector<long> before;
        int key;  // 0, or the key held down
        long row;
        std::vector<long> after;
    };
    const Step steps[] = {
        {"a plain click adds a row", {3, 7}, 0, 5, {3, 5, 7}},
        {"a plain click on a selected row deselects it", {3, 7}, 0, 7, {3}},
        {"Ctrl plays no part: it toggles", {}, rt::KeyControl, 4, {4}},
        {"Shift without a selection selects the row", {}, rt::KeyShift, 4, {4}},
        {"Alt without a selection selects the row", {}, rt::KeyAlt, 4, {4}},
        {"Alt from the first selected row, the rest deselected", {5, 9}, rt::KeyAlt, 7, {5, 6, 7}},
        {"Shift before the first selected row", {5, 9}, rt::KeyShift, 2, {2, 3, 4, 5}},
        {"Shift after the last", {5, 9}, rt::KeyShift, 12, {5, 6, 7, 8, 9, 10, 11, 12}},
        {"a click outside the rows changes nothing", {3}, 0, 0, {3}},
    };
    for (const Step &s : steps) {
        dw.SelectRow(0, false);
        for (long r : s.before) dw.SelectRow(r, true);
        if (s.key) run.script.setKeyDown(s.key, true);
        press(sheet->dw_list, s.row);
        if (s.key) run.script.setKeyDown(s.key, false);
        EXPECT_EQ(selected(dw), s.after) << s.why;
        if (s.row > 0) {
            EXPECT_EQ(dw.GetRow(), s.row) << s.why << ": the clicked row becomes current";
        }
    }

    // The menu's Select/Unselect toggles the current row; Select All and
    // Unselect All act on every row.
    dw.SelectRow(0, false);
    sheet->dw_list->ScrollToRow(6);
    sheet->TriggerEvent("ue_dw_click");
    EXPECT_EQ(selected(dw), (std::vector<long>{6}));
    sheet->TriggerEvent("ue_dw_click");
    EXPECT_TRUE(selected(dw).empty());
    sheet->TriggerEvent("ue_dw_selectall");
    EXPECT_EQ(selected(dw).size(), 14u);
    sheet->TriggerEvent("ue_dw_unselectall");
    EXPECT_TRUE(selected(dw).empty());
}

TEST(EntryListSelection, EventsOnAnEmptyListChangeNothing) {
    Program run;
    run.start();
    vx::w_outline *sheet = run.open("w_library", "c:\\none.pbl");
    for (const char *e : {"ue_dw_click", "ue_dw_selectall", "ue_dw_unselectall", "ue_outline", "ue_details"})
        sheet->TriggerEvent(e);
    settle();
    EXPECT_EQ(sheet->wf_printreport("details report"), -1);
    EXPECT_TRUE(run.previews.empty());
    EXPECT_TRUE(run.script.records().empty());
}

TEST(EntryListSheet, OutlineSettingsReadAtOpen) {
    struct Case {
        const char *why;
        const char *outline;  // the [Outline] section, or null for none
        bool libraries, entryTypes;
        const char *doubleClick;
    };
    const Case cases[] = {
        {"no section: both lists extended, the details report", nullptr, true, true, "Details Report"},
        {"\"lib\" without \"entry\", in any case", "ExtendedSelect=LIBRARYLIST\r\n", true, false, "Details Report"},
        {"both words as the dialog writes them", "ExtendedSelect=LibraryList.EntryType\r\n", true, true,
         "Details Report"},
        {"only the entry types", "ExtendedSelect=.EntryType\r\nDefault=Outline Report\r\n", false, true,
         "Outline Report"},
        {"present but empty: neither", "ExtendedSelect=\r\n", false, false, "Details Report"},
    };
    for (const Case &c : cases) {
        Program run;
        run.dir.write("vx.ini", std::string("[System]\r\n") + (c.outline ? std::string("[Outline]\r\n") + c.outline : ""));
        run.start();
        vx::w_outline *sheet = run.open("w_application", "c:\\x.pbl(x)");
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->lb_pbl->ExtendedSelect(), c.libraries) << c.why;
        EXPECT_EQ(sheet->plb_obj->ExtendedSelect(), c.entryTypes) << c.why;
        EXPECT_TRUE(sheet->lb_pbl->MultiSelect() && sheet->plb_obj->MultiSelect()) << c.why;
        EXPECT_EQ(sheet->is_default, c.doubleClick) << c.why;
        for (int n = 1; n <= 3; ++n) {
            rt::MenuItem *item = sheet->MenuID()->item("ms_udf" + std::to_string(n));
            EXPECT_FALSE(item->Enabled()) << c.why;
            EXPECT_EQ(item->Text(), "&" + std::to_string(n) + ". User Define Report");
        }
    }
}

TEST(EntryListSheet, BoundUserReportsNameTheirMenuItems) {
    Program run;
    windows(run.dir, 1);
    run.dir.write("vx.ini",
                  "[System]\r\n[Outline]\r\nUserReport1=UserReport7\r\nUserReport2=UserReport3\r\nUserReport3=none\r\n"
                  "[UserReport3]\r\nTitle=Scripts Only\r\nControlList=no\r\n[UserReport7]\r\nTitle=\r\n");
    run.start();
    vx::w_outline *sheet = run.open("w_library", "c:\\libs\\main.pbl");
    rt::MenuItem *udf1 = sheet->MenuID()->item("ms_udf1");
    rt::MenuItem *udf2 = sheet->MenuID()->item("ms_udf2");
    EXPECT_FALSE(udf1->Enabled()) << "a bound section without a title";
    EXPECT_TRUE(udf2->Enabled());
    EXPECT_EQ(udf2->Text(), "&2. Scripts Only");
    EXPECT_EQ(udf2->ToolbarItemText(), "Scripts Only");
    EXPECT_FALSE(sheet->MenuID()->item("ms_udf3")->Enabled());

    // Choosing it runs the report its key names.
    udf2->click();
    settle();
    ASSERT_EQ(run.previews.size(), 1u);
    EXPECT_EQ(run.report(0).Describe("report_name.text"), "Scripts Only of c:\\libs\\main.pbl(w_01)");
}

TEST(EntryListSheet, DoubleClickRunsTheDefaultReportOnTheClickedRow) {
    Program run;
    windows(run.dir, 5);
    run.start();
    vx::w_outline *sheet = run.open("w_library", "c:\\libs\\main.pbl");
    rt::DataWindow &dw = *sheet->dw_list;
    dw.SelectRow(1, true);
    dw.SelectRow(2, true);
    press(sheet->dw_list, 4);
    press(sheet->dw_list, 4, Qt::LeftButton, true);
    EXPECT_TRUE(selected(dw).empty()) << "every row deselected";
    settle();
    ASSERT_EQ(run.previews.size(), 1u) << "a preview, never a multi-entry run";
    EXPECT_EQ(run.previews[0]->Title(), "Outline of Entry w_04");
    EXPECT_EQ(run.report(0).Describe("report_name.text"),
              "Details Report of c:\\libs\\main.pbl(w_04)");
}

TEST(EntryListSheet, RightButtonMakesTheRowCurrentAndPopsUpTheLibraryMenu) {
    Program run;
    windows(run.dir, 5);
    run.start();
    vx::w_outline *sheet = run.open("w_library", "c:\\libs\\main.pbl");
    run.script.choose("ms_outlinereport");
    press(sheet->dw_list, 3, Qt::RightButton);
    auto popups = run.script.recordsOf("popup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "ms_library");
    EXPECT_EQ(sheet->dw_list->GetRow(), 3);
    settle();
    ASSERT_EQ(run.previews.size(), 1u) << "the report of the row just made current";
    EXPECT_EQ(run.previews[0]->Title(), "Outline of Entry w_03");

    // Close from the pop-up closes the sheet.
    run.script.choose("ms_close");
    QPointer<rt::Window> guard(sheet);
    press(sheet->dw_list, 0, Qt::RightButton);
    settle();
    EXPECT_TRUE(guard.isNull());
}

TEST(EntryListSheet, SortKeptAcrossRetrievalsSaveAsWritesEveryRow) {
    Program run;
    writeLibrary(run.dir, "libs/main.pbl",
                 {{"w_a.srw", "w", "zeta"}, {"w_b.srw", "w", "alpha"}, {"m_c.srm", "m", "mid"}});
    run.start();
    vx::w_outline *sheet = run.open("w_library", "c:\\libs\\main.pbl");
    EXPECT_EQ(entryRows(sheet), (Strings{"m_c\t4\t\tc:\\libs\\main.pbl", "w_a\t10\t\tc:\\libs\\main.pbl",
                                         "w_b\t10\t\tc:\\libs\\main.pbl"}));
    // The engine's sort dialog, answered as the user answers it.
    Strings offered;
    auto sortDialog = [&](std::optional<std::string> criteria) {
        run.script.onOpen("w_dw_sort", [&offered, criteria](rt::Window &w) {
            offered.push_back(rt::reportDialogRequest()->current);
            if (!criteria) return;  // closed: cancelled
            w.controlAs<rt::MultiLineEdit>("mle_expression")->setText(*criteria);
            w.controlAs<rt::CommandButton>("cb_ok")->click();
        });
    };
    sortDialog("description A");
    sheet->MenuID()->item("ms_sort")->click();
    EXPECT_EQ(offered, (Strings{"type A, entries A"}));
    EXPECT_EQ(rowsOf(*sheet->dw_list, {"description"}), (Strings{"alpha", "mid", "zeta"}));
    sheet->TriggerEvent("ue_retrieve");
    EXPECT_EQ(rowsOf(*sheet->dw_list, {"description"}), (Strings{"alpha", "mid", "zeta"}))
        << "the chosen criteria stay with the list";
    sortDialog(std::nullopt);
    sheet->TriggerEvent("ue_dw_sort");
    EXPECT_EQ(offered.back(), "description A");
    EXPECT_EQ(rowsOf(*sheet->dw_list, {"description"}), (Strings{"alpha", "mid", "zeta"})) << "cancelled: kept";

    // Save As: nothing when cancelled, every row when a file is named.
    run.script.cancelFile();
    sheet->MenuID()->item("ms_saveas")->click();
    EXPECT_FALSE(std::filesystem::exists(run.dir.path() / "list.txt"));
    run.script.chooseFile(run.dir.file("list.txt"));
    sheet->MenuID()->item("ms_saveas")->click();
    std::string saved = run.dir.read("list.txt");
    EXPECT_EQ(saved.rfind("entries\tupdated\tdescription\ttype\tlibrary\tfullname", 0), 0u) << saved;
    EXPECT_NE(saved.find("w_b\t"), std::string::npos);
    EXPECT_NE(saved.find("\talpha\t10\t\tc:\\libs\\main.pbl"), std::string::npos) << saved;
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 4) << "the headings and three rows";
}

// Save As: the file type chosen gives the form, and the extension of a
// name typed without one; left as offered, a typed extension names the type.
TEST(EntryListSheet, SaveAsWritesTheChosenFileType) {
    struct Case {
        const char *typed;
        int type;  // 0: the type the dialog offers first
        const char *written;
        const char *firstLine;
    };
    const Case cases[] = {
        {"list", 0, "list.txt", "entries\tupdated\tdescription\ttype\tlibrary\tfullname"},
        {"list", 1, "list.txt", "entries\tupdated\tdescription\ttype\tlibrary\tfullname"},
        {"list", 2, "list.csv", "entries,updated,description,type,library,fullname"},
        {"rows.txt", 2, "rows.txt", "entries,updated,description,type,library,fullname"},
        {"list.csv", 0, "list.csv", "entries,updated,description,type,library,fullname"},
        {"list.htm", 0, "list.htm", "<table>"},
        {"rows.html", 0, "rows.html", "<table>"},
        {"list", 3, "list.htm", "<table>"},
    };
    for (const Case &c : cases) {
        Program run;
        writeLibrary(run.dir, "libs/main.pbl", {{"w_a.srw", "w", "zeta"}, {"w_b.srw", "w", "alpha"}});
        run.start();
        vx::w_outline *sheet = run.open("w_library", "c:\\libs\\main.pbl");
        run.script.chooseFile(run.dir.file(c.typed), c.type);
        sheet->MenuID()->item("ms_saveas")->click();
        ASSERT_TRUE(std::filesystem::exists(run.dir.path() / c.written)) << c.typed << " " << c.type;
        const std::string saved = run.dir.read(c.written);
        EXPECT_EQ(saved.substr(0, saved.find_first_of("\r\n")), c.firstLine) << c.typed << " " << c.type;
        EXPECT_NE(saved.find("w_b"), std::string::npos) << c.typed << " " << c.type;
    }
}

TEST(EntryListSheet, PrintingTheListSharesItsRowsWithAPreview) {
    Program run;
    windows(run.dir, 3);
    writeLibrary(run.dir, "libs/more.pbl", {{"w_x.srw", "w", ""}});
    run.dir.write("pb.ini", "[application]\r\n$c:\\libs\\main.pbl(app)=c:\\libs\\main.pbl;c:\\libs\\more.pbl\r\n");
    run.dir.write("vx.ini", "[System]\r\npb.ini=pb.ini\r\nCompany Name=Acme\r\n");
    run.start();
    vx::w_outline *lib = run.open("w_library", "c:\\libs\\main.pbl");
    vx::w_outline *apps = run.open("w_application", "c:\\libs\\main.pbl(app)");
    vx::w_outline *dir = run.open("w_directory", "c:\\libs\\");
    for (vx::w_outline *s : {apps, dir}) {
        s->plb_obj->SetState(10, true);
        s->plb_obj->TriggerEvent("selectionchanged");
    }
    // Print of the active sheet's menu prints that sheet's list only.
    ASSERT_EQ(run.frame()->GetActiveSheet(), dir);
    dir->MenuID()->item("ms_print")->click();
    lib->TriggerEvent("ue_print");
    apps->TriggerEvent("ue_print");
    ASSERT_EQ(run.previews.size(), 3u);
    struct Expect {
        const char *title, *layout;
        vx::w_outline *sheet;
    };
    const Expect expected[] = {{"Diectory - c:\\libs\\*.pbl", "d_multi_library", dir},
                               {"Library - c:\\libs\\main.pbl", "d_single_library", lib},
                               {"Application - c:\\libs\\main.pbl(app)", "d_multi_library", apps}};
    for (size_t i = 0; i < 3; ++i) {
        rt::DataWindowControl &frame = run.report(i);
        EXPECT_EQ(run.previews[i]->Title(), expected[i].title);
        EXPECT_EQ(frame.DataObject(), "d_std_report");
        EXPECT_EQ(frame.Describe("report_name.text company_name.text sys_name.text"),
                  std::string(expected[i].title) + "\nAcme\nVexholmtract");
        rt::DataWindow *nested = frame.GetChild("report");
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(nested->DataObject(), expected[i].layout);
        EXPECT_EQ(rowsOf(*nested, {"entries", "library", "fullname"}),
                  rowsOf(*expected[i].sheet->dw_list, {"entries", "library", "fullname"}));
    }
    EXPECT_EQ(run.report(0).GetChild("report")->RowCount(), 4);
    // A later retrieval changes what the preview shows.
    apps->plb_obj->SetState(0, false);
    apps->plb_obj->TriggerEvent("selectionchanged");
    EXPECT_EQ(run.report(2).GetChild("report")->RowCount(), 0);
}

TEST(EntryListSheet, PrintingAnEmptyListOpensAPreviewWithoutRows) {
    Program run;
    run.start();
    vx::w_outline *lib = run.open("w_library", "c:\\none.pbl");
    lib->TriggerEvent("ue_print");
    ASSERT_EQ(run.previews.size(), 1u);
    EXPECT_EQ(run.report(0).GetChild("report")->RowCount(), 0);
}

TEST(EntryListSheet, ResizeFitsTheListAndTheEntryTypes) {
    Program run;
    run.start();
    vx::w_outline *apps = run.open("w_application", "c:\\x.pbl(x)");
    vx::w_outline *lib = run.open("w_library", "c:\\x.pbl");
    struct Case {
        vx::w_outline *sheet;
        long plbTop;
    };
    for (const Case &c : {Case{apps, 653}, Case{lib, 85}}) {
        for (long height : {2400L, 900L}) {
            c.sheet->Resize(3000, height);
            settle();
            c.sheet->TriggerEvent("resize");
            long w = c.sheet->WorkSpaceWidth(), h = c.sheet->WorkSpaceHeight();
            // One pixel is 32/7 units across and 4 down.
            EXPECT_NEAR(c.sheet->dw_list->X() + c.sheet->dw_list->Width(), w, 5);
            EXPECT_NEAR(c.sheet->dw_list->Y() + c.sheet->dw_list->Height(), h, 4);
            EXPECT_NEAR(c.sheet->plb_obj->Height(), std::min(670L, h - c.plbTop), 4) << height;
            EXPECT_NEAR(c.sheet->plb_obj->Width(), 467, 5) << "the left-hand controls keep their size";
        }
    }
}

TEST(EntryListSheet, TabOrderLibrariesEntryTypesThenTheList) {
    struct Case {
        const char *cls, *parm;
        Strings order;  // the focus at open, then after each Tab
    };
    const Case cases[] = {
        {"w_application", "c:\\x.pbl(x)", {"lb_pbl", "plb_obj", "dw_list", "lb_pbl"}},
        // The library sheet hides its Libraries list.
        {"w_library", "c:\\x.pbl", {"plb_obj", "dw_list", "plb_obj", "dw_list"}},
    };
    for (const Case &c : cases) {
        Program run;
        run.start();
        run.frame()->mainWindow()->show();
        QApplication::setActiveWindow(run.frame()->mainWindow());
        vx::w_outline *sheet = run.open(c.cls, c.parm);
        settle();
        // The control that holds the keyboard focus.
        auto focused = [sheet]() -> std::string {
            QWidget *f = QApplication::focusWidget();
            for (rt::Control *ctl : std::initializer_list<rt::Control *>{sheet->lb_pbl, sheet->plb_obj, sheet->dw_list})
                if (f && (ctl->widget() == f || ctl->widget()->isAncestorOf(f))) return ctl->Name();
            return f ? "other" : "none";
        };
        Strings order{focused()};
        for (int i = 0; i < 3 && QApplication::focusWidget(); ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &key);
            settle();
            order.push_back(focused());
        }
        EXPECT_EQ(order, c.order) << c.cls;
    }
}
