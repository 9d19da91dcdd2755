#include "core/application.h"

#include "core/appservice.h"
#include "core/function.h"
#include "core/transaction.h"
#include "runtime/profile/profile.h"
#include "runtime/ui/dialogs.h"

namespace vx {

vexholmtract::vexholmtract() : rt::Application("vexholmtract") {}

vexholmtract::~vexholmtract() {
    // An application that ends without its close and destroy events still
    // leaves nothing behind.
    close();
    destroy();
}

void vexholmtract::create() {
    AppName = "vexholmtract";
    if (!rt::message) rt::message = new rt::Message;
    if (!sqlca) sqlca = new u_transaction;
    if (!sqlsa) sqlsa = new rt::dynamicstagingarea;
    if (!rt::error) rt::error = new rt::Error;
    // SQL errors of the transactions are shown in the platform's message box.
    setTransactionMessageBox(
        [](const std::string &title, const std::string &text) { rt::MessageBox(title, text); });
    // A settings file that cannot be written (a read-only folder, a folder in
    // its place, a full disk) loses every change: the user hears of it once.
    settingsFailureShown_ = false;
    rt::setProfileWriteFailed([this](const std::string &file) {
        if (settingsFailureShown_) return;
        settingsFailureShown_ = true;
        rt::MessageBox(app ? app->sys_name : AppName,
                       "The settings cannot be saved in " + file +
                           ".\r\nChanges to the settings last only until the program ends.",
                       rt::Icon::Exclamation);
    });
}

void vexholmtract::open(std::string_view commandline) {
    app = new u_application;
    func = new u_function;
    app->iapp = this;
    app->app_open(commandline);
}

void vexholmtract::idle() {
    if (app) app->app_idle();
}

void vexholmtract::systemerror() {
    if (app) app->app_error();
}

void vexholmtract::close() {
    if (app) app->app_close();
    delete app;
    app = nullptr;
    delete func;
    func = nullptr;
}

void vexholmtract::destroy() {
    // The transaction disconnects as it goes.
    delete sqlca;
    sqlca = nullptr;
    delete sqlsa;
    sqlsa = nullptr;
    setTransactionMessageBox(nullptr);
    rt::setProfileWriteFailed(nullptr);
    delete rt::error;
    rt::error = nullptr;
    delete rt::message;
    rt::message = nullptr;
}

} // namespace vx
