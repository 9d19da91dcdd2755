/*
 * Keeps an MDI main window in step with its sheets: which menu fills the menu bar, which buttons
 * the two toolbars carry and where each bar sits. The shared state is sheets_, ordered by last
 * activation, from which the active sheet is read. Showing, activating or closing a sheet changes
 * that order and ends in refreshBars, which rebuilds the bars. A drag runs the other way: a
 * watcher calls barMoved, which writes the new place into the owning window and raises an event.
 * The placing_ flag keeps these two directions from setting each other off.
 */
#include "runtime/ui/frame.h"

#include "runtime/text/codepage.h"
#include "runtime/ui/application.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/units.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace rt {

namespace {

// Hands a request to close the main window to Close, so that the Window object and not Qt decides
// whether it goes away.
class FrameWindow : public QMainWindow {
public:
    explicit FrameWindow(Window *w) : w_(w) {}

protected:
    void closeEvent(QCloseEvent *e) override {
        // Ignored before anything else, as an accepted close event would make Qt hide the window
        // whatever Close decides.
        e->ignore();
        if (w_ && w_->isOpen()) runGuarded(w_, "close", [this] { return static_cast<long>(Close(w_)); });
    }

private:
    // Turns null when the Window is destroyed, so a late close event does nothing.
    QPointer<Window> w_;
};

// Watches a toolbar: tips off swallows tool tips; a mouse release after a
// drag lets the frame read where the bar now is.
class BarWatcher : public QObject {
public:
    BarWatcher(QObject *parent, std::function<void()> moved) : QObject(parent), moved_(std::move(moved)) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::ToolTip) {
            Application *a = Application::current();
            // True swallows the tip. Without an application object tips stay on.
            return a && !a->ToolbarTips();
        }
        // The filter sees the release before the bar does, so the read waits for the next turn of
        // the event loop, when the drop has been handled.
        if (e->type() == QEvent::MouseButtonRelease) QTimer::singleShot(0, this, [this] { moved_(); });
        return false;
    }

private:
    std::function<void()> moved_;
};

// Runs a function whenever the watched widget gets an event of one type.
class EventHook : public QObject {
public:
    EventHook(QObject *parent, QEvent::Type type, std::function<void()> run)
        : QObject(parent), type_(type), run_(std::move(run)) {}
    // The function runs before the watched object handles the event, and false lets the event go
    // on to it.
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == type_) run_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> run_;
};

Qt::ToolBarArea areaOf(ToolbarAlignment a) {
    switch (a) {
    case ToolbarAlignment::AlignAtLeft: return Qt::LeftToolBarArea;
    case ToolbarAlignment::AlignAtRight: return Qt::RightToolBarArea;
    case ToolbarAlignment::AlignAtBottom: return Qt::BottomToolBarArea;
    // Floating has no dock area and would end up here as top; placeBar deals with it before it
    // calls this function.
    default: return Qt::TopToolBarArea;
    }
}

} // namespace

