/*
 * Opens windows by class name, runs their event scripts and closes them again, with Qt widgets as
 * the visible side. A window starts as a bare surface widget; opening wraps it in a host (dialog,
 * top-level widget or MDI sub-window), raises "open" and then shows the host. A response window
 * blocks its opener in a nested event loop, which finishClose ends. The list of open windows is
 * shared: it supplies owners and dialog parents, and the application exits when no window other
 * than a sheet is left in it. Scripts may close the window they run on, so the code holds QPointer
 * guards across each event.
 */
#include "runtime/ui/window.h"

#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"
#include "runtime/ui/application.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/units.h"
#include "runtime/ui/wmhints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <algorithm>

namespace rt {

namespace {

// In order of opening, the newest at the back. An entry turns null when its window is deleted, so
// whoever walks the list tests each one.
std::vector<QPointer<Window>> &openWindows() {
    static std::vector<QPointer<Window>> list;
    return list;
}

// Closed windows whose deletion waits for the last KeepWindows to end.
int g_keeps = 0;
std::vector<QPointer<Window>> &keptWindows() {
    static std::vector<QPointer<Window>> list;
    return list;
}

// Closing from the title bar or the control menu goes through Close().
void closeFromQt(QCloseEvent *e, Window *w) {
    // Qt must not close the widget itself. Close() asks the scripts first and finishClose hides
    // the host, so a refusing "closequery" leaves the window on screen.
    e->ignore();
    if (w && w->isOpen()) runGuarded(w, "close", [w] { return static_cast<long>(Close(w)); });
}

class Dialog : public QDialog {
public:
    Dialog(Window *w, QWidget *parent) : QDialog(parent), w_(w) {}
    void reject() override {
        // Esc clicks the cancel button, if the window has one.
        if (!w_) return;
        // The first match in order of creation wins. Without an enabled and visible cancel button
        // Esc does nothing, because QDialog::reject is not called.
        for (Control *c : w_->controls())
            if (auto *b = dynamic_cast<CommandButton *>(c); b && b->Cancel() && b->Enabled() && b->Visible()) {
                b->click();
                return;
            }
    }

protected:
    void closeEvent(QCloseEvent *e) override { closeFromQt(e, w_); }

private:
    QPointer<Window> w_;
};

class TopLevel : public QWidget {
public:
    explicit TopLevel(Window *w, QWidget *parent = nullptr, Qt::WindowFlags type = Qt::Window)
        : QWidget(parent, type), w_(w) {}

protected:
    void closeEvent(QCloseEvent *e) override { closeFromQt(e, w_); }

private:
    QPointer<Window> w_;
};

class SubWindow : public QMdiSubWindow {
public:
    explicit SubWindow(Window *w) : w_(w) {}

protected:
    void closeEvent(QCloseEvent *e) override { closeFromQt(e, w_); }

private:
    QPointer<Window> w_;
};

// Raises "resize" on the window when its workspace changes size.
class ResizeWatcher : public QObject {
public:
    explicit ResizeWatcher(Window *w) : QObject(w), w_(w) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Resize && w_ && w_->isOpen() && w_->hasEvent("resize")) {
            // The sizes travel in PowerBuilder units, not pixels: a surface 700 pixels wide and
            // 300 high gives wordparm 3200 and longparm 1200.
            EventArgs args;
            args.wordparm = w_->WorkSpaceWidth();
            args.longparm = w_->WorkSpaceHeight();
            runGuarded(w_, "resize", [&] { return w_->TriggerEvent("resize", args); });
        }
        // The event is only observed; answering true would keep it from the surface.
        return false;
    }

private:
    QPointer<Window> w_;
};

// The newest open window that is not a sheet. buildHost calls it before the new window is marked
// open and listed, so a window cannot become its own owner.
Window *ownerWindow() {
    auto &list = openWindows();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it && (*it)->isOpen() && !(*it)->isSheet()) return *it;
    return nullptr;
}

} // namespace

Window::Window(std::string className, WindowType type) : PowerObject(std::move(className)), type_(type) {
    surface_ = new QWidget;
    // The watcher is a QObject child of the window and is deleted with it.
    surface_->installEventFilter(new ResizeWatcher(this));
}

Window::~Window() {
    // Controls first: they refer to widgets that go with the host.
    for (Control *c : std::vector<Control *>(controls_)) delete c;
    menu_.reset();
    // Once buildHost has put the surface inside the host, deleting the host deletes both; the
    // surface is deleted alone only when there is no host. Both are QPointers, so a widget already
    // destroyed by its Qt parent is not deleted twice.
    if (host_)
        delete host_.data();
    else if (surface_)
        delete surface_.data();
}

