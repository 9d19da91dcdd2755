// List boxes and drop-down lists as the dialogs and sheets use them.
#include "runtime/ui/controls.h"
#include "tests/runtime/ui/ui_fixture.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

TEST(ListBox, SortedListsKeepAlphabeticalOrderWithoutRegardToCase) {
    rt::Window w("w_host");
    rt::ListBox lb(&w, "lb_pbl");
    lb.setSorted(true);
    EXPECT_EQ(lb.AddItem("main.pbl"), 1);
    EXPECT_EQ(lb.AddItem("COMMON.PBL"), 1);
    EXPECT_EQ(lb.AddItem("zeta.pbl"), 3);
    EXPECT_EQ(lb.Text(2), "main.pbl");
    EXPECT_EQ(lb.Text(4), "");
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

    EXPECT_EQ(lb.SetState(0, true), 1);
    EXPECT_EQ(lb.TotalSelected(), 3);
    EXPECT_EQ(lb.SetState(2, false), 1);
    EXPECT_EQ(lb.State(2), 0);
    EXPECT_EQ(lb.State(9), -1);
    EXPECT_EQ(lb.SelectedIndex(), 1);
    EXPECT_EQ(changes, 0) << "the script's own changes raise no event";

    lb.list()->item(1)->setSelected(true); // as the user's click does
    EXPECT_EQ(changes, 1);
    lb.Reset();
    EXPECT_EQ(lb.TotalItems(), 0);
    EXPECT_EQ(lb.SelectedIndex(), -1);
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
    plb.AddItem("Application", 2);
    plb.AddItem("Plain");
    EXPECT_FALSE(plb.list()->item(0)->icon().isNull());
    EXPECT_TRUE(plb.list()->item(1)->icon().isNull());
}

TEST(Window, ControlsAreFoundByName) {
    rt::Window w("w_host");
    auto *b = new rt::CommandButton(&w, "cb_save", "&Save");
    new rt::SingleLineEdit(&w, "sle_name");
    EXPECT_EQ(w.control("CB_SAVE"), b);
    EXPECT_NE(w.controlAs<rt::SingleLineEdit>("sle_name"), nullptr);
    EXPECT_EQ(w.controlAs<rt::SingleLineEdit>("cb_save"), nullptr);
    EXPECT_EQ(w.control("missing"), nullptr);
}

} // namespace
