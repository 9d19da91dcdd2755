#pragma once
// Windows: response windows, main windows and sheets, opened by class name.
//
// A window class derives from Window (or MdiFrame), builds its controls and
// adds its event scripts in its constructor, and registers itself with
// VX_REGISTER_WINDOW. Opening runs its "open" event before it is shown;
// closing runs "closequery" (a result of 1 refuses) and then "close".
// A window also raises "resize" when its size changes while it is open.
#include "runtime/ui/object.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>


class QEventLoop;

namespace rt {

class Control;
class Menu;
class MdiFrame;

enum class WindowType { Main, Popup, Child, Response, MdiFrame };
enum class WindowState { Normal, Maximized, Minimized };
// The platform's values of toolbaralignment.
enum class ToolbarAlignment : int { AlignAtLeft = 0, AlignAtTop = 1, AlignAtRight = 2, AlignAtBottom = 3, Floating = 4 };

class Window : public PowerObject {
    Q_OBJECT
public:
    explicit Window(std::string className, WindowType type = WindowType::Main);
    ~Window() override;

    WindowType Type() const { return type_; }
    bool isSheet() const { return frame_ != nullptr; }
    // The frame a sheet lives in; null for other windows.
    MdiFrame *frame() const { return frame_; }
    // A sheet's frame; the window a response window was opened over.
    Window *ParentWindow() const;

    const std::string &Title() const { return title_; }
    void setTitle(std::string title);
    std::string Tag;

    // Size in PowerBuilder units; a response window and a sheet opened in
    // its original place take it as their size.
    long Width() const;
    long Height() const;
    void Resize(long width, long height);
    WindowState windowState() const { return state_; }
    void setWindowState(WindowState state);
    void Hide();
    void Show();
    bool Visible() const;
    int SetRedraw(bool on);

    // The window's own menu instance (created with it, destroyed with it).
    Menu *MenuID() const { return menu_.get(); }
    void setMenu(std::unique_ptr<Menu> menu);

    bool ToolbarVisible() const { return toolbarVisible_; }
    void setToolbarVisible(bool on);
    ToolbarAlignment toolbarAlignment() const { return toolbarAlignment_; }
    void setToolbarAlignment(ToolbarAlignment a);

    // The pointer's position over the window and the size of its
    // workspace, in PowerBuilder units.
    long PointerX() const;
    long PointerY() const;
    long WorkSpaceWidth() const;
    long WorkSpaceHeight() const;

    // Controls by name; a Control registers itself with its window.
    Control *control(std::string_view name) const;
    template <typename C>
    C *controlAs(std::string_view name) const {
        return dynamic_cast<C *>(control(name));
    }
    const std::vector<Control *> &controls() const { return controls_; }

    // Opened and not yet closed.
    bool isOpen() const { return opened_ && !closed_; }

    // Where controls and layouts go.
    QWidget *surface() const { return surface_; }
    // The Qt window that shows it: dialog, top-level widget, MDI sub-window
    // or main window.
    QWidget *host() const { return host_; }

signals:
    // The menu or the toolbar placement changed: the frame redraws its bars.
    void barsChanged();
    void titleChanged();

protected:
    // For frames, which build their own host.
    void setHost(QWidget *host);

private:
    friend class Control;
    friend class MdiFrame;
    friend int openWindow(Window *, WindowType, MdiFrame *, int, int);
    friend int Close(Window *);
    void addControl(Control *c);
    void removeControl(Control *c);
    void buildHost(WindowType as, MdiFrame *frame);
    void finishClose();

    WindowType type_;
    std::string title_;
    long width_ = 2000;
    long height_ = 1200;
    WindowState state_ = WindowState::Normal;
    bool toolbarVisible_ = true;
    ToolbarAlignment toolbarAlignment_ = ToolbarAlignment::AlignAtTop;
    std::unique_ptr<Menu> menu_;
    std::vector<Control *> controls_;
    QPointer<QWidget> surface_;
    QPointer<QWidget> host_;
    MdiFrame *frame_ = nullptr;
    QPointer<Window> owner_;
    QEventLoop *modalLoop_ = nullptr;
    bool opened_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool redraw_ = true;
};

// The widget a dialog opens over and is centred on: the active window, but
// for a floating toolbar the frame it belongs to; without an active window
// the host of the window opened last.
QWidget *dialogParent();

// True for a window that is open.
bool IsValid(const Window *w);

// Long work that yields to the message loop (a report run) keeps every
// window alive while it goes on: a window closed meanwhile is hidden and
// leaves its frame at once, as always, but the object, with its menu and
// controls, is deleted only once the last keep has ended. So nothing the
// work stands on, or that stands below it on the stack, goes away under it.
class KeepWindows {
public:
    KeepWindows();
    ~KeepWindows();
    KeepWindows(const KeepWindows &) = delete;
    KeepWindows &operator=(const KeepWindows &) = delete;
};
// True while any window other than a sheet is open.
bool AnyWindowOpen();

// Opens a window of the named class. A response window is modal: the call
// returns when it has closed, and the message object's parameters (cleared
// when it opens) hold its answer. 1 opened, -1 not (unknown class).
int Open(Window *&w, std::string_view className);
int Open(std::string_view className);
int OpenWithParm(Window *&w, std::string_view parm, std::string_view className);
int OpenWithParm(Window *&w, double parm, std::string_view className);
int OpenWithParm(Window *&w, PowerObject *parm, std::string_view className);

// Closes a window (a frame closes its sheets first). 1 closed, -1 refused or
// not open.
int Close(Window *w);
// Closes a window and leaves the answer in the message object.
int CloseWithReturn(Window *w, std::string_view answer);
int CloseWithReturn(Window *w, double answer);
int CloseWithReturn(Window *w, PowerObject *answer);

} // namespace rt