// Null for a window opened with no other window open, and also once the owner has been deleted.
Window *Window::ParentWindow() const { return frame_ ? static_cast<Window *>(frame_) : owner_.data(); }

void Window::setTitle(std::string title) {
    title_ = std::move(title);
    if (host_) host_->setWindowTitle(toQString(title_));
    emit titleChanged();
}

long Window::Width() const { return width_; }
long Window::Height() const { return height_; }

void Window::Resize(long width, long height) {
    width_ = width;
    height_ = height;
    // Without a host the numbers are only stored, and buildHost applies them later to windows
    // other than sheets. A frame stores them too, but its host is not resized here.
    if (host_ && type_ != WindowType::MdiFrame) host_->resize(UnitsToPixelsX(width), UnitsToPixelsY(height));
}

void Window::setWindowState(WindowState state) {
    state_ = state;
    // On a window not yet shown the state is only remembered; openWindow reads it when it shows
    // the host.
    if (!host_ || !host_->isVisible()) return;
    switch (state) {
    case WindowState::Normal: host_->showNormal(); break;
    case WindowState::Maximized: host_->showMaximized(); break;
    case WindowState::Minimized: host_->showMinimized(); break;
    }
}

void Window::Hide() {
    if (host_) host_->hide();
}

void Window::Show() {
    if (host_) host_->show();
}

bool Window::Visible() const { return host_ && host_->isVisible(); }

int Window::SetRedraw(bool on) {
    redraw_ = on;
    if (host_) {
        host_->setUpdatesEnabled(on);
        if (on) host_->update();
    }
    return 1;
}

void Window::setMenu(std::unique_ptr<Menu> menu) {
    menu_ = std::move(menu);
    if (menu_) {
        menu_->setParentWindow(this);
        // The connection ends with the menu object, so a menu that has been replaced no longer
        // raises barsChanged.
        connect(menu_.get(), &MenuItem::toolbarLayoutChanged, this, &Window::barsChanged);
    }
    emit barsChanged();
}

void Window::setToolbarVisible(bool on) {
    toolbarVisible_ = on;
    emit barsChanged();
}

void Window::setToolbarAlignment(ToolbarAlignment a) {
    toolbarAlignment_ = a;
    emit barsChanged();
}

long Window::PointerX() const {
    // Before the window is opened there is no host, and the position is measured against the
    // surface instead.
    QWidget *w = host_ ? host_.data() : surface_.data();
    return w ? PixelsToUnitsX(w->mapFromGlobal(QCursor::pos()).x()) : 0;
}

long Window::PointerY() const {
    QWidget *w = host_ ? host_.data() : surface_.data();
    return w ? PixelsToUnitsY(w->mapFromGlobal(QCursor::pos()).y()) : 0;
}

long Window::WorkSpaceWidth() const {
    // A frame's workspace is the area its sheets lie in, without the bars around it.
    if (auto *f = dynamic_cast<const MdiFrame *>(this)) return PixelsToUnitsX(f->mdiArea()->viewport()->width());
    return surface_ ? PixelsToUnitsX(surface_->width()) : 0;
}

long Window::WorkSpaceHeight() const {
    if (auto *f = dynamic_cast<const MdiFrame *>(this)) return PixelsToUnitsY(f->mdiArea()->viewport()->height());
    return surface_ ? PixelsToUnitsY(surface_->height()) : 0;
}

Control *Window::control(std::string_view name) const {
    for (Control *c : controls_)
        if (EqualsNoCase(c->Name(), name)) return c;
    return nullptr;
}

void Window::addControl(Control *c) {
    // Runs before the new control is listed, so a static text is never handed itself as the
    // control it leads to.
    for (Control *earlier : controls_)
        if (auto *label = dynamic_cast<StaticText *>(earlier)) label->leadTo(c);
    controls_.push_back(c);
}
void Window::removeControl(Control *c) { std::erase(controls_, c); }

void Window::setHost(QWidget *host) { host_ = host; }

