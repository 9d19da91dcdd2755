/*
 * Gives the tests of the core services an application object, a frame window and sheets to work
 * on. Building a Service registers both window classes by name, points vx::app at its own service
 * and, unless told otherwise, opens the frame and hands it to the service and its recent-window
 * list. Sheets opened afterwards belong to that frame and carry the menu items the list writes to.
 * The destructor closes the frame, clears vx::app and lets Qt finish pending deletions, so that
 * nothing is left over for the next test.
 */
#pragma once
// A frame and a sheet of the tests' own for the core services, which reach
// windows only through the windowing layer.
#include "core/appservice.h"
#include "runtime/ui/application.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/registry.h"

#include <QCoreApplication>

#include <memory>

namespace coretest {

// processEvents leaves deferred deletions pending, so they are sent by hand. Several rounds are
// run because handling one event can post another.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A menu with the File items the recent-window list writes.
class RecentMenu : public rt::Menu {
public:
    explicit RecentMenu(std::string name) : rt::Menu(std::move(name)) {
        auto *file = add("mm_file", "&File");
        file->add("mm_exit", "&Exit");
        file->add("mm_last", "-")->setVisible(false);
        for (int n = 1; n <= 5; ++n) file->add("mm_last" + std::to_string(n), "Last")->setVisible(false);
    }
};

class Frame : public rt::MdiFrame {
public:
    Frame() : rt::MdiFrame("w_coreframe") { setMenu(std::make_unique<RecentMenu>("m_coreframe")); }
};

class Sheet : public rt::Window {
public:
    Sheet() : rt::Window("w_coresheet") {
        setMenu(std::make_unique<RecentMenu>("m_coresheet"));
        // The title repeats the parameter passed on opening, so a test can read from the title
        // what reached the sheet.
        on("open", [this] { setTitle(rt::message ? rt::message->StringParm : ""); });
    }
};

// `app` with an application object and an open frame.
struct Service {
    rt::Application application{"coretest"};
    vx::u_application service;
    Frame *frame = nullptr;
    explicit Service(bool withFrame = true) {
        rt::registerWindowClass("w_coreframe", [] { return std::unique_ptr<rt::Window>(new Frame); });
        rt::registerWindowClass("w_coresheet", [] { return std::unique_ptr<rt::Window>(new Sheet); });
        // Created only when there is none, so later fixtures share it.
        if (!rt::message) rt::message = new rt::Message;
        vx::app = &service;
        service.iapp = &application;
        if (withFrame) {
            rt::Window *w = nullptr;
            rt::Open(w, "w_coreframe");
            frame = static_cast<Frame *>(w);
            service.iw_frame = frame;
            service.inv_lastwindow.of_setframe(frame, 0, rt::ArrangeOpen::Layered);
        }
    }
    ~Service() {
        if (rt::IsValid(frame)) rt::Close(frame);
        vx::app = nullptr;
        settle();
    }
    // Needs a Service that was built with its frame.
    rt::Window *openSheet(const std::string &parm = "s") {
        rt::Window *w = nullptr;
        rt::OpenSheetWithParm(w, parm, "w_coresheet", frame, 0, rt::ArrangeOpen::Layered);
        return w;
    }
};

} // namespace coretest
