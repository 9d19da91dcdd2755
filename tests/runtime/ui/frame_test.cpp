// The MDI frame: sheets by class name, the active sheet's menu and toolbar,
// toolbar placement, arrangement and the order in which a frame closes.
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/menu.h"
#include "tests/runtime/ui/ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QMouseEvent>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// Opens a frame with sheets and compares the Qt widgets on the screen with what the runtime's
// windows report. The Frame fixture opens the frame before a test and closes it afterwards if it
// is still valid; a test then opens sheets, changes a property or closes a window, and calls
// settle() where the effect comes later through the event loop. Small helpers turn a menu bar or
// toolbar into a list of its visible texts, so one comparison covers content and order. The
// FloatingBar test does without the fixture because its bar has to float while the frame is still
// opening.
std::vector<std::string> barTexts(QMenuBar *bar) {
    std::vector<std::string> out;
    for (QAction *a : bar->actions())
        if (a->isVisible()) out.push_back(a->text().toStdString());
    return out;
}

// The visible buttons in order, with "|" for a separator, so spacing can be compared along with
// the texts.
std::vector<std::string> buttons(QToolBar *bar) {
    std::vector<std::string> out;
    for (QAction *a : bar->actions())
        if (a->isVisible()) out.push_back(a->isSeparator() ? "|" : a->text().toStdString());
    return out;
}

// The registration and the script are members, so they exist before SetUp opens the frame and
// outlast the closing in TearDown.
class Frame : public ::testing::Test {
protected:
    Registered reg;
    rt::UiScript script;
    TestFrame *frame = nullptr;
    void SetUp() override {
        frame = openFrame();
        // A fatal failure here keeps the test body from running with a frame that did not open.
        ASSERT_TRUE(rt::IsValid(frame));
        frame->mainWindow()->resize(900, 600);
    }
    // Some tests close the frame themselves or set the pointer to null; then there is nothing left
    // to close.
    void TearDown() override {
        if (rt::IsValid(frame)) rt::Close(frame);
    }
};

TEST_F(Frame, SheetsOpenByClassNameWithTheirParameter) {
    TestSheet *a = openSheet(frame, "alpha");
    TestSheet *b = openSheet(frame, "beta");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parm, "alpha");
    EXPECT_EQ(b->Title(), "Sheet beta");
    EXPECT_EQ(frame->GetActiveSheet(), b);
    // Sheets are listed from the most recently active one: b, then a, then null at the end.
    EXPECT_EQ(frame->GetFirstSheet(), b);
    EXPECT_EQ(frame->GetNextSheet(b), a);
    EXPECT_EQ(frame->GetNextSheet(a), nullptr);

    // Stays null through the failures below: an unknown class, no frame, and a sheet passed where
    // a frame belongs.
    rt::Window *none = nullptr;
    EXPECT_EQ(rt::OpenSheet(none, "w_nosuchclass", frame), -1);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(rt::OpenSheet(none, "w_testsheet", nullptr), -1);
    EXPECT_EQ(rt::OpenSheet(none, "w_testsheet", a), -1) << "a sheet is no frame";
}

