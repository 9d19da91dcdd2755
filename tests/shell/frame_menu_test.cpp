// The frame menu's commands, the sheet ancestor and the recent-window items
// of every open menu.
#include "runtime/profile/profile.h"
#include "tests/shell/shell_fixture.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>

using namespace shelltest;

namespace {

// Gives null both when no sheet is active and when the active one is of another class, so tests
// assert on it before using the result.
StandInSheet *active(Program &run) { return dynamic_cast<StandInSheet *>(run.frame()->GetActiveSheet()); }

TEST(FrameMenu, OpenCurrentApplicationNeedsBothKeys) {
    Program run;
    // AppName is present but AppLib is not, so the command has to refuse: one box, no sheet and
    // nothing added to the recent list. The box texts are compared letter for letter, spelling
    // included.
    run.dir.write("pb.ini", "[Application]\r\nAppName=SALES\r\n");
    run.dir.write("vx.ini", "[System]\r\npb.ini=pb.ini\r\n");
    run.start();
    run.item("mm_default")->click();
    auto boxes = run.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "cannot open applciaiton");
    EXPECT_EQ(boxes[0].text, "Invalid appcation or library list in pb.ini!");
    EXPECT_EQ(run.frame()->GetActiveSheet(), nullptr);
    EXPECT_EQ(run.app().inv_lastwindow.ii_len, 0);

    // The file is rewritten while the program runs and the next click sees the new key, so pb.ini
    // is read per command and not kept from the start.
    run.dir.write("pb.ini", "[Application]\r\nAppName=SALES\r\nAppLib=C:\\APPS\\SALES.PBL\r\n");
    run.item("mm_default")->click();
    ASSERT_NE(active(run), nullptr);
    // The sheet's parameter is the library followed by the application name in parentheses:
    // C:\APPS\SALES.PBL and SALES give C:\APPS\SALES.PBL(SALES).
    EXPECT_EQ(active(run)->parm, "C:\\APPS\\SALES.PBL(SALES)");
    for (rt::Menu *m : {run.frame()->MenuID(), active(run)->MenuID()}) {
        EXPECT_TRUE(m->item("mm_last")->Visible());
        EXPECT_EQ(m->item("mm_last1")->Text(), "&1. C:\\APPS\\SALES.PBL(SALES)");
    }
}

TEST(FrameMenu, MissingPbIniSaysSo) {
    Program run;
    run.start();
    run.item("mm_default")->click();
    EXPECT_EQ(run.script.recordsOf("messagebox").size(), 1u);
    EXPECT_EQ(run.frame()->GetActiveSheet(), nullptr);
}

TEST(FrameMenu, DirectoryAndLibraryComeFromTheFileDialog) {
    Program run;
    run.start();
    run.script.chooseFile("C:\\LIBS\\MAIN.PBL");
    run.item("mm_directory")->click();
    EXPECT_EQ(active(run)->ClassName(), "w_directory");
    // The directory is the chosen file's path up to and including the last backslash.
    EXPECT_EQ(active(run)->parm, "C:\\LIBS\\");
    EXPECT_EQ(run.script.recordsOf("fileopen").back().title, "Select Directory");

    // Answers are queued and used up in order, one per dialog: two picks, then a cancel for the
    // third click.
    run.script.chooseFile("C:\\LIBS\\MAIN.PBL").chooseFile("C:\\LIBS\\MAIN.PBL").cancelFile();
    run.item("mm_library")->click();
    run.item("mm_library")->click();
    run.item("mm_library")->click(); // cancelled: nothing
    EXPECT_EQ(run.frame()->GetActiveSheet()->Title(), "Library - C:\\LIBS\\MAIN.PBL");
    int sheets = 0;
    for (rt::Window *s = run.frame()->GetFirstSheet(); s; s = run.frame()->GetNextSheet(s)) ++sheets;
    // One directory sheet and two library sheets. The recent list has two entries, because opening
    // the same library again does not add a second one, and the newest stands at index 0.
    EXPECT_EQ(sheets, 3) << "every open asks for a new sheet";
    auto &l = run.app().inv_lastwindow;
    EXPECT_EQ(l.ii_len, 2) << "the same library is recorded once";
    EXPECT_EQ(l.is_text[0], "C:\\LIBS\\MAIN.PBL");
    EXPECT_EQ(run.script.recordsOf("fileopen").back().title, "Select a Powerbuilder Library");
}

