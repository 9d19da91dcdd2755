#pragma once
// The MDI frame: a main window with a status line, the client area in which
// sheets open, the menu bar (the active sheet's menu in place of the
// frame's own) and two toolbars: the frame bar with the buttons of the
// frame's menu and the sheet bar with those of the active sheet's menu, each
// placed by its window's toolbar properties. The user may drag either bar;
// the frame then raises its "toolbarmoved" event.
#include "runtime/ui/window.h"

#include <QMetaObject>

class QAction;
class QLabel;
class QMenu;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QRect;
class QToolBar;

namespace rt {

class Menu;

// How a sheet is placed when it opens (the platform's arrangeopen values).
enum class ArrangeOpen : int { Cascaded = 0, Layered = 1, Original = 2 };
enum class ArrangeTypes { Cascade, Layer, Tile, TileHorizontal, Icons };

class MdiFrame : public Window {
    Q_OBJECT
public:
    explicit MdiFrame(std::string className);
    ~MdiFrame() override;

    // The status line; 1 when the text is set.
    int SetMicroHelp(std::string_view text);
    const std::string &MicroHelp() const { return microHelp_; }

    Window *GetActiveSheet() const;
    // The sheets from the most recently active one on; null after the last.
    Window *GetFirstSheet() const;
    Window *GetNextSheet(const Window *sheet) const;
    int ArrangeSheets(ArrangeTypes how);

    QMainWindow *mainWindow() const;
    QMdiArea *mdiArea() const;
    QToolBar *frameBar() const { return frameBar_; }
    QToolBar *sheetBar() const { return sheetBar_; }
    // The menu the menu bar shows now.
    Menu *shownMenu() const { return shownMenu_; }

    // Redraws the menu bar and both toolbars from the windows' state.
    void refreshBars();

private:
    friend class Window;
    friend int openWindow(Window *, WindowType, MdiFrame *, int, int);
    void addSheet(Window *sheet, int position);
    void showSheet(Window *sheet, ArrangeOpen arrange);
    void sheetClosed(Window *sheet);
    void activated(Window *sheet);
    void cascade(std::vector<QMdiSubWindow *> subs, const QRect &area);
    // Moves and shrinks sheets that stick out of a client area grown smaller.
    void keepSheetsInside();
    void fillBar(QToolBar *bar, Menu *menu);
    void placeBar(QToolBar *bar, const Window *owner);
    void barMoved(QToolBar *bar);
    void applyToolbarSettings();
    void fillWindowList(QMenu *menu);

    struct Sheet {
        QPointer<Window> window;
        int position = 0;
    };
    std::vector<Sheet> sheets_; // most recently active first
    QMainWindow *main_ = nullptr;
    QMdiArea *mdi_ = nullptr;
    QLabel *status_ = nullptr;
    QToolBar *frameBar_ = nullptr;
    QToolBar *sheetBar_ = nullptr;
    // Each bar's watcher (tips, moves), also set on every button of the bar.
    QObject *frameWatcher_ = nullptr;
    QObject *sheetWatcher_ = nullptr;
    std::string microHelp_;
    Menu *shownMenu_ = nullptr;
    QPointer<QMenu> windowListMenu_;
    QMetaObject::Connection windowListHook_;
    std::vector<QAction *> windowListActions_;
    bool placing_ = false;
    // A floating bar waits for the frame to be shown.
    bool floatPending_ = false;
};

int openWindow(Window *w, WindowType as, MdiFrame *frame, int position, int arrange);

// Opens a sheet of the named class in a frame. `position` names the menu-bar
// item that lists the open sheets (0: the next to last, 1 the first);
// `arrange` places the new sheet. The sheet's open event has run when the
// call returns. 1 opened, -1 not (unknown class, no frame).
int OpenSheet(Window *&sheet, std::string_view className, Window *frame, int position = 0,
              ArrangeOpen arrange = ArrangeOpen::Original);
// The same with a string parameter in the message object's StringParm,
// which the sheet reads while it opens.
int OpenSheetWithParm(Window *&sheet, std::string_view parm, std::string_view className, Window *frame,
                      int position = 0, ArrangeOpen arrange = ArrangeOpen::Original);

} // namespace rt