TEST_F(Frame, ActiveSheetMenuTakesThePlaceOfTheFramesMenu) {
    QMenuBar *bar = frame->mainWindow()->menuBar();
    EXPECT_EQ(barTexts(bar), (std::vector<std::string>{"&File", "&Window", "&Help"}));
    EXPECT_EQ(buttons(frame->frameBar()), (std::vector<std::string>{"Open", "Help", "|", "Exit"}))
        << "order 99 puts Exit last, with its space";

    TestSheet *s = openSheet(frame, "one");
    EXPECT_EQ(frame->shownMenu(), s->MenuID());
    EXPECT_EQ(barTexts(bar), (std::vector<std::string>{"&File", "&Sheet", "&Window", "&Help"}))
        << "Window and Help shift right of the sheet's own item";
    // Visibility is asked relative to the main window, so the answer does not depend on the frame
    // itself being on the screen.
    EXPECT_TRUE(frame->sheetBar()->isVisibleTo(frame->mainWindow()));
    EXPECT_EQ(buttons(frame->sheetBar()), (std::vector<std::string>{"Print"}));
    auto tip = [](QToolBar *bar) {
        for (QAction *a : bar->actions())
            if (a->isVisible()) return a->toolTip().toStdString();
        return std::string();
    };
    EXPECT_EQ(tip(frame->sheetBar()), "Print");
    EXPECT_EQ(tip(frame->frameBar()), "Open a library") << "the tip is the text after the comma";

    rt::Close(s);
    // With its last sheet gone the frame shows its own menu again and the sheet's bar is hidden.
    EXPECT_EQ(frame->shownMenu(), frame->MenuID());
    EXPECT_FALSE(frame->sheetBar()->isVisibleTo(frame->mainWindow()));
}

TEST_F(Frame, ToolbarPlacementFollowsTheWindowsProperties) {
    QMainWindow *mw = frame->mainWindow();
    struct Case {
        rt::ToolbarAlignment a;
        Qt::ToolBarArea area;
    } cases[] = {{rt::ToolbarAlignment::AlignAtLeft, Qt::LeftToolBarArea},
                 {rt::ToolbarAlignment::AlignAtRight, Qt::RightToolBarArea},
                 {rt::ToolbarAlignment::AlignAtBottom, Qt::BottomToolBarArea},
                 {rt::ToolbarAlignment::AlignAtTop, Qt::TopToolBarArea}};
    for (auto c : cases) {
        frame->setToolbarAlignment(c.a);
        EXPECT_FALSE(frame->frameBar()->isFloating());
        EXPECT_EQ(mw->toolBarArea(frame->frameBar()), c.area);
    }
    // The loop ended at the top, so the bar floats from there. Docking it at the top again tests
    // the return to the same side; the next round floats it and docks it at the bottom.
    frame->setToolbarAlignment(rt::ToolbarAlignment::Floating);
    EXPECT_TRUE(frame->frameBar()->isFloating());
    frame->setToolbarAlignment(rt::ToolbarAlignment::AlignAtTop);
    EXPECT_FALSE(frame->frameBar()->isFloating());
    EXPECT_EQ(frame->frameBar()->parentWidget(), mw);
    EXPECT_TRUE(frame->frameBar()->isVisibleTo(mw)) << "back where it floated from";
    frame->setToolbarAlignment(rt::ToolbarAlignment::Floating);
    frame->setToolbarAlignment(rt::ToolbarAlignment::AlignAtBottom);
    EXPECT_FALSE(frame->frameBar()->isFloating()) << "a floating bar docks again";
    EXPECT_EQ(mw->toolBarArea(frame->frameBar()), Qt::BottomToolBarArea);
    frame->setToolbarVisible(false);
    EXPECT_FALSE(frame->frameBar()->isVisibleTo(mw));

    TestSheet *s = openSheet(frame, "s");
    // The sheet's bar follows the sheet's own property, independently of the frame's bar, which is
    // docked at the bottom and hidden at this point.
    s->setToolbarAlignment(rt::ToolbarAlignment::AlignAtRight);
    EXPECT_EQ(mw->toolBarArea(frame->sheetBar()), Qt::RightToolBarArea);
    s->setToolbarVisible(false);
    EXPECT_FALSE(frame->sheetBar()->isVisibleTo(mw));
}