MdiFrame::MdiFrame(std::string className) : Window(std::move(className), WindowType::MdiFrame) {
    main_ = new FrameWindow(this);
    mdi_ = new QMdiArea;
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Closing a sheet brings back the one the user came from.
    mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // The viewport is watched rather than the area itself, because its rectangle is the one
    // keepSheetsInside fits the sheets to.
    mdi_->viewport()->installEventFilter(new EventHook(mdi_, QEvent::Resize, [this] { keepSheetsInside(); }));
    main_->setCentralWidget(mdi_);
    // The window's own surface is unused: sheets live in the client area.
    surface()->setParent(main_);
    surface()->hide();

    status_ = new QLabel;
    status_->setContentsMargins(4, 0, 4, 0);
    main_->statusBar()->addWidget(status_, 1);
    main_->statusBar()->setSizeGripEnabled(true);

    // Builds one bar and its watcher. The watcher is a child of the bar and dies with it; it is
    // also handed back so that fillBar can set it on the buttons.
    auto makeBar = [this](const char *name, QObject *&watcher) {
        auto *bar = new QToolBar(main_);
        bar->setObjectName(name);
        bar->setIconSize(QSize(24, 24));
        bar->setMovable(true);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        // The signal comes while Qt is still docking or undocking the bar; one turn of the event
        // loop later barMoved reads the final place.
        connect(bar, &QToolBar::topLevelChanged, this, [this, bar] { QTimer::singleShot(0, this, [this, bar] { barMoved(bar); }); });
        watcher = new BarWatcher(bar, [this, bar] { barMoved(bar); });
        bar->installEventFilter(watcher);
        main_->addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    frameBar_ = makeBar("framebar", frameWatcher_);
    sheetBar_ = makeBar("sheetbar", sheetWatcher_);
    sheetBar_->hide();
    // Without this a right click would open QMainWindow's own menu, in which the user could hide a
    // bar against its owner's ToolbarVisible.
    main_->setContextMenuPolicy(Qt::PreventContextMenu);

    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // Null means that no sub-window is active any more. The order stays as it is, so the last
        // active sheet still counts as the active one.
        if (!sub) return;
        for (auto &s : sheets_)
            if (s.window && s.window->host() == sub) {
                // This reorders sheets_ while the loop walks it, so the loop has to end right
                // after.
                activated(s.window);
                return;
            }
    });
    connect(this, &Window::barsChanged, this, &MdiFrame::refreshBars);
    if (Application *a = Application::current())
        connect(a, &Application::toolbarSettingsChanged, this, &MdiFrame::applyToolbarSettings);
    // A bar that floats while the frame opens shows once the frame's window
    // is on the screen, where the window manager has placed it.
    main_->installEventFilter(new EventHook(main_, QEvent::Show, [this] {
        // The native window exists only once the frame is shown, hence the hook on Show. The
        // property marks a QWindow that already has its expose hook, so showing the frame again
        // adds no second one.
        QWindow *shown = main_->windowHandle();
        if (!shown || shown->property("vxExposeHook").toBool()) return;
        shown->setProperty("vxExposeHook", true);
        shown->installEventFilter(new EventHook(shown, QEvent::Expose, [this] {
            if (!floatPending_) return;
            // Cleared before the timer starts, so further expose events queue no second refresh;
            // placeBar sets it again if the bar still has to wait.
            floatPending_ = false;
            QTimer::singleShot(0, this, [this] { refreshBars(); });
        }));
    }));
    setHost(main_);
    main_->resize(1000, 700);
}

MdiFrame::~MdiFrame() {
    // Sheets go before the frame's own widgets.
    for (auto &s : sheets_)
        if (s.window) delete s.window.data();
    sheets_.clear();
}

QMainWindow *MdiFrame::mainWindow() const { return main_; }
QMdiArea *MdiFrame::mdiArea() const { return mdi_; }

int MdiFrame::SetMicroHelp(std::string_view text) {
    microHelp_ = std::string(text);
    status_->setText(toQString(text));
    return 1;
}

// Takes the first open entry in order of activation, passing over sheets that are listed but not
// open. The answer comes from sheets_, not from the client area's current sub-window.
Window *MdiFrame::GetActiveSheet() const {
    for (auto &s : sheets_)
        if (s.window && s.window->isOpen()) return s.window;
    return nullptr;
}

Window *MdiFrame::GetFirstSheet() const { return GetActiveSheet(); }

// With A and C open and B listed but closed, the sheet after A is C. A sheet that is null, closed
// or not listed gives null. Activating a sheet during such a walk reorders the list, so the walk
// may then skip or repeat sheets.
Window *MdiFrame::GetNextSheet(const Window *sheet) const {
    bool after = false;
    for (auto &s : sheets_) {
        if (!s.window || !s.window->isOpen()) continue;
        if (after) return s.window;
        if (s.window == sheet) after = true;
    }
    return nullptr;
}

void MdiFrame::addSheet(Window *sheet, int position) {
    // Goes in at the front, so the new sheet counts as the active one from the moment it is open.
    sheets_.insert(sheets_.begin(), Sheet{sheet, position});
    connect(sheet, &Window::barsChanged, this, [this, sheet] {
        // A background sheet's changes need no redraw; its menu and buttons are read when it
        // becomes active.
        if (GetActiveSheet() == sheet) refreshBars();
    });
    connect(sheet, &Window::titleChanged, this, [this] {
        if (windowListMenu_) fillWindowList(windowListMenu_);
    });
}

