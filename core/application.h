#pragma once
// The application object `vexholmtract`: its events create and destroy the
// global objects in the order the system relies on.
//
//   create   the application name; message, sqlca, sqlsa, error; the
//            message for a settings file that cannot be written
//   open     app, then func; app.iapp; app.app_open
//   idle     app.app_idle
//   systemerror  app.app_error (the run-time error window)
//   close    app.app_close; app and func destroyed
//   destroy  sqlca, sqlsa, error, message destroyed
#include "runtime/ui/application.h"

namespace vx {

class vexholmtract : public rt::Application {
    Q_OBJECT
public:
    vexholmtract();
    ~vexholmtract() override;

    void create() override;
    void open(std::string_view commandline) override;
    void idle() override;
    void systemerror() override;
    void close() override;
    void destroy() override;

private:
    // Said once a run: the first write to the settings file that fails.
    bool settingsFailureShown_ = false;
};

} // namespace vx
