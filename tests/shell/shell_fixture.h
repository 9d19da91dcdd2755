/*
 * Runs the application object through create, open, close and destroy in a scratch folder, and
 * gives tests short ways to its frame, menus and toolbars. Program registers StandInSheet under
 * three window class names, so opening one of those names builds a sheet that logs its events to
 * the shared trace(). Its constructor only prepares: a test first writes its files and scripts its
 * answers, then calls start(). stop() can be called early or left to the destructor, and settle()
 * then lets Qt finish the deferred work.
 */
#pragma once
// The whole program in a fresh folder: the application object's events run
// as main() runs them, with every dialog answered by a script. Stand-in
// entry-list sheets record the parameter they were opened with.
#include "core/appservice.h"
#include "core/application.h"
#include "runtime/files/path.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/registry.h"
#include "shell/w_frame.h"
#include "shell/w_sheet.h"
#include "tests/support/scratch.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QToolBar>

#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// Handling one event may post others, so three rounds run. processEvents() leaves DeferredDelete
// events waiting when called outside an event loop, so those are sent by hand.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A static inside an inline function, so all files that include this header share one log.
// Program's constructor clears it; restart() does not.
inline std::vector<std::string> &trace() {
    static std::vector<std::string> t;
    return t;
}

// A sheet menu with one item of its own, as the Library menu has.
class m_stand_in : public vx::m_sheet {
public:
    m_stand_in() : vx::m_sheet("m_stand_in") {
        auto *own = add("ms_library", "&Library");
        auto *print = own->add("ms_print", "&Print\tCtrl+P");
        print->setToolbarItemName("Print!");
        print->setToolbarItemText("Print");
        print->on("clicked", [this] { mf_sheetevent("ue_print"); });
    }
};

class StandInSheet : public vx::w_sheet {
public:
    std::string parm;
    int posted = 0;
    explicit StandInSheet(const std::string &cls, const std::string &titlePrefix, const std::string &tag)
        : vx::w_sheet(cls) {
        setMenu(std::make_unique<m_stand_in>());
        Tag = tag;
        on("ue_postopen", [this] { ++posted; });
        on("open", [this, titlePrefix] {
            // The parameter arrives in the global rt::message, so it is taken during open and kept
            // in parm for the close entry.
            parm = rt::message ? rt::message->StringParm : "";
            setTitle(titlePrefix + parm);
            trace().push_back(ClassName() + ".open " + parm);
        });
        on("close", [this] { trace().push_back(ClassName() + ".close " + parm); });
        on("ue_print", [this] { trace().push_back(ClassName() + ".ue_print"); });
    }
};

inline void registerStandIns() {
    rt::registerWindowClass("w_library", [] {
        return std::unique_ptr<rt::Window>(new StandInSheet("w_library", "Library - ", "Open Library"));
    });
    rt::registerWindowClass("w_application", [] {
        return std::unique_ptr<rt::Window>(new StandInSheet("w_application", "Application - ", "open application"));
    });
    rt::registerWindowClass("w_directory", [] {
        return std::unique_ptr<rt::Window>(new StandInSheet("w_directory", "Diectory - ", "Select Directory"));
    });
}

// Covers two names more than registerStandIns() adds, so a test that registers those as well
// leaves nothing behind.
inline void unregisterStandIns() {
    for (const char *c : {"w_library", "w_application", "w_directory", "w_sqlanywhere", "w_app_select"})
        rt::unregisterWindowClass(c);
}

struct Program {
    vxtest::Scratch dir;
    rt::UiScript script;
    std::unique_ptr<vx::vexholmtract> application;

    Program() {
        registerStandIns();
        trace().clear();
    }
    // stop() runs in the destructor's body, while dir and script still exist, so shut-down can
    // still write its settings and get its dialogs answered.
    ~Program() {
        stop();
        unregisterStandIns();
        rt::clearDriveMappings();
    }
    void start() {
        rt::ResetHalt();
        application = std::make_unique<vx::vexholmtract>();
        application->create();
        application->open("ignored command line");
    }
    void stop() {
        // application is null after the first stop, so the destructor can call this again after a
        // test has.
        if (!application) return;
        application->close();
        application->destroy();
        application.reset();
        settle();
    }
    void restart() {
        stop();
        start();
    }
    vx::u_application &app() { return *vx::app; }
    // Null once the close step has cleared vx::app. item() and shownItem() use the result
    // unchecked, so they need a running program.
    rt::MdiFrame *frame() { return vx::app ? vx::app->iw_frame.data() : nullptr; }
    rt::MenuItem *item(const char *name) { return frame()->MenuID()->item(name); }
    rt::MenuItem *shownItem(const char *name) { return frame()->shownMenu()->item(name); }
    std::string cwd() const { return dir.path().string(); }
};

// The user drags the sheet toolbar to an edge and lets go.
inline void dragSheetBar(rt::MdiFrame *frame, Qt::ToolBarArea area) {
    QToolBar *bar = frame->sheetBar();
    // For a bar that is already in the window this is a move. The release event sent next stands
    // for the end of the drag.
    frame->mainWindow()->addToolBar(area, bar);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
    settle();
}

// Hidden actions are left out and separators become "|", so an expected list shows the grouping
// too.
inline std::vector<std::string> visibleButtons(QToolBar *bar) {
    std::vector<std::string> out;
    for (QAction *a : bar->actions())
        if (a->isVisible()) out.push_back(a->isSeparator() ? "|" : a->text().toStdString());
    return out;
}

} // namespace shelltest