TEST_F(Frame, DraggingABarUpdatesItsWindowAndRaisesToolbarmoved) {
    int moved = 0;
    frame->on("toolbarmoved", [&] { ++moved; });
    TestSheet *s = openSheet(frame, "s");
    QToolBar *bar = frame->sheetBar();
    frame->mainWindow()->addToolBar(Qt::LeftToolBarArea, bar); // as a drag leaves it
    // The move above went past the runtime, so the property is out of date until this release of
    // the left button makes it look at where the bar now lies.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
    settle();
    EXPECT_EQ(s->toolbarAlignment(), rt::ToolbarAlignment::AlignAtLeft);
    EXPECT_EQ(moved, 1);
    // The same release again, with the bar already where the property says, so the count stays at
    // 1.
    QCoreApplication::sendEvent(bar, &release);
    settle();
    EXPECT_EQ(moved, 1) << "a click that moves nothing raises nothing";
}

// Closes a shown tip at once (QToolTip::hideText lets it linger a moment).
void closeTip() {
    // The tip is a window of Qt's own private class, which can only be recognised by its class
    // name.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel")) w->close();
}

// The tip a person sees when resting the pointer on the bar's first button.
std::string tipShown(QToolBar *bar) {
    // A tip still open from an earlier call would be read as the answer to this one.
    closeTip();
    for (QAction *a : bar->actions())
        if (QWidget *button = a->isVisible() && !a->isSeparator() ? bar->widgetForAction(a) : nullptr) {
            // The event Qt sends after the pointer has rested is sent directly, which saves the
            // waiting and runs the same handling.
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(button, &help);
            // Read before the tip is closed; an empty result means that no tip came up.
            std::string shown = QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
            closeTip();
            return shown;
        }
    // Differs from the empty text, so a bar without buttons is not mistaken for one whose tips are
    // switched off.
    return "no button";
}

TEST_F(Frame, ToolbarTipsShowOnlyWhileTheApplicationSwitchIsOn) {
    rt::Application application("tips");
    openSheet(frame, "s");
    // On, off and on again: the switch must act on bars that already exist, and in both
    // directions.
    for (bool on : {true, false, true}) {
        application.setToolbarTips(on);
        EXPECT_EQ(tipShown(frame->frameBar()), on ? "Open a library" : "") << on;
        EXPECT_EQ(tipShown(frame->sheetBar()), on ? "Print" : "") << on;
    }
}

TEST_F(Frame, ArrangeTilesSideBySideAndAbove) {
    TestSheet *a = openSheet(frame, "a");
    TestSheet *b = openSheet(frame, "b");
    QRect area = frame->mdiArea()->viewport()->rect();
    frame->ArrangeSheets(rt::ArrangeTypes::Tile);
    // Two sheets share the width: an area 880 pixels wide gives 440 to each, at full height.
    // TileHorizontal below keeps the full width and stacks them instead.
    EXPECT_EQ(a->host()->geometry().width(), area.width() / 2);
    EXPECT_EQ(a->host()->geometry().height(), area.height());
    EXPECT_NE(a->host()->geometry().x(), b->host()->geometry().x());
    frame->ArrangeSheets(rt::ArrangeTypes::TileHorizontal);
    EXPECT_EQ(a->host()->geometry().width(), area.width());
    EXPECT_NE(a->host()->geometry().y(), b->host()->geometry().y());
    // Layer gives both sheets the whole area, one covering the other.
    frame->ArrangeSheets(rt::ArrangeTypes::Layer);
    EXPECT_EQ(a->host()->geometry(), area);
    EXPECT_EQ(b->host()->geometry(), area);
}

TEST_F(Frame, ClosingASheetActivatesTheSheetActiveBeforeIt) {
    TestSheet *a = openSheet(frame, "a");
    TestSheet *b = openSheet(frame, "b");
    TestSheet *c = openSheet(frame, "c");
    // The user goes from c to a, then closes a: back to c, not to the sheet
    // created first after a.
    frame->mdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow *>(a->host()));
    EXPECT_EQ(frame->GetActiveSheet(), a);
    rt::Close(a);
    EXPECT_EQ(frame->GetActiveSheet(), c);
    EXPECT_EQ(frame->mdiArea()->currentSubWindow(), c->host());
    EXPECT_EQ(frame->shownMenu(), c->MenuID());
    rt::Close(c);
    EXPECT_EQ(frame->GetActiveSheet(), b);
    EXPECT_EQ(frame->mdiArea()->currentSubWindow(), b->host());
}

