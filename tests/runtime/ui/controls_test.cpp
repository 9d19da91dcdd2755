// List boxes and drop-down lists as the dialogs and sheets use them.
#include "runtime/ui/controls.h"
#include "tests/runtime/ui/ui_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

TEST(ListBox, SortedListsKeepAlphabeticalOrderWithoutRegardToCase) {
    rt::Window w("w_host");
    rt::ListBox lb(&w, "lb_pbl");
    lb.setSorted(true);
    // AddItem answers where the item landed after sorting: COMMON.PBL goes in front of main.pbl
    // and also gets 1, which moves main.pbl to 2.
    EXPECT_EQ(lb.AddItem("main.pbl"), 1);
    EXPECT_EQ(lb.AddItem("COMMON.PBL"), 1);
    EXPECT_EQ(lb.AddItem("zeta.pbl"), 3);
    EXPECT_EQ(lb.Text(2), "main.pbl");
    EXPECT_EQ(lb.Text(4), "");
    // The second argument is the item after which the search starts. From 0 the beginning "ma"
    // finds item 2; from 2 only zeta.pbl is left, and the search does not wrap round to the start.
    EXPECT_EQ(lb.FindItem("ma", 0), 2);
    EXPECT_EQ(lb.FindItem("ma", 2), 0);
}

TEST(ListBox, StateOfAllItemsAndSelectionEvents) {
    rt::Window w("w_host");
    rt::ListBox lb(&w, "lb_pbl");
    lb.setMultiSelect(true);
    lb.setExtendedSelect(true);
    EXPECT_EQ(lb.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (const char *t : {"a", "b", "c"}) lb.AddItem(t);
    int changes = 0;
    lb.on("selectionchanged", [&] { ++changes; });

    // Index 0 addresses all items at once.
    EXPECT_EQ(lb.SetState(0, true), 1);
    EXPECT_EQ(lb.TotalSelected(), 3);
    EXPECT_EQ(lb.SetState(2, false), 1);
    EXPECT_EQ(lb.State(2), 0);
    // -1 marks an index outside the list, as distinct from 0 for an item that is not selected.
    EXPECT_EQ(lb.State(9), -1);
    // Items 1 and 3 are selected at this point; the first of them is reported.
    EXPECT_EQ(lb.SelectedIndex(), 1);
    EXPECT_EQ(changes, 0) << "the script's own changes raise no event";

    // Goes to the Qt list directly, past SetState, so it must count as the user's doing. Qt counts
    // from zero: this is item 2, deselected above, so the selection really changes.
    lb.list()->item(1)->setSelected(true); // as the user's click does
    EXPECT_EQ(changes, 1);
    lb.Reset();
    EXPECT_EQ(lb.TotalItems(), 0);
    EXPECT_EQ(lb.SelectedIndex(), -1);
}

TEST(ListBox, RightButtonOpensThePopUpAndChangesNoSelection) {
    // In every selection mode a right click on an unselected item leaves the
    // selection as it was: the pop-up is what the click is for, and it may
    // well be dismissed.
    struct Case {
        bool multi, extended;
    } cases[] = {{true, true}, {true, false}, {false, false}};
    for (auto c : cases) {
        rt::Window w("w_host");
        rt::ListBox lb(&w, "lb_pbl");
        lb.setMultiSelect(c.multi);
        lb.setExtendedSelect(c.extended);
        for (const char *t : {"a", "b", "c"}) lb.AddItem(t);
        // Selected before the handlers are attached, so that changes counts only what the clicks
        // cause.
        lb.SetState(1, true);
        int changes = 0, popups = 0;
        lb.on("selectionchanged", [&] { ++changes; });
        lb.on("rbuttondown", [&] { ++popups; });
        QWidget *viewport = lb.list()->viewport();
        lb.list()->resize(200, 200);
        // Qt's item(1) is the list's item 2, which is not selected; the checks below use the
        // list's own numbering.
        QPoint at = lb.list()->visualItemRect(lb.list()->item(1)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Qt's buttons argument gives the state after the event: the right button is down
            // after the press and up after the release.
            QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &e);
        }
        // Sent by hand, since the synthetic mouse events do not bring a context menu event from
        // the window system. With the press, the release and this event all delivered, the pop-up
        // must still open exactly once.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &menu);
        EXPECT_EQ(popups, 1) << c.multi << c.extended;
        EXPECT_EQ(changes, 0) << c.multi << c.extended;
        EXPECT_EQ(lb.State(1), 1) << c.multi << c.extended;
        EXPECT_EQ(lb.State(2), 0) << c.multi << c.extended;
    }
}