void MdiFrame::showSheet(Window *sheet, ArrangeOpen arrange) {
    // The cast is unchecked: the sheet's host must already be a QMdiSubWindow when this is called.
    auto *sub = static_cast<QMdiSubWindow *>(sheet->host());
    mdi_->addSubWindow(sub);
    QRect area = mdi_->viewport()->rect();
    QMdiSubWindow *current = mdi_->currentSubWindow();
    // A new sheet follows the current one into the maximized state. The new one may itself be
    // current after addSubWindow, so it is left out of the test.
    bool maximized = current && current != sub && current->isMaximized();
    QSize design(UnitsToPixelsX(sheet->Width()), UnitsToPixelsY(sheet->Height()));
    switch (arrange) {
    case ArrangeOpen::Layered: sub->setGeometry(area); break;
    case ArrangeOpen::Cascaded:
    case ArrangeOpen::Original: {
        // Counts the other sheets, given that the new one is already listed. One entry gives a
        // step of 0, four give 72 pixels, and nine give 0 again, since the steps repeat after
        // eight.
        int n = static_cast<int>(sheets_.size()) - 1;
        int step = 24 * (n % 8);
        sub->setGeometry(QRect(QPoint(step, step), design.boundedTo(area.size())));
        break;
    }
    }
    // The geometry was set before the state, so it is what a maximized or minimized sheet returns
    // to when restored.
    if (maximized || sheet->windowState() == WindowState::Maximized)
        sub->showMaximized();
    else if (sheet->windowState() == WindowState::Minimized)
        sub->showMinimized();
    else
        sub->show();
    mdi_->setActiveSubWindow(sub);
    // Called directly too, because the area's signal reports only changes and the sub-window may
    // be current already. A second call leaves the order as it is.
    activated(sheet);
}

void MdiFrame::activated(Window *sheet) {
    auto it = std::find_if(sheets_.begin(), sheets_.end(), [&](const Sheet &s) { return s.window == sheet; });
    if (it == sheets_.end()) return;
    // Moves one entry to the front and keeps the order of the rest: activating C in A, B, C gives
    // C, A, B.
    if (it != sheets_.begin()) std::rotate(sheets_.begin(), it, it + 1);
    refreshBars();
}

void MdiFrame::sheetClosed(Window *sheet) {
    // Entries whose window has been destroyed go at the same time.
    std::erase_if(sheets_, [&](const Sheet &s) { return !s.window || s.window == sheet; });
    // The most recently active of the others, before the client area
    // activates one of its own choosing.
    QPointer<Window> next = GetActiveSheet();
    // Detaches the sub-window without deleting it. The test passes over a host that is no
    // sub-window or has already left this area.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(sheet->host()); sub && sub->mdiArea() == mdi_)
        mdi_->removeSubWindow(sub);
    if (next) mdi_->setActiveSubWindow(static_cast<QMdiSubWindow *>(next->host()));
    // Needed even when no other sheet is left: the menu bar then goes back to the frame's menu and
    // the sheet bar hides.
    refreshBars();
}

void MdiFrame::cascade(std::vector<QMdiSubWindow *> subs, const QRect &area) {
    // Besides saving work this keeps front() valid and n at 1 or more, which the clamp below
    // relies on.
    if (subs.empty()) return;
    // The active sheet goes last, on top of the others.
    if (Window *active = GetActiveSheet()) {
        auto it = std::find(subs.begin(), subs.end(), active->host());
        if (it != subs.end()) std::rotate(it, it + 1, subs.end());
    }
    // Each sheet steps one title bar down and right of the one before; the
    // steps take at most a third of the area and start again from the top
    // after that, and every sheet is as large as the last step leaves room for.
    QStyleOptionTitleBar bar;
    bar.initFrom(subs.front());
    // The lower limit of 16 also keeps the division by step away from zero.
    const int step = std::max(16, subs.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, subs.front()));
    const int n = static_cast<int>(subs.size());
    // With an area of 1200 by 900, a step of 30 and 12 sheets, 900 / 3 / 30 gives 10 places and a
    // size of 930 by 630; the eleventh sheet starts again in the corner.
    const int places = std::clamp(std::min(area.width(), area.height()) / 3 / step, 1, n);
    const QSize size(area.width() - (places - 1) * step, area.height() - (places - 1) * step);
    for (int i = 0; i < n; ++i) {
        // Maximized sheets come here as well and must return to normal before a geometry of their
        // own can apply.
        subs[i]->showNormal();
        subs[i]->setGeometry(QRect(area.topLeft() + QPoint(1, 1) * step * (i % places), size));
        subs[i]->raise();
    }
}