TEST_F(Frame, CascadedSheetsKeepAUsableSize) {
    std::vector<TestSheet *> sheets;
    for (const char *p : {"a", "b", "c", "d"}) sheets.push_back(openSheet(frame, p));
    QRect area = frame->mdiArea()->viewport()->rect();
    frame->ArrangeSheets(rt::ArrangeTypes::Cascade);
    // Null until the first sheet has been measured, which therefore has nothing to be compared
    // with.
    QRect previous;
    for (TestSheet *s : sheets) {
        QRect g = s->host()->geometry();
        // At least half the area each way: in an area of 880 by 500 a sheet measures 440 by 250 or
        // more.
        EXPECT_GE(g.width(), area.width() / 2) << s->parm;
        EXPECT_GE(g.height(), area.height() / 2) << s->parm;
        EXPECT_TRUE(area.contains(g)) << s->parm << ": the close box stays in view";
        if (!previous.isNull()) {
            EXPECT_GT(g.top(), previous.top()) << s->parm << ": each title bar shows below the one before";
            EXPECT_GT(g.left(), previous.left()) << s->parm;
        }
        previous = g;
    }
    // Cascading leaves the sheet opened last active, the one lowest and furthest right.
    EXPECT_EQ(frame->GetActiveSheet(), sheets.back());
}

TEST_F(Frame, SheetsStayInsideTheClientAreaWhenItShrinks) {
    TestSheet *layered = openSheet(frame, "layered");
    TestSheet *placed = openSheet(frame, "placed", rt::ArrangeOpen::Original);
    // Its left edge lies 100 pixels short of the right border, so it has to be moved once the area
    // gets narrower.
    placed->host()->move(frame->mdiArea()->viewport()->width() - 100, 0);
    // A bar docked on the left and another on the right take width from the sheets' area.
    frame->setToolbarAlignment(rt::ToolbarAlignment::AlignAtLeft);
    layered->setToolbarAlignment(rt::ToolbarAlignment::AlignAtRight);
    settle();
    QRect area = frame->mdiArea()->viewport()->rect();
    for (TestSheet *s : {layered, placed}) EXPECT_TRUE(area.contains(s->host()->geometry())) << s->parm;
}

TEST_F(Frame, ADialogOpenedFromAFloatingBarBelongsToTheFrame) {
    frame->setToolbarAlignment(rt::ToolbarAlignment::Floating);
    settle(); // the bar shows once the frame is on the screen
    QToolBar *bar = frame->frameBar();
    ASSERT_TRUE(bar->isFloating());
    bar->activateWindow();
    QCoreApplication::processEvents();
    // The premise of the test: the bar really is the active window. Otherwise the frame could be
    // chosen simply for being active.
    ASSERT_EQ(QApplication::activeWindow(), bar);
    EXPECT_EQ(rt::dialogParent(), frame->mainWindow()) << "centred on the frame, not on the bar";
}

// Records whether the frame was on the screen each time the bar was shown.
class ShowSpy : public QObject {
public:
    // Being a child of the watched widget, the spy is deleted along with it.
    ShowSpy(QWidget *watched, QWidget *frame) : QObject(watched), frame_(frame) { watched->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Show) shownWithFrame.push_back(frame_->isVisible());
        // False passes the event on, so watching does not change how the bar is shown.
        return false;
    }
    std::vector<bool> shownWithFrame;

private:
    QWidget *frame_;
};

