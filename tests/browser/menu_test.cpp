// The Library menu and the list boxes' pop-up menus.
#include "browser/mp_selectall.h"
#include "tests/browser/browser_fixture.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace browsertest;
using Strings = std::vector<std::string>;

namespace {

// Hidden actions are left out and a separator becomes "|", so one list shows the captions, their
// order and the gaps between the groups. Disabled buttons still appear, because only visibility is
// asked for.
Strings visibleButtons(QToolBar *bar) {
    Strings out;
    for (QAction *a : bar->actions())
        if (a->isVisible()) out.push_back(a->isSeparator() ? "|" : a->text().toStdString());
    return out;
}

} // namespace

TEST(LibraryMenu, ItemsButtonsAndTheMenuBar) {
    Program run;
    run.start();
    vx::w_outline *sheet = run.open("w_application", "c:\\x.pbl(x)");
    ASSERT_NE(sheet, nullptr);
    rt::MenuItem *library = sheet->MenuID()->item("ms_library");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->Text(), "&Library");
    Strings items;
    // Each item becomes one line of seven fields: name, text, shortcut, toolbar item name, toolbar
    // text, toolbar space and enabled state. Empty fields stay as neighbouring bars, so the
    // separator ms_-2 reads "ms_-2|-||||0|on".
    for (auto &i : library->items())
        items.push_back(i->Name() + "|" + i->Text() + "|" + i->Shortcut() + "|" + i->ToolbarItemName() + "|" +
                        i->ToolbarItemText() + "|" + std::to_string(i->ToolbarItemSpace()) + "|" +
                        (i->Enabled() ? "on" : "off"));
    EXPECT_EQ(items, (Strings{
                         "ms_selectunselect|Select/Unselect\tCtrl+T|Ctrl+T|||0|on",
                         "ms_selectall|&Select All\tCtrl+A|Ctrl+A|Custom038!|Select All|0|on",
                         "ms_unselectall|&Unselect All\tCtrl+U|Ctrl+U|Custom080!|Unselect All|0|on",
                         "ms_-2|-||||0|on",
                         "ms_print|&Print\tCtrl+P|Ctrl+P|Print!|Print|2|on",
                         "ms_saveas|SaveAs...\tCtrl+S|Ctrl+S|Saveas!|SaveAs...|0|on",
                         "ms_sort|Sort...\tCtrl+O|Ctrl+O|Sort!|Sort...|0|on",
                         "ms_-1|-||||0|on",
                         "ms_outlinereport|&Outline Report||Custom081!|Outline,Outline Report|2|on",
                         "ms_detailsreport|&Details Report (Full Script)||Custom083!|Details,Details Report (Full Script)|0|on",
                         "ms_udf1|&1. User Define Report||Custom087!|User Define Report (1)|2|off",
                         "ms_udf2|&2. User Define Report||Custom070!|User Define Report (2)|0|off",
                         "ms_udf3|&3. User Define Report||Custom071!|User Define Report (3)|0|off",
                         "ms_options|Options||Custom018!|Options|0|on",
                         "ms_-|-||||0|on",
                         "ms_close|&Close||Exit!|Close|2|on",
                     }));
    settle();
    std::vector<std::string> bar;
    for (QAction *a : run.frame()->mainWindow()->menuBar()->actions()) bar.push_back(a->text().toStdString());
    EXPECT_EQ(bar, (Strings{"&File", "&Library", "&Window", "&Help"}));
    // The tool bar follows from the items above. Those without a toolbar name, such as
    // ms_selectunselect and the menu separators, have no button. A space of 2 puts a "|" before
    // the button, as for Print, Outline, the first user report and Close. Of a text like
    // "Outline,Outline Report" only the part before the comma is the caption.
    EXPECT_EQ(visibleButtons(run.frame()->sheetBar()),
              (Strings{"Select All", "Unselect All", "|", "Print", "SaveAs...", "Sort...", "|", "Outline", "Details",
                       "|", "User Define Report (1)", "User Define Report (2)", "User Define Report (3)", "Options",
                       "|", "Close"}));
}

TEST(LibraryMenu, CommandsReachTheirSheetEvents) {
    Program run;
    run.start();
    vx::w_outline *sheet = run.open("w_application", "c:\\x.pbl(x)");
    Strings reached;
    // The order matters: it is the order of the clicks below, eight commands and then the three
    // user reports, and the final comparison is made against this array.
    const char *const events[] = {"ue_dw_click", "ue_dw_selectall", "ue_dw_unselectall", "ue_print", "ue_saveas",
                                  "ue_dw_sort", "ue_outline", "ue_details", "ue_userreport1", "ue_userreport2",
                                  "ue_userreport3"};
    // e is captured by value since the loop variable changes, while reached is shared by the
    // handlers and must stay alive as long as the sheet can raise these events.
    for (const char *e : events) sheet->on(e, [&reached, e] { reached.push_back(e); });
    for (const char *item : {"ms_selectunselect", "ms_selectall", "ms_unselectall", "ms_print", "ms_saveas", "ms_sort",
                             "ms_outlinereport", "ms_detailsreport"}) {
        // A preview that a command opened becomes the active sheet.
        run.frame()->mdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow *>(sheet->host()));
        ASSERT_EQ(run.frame()->GetActiveSheet(), sheet);
        sheet->MenuID()->item(item)->click();
    }
    // The user-report items are disabled until bound; their scripts still
    // name their events.
    for (const char *item : {"ms_udf1", "ms_udf2", "ms_udf3"}) {
        sheet->MenuID()->item(item)->setEnabled(true);
        sheet->MenuID()->item(item)->click();
    }
    EXPECT_EQ(reached, Strings(std::begin(events), std::end(events)));

    // Options opens the dialog; Close closes the sheet.
    run.script.onOpen("w_outline_options", [](rt::Window &) {});
    sheet->MenuID()->item("ms_options")->click();
    auto windows = run.script.recordsOf("window");
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.back().title, "w_outline_options");
    // QPointer becomes null when the window is destroyed. The raw sheet pointer cannot be tested
    // for that, and it must not be used after the close.
    QPointer<rt::Window> guard(sheet);
    sheet->MenuID()->item("ms_close")->click();
    settle();
    EXPECT_TRUE(guard.isNull());
}