void MdiFrame::keepSheetsInside() {
    const QRect area = mdi_->viewport()->rect();
    // An empty client area has no room to fit sheets into; going on would squeeze them to their
    // minimum size.
    if (area.isEmpty()) return;
    for (auto *sub : mdi_->subWindowList()) {
        if (!sub->isVisible() || sub->isMaximized()) continue;
        QRect g = sub->geometry();
        // A minimized sheet keeps its size and is only moved. Others shrink to the area, but not
        // below their minimum size.
        if (!sub->isMinimized()) g.setSize(g.size().boundedTo(area.size()).expandedTo(sub->minimumSize()));
        // Right and bottom come before left and top, so a sheet too large for the area keeps its
        // upper left corner in view. In an area 400 wide a sheet 500 wide first moves to -100,
        // then back to 0.
        if (g.right() > area.right()) g.moveRight(area.right());
        if (g.bottom() > area.bottom()) g.moveBottom(area.bottom());
        if (g.left() < area.left()) g.moveLeft(area.left());
        if (g.top() < area.top()) g.moveTop(area.top());
        if (g != sub->geometry()) sub->setGeometry(g);
    }
}

int MdiFrame::ArrangeSheets(ArrangeTypes how) {
    std::vector<QMdiSubWindow *> normal, minimized;
    // Creation order does not change with activation, so arranging twice puts the sheets in the
    // same places.
    for (auto *sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible()) continue;
        (sub->isMinimized() ? minimized : normal).push_back(sub);
    }
    QRect area = mdi_->viewport()->rect();
    int n = static_cast<int>(normal.size());
    switch (how) {
    case ArrangeTypes::Cascade: cascade(normal, area); break;
    case ArrangeTypes::Layer:
        for (auto *sub : normal) {
            sub->showNormal();
            sub->setGeometry(area);
        }
        break;
    case ArrangeTypes::Tile:
    case ArrangeTypes::TileHorizontal:
        for (int i = 0; i < n; ++i) {
            normal[i]->showNormal();
            // Tile makes columns side by side, TileHorizontal rows one below the other.
            // Multiplying before dividing keeps rounding from adding up: three sheets in a width
            // of 1000 start at 0, 333 and 666, each 333 wide.
            if (how == ArrangeTypes::Tile)
                normal[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
            else
                normal[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        }
        break;
    case ArrangeTypes::Icons: {
        // Lines the minimized sheets up in one row along the bottom edge, each starting where the
        // one before ends.
        int x = 0;
        for (auto *sub : minimized) {
            QSize s = sub->size();
            sub->move(x, area.height() - s.height());
            x += s.width();
        }
        break;
    }
    }
    // Showing and raising sheets can change which one is current, so the active one is put back in
    // front.
    if (Window *active = GetActiveSheet()) mdi_->setActiveSubWindow(static_cast<QMdiSubWindow *>(active->host()));
    return 1;
}

void MdiFrame::fillBar(QToolBar *bar, Menu *menu) {
    // Takes the actions off the bar without deleting them; they belong to their menu items.
    bar->clear();
    if (!menu) return;
    for (MenuItem *item : menu->toolbarItems()) {
        if (QAction *space = item->toolbarSpaceAction()) bar->addAction(space);
        bar->addAction(item->toolbarAction());
    }
    // Adding an action makes a new button, and tips and mouse releases over it go to the button
    // rather than the bar. The watcher therefore has to be installed again after each fill.
    QObject *watcher = bar == frameBar_ ? frameWatcher_ : sheetWatcher_;
    for (QAction *a : bar->actions())
        if (QWidget *button = bar->widgetForAction(a)) button->installEventFilter(watcher);
}

void MdiFrame::placeBar(QToolBar *bar, const Window *owner) {
    bool any = false;
    // A bar with nothing but separators and hidden buttons counts as empty and is hidden.
    for (QAction *a : bar->actions()) any = any || (!a->isSeparator() && a->isVisible());
    if (!owner || !owner->ToolbarVisible() || !any) {
        bar->hide();
        return;
    }
    ToolbarAlignment a = owner->toolbarAlignment();
    if (a == ToolbarAlignment::Floating) {
        if (!bar->isFloating()) {
            bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
            // Set only when the bar leaves its dock, so that each new float starts from the
            // default corner.
            bar->setProperty("vxPlaced", false);
        }
        bar->setOrientation(Qt::Horizontal);
        // The bar's window waits for its frame's: shown before it, the window
        // manager has no frame to keep it above and stacks it under the
        // frame. It shows when the frame is on the screen (hooks made with
        // the frame).
        if (!main_->isVisible() || !main_->windowHandle() || !main_->windowHandle()->isExposed()) {
            bar->hide();
            floatPending_ = true;
            return;
        }
        // A new floating bar goes over the client area's upper left corner;
        // afterwards it stays where it is, wherever the user moved it.
        if (!bar->property("vxPlaced").toBool()) {
            // The sheet bar starts 64 pixels lower, so that two new floating bars do not begin at
            // the same spot.
            bar->move(mdi_->mapToGlobal(QPoint(16, bar == sheetBar_ ? 80 : 16)));
            bar->setProperty("vxPlaced", true);
        }
        bar->resize(bar->sizeHint());
        bar->show();
        return;
    }
    Qt::ToolBarArea area = areaOf(a);
    bool wasFloating = bar->isFloating();
    if (wasFloating) bar->setWindowFlags(Qt::Widget);
    // Adding a bar that is already in the area would move it to the end, so a docked bar is added
    // only when its area changes or it has just stopped floating.
    if (wasFloating || main_->toolBarArea(bar) != area) main_->addToolBar(area, bar);
    bar->show();
}

void MdiFrame::applyToolbarSettings() {
    Application *a = Application::current();
    bool texts = a && a->ToolbarText();
    for (QToolBar *bar : {frameBar_, sheetBar_}) {
        bar->setToolButtonStyle(texts ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        // The main window's layout sizes docked bars only; a floating one has to adapt to the new
        // button style itself.
        if (bar->isFloating()) bar->adjustSize();
    }
    if (a) {
        frameBar_->setWindowTitle(toQString(a->ToolbarFrameTitle()));
        sheetBar_->setWindowTitle(toQString(a->ToolbarSheetTitle()));
    }
}

void MdiFrame::refreshBars() {
    // Filling and placing bars sends signals that can lead back here. A call made meanwhile is
    // dropped, not queued.
    if (placing_) return;
    placing_ = true;
    Window *active = GetActiveSheet();
    // A sheet without a menu leaves the frame's own menu in the bar.
    Menu *menu = active && active->MenuID() ? active->MenuID() : MenuID();
    QMenuBar *bar = main_->menuBar();
    bar->clear();
    shownMenu_ = menu;
    if (menu)
        for (MenuItem *item : menu->barItems()) bar->addAction(item->qtAction());

    // The menu-bar item that lists the open sheets.
    if (windowListHook_) disconnect(windowListHook_);
    windowListMenu_ = nullptr;
    if (menu) {
        auto items = menu->barItems();
        int position = 0;
        for (auto &s : sheets_)
            if (s.window == active) position = s.position;
        // With five items, position 0 gives index 3, the next to last, and position 2 gives index
        // 1. A position past the end, or 0 with a single item, finds no item and leaves the menu
        // without a list.
        int index = position > 0 ? position - 1 : static_cast<int>(items.size()) - 2;
        if (index >= 0 && index < static_cast<int>(items.size()) && items[index]->qtMenu()) {
            windowListMenu_ = items[index]->qtMenu();
            // The list is filled just before the menu opens, so it shows the sheets and the check
            // mark of that moment.
            windowListHook_ = connect(windowListMenu_, &QMenu::aboutToShow, this, [this] {
                if (windowListMenu_) fillWindowList(windowListMenu_);
            });
        }
    }

    fillBar(frameBar_, MenuID());
    fillBar(sheetBar_, active ? active->MenuID() : nullptr);
    // Filling, styling and placing must keep this order: placeBar looks for visible buttons and
    // takes a floating bar's size from its contents.
    applyToolbarSettings();
    placeBar(frameBar_, this);
    placeBar(sheetBar_, active);
    placing_ = false;
}

void MdiFrame::fillWindowList(QMenu *menu) {
    // The entries of the last fill belong to the frame, not the menu, so they are deleted here
    // before new ones are made.
    for (QAction *a : windowListActions_) {
        menu->removeAction(a);
        delete a;
    }
    windowListActions_.clear();
    std::vector<Window *> open;
    for (auto *sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        for (auto &s : sheets_)
            if (s.window && s.window->isOpen() && s.window->host() == sub) open.push_back(s.window);
    if (open.empty()) return;
    auto *sep = new QAction(this);
    sep->setSeparator(true);
    windowListActions_.push_back(sep);
    menu->addAction(sep);
    Window *active = GetActiveSheet();
    int n = 0;
    for (Window *w : open) {
        ++n;
        // The first nine sheets get their digit as mnemonic: the third, titled Orders, reads "&3
        // Orders", the twelfth "12 Orders".
        QString label = (n < 10 ? QString("&%1 ").arg(n) : QString("%1 ").arg(n)) + toQString(w->Title());
        auto *a = new QAction(label, this);
        a->setCheckable(true);
        a->setChecked(w == active);
        // The sheet may be destroyed between filling the list and the click; the pointer is then
        // null and the entry does nothing.
        QPointer<Window> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target && target->host()) mdi_->setActiveSubWindow(static_cast<QMdiSubWindow *>(target->host()));
        });
        windowListActions_.push_back(a);
        menu->addAction(a);
    }
}