TEST(FloatingBar, ABarThatFloatsFromTheStartBelongsToItsFrameOnTheScreen) {
    // As at start-up with "framebar=float": the frame floats its bar while it
    // opens, before it is on the screen. A bar window shown before its frame
    // has no frame to stay above, and the window manager stacks it under.
    Registered reg;
    rt::UiScript script;
    // Set by the factory and points into the spy, which hangs on the bar; it must not be read once
    // the frame is gone.
    std::vector<bool> *shown = nullptr;
    rt::registerWindowClass("w_floatingframe", [&] {
        auto f = std::make_unique<TestFrame>();
        // Attached before the window is opened, so that not even the first showing of the bar is
        // missed.
        auto *spy = new ShowSpy(f->frameBar(), f->mainWindow());
        shown = &spy->shownWithFrame;
        // Holds the plain pointer because the next line moves f away; the window is alive whenever
        // its own event runs.
        f->on("open", [p = f.get()] { p->setToolbarAlignment(rt::ToolbarAlignment::Floating); });
        return std::unique_ptr<rt::Window>(std::move(f));
    });
    rt::Window *w = nullptr;
    ASSERT_EQ(rt::Open(w, "w_floatingframe"), 1);
    auto *frame = static_cast<TestFrame *>(w);
    settle();
    QToolBar *bar = frame->frameBar();
    ASSERT_TRUE(bar->isFloating());
    EXPECT_TRUE(bar->isVisible());
    ASSERT_NE(shown, nullptr);
    // A single true says two things: the bar was shown once, and the frame was visible at that
    // moment.
    EXPECT_EQ(*shown, std::vector<bool>{true}) << "shown once, and only after its frame";
    ASSERT_NE(bar->windowHandle(), nullptr);
    // The transient parent is what tells the window manager to keep the bar above its frame.
    EXPECT_EQ(bar->windowHandle()->transientParent(), frame->mainWindow()->windowHandle());
    EXPECT_TRUE(frame->mainWindow()->frameGeometry().contains(bar->geometry().topLeft()))
        << "over the frame's client area";

    // Opening sheets leaves the bar where it is, also once the user moved it.
    const QPoint moved = bar->pos() + QPoint(40, 30);
    bar->move(moved);
    for (const char *p : {"a", "b"}) {
        openSheet(frame, p);
        settle();
        EXPECT_EQ(bar->pos(), moved) << p;
        EXPECT_TRUE(bar->isVisible()) << p;
    }
    EXPECT_EQ(shown->size(), 1u) << "not hidden and shown again";
    // There is no fixture here to close the frame.
    rt::Close(frame);
}

// A bare pop-up window; Open returns while it is still on the screen, unlike with the response
// window below.
class PopupWindow : public rt::Window {
public:
    PopupWindow() : rt::Window("w_testpopup", rt::WindowType::Popup) {}
};

// A bare response window: Open does not return until it has been closed again.
class AskWindow : public rt::Window {
public:
    AskWindow() : rt::Window("w_testask", rt::WindowType::Response) {}
};

// The title bar buttons a window asks its window manager for.
bool offersMinimizeOrMaximize(const QWidget *host) {
    // Either flag is enough for true, so a false result means that neither button is asked for.
    return host->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
}

TEST_F(Frame, ResponseAndPopUpWindowsAreDialogsOfTheWindowTheyOpenOver) {
    rt::registerWindowClass("w_testpopup", [] { return std::unique_ptr<rt::Window>(new PopupWindow); });
    rt::registerWindowClass("w_testask", [] { return std::unique_ptr<rt::Window>(new AskWindow); });
    // Makes the frame the active window, the one the windows below open over.
    frame->mainWindow()->activateWindow();
    settle();

    rt::Window *popup = nullptr;
    ASSERT_EQ(rt::Open(popup, "w_testpopup"), 1);
    ASSERT_TRUE(rt::IsValid(popup));
    QWidget *host = popup->host();
    EXPECT_EQ(host->windowType(), Qt::Dialog);
    EXPECT_EQ(host->parentWidget(), frame->mainWindow()) << "it stays above the frame";
    EXPECT_FALSE(offersMinimizeOrMaximize(host));

    bool asked = false;
    // The window is gone when Open returns, so its flags are checked from inside. The flag asked
    // proves that these checks ran at all.
    script.onOpen("w_testask", [&](rt::Window &w) {
        asked = true;
        EXPECT_EQ(w.host()->windowType(), Qt::Dialog);
        EXPECT_FALSE(offersMinimizeOrMaximize(w.host()));
    });
    rt::Window *ask = nullptr;
    ASSERT_EQ(rt::Open(ask, "w_testask"), 1);
    EXPECT_TRUE(asked);
    // The pop-up is still open at this point and has to be closed by hand.
    rt::Close(popup);
}