TEST(FrameMenu, ApplicationChooserThatCannotOpenLeavesNoAnswer) {
    Program run;
    run.start();
    // A leftover value from an earlier window. The chooser class is not registered yet, so its
    // open fails, and the command must not mistake this string for an answer.
    rt::message->StringParm = "c:\\stale.pbl";
    run.item("mm_application")->click();
    EXPECT_EQ(run.frame()->GetActiveSheet(), nullptr);

    // A chooser that answers opens the application sheet.
    struct Chooser : rt::Window {
        Chooser() : rt::Window("w_app_select", rt::WindowType::Response) {}
    };
    rt::registerWindowClass("w_app_select", [] { return std::unique_ptr<rt::Window>(new Chooser); });
    run.script.onOpen("w_app_select", [](rt::Window &w) { rt::CloseWithReturn(&w, "d:\\a.pbl(zeta)"); });
    run.item("mm_application")->click();
    ASSERT_NE(active(run), nullptr);
    EXPECT_EQ(active(run)->parm, "d:\\a.pbl(zeta)");
    // Closing without a return value counts as cancelling, even though the previous chooser did
    // return a string.
    run.script.onOpen("w_app_select", [](rt::Window &w) { rt::Close(&w); });
    run.item("mm_application")->click();
    EXPECT_EQ(run.app().inv_lastwindow.ii_len, 1) << "a cancelled chooser opens nothing";
}

TEST(FrameMenu, DataDictionaryOpensOutsideTheRecentList) {
    Program run;
    // Two recent entries are seeded so that the list has something to show, and its length can
    // prove that the dictionary sheet was not recorded.
    run.dir.write("vx.ini", "[System]\r\nfile1=c:\\a.pbl;w_library;;\r\nfile2=c:\\b.pbl;w_library;;\r\n");
    run.start();
    run.item("mm_sqlanywhere")->click();
    EXPECT_EQ(run.frame()->GetActiveSheet(), nullptr) << "no such sheet yet: the open fails quietly";
    rt::registerWindowClass("w_sqlanywhere", [] {
        return std::unique_ptr<rt::Window>(new StandInSheet("w_sqlanywhere", "Data Dictionary", "sqlanywhere"));
    });
    run.item("mm_sqlanywhere")->click();
    rt::Window *dd = run.frame()->GetActiveSheet();
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(run.frame()->MicroHelp(), "ready");
    // The sheet's own menu stays without recent items until the list next changes. The library
    // opened below triggers that update in all open menus, making three entries with the newest
    // first.
    EXPECT_FALSE(dd->MenuID()->item("mm_last1")->Visible()) << "a sheet opened outside the list";
    EXPECT_EQ(run.app().inv_lastwindow.ii_len, 2);
    run.script.chooseFile("c:\\c.pbl");
    run.item("mm_library")->click();
    EXPECT_TRUE(dd->MenuID()->item("mm_last3")->Visible());
    EXPECT_EQ(dd->MenuID()->item("mm_last1")->Text(), "&1. c:\\c.pbl");
}

TEST(FrameMenu, FiveRecentSheetsAndReopening) {
    Program run;
    run.start();
    auto &l = run.app().inv_lastwindow;
    // Six opens into a list of five: c:\1.pbl drops out, leaving 6, 5, 4, 3, 2. Item three is
    // therefore c:\4.pbl, and reopening it moves it to the front without duplicating it: 4, 6, 5,
    // 3, 2.
    for (const char *p : {"c:\\1.pbl", "c:\\2.pbl", "c:\\3.pbl", "c:\\4.pbl", "c:\\5.pbl", "c:\\6.pbl"})
        l.of_openwithparm("w_library", p, p);
    EXPECT_EQ(l.ii_len, 5);
    run.shownItem("mm_last3")->click(); // c:\4.pbl, from the active sheet's own menu
    EXPECT_EQ(active(run)->parm, "c:\\4.pbl");
    std::vector<std::string> expected = {"&1. c:\\4.pbl", "&2. c:\\6.pbl", "&3. c:\\5.pbl", "&4. c:\\3.pbl",
                                         "&5. c:\\2.pbl"};
    for (rt::Window *s = run.frame()->GetFirstSheet(); s; s = run.frame()->GetNextSheet(s))
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(s->MenuID()->item("mm_last" + std::to_string(n))->Text(), expected[n - 1]);
    // After a restart the order has to come from the stored settings, since no sheet has been
    // opened in the new run.
    run.restart();
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(run.item(("mm_last" + std::to_string(n)).c_str())->Text(), expected[n - 1]);
}