TEST(ListBox, TheHorizontalScrollBarReachesTheWidestItem) {
    rt::Window w("w_host");
    rt::ListBox lb(&w, "lb_table");
    EXPECT_EQ(lb.list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "only a list that asks has one";
    lb.setHScrollBar(true);
    lb.AddItem("dba.a");
    lb.AddItem("dba.a_table_whose_name_is_far_wider_than_the_list_that_shows_it");
    lb.AddItem("dba.b");
    lb.list()->resize(120, 200);
    // The scroll range depends on the layout, so the window is shown and its events are processed
    // before the bar is read.
    w.surface()->show();
    QCoreApplication::processEvents();
    QScrollBar *bar = lb.list()->horizontalScrollBar();
    EXPECT_GT(bar->maximum(), 0) << "the long item can be scrolled into view";
    // The bar's maximum plus the visible width is the full width that can be reached. With 116
    // pixels visible and an item 400 wide, the maximum would have to be at least 284.
    EXPECT_GE(bar->maximum() + lb.list()->viewport()->width(), lb.list()->visualItemRect(lb.list()->item(1)).width());
    w.surface()->hide();
}

// Closes a shown tip at once (QToolTip::hideText lets it linger a moment).
void closeTip() {
    // The tip's class is private to Qt, so it can only be recognised by its class name.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel")) w->close();
}

// The tip a person sees when resting the pointer on an item.
std::string tipOver(rt::ListBox &lb, int index) {
    // A tip left from an earlier item would otherwise be taken for this one's.
    closeTip();
    QWidget *viewport = lb.list()->viewport();
    // index counts from one as in the list's own methods, Qt's item() from zero. The point lies
    // near the left edge, so it is over the item however wide the text is.
    QPoint at(10, lb.list()->visualItemRect(lb.list()->item(index - 1)).center().y());
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &help);
    // Read before closeTip() below, which would leave nothing to read.
    std::string shown = QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
    closeTip();
    return shown;
}

TEST(ListBox, AnItemTooWideForTheListIsElidedInTheMiddleWithItsWholeTextInATip) {
    // The Libraries lists: a directory's library names, and an application's
    // items of a name filled to 18 characters, two TABs and the path.
    rt::Window w("w_host");
    rt::ListBox lb(&w, "lb_pbl");
    // Font and size are fixed together so that MAIN.PBL fits the list while the longer names do
    // not; changing one can upset the cases below.
    lb.setFont("Arial", 8);
    lb.Resize(471, 493);
    const std::string app = "PFCAPSRV.PBL      \t\tc:\\pb5\\pfc\\libraries\\PFCAPSRV.PBL";
    for (const std::string &t : {std::string("MAIN.PBL"), std::string("PFEAPSRVCATALOGUE_OF_SERVICES.PBL"), app})
        lb.AddItem(t);
    w.surface()->show();
    QCoreApplication::processEvents();

    EXPECT_EQ(lb.shownText(1), "MAIN.PBL");
    EXPECT_EQ(tipOver(lb, 1), "") << "a text shown whole needs no tip";

    const std::string cut = lb.shownText(2);
    EXPECT_LT(cut.size(), std::string("PFEAPSRVCATALOGUE_OF_SERVICES.PBL").size());
    EXPECT_TRUE(cut.starts_with("PFEAP")) << cut;
    EXPECT_TRUE(cut.ends_with(".PBL")) << cut << ": elided in the middle, the extension stays";
    EXPECT_EQ(tipOver(lb, 2), "PFEAPSRVCATALOGUE_OF_SERVICES.PBL");

    EXPECT_TRUE(lb.shownText(3).starts_with("PFCAPSRV.PBL")) << lb.shownText(3) << ": the library's name shows whole";
    // The filling spaces and the TABs are folded into two spaces in the tip, while Text() still
    // returns them all.
    EXPECT_EQ(tipOver(lb, 3), "PFCAPSRV.PBL  c:\\pb5\\pfc\\libraries\\PFCAPSRV.PBL");
    EXPECT_EQ(lb.Text(3), app) << "the item's text is unchanged";

    // Switched on after the items were added, so the change must reach items already in the list.
    lb.setHScrollBar(true);
    EXPECT_EQ(lb.shownText(2), "PFEAPSRVCATALOGUE_OF_SERVICES.PBL") << "a list that scrolls shows its items whole";
    w.surface()->hide();
}