TEST_F(Frame, ButtonsShowTheirLabelsAsTheMenuGivesThem) {
    rt::MenuItem *file = frame->MenuID()->item("mm_file");
    for (const char *label : {"SaveAs...", "Sort...", "Print..."}) {
        rt::MenuItem *item = file->add(std::string("mm_") + label, label);
        item->setToolbarItemName("Print!");
        // The part before the comma is the button's label and the rest its tip, so "Sort...,tip"
        // must show "Sort...".
        item->setToolbarItemText(std::string(label) + ",tip");
        // The button is looked up only after pending events have run, since the item was added to
        // a menu already on show.
        settle();
        QWidget *button = frame->frameBar()->widgetForAction(item->toolbarAction());
        ASSERT_NE(button, nullptr) << label;
        EXPECT_EQ(static_cast<QToolButton *>(button)->text().toStdString(), label) << "Qt drops the dots of a label";
    }
}

TEST_F(Frame, ALongItemIsElidedInTheMiddleAndKeepsItsMenuNarrow) {
    rt::MenuItem *file = frame->MenuID()->item("mm_file");
    // Starts with 11 characters and grows by 25 a turn until it reaches 400: 16 turns make 411,
    // and the file name brings it to 421.
    std::string path = "c:\\projects";
    while (path.size() < 400) path += "\\a_directory_of_libraries";
    path += "\\SALES.PBL";
    rt::MenuItem *recent = file->add("mm_last1", "&1. " + path);
    // Long as well, but with a shortcut behind a tab. Qt sets that part in a column of its own, so
    // only the text before the tab may be shortened.
    rt::MenuItem *keyed = file->add("mm_keyed", "&Keyed " + path.substr(0, 300) + "\tCtrl+K");
    QMenu *menu = file->qtMenu();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LT(menu->sizeHint().width(), screen.width() * 2 / 3) << "the menu keeps its shortcuts in view";

    QString shown = recent->qtAction()->text();
    EXPECT_TRUE(shown.startsWith("&1. c:\\projects")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\\SALES.PBL")) << "elided in the middle";
    // The tip drops the "&", which marks the shortcut letter in a menu but would appear as a plain
    // character in a tip.
    EXPECT_EQ(recent->qtAction()->toolTip().toStdString(), "1. " + path) << "the whole text in its tip";
    EXPECT_EQ(recent->Text(), "&1. " + path) << "the item's text stays whole";
    EXPECT_TRUE(menu->toolTipsVisible());
    EXPECT_TRUE(keyed->qtAction()->text().endsWith("\tCtrl+K")) << "the shortcut is not cut";

    rt::MenuItem *open = frame->MenuID()->item("mm_open");
    EXPECT_EQ(open->qtAction()->text(), "&Open\tF2") << "a label that fits is shown as it is";
}

TEST_F(Frame, ClosingTheFrameClosesItsSheetsFirst) {
    openSheet(frame, "a");
    openSheet(frame, "b");
    // Drops what opening the windows logged, so that only the closing is compared.
    log().clear();
    EXPECT_EQ(rt::Close(frame), 1);
    // The sheets close from the most recently active one, b before a, and the frame's own close
    // event comes last.
    EXPECT_EQ(log(), (std::vector<std::string>{"sheet.close b", "sheet.close a", "frame.close"}));
    EXPECT_FALSE(rt::IsValid(frame));
    EXPECT_EQ(rt::Close(frame), -1) << "a closed window closes no second time";
}

// Work that yields keeps what it stands on: windows closed meanwhile leave
// the screen and the frame at once and are deleted when the last keep ends.
TEST_F(Frame, WindowsClosedWhileKeptGoWhenTheKeepEnds) {
    // A QPointer turns null when its object is deleted, which tells a window that is closed but
    // still kept from one that is gone.
    QPointer<rt::Window> a(openSheet(frame, "a")), b(openSheet(frame, "b"));
    QPointer<rt::Menu> menu(a->MenuID());
    {
        rt::KeepWindows outer;
        {
            rt::KeepWindows inner;
            EXPECT_EQ(rt::Close(a), 1);
            // Closes b along with the frame; the checks below can still ask b for its frame
            // because neither has been deleted yet.
            EXPECT_EQ(rt::Close(frame), 1);
            // Deletions waiting in the event loop would take place here if the windows were not
            // kept.
            settle();
            EXPECT_FALSE(rt::IsValid(a));
            EXPECT_FALSE(a->Visible());
            EXPECT_EQ(b->frame()->GetFirstSheet(), nullptr) << "both sheets have left the frame";
        }
        settle();
        // The inner keep has ended but the outer one still holds, so nothing is deleted even after
        // events have run.
        EXPECT_FALSE(a.isNull());
        EXPECT_FALSE(menu.isNull());
        EXPECT_FALSE(b.isNull());
    }
    settle();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(b.isNull());
    // TearDown would otherwise hand the pointer of a deleted frame to IsValid.
    frame = nullptr;  // gone with them
}

TEST_F(Frame, ASheetThatRefusesKeepsTheFrameOpen) {
    TestSheet *s = openSheet(frame, "busy");
    bool refuse = true;
    // A result of 1 refuses the closing and 0 allows it. The flag is captured by reference, so the
    // test can change the answer later.
    s->on("closequery", [&]() -> long { return refuse ? 1 : 0; });
    // One refusal stops the whole closing: the frame returns -1, and both windows stay valid.
    EXPECT_EQ(rt::Close(frame), -1);
    EXPECT_TRUE(rt::IsValid(frame));
    EXPECT_TRUE(rt::IsValid(s));
    refuse = false;
    EXPECT_EQ(rt::Close(frame), 1);
}

TEST_F(Frame, SheetsRaiseResizeWithTheirWorkspace) {
    TestSheet *s = openSheet(frame, "r");
    long width = 0;
    s->on("resize", [&](rt::EventArgs &a) -> long {
        width = a.wordparm;
        return 0;
    });
    // The handler runs during this call, so no settle() is needed before the check.
    s->host()->resize(400, 300);
    EXPECT_GT(width, 0);
    // The event carries the width of the workspace; 400 is the outer width of the sheet's window
    // and need not be the same.
    EXPECT_EQ(width, s->WorkSpaceWidth());
}

TEST_F(Frame, StatusLineAndSheetListInTheWindowMenu) {
    EXPECT_EQ(frame->SetMicroHelp("ready"), 1);
    EXPECT_EQ(frame->MicroHelp(), "ready");
    openSheet(frame, "a");
    openSheet(frame, "b");
    // Taken from the menu shown now, which is that of the active sheet, not the frame's own.
    QMenu *window = frame->shownMenu()->item("mm_window")->qtMenu();
    // Raised by hand in place of a user opening the menu, which is when the sheet list has to be
    // up to date.
    emit window->aboutToShow();
    std::vector<std::string> texts;
    for (QAction *a : window->actions())
        if (!a->isSeparator()) texts.push_back(a->text().toStdString());
    // Sheets are listed in the order they were opened, a before b although b is active, and their
    // numbers serve as shortcut keys.
    EXPECT_EQ(texts, (std::vector<std::string>{"&Cascade", "&1 Sheet a", "&2 Sheet b"}));
}

} // namespace
