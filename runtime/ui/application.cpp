#include "runtime/ui/application.h"

#include "runtime/profile/profile.h"
#include "runtime/sql/wait.h"
#include "runtime/ui/settingswait.h"
#include "runtime/ui/sqlwait.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QGuiApplication>

#include <csignal>

namespace rt {

namespace {
Application *g_current = nullptr;
bool g_halt = false;
} // namespace

Application::Application(std::string className) : PowerObject(std::move(className)) {
    if (g_current) return;
    g_current = this;
    // The windows stay alive while the database works on a statement, and
    // while a settings file is locked by another program.
    setSqlWaiter(waitForStatement);
    setProfileLockWaiter(waitForSettingsLock);
    // A write past the file size limit (ulimit -f) fails with an error that
    // the writer handles as it handles a full disk, rather than ending the
    // program.
    std::signal(SIGXFSZ, SIG_IGN);
}

Application::~Application() {
    if (g_current != this) return;
    g_current = nullptr;
    setSqlWaiter(nullptr);
    setProfileLockWaiter(nullptr);
}

Application *Application::current() { return g_current; }

void Application::setToolbarText(bool on) {
    toolbarText_ = on;
    emit toolbarSettingsChanged();
}

void Application::setToolbarTips(bool on) {
    toolbarTips_ = on;
    emit toolbarSettingsChanged();
}

void Application::setToolbarFrameTitle(std::string title) {
    frameTitle_ = std::move(title);
    emit toolbarSettingsChanged();
}

void Application::setToolbarSheetTitle(std::string title) {
    sheetTitle_ = std::move(title);
    emit toolbarSettingsChanged();
}

void HaltClose() {
    g_halt = true;
    // Every nested loop (a modal window's included) ends; main() goes on.
    QCoreApplication::exit(0);
}

bool HaltRequested() { return g_halt; }
void ResetHalt() { g_halt = false; }

int RunApplication(Application &application, std::string_view commandline) {
    if (auto *qapp = qobject_cast<QApplication *>(QCoreApplication::instance()))
        qapp->setQuitOnLastWindowClosed(false);
    int rc = 0;
    runGuarded(&application, "create", [&] {
        application.create();
        return 0L;
    });
    runGuarded(&application, "open", [&] {
        application.open(commandline);
        return 0L;
    });
    // The application runs while one of its windows is open.
    if (!HaltRequested() && AnyWindowOpen()) rc = QCoreApplication::exec();
    runGuarded(&application, "close", [&] {
        application.close();
        return 0L;
    });
    runGuarded(&application, "destroy", [&] {
        application.destroy();
        return 0L;
    });
    // Connections still closing on their own threads get a few seconds more;
    // one whose database does not answer is left. The closed windows leave
    // the screen first.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) QGuiApplication::sync();
    WaitForDatabaseThreads(kDatabaseCloseWait);
    return rc;
}

} // namespace rt