TEST(StaticText, AnAmpersandMarksAMnemonicForTheNextControl) {
    rt::Window w("w_host");
    // The order of creation decides which control is next. This one stands before every label, so
    // no label may end up pointing at it.
    auto *before = new rt::SingleLineEdit(&w, "sle_before");
    auto *plain = new rt::StaticText(&w, "st_plain", "Printer:");
    auto *print = new rt::StaticText(&w, "st_print", "P&rint:");
    new rt::StaticText(&w, "st_between", "not a focus target");
    auto *range = new rt::DropDownListBox(&w, "ddlb_range");
    auto *user = new rt::StaticText(&w, "st_user", "&User ID:");
    auto *userid = new rt::SingleLineEdit(&w, "sle_userid");
    auto *last = new rt::StaticText(&w, "st_last", "&Nothing after");

    EXPECT_EQ(print->Text(), "P&rint:") << "the text reads back as given";
    EXPECT_EQ(plain->label()->buddy(), nullptr);
    // The list did not exist yet when this label was created, so the link cannot be settled in the
    // label's constructor.
    EXPECT_EQ(print->label()->buddy(), range->widget()) << "labels cannot take the focus: the list after them does";
    EXPECT_EQ(user->label()->buddy(), userid->widget());
    // Nothing follows this label, and the search does not start again from the first control.
    EXPECT_EQ(last->label()->buddy(), nullptr);
    user->setText("&User:");
    EXPECT_EQ(user->label()->buddy(), userid->widget()) << "a new text keeps its control";

    // Alt and the marked letter move the focus there.
    w.surface()->show();
    w.surface()->activateWindow();
    // Waits until the window is active, with room for a busy machine.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.surface(), 60'000));
    // Puts the focus elsewhere first, so that finding it on the list proves the key moved it.
    before->SetFocus();
    QTest::keyClick(w.surface(), Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(range->widget()->hasFocus());
    w.surface()->hide();
}

TEST(DropDownListBox, SelectItemFindsTheItemAWordBegins) {
    rt::Window w("w_host");
    rt::DropDownListBox dd(&w, "ddlb_frame");
    for (const char *t : {"Top", "Left", "Right", "Bottom", "Floating", "None"}) dd.AddItem(t);
    EXPECT_EQ(dd.Text(), "") << "adding chooses nothing";
    struct Case {
        const char *word;
        int index;
        const char *shown;
    } cases[] = {{"top", 1, "Top"}, {"float", 5, "Floating"}, {"NONE", 6, "None"}, {"invisible", 0, "None"}, {"", 0, "None"}};
    // The cases build on each other: "NONE" selects the last item, and the two words after it must
    // leave that selection alone. The empty word finds nothing, although every text begins with
    // it.
    for (auto c : cases) {
        EXPECT_EQ(dd.SelectItem(c.word, 0), c.index) << c.word;
        EXPECT_EQ(dd.Text(), c.shown) << c.word << ": an unknown word leaves the selection";
    }
}

TEST(PictureListBox, ItemsShowTheirPictures) {
    rt::Window w("w_host");
    rt::PictureListBox plb(&w, "plb_obj");
    EXPECT_EQ(plb.AddPicture("Library!"), 1);
    EXPECT_EQ(plb.AddPicture("Application!"), 2);
    // The 2 is the number AddPicture returned. An item added without a number, as below, gets no
    // icon.
    plb.AddItem("Application", 2);
    plb.AddItem("Plain");
    EXPECT_FALSE(plb.list()->item(0)->icon().isNull());
    EXPECT_TRUE(plb.list()->item(1)->icon().isNull());
}

TEST(Window, ControlsAreFoundByName) {
    rt::Window w("w_host");
    auto *b = new rt::CommandButton(&w, "cb_save", "&Save");
    new rt::SingleLineEdit(&w, "sle_name");
    // Upper case finds the control created as "cb_save": names are compared without regard to
    // case.
    EXPECT_EQ(w.control("CB_SAVE"), b);
    EXPECT_NE(w.controlAs<rt::SingleLineEdit>("sle_name"), nullptr);
    // The name exists but belongs to a button, so asking for it as an edit field gives null, not a
    // wrongly typed pointer.
    EXPECT_EQ(w.controlAs<rt::SingleLineEdit>("cb_save"), nullptr);
    EXPECT_EQ(w.control("missing"), nullptr);
}

} // namespace