void MdiFrame::barMoved(QToolBar *bar) {
    // While placing_ is set the frame itself is moving bars, and that must not be taken for a drag
    // by the user.
    if (placing_ || !isOpen()) return;
    Window *owner = bar == frameBar_ ? static_cast<Window *>(this) : GetActiveSheet();
    if (!owner || !bar->isVisible()) return;
    ToolbarAlignment now = ToolbarAlignment::AlignAtTop;
    if (bar->isFloating())
        now = ToolbarAlignment::Floating;
    else
        switch (main_->toolBarArea(bar)) {
        case Qt::LeftToolBarArea: now = ToolbarAlignment::AlignAtLeft; break;
        case Qt::RightToolBarArea: now = ToolbarAlignment::AlignAtRight; break;
        case Qt::BottomToolBarArea: now = ToolbarAlignment::AlignAtBottom; break;
        default: now = ToolbarAlignment::AlignAtTop; break;
        }
    // The watcher reports every mouse release, plain button clicks included; without a new place
    // there is nothing to store or raise.
    if (now == owner->toolbarAlignment()) return;
    // Holds off a refreshBars that the change might set off, since the bar is already where the
    // property now says.
    placing_ = true;
    owner->setToolbarAlignment(now);
    placing_ = false;
    // Raised on the frame for either bar, after the owner's property holds the new place, so a
    // handler reads the new value.
    runGuarded(this, "toolbarmoved", [this] { return TriggerEvent("toolbarmoved"); });
}

