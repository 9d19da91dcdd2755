#pragma once
// The platform's objects: every window, control and menu is a PowerObject
// with a class name and events reached by name; the global message and
// error objects; and the guard through which every entry from the event loop
// runs, so that an unhandled error reaches the application's systemerror
// event instead of unwinding through Qt.
#include <QObject>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace rt {

class PowerObject;

// Arguments of an event raised by name.
struct EventArgs {
    long wordparm = 0;
    long longparm = 0;
    std::string text;
};

using EventHandler = std::function<long(EventArgs &)>;

class PowerObject : public QObject {
    Q_OBJECT
public:
    explicit PowerObject(std::string className, QObject *parent = nullptr);
    ~PowerObject() override;

    const std::string &ClassName() const { return className_; }

    // Adds a script to an event (names match without regard to case): a
    // callable taking EventArgs&, or none; its result, if any, is the
    // event's (a script without one answers 0). A
    // descendant adds its scripts after its ancestor's constructor has added
    // its own, so the ancestor's script runs first.
    template <typename F>
    void on(std::string_view event, F &&script) {
        if constexpr (std::is_invocable_r_v<long, F, EventArgs &>) {
            addScript(event, EventHandler(std::forward<F>(script)));
        } else if constexpr (!std::is_void_v<std::invoke_result_t<F>>) {
            addScript(event, [f = std::forward<F>(script)](EventArgs &) mutable -> long { return f(); });
        } else {
            addScript(event, [f = std::forward<F>(script)](EventArgs &) mutable -> long {
                f();
                return 0;
            });
        }
    }
    bool hasEvent(std::string_view event) const;

    // Runs the event's scripts at once and answers the last one's result, or
    // -1 when the object has no script for the event.
    long TriggerEvent(std::string_view event, EventArgs args = {});
    // Queues the event: it runs after the current event has finished, through
    // the Qt event loop. 1 when queued, -1 when the object has no script.
    long PostEvent(std::string_view event, EventArgs args = {});
    // Queues a script of the object's own in the same way: it runs after the
    // current event has finished, unless the object is gone by then; `event`
    // names it in an error report.
    void Post(std::string_view event, std::function<long()> script);

private:
    void addScript(std::string_view event, EventHandler h);
    std::vector<EventHandler> *scripts(std::string_view event);

    std::string className_;
    std::vector<std::pair<std::string, std::vector<EventHandler>>> events_;
};

// The platform's error object: what the last unhandled run-time error was.
struct Error {
    int number = 0;
    std::string text;
    std::string object;
    std::string objectevent;
    int line = 0;
};

// The message object through which windows hand over their parameters and
// answers (OpenSheetWithParm, OpenWithParm, CloseWithReturn).
struct Message {
    std::string StringParm;
    double DoubleParm = 0;
    PowerObject *PowerObjectParm = nullptr;
};

// Created by the application object's create step, destroyed by its destroy
// step; null outside that time (the runtime then keeps no answer).
extern Message *message;
extern Error *error;

// A run-time error raised by the system's own code; it carries the
// platform's error number and the line where it was raised.
class RuntimeError : public std::runtime_error {
public:
    // `line` defaults to the line that raises the error.
    RuntimeError(int number, const std::string &text, int line = __builtin_LINE());
    int number() const { return number_; }
    int line() const { return line_; }

private:
    int number_;
    int line_;
};

// Error numbers of the platform that the system raises itself.
inline constexpr int kNullObjectReference = 2;

// Runs one script entered from the event loop (a click, a posted event, a
// closing window). An error that escapes it fills `error` and raises the
// application's systemerror event; the script is abandoned. Answers the
// script's result, or -1 when it was abandoned or held (see ScriptHold).
long runGuarded(const PowerObject *object, std::string_view event, const std::function<long()> &script);

// While a script waits for something that ends elsewhere (the database,
// runtime/ui/sqlwait.h; a settings file that another program keeps locked,
// runtime/ui/settingswait.h), the event loop runs only to repaint and to
// take what the wait itself offers (the wait window's Cancel), as the script
// has not ended. Meanwhile a posted event is kept, and posted again in order
// once the outermost hold has ended; every other script entered from the
// event loop (a click, a menu command, a close request), "resize" apart, is
// refused.
class ScriptHold {
public:
    ScriptHold();
    ~ScriptHold();
    ScriptHold(const ScriptHold &) = delete;
    ScriptHold &operator=(const ScriptHold &) = delete;
};
bool ScriptsHeld();

// Whether the calling thread is the one that runs the windows.
bool OnWindowThread();

// Such a wait, on the windows' thread: runs the event loop, with every
// script held and the pointer busy, until `done` answers true or the program
// is halted. `done` is asked first, after each turn of the loop and at least
// every `poll`. The loop is run by hand: a quit meant for the program's own
// loops does not end it.
void pumpUntil(const std::function<bool()> &done, std::chrono::milliseconds poll);

} // namespace rt