void Window::buildHost(WindowType as, MdiFrame *frame) {
    if (host_) return;
    QWidget *host = nullptr;
    if (frame) {
        frame_ = frame;
        auto *sub = new SubWindow(this);
        // The sub-window belongs to the Window object, whose destructor deletes it; Qt must not do
        // so on close.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->setWidget(surface_);
        host = sub;
    } else {
        owner_ = ownerWindow();
        if (as == WindowType::Response) {
            auto *d = new Dialog(this, dialogParent());
            d->setModal(true);
            d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
            host = d;
        } else if (as == WindowType::Popup) {
            // A pop-up window belongs to the window it opens over, as a
            // dialog does: it stays above it, with a dialog's title bar.
            host = new TopLevel(this, dialogParent(), Qt::Dialog);
        } else {
            host = new TopLevel(this);
        }
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(surface_);
        // The default 2000 by 1200 units become 438 by 300 pixels (2000 * 7 / 32 = 437.5, rounded
        // up). Sheets do not pass here.
        host->resize(UnitsToPixelsX(width_), UnitsToPixelsY(height_));
    }
    host->setWindowTitle(toQString(title_));
    host_ = host;
}

QWidget *dialogParent() {
    QWidget *active = QApplication::activeWindow();
    // A floating toolbar is a tool window of the frame: a dialog centred on
    // it would sit in a corner of the screen.
    while (active && active->windowType() == Qt::Tool && active->parentWidget())
        active = active->parentWidget()->window();
    if (active) return active;
    // Reached when no window of the application is active. Unlike ownerWindow, this search also
    // needs a host, since a widget is wanted.
    auto &list = openWindows();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it && (*it)->isOpen() && !(*it)->isSheet() && (*it)->host()) return (*it)->host();
    return nullptr;
}

bool IsValid(const Window *w) { return w && w->isOpen(); }

KeepWindows::KeepWindows() { ++g_keeps; }

KeepWindows::~KeepWindows() {
    // Keeps nest: with two alive, the first to end brings the count to 1 and leaves the closed
    // windows waiting.
    if (--g_keeps > 0) return;
    std::vector<QPointer<Window>> kept;
    kept.swap(keptWindows());
    for (auto &w : kept)
        if (w) w->deleteLater();
}

bool AnyWindowOpen() {
    for (auto &w : openWindows())
        if (w && w->isOpen() && !w->isSheet()) return true;
    return false;
}

// Opens an unopened window as the given kind (a sheet when a frame is given).
int openWindow(Window *w, WindowType as, MdiFrame *frame, int position, int arrange) {
    w->buildHost(as, frame);
    // Set before the "open" event, so the script can already close this window: Close() refuses
    // one that is not open.
    w->opened_ = true;
    openWindows().emplace_back(w);
    // The script may close the window, and a nested event loop may then delete it. After the
    // event, w is used only once the guard has been tested.
    QPointer<Window> guard(w);
    if (frame) frame->addSheet(w, position);
    try {
        w->TriggerEvent("open");
    } catch (...) {
        // A failing "open" script takes the window down without "closequery" or "close". The
        // closed_ test keeps finishClose from running twice.
        if (guard && !guard->closed_) guard->finishClose();
        throw;
    }
    // A window closed by its own "open" script still counts as opened, but is never shown from
    // here.
    if (!guard || !guard->isOpen()) return 1;
    if (frame) {
        frame->showSheet(w, static_cast<ArrangeOpen>(arrange));
        return 1;
    }
    if (as == WindowType::MdiFrame || as == WindowType::Main || as == WindowType::Popup || as == WindowType::Child) {
        // Without a window manager to maximize it, a maximized window still
        // fills the screen.
        if (w->state_ == WindowState::Maximized)
            if (QScreen *screen = QGuiApplication::primaryScreen()) w->host_->setGeometry(screen->availableGeometry());
        w->host_->setWindowState(w->state_ == WindowState::Maximized   ? Qt::WindowMaximized
                                 : w->state_ == WindowState::Minimized ? Qt::WindowMinimized
                                                                       : Qt::WindowNoState);
        if (as == WindowType::Popup) decorateAsDialog(w->host_);
        w->host_->show();
        return 1;
    }
    // A response window: the opener goes on when it has closed.
    std::function<void(Window &)> action;
    // When windowAction answers true, the response window is not shown and no loop runs: the
    // action, if there is one, works on the window, which is then closed if still open.
    if (UiScript::windowAction(*w, action)) {
        if (action) action(*w);
        if (guard && guard->isOpen()) Close(guard);
        return 1;
    }
    decorateAsDialog(w->host_);
    w->host_->show();
    QEventLoop loop;
    // The loop lives on this stack frame. finishClose exits it through this pointer, which is
    // cleared below before the frame goes away.
    w->modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    if (guard) {
        guard->modalLoop_ = nullptr;
        // A halt ends every loop: the window goes with it.
        if (guard->isOpen()) guard->finishClose();
    }
    return 1;
}

