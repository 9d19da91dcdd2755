/*
 * Runs the scripts attached to an object's events, at once or through the Qt event loop, and turns
 * an error that escapes a guarded script into the application's systemerror event. TriggerEvent
 * calls the scripts directly, so an error in them passes to its caller; PostEvent goes through
 * Post, whose queued call ends in runGuarded. Two globals join the parts: g_holds counts the live
 * ScriptHold objects, and while it is above zero, posted scripts gather in g_kept until the last
 * hold posts them again. Neither has a lock, so both rely on use from one thread.
 */
#include "runtime/ui/object.h"

#include "runtime/text/strings.h"
#include "runtime/ui/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace rt {

Message *message = nullptr;
Error *error = nullptr;

PowerObject::PowerObject(std::string className, QObject *parent)
    : QObject(parent), className_(std::move(className)) {}

PowerObject::~PowerObject() = default;

void PowerObject::addScript(std::string_view event, EventHandler h) {
    if (auto *list = scripts(event)) {
        list->push_back(std::move(h));
        return;
    }
    events_.emplace_back(Lower(event), std::vector<EventHandler>{std::move(h)});
}

// The pointer leads into events_, so it holds only until a script is added for a new event, which
// may move the lists.
std::vector<EventHandler> *PowerObject::scripts(std::string_view event) {
    for (auto &[name, list] : events_)
        if (EqualsNoCase(name, event)) return &list;
    return nullptr;
}

bool PowerObject::hasEvent(std::string_view event) const {
    return const_cast<PowerObject *>(this)->scripts(event) != nullptr;
}

long PowerObject::TriggerEvent(std::string_view event, EventArgs args) {
    auto *list = scripts(event);
    if (!list) return -1;
    // A script may add scripts or destroy the object; run a copy.
    std::vector<EventHandler> run = *list;
    QPointer<PowerObject> self(this);
    long result = 0;
    for (auto &script : run) {
        result = script(args);
        // The pointer clears itself when a script destroys the object; the remaining scripts are
        // skipped and that script's result is still answered.
        if (!self) break;
    }
    return result;
}

namespace {

struct KeptEvent {
    QPointer<PowerObject> object;
    std::string name;
    std::function<long()> script;
};

int g_holds = 0;
std::vector<KeptEvent> g_kept;

} // namespace

long PowerObject::PostEvent(std::string_view event, EventArgs args) {
    if (!hasEvent(event)) return -1;
    // The bare `this` relies on Post, which drops the script once the object is gone.
    Post(event, [this, name = std::string(event), args = std::move(args)] { return TriggerEvent(name, args); });
    return 1;
}

void PowerObject::Post(std::string_view event, std::function<long()> script) {
    QPointer<PowerObject> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, name = std::string(event), script = std::move(script)]() mutable {
            if (!self) return;
            // Tested on delivery, not when queued, so a script posted before the hold began is
            // kept too.
            if (ScriptsHeld()) {
                g_kept.push_back({self, std::move(name), std::move(script)});
                return;
            }
            runGuarded(self, name, script);
        },
        Qt::QueuedConnection);
}

ScriptHold::ScriptHold() { ++g_holds; }

ScriptHold::~ScriptHold() {
    // With two nested holds the inner one takes the count from 2 to 1 and leaves; the outer one
    // releases the events.
    if (--g_holds > 0) return;
    std::vector<KeptEvent> kept;
    kept.swap(g_kept);
    for (auto &e : kept)
        if (e.object) e.object->Post(e.name, std::move(e.script));
}

bool ScriptsHeld() { return g_holds > 0; }

bool OnWindowThread() {
    auto *qapp = qobject_cast<QApplication *>(QCoreApplication::instance());
    return qapp && QThread::currentThread() == qapp->thread();
}

void pumpUntil(const std::function<bool()> &done, std::chrono::milliseconds poll) {
    // Declared first and so destroyed last: kept events are posted again only after the loop and
    // the timer are gone.
    ScriptHold hold;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The timer wakes the loop to ask again.
    QTimer timer;
    timer.start(poll);
    QEventLoop loop;
    while (!done() && !HaltRequested()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    timer.stop();
    QApplication::restoreOverrideCursor();
}

RuntimeError::RuntimeError(int number, const std::string &text, int line)
    : std::runtime_error(text), number_(number), line_(line) {}

namespace {

void report(const std::string &object, std::string_view event, int number, const std::string &text, int line) {
    if (error) {
        error->number = number;
        error->text = text;
        error->object = object;
        error->objectevent = std::string(event);
        error->line = line;
    }
    // An error raised while systemerror runs goes to stderr, as raising the event again could
    // recurse without end.
    static int depth = 0;
    Application *application = Application::current();
    if (!application || depth > 0) {
        std::fprintf(stderr, "run-time error %d in %s.%.*s: %s\n", number,
                     object.c_str(), static_cast<int>(event.size()), event.data(),
                     text.c_str());
        return;
    }
    ++depth;
    try {
        application->systemerror();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "run-time error in systemerror: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "run-time error in systemerror\n");
    }
    --depth;
}

} // namespace

long runGuarded(const PowerObject *object, std::string_view event, const std::function<long()> &script) {
    if (ScriptsHeld() && !EqualsNoCase(event, "resize")) return -1;
    // Copied before the run, because the script may destroy the object and the report still needs
    // its name.
    std::string objectName = object ? object->ClassName() : std::string();
    try {
        return script();
    } catch (const RuntimeError &e) {
        report(objectName, event, e.number(), e.what(), e.line());
    } catch (const std::exception &e) {
        report(objectName, event, 1, e.what(), 0);
    } catch (...) {
        report(objectName, event, 1, "Unknown error", 0);
    }
    return -1;
}

} // namespace rt