int OpenSheet(Window *&sheet, std::string_view className, Window *frame, int position, ArrangeOpen arrange) {
    sheet = nullptr;
    auto *f = dynamic_cast<MdiFrame *>(frame);
    if (!IsValid(f)) return -1;
    auto made = createWindow(className);
    // Frames and response windows cannot open as sheets; the object just made is freed on return.
    if (!made || made->Type() == WindowType::MdiFrame || made->Type() == WindowType::Response) return -1;
    // Ownership leaves the unique_ptr here. A sheet still listed when its frame is destroyed is
    // deleted by the frame's destructor.
    Window *raw = made.release();
    // Set before opening, because the open event runs inside openWindow and may already use the
    // caller's variable.
    sheet = raw;
    return openWindow(raw, raw->Type(), f, position, static_cast<int>(arrange));
}

int OpenSheetWithParm(Window *&sheet, std::string_view parm, std::string_view className, Window *frame, int position,
                      ArrangeOpen arrange) {
    sheet = nullptr;
    auto *f = dynamic_cast<MdiFrame *>(frame);
    // The class is checked before the message object is touched, so an unknown name leaves
    // StringParm as it was.
    if (!IsValid(f) || !isWindowClass(className)) return -1;
    if (message) message->StringParm = std::string(parm);
    return OpenSheet(sheet, className, frame, position, arrange);
}

} // namespace rt