TEST(SheetAncestor, MenuBarToolbarAndHooks) {
    Program run;
    run.start();
    run.app().inv_lastwindow.of_openwithparm("w_library", "c:\\a.pbl", "c:\\a.pbl");
    StandInSheet *s = active(run);
    std::vector<std::string> bar;
    for (QAction *a : run.frame()->mainWindow()->menuBar()->actions()) bar.push_back(a->text().toStdString());
    EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Library", "&Window", "&Help"}));
    EXPECT_EQ(visibleButtons(run.frame()->sheetBar()), (std::vector<std::string>{"Print"}))
        << "the inherited commands keep their buttons on the frame bar only";
    EXPECT_EQ(visibleButtons(run.frame()->frameBar()).back(), "Exit System");
    // A posted event waits for the event loop, so the count stays 0 until settle() runs.
    EXPECT_EQ(s->posted, 0) << "ue_postopen is posted";
    settle();
    EXPECT_EQ(s->posted, 1);

    run.shownItem("ms_print")->click(); // passed on by name to the active sheet
    EXPECT_EQ(trace().back(), "w_library.ue_print");

    int closed = 0;
    // The frame is told of the closing during Close() itself; no settle() is needed before the
    // count is checked.
    run.frame()->on("ue_sheetclosed", [&] { ++closed; });
    rt::Close(s);
    EXPECT_EQ(closed, 1);
}

TEST(SheetAncestor, SheetsTakeTheSheetToolbarWord) {
    struct Case {
        const char *word;
        bool visible;
        rt::ToolbarAlignment alignment;
    } cases[] = {{"none", false, rt::ToolbarAlignment::AlignAtTop},
                 {"FLOATING", true, rt::ToolbarAlignment::Floating},
                 {"", true, rt::ToolbarAlignment::AlignAtTop},
                 {"right", true, rt::ToolbarAlignment::AlignAtRight}};
    Program run;
    run.start();
    for (auto c : cases) {
        // Set before each open, because a sheet takes the word when it is opened.
        run.app().toolbar_sheetbar = c.word;
        run.app().inv_lastwindow.of_openwithparm("w_library", "x", "x");
        rt::Window *s = run.frame()->GetActiveSheet();
        EXPECT_EQ(s->ToolbarVisible(), c.visible) << c.word;
        EXPECT_EQ(s->toolbarAlignment(), c.alignment) << c.word;
    }
}

TEST(SheetAncestor, MovingTheSheetBarRecordsTheWordForLaterSheets) {
    Program run;
    run.start();
    run.app().inv_lastwindow.of_openwithparm("w_library", "x", "x");
    // Moving the bar by hand has to update the stored word, or the next sheet would open with its
    // bar at the old place.
    dragSheetBar(run.frame(), Qt::LeftToolBarArea);
    EXPECT_EQ(run.app().toolbar_sheetbar, "left");
    run.app().inv_lastwindow.of_openwithparm("w_library", "y", "y");
    EXPECT_EQ(run.frame()->GetActiveSheet()->toolbarAlignment(), rt::ToolbarAlignment::AlignAtLeft);
}

TEST(FrameMenu, HelpCommands) {
    Program run;
    run.dir.write("vx.hlp", "help");
    run.start();
    // With no sheet open, the command falls back to the Overview topic. After a library sheet is
    // opened, the same command asks for that sheet's own topic, Open Library. The search command
    // in between passes an empty keyword.
    run.item("ms_helpforcurrentsheet")->click();
    run.item("mm_searchforhelpon")->click();
    run.app().inv_lastwindow.of_openwithparm("w_library", "x", "x");
    run.shownItem("ms_helpforcurrentsheet")->click();
    auto help = run.script.recordsOf("help");
    ASSERT_EQ(help.size(), 3u);
    EXPECT_EQ(help[0].text, "Overview");
    EXPECT_EQ(help[1].text, "");
    EXPECT_EQ(help[2].text, "Open Library");
    EXPECT_EQ(help[2].title, run.cwd() + "\\vx.hlp");
}

TEST(FrameMenu, WindowCommandsFromASheetMenuArrangeTheFramesSheets) {
    Program run;
    run.start();
    // A normal window of a known size gives the sheets room to be tiled, independent of how the
    // frame was shown at start.
    run.frame()->mainWindow()->showNormal();
    run.frame()->mainWindow()->resize(1000, 700);
    run.app().inv_lastwindow.of_openwithparm("w_library", "a", "a");
    run.app().inv_lastwindow.of_openwithparm("w_library", "b", "b");
    run.shownItem("mm_vertical")->click();
    rt::Window *b = run.frame()->GetFirstSheet();
    rt::Window *a = run.frame()->GetNextSheet(b);
    // Equal heights with different left edges are what side-by-side tiling gives; stacked or
    // cascaded sheets would not pass both checks reliably.
    EXPECT_EQ(a->host()->height(), b->host()->height());
    EXPECT_NE(a->host()->x(), b->host()->x());
}

} // namespace
