/*
 * Supplies windowing tests with a small application: a frame and a sheet class that are opened by
 * registered name, as a program would open them. A test first constructs Registered, which fills
 * the class registry and the global message and error objects, then opens the frame and passes it
 * to the sheet opener. The windows write their open and close events to one shared log, which a
 * test reads to check order. Closing is partly deferred, so settle() has to run before a test
 * relies on a window being gone.
 */
#pragma once
// Shared pieces of the windowing tests: a frame and sheet classes of their
// own, registered by name, and a clean-up that runs what is queued.
#include "runtime/ui/application.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/window.h"

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace uitest {

// Runs posted events and deletes closed windows.
inline void settle() {
    // Handling one event can post another or schedule a further deletion, hence several rounds.
    // Outside a running event loop, processEvents() leaves deferred deletes pending, so they are
    // sent explicitly.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

inline std::vector<std::string> &log() {
    // Being a static in an inline function, the vector is shared by the source files linked into
    // one test program.
    static std::vector<std::string> l;
    return l;
}

class TestMenu : public rt::Menu {
public:
    explicit TestMenu(std::string name, bool sheet) : rt::Menu(std::move(name)) {
        auto *file = add("mm_file", "&File");
        auto *open = file->add("mm_open", "&Open\tF2");
        open->setShortcut("F2");
        open->setToolbarItemName("Library!");
        open->setToolbarItemText("Open,Open a library");
        auto *exit = file->add("mm_exit", "&Exit");
        exit->setToolbarItemName("Exit!");
        exit->setToolbarItemText("Exit");
        exit->setToolbarItemOrder(99);
        exit->setToolbarItemSpace(2);
        auto *help = file->add("mm_help_about", "&About");
        help->setToolbarItemName("Help!");
        help->setToolbarItemText("Help");
        auto *window = add("mm_window", "&Window");
        window->setShiftToRight(true);
        window->add("mm_cascade", "&Cascade");
        auto *helpTop = add("mm_help", "&Help");
        helpTop->setShiftToRight(true);
        helpTop->add("mm_index", "&Index");
        if (sheet) {
            // The sheet menu repeats the frame's items but hides their buttons, leaving Print as
            // its visible one.
            for (auto *i : {open, exit, help}) i->setToolbarItemVisible(false);
            auto *own = add("ms_own", "&Sheet");
            auto *print = own->add("ms_print", "&Print");
            print->setToolbarItemName("Print!");
            print->setToolbarItemText("Print");
        }
    }
};

class TestFrame : public rt::MdiFrame {
public:
    TestFrame() : rt::MdiFrame("w_testframe") {
        setMenu(std::make_unique<TestMenu>("m_testframe", false));
        on("close", [] { log().push_back("frame.close"); });
    }
};

class TestSheet : public rt::Window {
public:
    std::string parm;
    TestSheet() : rt::Window("w_testsheet") {
        setMenu(std::make_unique<TestMenu>("m_testsheet", true));
        on("open", [this] {
            // The parameter is copied during open because the global message object is shared and
            // a later open can overwrite it.
            parm = rt::message ? rt::message->StringParm : "";
            setTitle("Sheet " + parm);
            log().push_back("sheet.open " + parm);
        });
        on("close", [this] { log().push_back("sheet.close " + parm); });
    }
};

struct Registered {
    Registered() {
        rt::registerWindowClass("w_testframe", [] { return std::unique_ptr<rt::Window>(new TestFrame); });
        rt::registerWindowClass("w_testsheet", [] { return std::unique_ptr<rt::Window>(new TestSheet); });
        // Created just when absent and left in place afterwards; the log, in contrast, is emptied
        // for each test.
        if (!rt::message) rt::message = new rt::Message;
        if (!rt::error) rt::error = new rt::Error;
        log().clear();
    }
    ~Registered() { settle(); }
};

inline TestFrame *openFrame() {
    rt::Window *w = nullptr;
    rt::Open(w, "w_testframe");
    // The cast is unchecked and relies on the name being registered to TestFrame. A failed open
    // that leaves w null gives null.
    return static_cast<TestFrame *>(w);
}

inline TestSheet *openSheet(rt::Window *frame, const std::string &parm,
                            rt::ArrangeOpen arrange = rt::ArrangeOpen::Layered) {
    rt::Window *w = nullptr;
    rt::OpenSheetWithParm(w, parm, "w_testsheet", frame, 0, arrange);
    return static_cast<TestSheet *>(w);
}

} // namespace uitest