namespace {

void clearAnswer() {
    if (!message) return;
    message->StringParm.clear();
    message->DoubleParm = 0;
    message->PowerObjectParm = nullptr;
}

int openByName(Window *&w, std::string_view className, const std::function<void()> &setParm) {
    w = nullptr;
    auto made = createWindow(className);
    if (!made) return -1;
    Window *raw = made.release();
    // Must come before setParm, or the parameter just passed would be wiped. Clearing keeps an
    // answer left by an earlier dialog from being taken for this one's.
    if (raw->Type() == WindowType::Response) clearAnswer();
    setParm();
    // Set before openWindow, which for a response window returns only after closing, so scripts
    // running meanwhile can reach the window through the caller's variable.
    w = raw;
    return openWindow(raw, raw->Type(), nullptr, 0, 0);
}

} // namespace

int Open(Window *&w, std::string_view className) {
    return openByName(w, className, [] {});
}

int Open(std::string_view className) {
    Window *w = nullptr;
    return Open(w, className);
}

int OpenWithParm(Window *&w, std::string_view parm, std::string_view className) {
    return openByName(w, className, [&] {
        if (message) message->StringParm = std::string(parm);
    });
}

int OpenWithParm(Window *&w, double parm, std::string_view className) {
    return openByName(w, className, [&] {
        if (message) message->DoubleParm = parm;
    });
}

int OpenWithParm(Window *&w, PowerObject *parm, std::string_view className) {
    return openByName(w, className, [&] {
        if (message) message->PowerObjectParm = parm;
    });
}

// Ends a window without asking its scripts. It is marked closed and taken off the list first, so
// the AnyWindowOpen test at the end no longer counts it.
void Window::finishClose() {
    closed_ = true;
    std::erase_if(openWindows(), [this](const QPointer<Window> &p) { return !p || p == this; });
    if (modalLoop_) modalLoop_->exit();
    // A sheet leaves the client area first: hidden while still in it, it
    // would hand the activation to a sheet of the area's choosing.
    if (frame_) frame_->sheetClosed(this);
    if (host_) host_->hide();
    // Deletion is deferred in both branches, because event scripts of this window may still be on
    // the stack.
    if (g_keeps > 0)
        keptWindows().emplace_back(this);
    else
        deleteLater();
    // Closing a sheet never ends the application; closing the last other window does, with exit
    // code 0.
    if (!frame_ && !AnyWindowOpen()) QCoreApplication::exit(0);
}

// closing_ blocks re-entry: a "closequery" or "close" script that calls Close on its own window
// gets -1 instead of recursing. Each refusal resets it, so the window can be closed later.
int Close(Window *w) {
    if (!IsValid(w) || w->closing_) return -1;
    w->closing_ = true;
    QPointer<Window> guard(w);
    if (w->TriggerEvent("closequery") == 1) {
        if (guard) guard->closing_ = false;
        return -1;
    }
    if (auto *frame = dynamic_cast<MdiFrame *>(w)) {
        // Asks for the first sheet anew each time, as closing one takes it out of the frame. If
        // the second of three refuses, the frame stays open, but the first sheet is already gone.
        for (Window *sheet = frame->GetFirstSheet(); sheet; sheet = frame->GetFirstSheet()) {
            if (Close(sheet) != 1) {
                if (guard) guard->closing_ = false;
                return -1;
            }
        }
    }
    try {
        w->TriggerEvent("close");
    } catch (...) {
        if (guard && !guard->closed_) guard->finishClose();
        throw;
    }
    if (guard && !guard->closed_) guard->finishClose();
    return 1;
}

// The answer is stored before closing, so the close scripts can see or replace it. It stays in the
// message object even when the close is refused.
int CloseWithReturn(Window *w, std::string_view answer) {
    if (!IsValid(w)) return -1;
    if (message) message->StringParm = std::string(answer);
    return Close(w);
}

int CloseWithReturn(Window *w, double answer) {
    if (!IsValid(w)) return -1;
    if (message) message->DoubleParm = answer;
    return Close(w);
}

int CloseWithReturn(Window *w, PowerObject *answer) {
    if (!IsValid(w)) return -1;
    if (message) message->PowerObjectParm = answer;
    return Close(w);
}

} // namespace rt
