#pragma once
// The run-time error window: shows the platform's error object and lets the
// user log it to "error.log", print it with an image of the screen, ignore
// it or quit the system.
#include "runtime/ui/controls.h"
#include "runtime/ui/window.h"

#include <string>

namespace vx {

class w_system_error : public rt::Window {
    Q_OBJECT
public:
    w_system_error();

    rt::SingleLineEdit *sle_object;
    rt::SingleLineEdit *sle_objectevent;
    rt::SingleLineEdit *sle_line;
    rt::SingleLineEdit *sle_code;
    rt::MultiLineEdit *mle_description;
    rt::CommandButton *cb_print;
    rt::CommandButton *cb_log;
    rt::CommandButton *cb_ignore;
    rt::CommandButton *cb_quit;

    // The entry as logged (three lines) and as printed, at a given time text.
    static std::string logEntry(const std::string &when);
    static std::string printText(const std::string &when);
    // The current date and time as "dd-mmm-yyyy hh:mm:ss".
    static std::string now();

private:
    void log();
    void print();
};

} // namespace vx
