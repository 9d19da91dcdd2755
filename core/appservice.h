#pragma once
// The application service object reached through the global `app`: the
// system's attributes, the cancel flag, the frame and application object
// references, the recent-window list, the status text, the log and trace
// lines, the toolbar state and the start-up and shut-down events.
#include "core/lastwindow.h"
#include "runtime/report/value.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {
class Application;
class DataWindow;
class DataWindowControl;
class MdiFrame;
class Window;
} // namespace rt

namespace vx {

class n_application {
public:
    n_application();
    virtual ~n_application();
    n_application(const n_application &) = delete;
    n_application &operator=(const n_application &) = delete;

    std::string sys_id;
    std::string sys_name;
    std::string sys_version;
    std::string sys_copyright;
    std::string sys_message;
    std::string company_name;
    std::string sys_path = ".";
    std::string sys_ini = "default.ini";
    std::string sys_logfile = "system.log";
    std::string sys_help = "default.hlp";
    std::string toolbar_framebar = "top";
    std::string toolbar_sheetbar = "top";
    std::string toolbar_showtext = "no";
    std::string toolbar_showtips = "yes";
    // Trace settings of `watch`: 0 off, 1 message box, 2 status text, 3 log file.
    std::int16_t ii_watchmethod = 0;
    std::string is_watchkey;
    bool ib_cancel = false;
    rt::Application *iapp = nullptr;
    // The MDI frame; null until its open event has stored it, and again
    // once it is gone.
    QPointer<rt::MdiFrame> iw_frame;

    virtual void app_open(std::string_view as_commandline);
    virtual void app_close();
    virtual void app_idle();
    // Opens the run-time error window.
    virtual void app_error();

    // Appends one line to `sys_logfile`; false when it cannot be opened.
    bool logtofile(std::string_view as_text);
    // The state word of a window's toolbar: "none", "top", "left", "right",
    // "bottom", "float" ("" for an unknown alignment).
    std::string gettoolbar(rt::Window *a_win);
    // The word gettoolbar answers for a window given this state word
    // ("Floating" gives "float"); a word settoolbar does not know, as it is.
    std::string toolbarword(std::string_view as_status);
    // Reports a value under a key by the trace method; 0 off, -1 key
    // filtered out, 1 reported.
    std::int16_t watch(std::string_view as_key, const rt::Value &a_exp);
    // Writes the windows' toolbar state to section "toolbar"; -1 without a
    // frame or settings file.
    std::int16_t savetoolbarsetting();
    // Applies a state word (any case): "invisible"/"none", "top", "left",
    // "right", "bottom", "float"/"floating"; other words change nothing.
    // -1 without a window.
    std::int16_t settoolbar(rt::Window *a_win, std::string_view as_status);
    // The frame's status line; -1 before the frame exists.
    std::int16_t msg(std::string_view is_text);
    // The preview hand-over (core/previewhandover.cpp): each call opens a new
    // preview sheet and answers its report DataWindow, or the nested report
    // "report" of the print frame for previewstdreport.
    rt::DataWindowControl *previewreport(std::string_view as_title);
    rt::DataWindowControl *previewreport(std::string_view as_title, std::string_view as_dataobject);
    rt::DataWindow *previewstdreport(std::string_view as_title, std::string_view as_dataobject);
    // Reads section "toolbar" into the attributes and the application
    // object's switches; -1 when the settings file does not exist.
    std::int16_t loadtoolbarsetting();
};

class u_application : public n_application {
public:
    u_application();

    n_lastwindow inv_lastwindow;
    std::string pb_ini;

    // Start-up: settings file, system directory, company name, toolbar
    // state, pb.ini, then the frame. The command line is not used.
    void app_open(std::string_view as_commandline) override;
    // Closes the frame when it is still open.
    void app_close() override;

    // The operating system's current directory into a buffer of `textlen`
    // bytes: answers the length written, or the size needed (the text left
    // as it was) when the buffer is too small.
    unsigned long getcurrentdirectorya(unsigned long textlen, std::string &dirtext);
    std::string getcurrentdirectory();
};

// Created by the application object's open step, destroyed by its close step.
extern u_application *app;

} // namespace vx
