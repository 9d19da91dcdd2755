#pragma once
// The platform's application object: the base of the system's application
// class, its events in the order the platform raises them, and the
// application-wide toolbar switches.
#include "runtime/ui/object.h"

#include <chrono>
#include <string>
#include <string_view>

namespace rt {

class Application : public PowerObject {
    Q_OBJECT
public:
    explicit Application(std::string className);
    ~Application() override;

    // The one application object of the process, or null.
    static Application *current();

    // Events, raised by the platform (main() and the runtime) in this order:
    // create, open, then idle and systemerror while running, close, destroy.
    virtual void create() {}
    virtual void open(std::string_view commandline) {}
    virtual void idle() {}
    virtual void systemerror() {}
    virtual void close() {}
    virtual void destroy() {}

    std::string AppName;

    // Toolbar buttons show their texts / their tips, on every toolbar.
    bool ToolbarText() const { return toolbarText_; }
    bool ToolbarTips() const { return toolbarTips_; }
    void setToolbarText(bool on);
    void setToolbarTips(bool on);
    // Titles of the frame toolbar and of the sheet toolbar.
    std::string ToolbarFrameTitle() const { return frameTitle_; }
    std::string ToolbarSheetTitle() const { return sheetTitle_; }
    void setToolbarFrameTitle(std::string title);
    void setToolbarSheetTitle(std::string title);

signals:
    void toolbarSettingsChanged();

private:
    bool toolbarText_ = false;
    bool toolbarTips_ = true;
    std::string frameTitle_ = "FrameBar";
    std::string sheetTitle_ = "SheetBar";
};

// The platform's "halt close": ends the application at once. Every open
// window's event loop ends; main() then runs the close and destroy events.
void HaltClose();
bool HaltRequested();
// Clears the request (a test that has run one application starts the next).
void ResetHalt();

// How long the program's end waits for connections that close on their own
// threads (see runtime/sql/wait.h).
inline constexpr std::chrono::milliseconds kDatabaseCloseWait{3000};

// Runs the application object's events around the Qt event loop: create,
// open, the loop while a window is open, close, destroy, then waits up to
// kDatabaseCloseWait for connections still closing. Answers the exit code.
int RunApplication(Application &application, std::string_view commandline);

} // namespace rt
