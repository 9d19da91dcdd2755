#include "runtime/ui/settingswait.h"

#include "runtime/ui/application.h"
#include "runtime/ui/object.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <optional>
#include <thread>

namespace rt {

bool waitForSettingsLock(const std::function<bool()> &attempt, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono_literals;
    auto *qapp = qobject_cast<QApplication *>(QCoreApplication::instance());
    const bool windows = qapp && QThread::currentThread() == qapp->thread();
    std::optional<ScriptHold> hold;
    if (windows) {
        hold.emplace();
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    // The timer wakes the loop to try the lock again.
    QTimer poll;
    if (windows) poll.start(10);
    QEventLoop loop;
    bool got = false;
    while (!(got = attempt()) && std::chrono::steady_clock::now() < deadline && !HaltRequested()) {
        if (windows)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        else
            std::this_thread::sleep_for(10ms);
    }
    if (windows) QApplication::restoreOverrideCursor();
    return got;
}

} // namespace rt