TEST(PopupMenus, SelectAllAndUnselectAllRetrieveAgain) {
    Program run;
    writeLibrary(run.dir, "libs/a.pbl", {{"w_a.srw", "w", ""}, {"m_a.srm", "m", ""}});
    writeLibrary(run.dir, "libs/b.pbl", {{"w_b.srw", "w", ""}});
    run.start();
    vx::w_outline *sheet = run.open("w_directory", "c:\\libs\\");
    int retrievals = 0;
    // Counting the event shows retrievals that leave the rows as they were, which the row count
    // alone would miss.
    sheet->on("ue_retrieve", [&retrievals] { ++retrievals; });

    struct Step {
        const char *why;
        rt::ListBox *list;
        const char *choice;
        int selected;  // items of the list selected afterwards
        long rows;
        int retrievals;
    };
    // The steps build on each other, and retrievals is a running total. Three rows are w_a, m_a
    // and w_b; 10 is the number of entry types and 2 that of the libraries. Clearing the libraries
    // leaves the ten types selected, so choosing every library again brings the three rows back
    // without touching the types.
    const Step steps[] = {
        {"all entry types", sheet->plb_obj, "mp_selectallitem", 10, 3, 1},
        {"again: the list is retrieved once more", sheet->plb_obj, "mp_selectallitem", 10, 3, 2},
        {"dismissed: nothing changes, nothing is retrieved", sheet->plb_obj, "", 10, 3, 2},
        {"no library", sheet->lb_pbl, "mp_unselectallitem", 0, 0, 3},
        {"every library", sheet->lb_pbl, "mp_selectallitem", 2, 3, 4},
        {"no entry type", sheet->plb_obj, "mp_unselectallitem", 0, 0, 5},
    };
    for (const Step &s : steps) {
        // Dropping the earlier records lets each step expect exactly one pop-up.
        run.script.clear();
        run.script.choose(s.choice);
        s.list->TriggerEvent("rbuttondown");
        auto popups = run.script.recordsOf("popup");
        ASSERT_EQ(popups.size(), 1u) << s.why;
        EXPECT_EQ(popups[0].title, "mp_popup");
        EXPECT_EQ(s.list->TotalSelected(), s.selected) << s.why;
        EXPECT_EQ(sheet->dw_list->RowCount(), s.rows) << s.why;
        EXPECT_EQ(retrievals, s.retrievals) << s.why;
    }
}

TEST(PopupMenus, ItemsAndTheListTheyServe) {
    // The data dictionary binds mp_lb_selectall to lists of its own.
    struct Owner : rt::Window {
        // Member initialisers run after the rt::Window base is constructed, so this can already
        // serve as the lists' parent.
        rt::ListBox *lb_owner = new rt::ListBox(this, "lb_owner");
        rt::ListBox *lb_table = new rt::ListBox(this, "lb_table");
        Owner() : rt::Window("w_owner") {}
    } owner;
    Strings changed;
    for (rt::ListBox *l : {owner.lb_owner, owner.lb_table}) {
        l->setMultiSelect(true);
        for (const char *t : {"dba", "sys"}) l->AddItem(t);
        l->on("selectionchanged", [&changed, l] { changed.push_back(l->Name()); });
    }
    rt::UiScript script;
    script.choose("mp_selectallitem");
    vx::mp_lb_selectall::popUpOver(owner.lb_table);
    EXPECT_EQ(owner.lb_table->TotalSelected(), 2);
    EXPECT_EQ(owner.lb_owner->TotalSelected(), 0) << "only the list that was pressed";
    // Two items were selected but the list reports the change once, and the other list stays
    // silent.
    EXPECT_EQ(changed, (Strings{"lb_table"}));

    vx::mp_lb_selectall menu;
    // A menu built directly serves no list yet; popUpOver is what gets the list to work on.
    EXPECT_EQ(menu.ilb_control, nullptr);
    rt::MenuItem *popup = menu.item("mp_popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Text(), "Popup");
    Strings items;
    for (auto &i : popup->items()) items.push_back(i->Name() + "|" + i->Text());
    EXPECT_EQ(items, (Strings{"mp_selectallitem|&Select All Item", "mp_unselectallitem|&Unselect All Item"}));
    // createMenu looks menus up by name, so an unknown name shows only at run time. Both
    // mp_plb_selectall and mp_lb_selectall must be known to it.
    EXPECT_NE(rt::createMenu("mp_plb_selectall"), nullptr);
    EXPECT_NE(rt::createMenu("mp_lb_selectall"), nullptr);
}
