/*
 * Connects the outline engine to the running system by passing its requests on to app, sqlca and
 * the rt runtime. An export also records the library's error text in the host, where ExportError
 * finds it until the next export overwrites it.
 */
#include "outline/seams.h"

#include "core/appservice.h"
#include "core/transaction.h"
#include "outline/engine_report.h"
#include "runtime/library/library.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/system.h"

namespace vx {

// Outside the lifetime of `app` (tools, tests) the settings file is the
// default one, the names are empty and nothing cancels.

std::string OutlineHost::sys_ini() const { return app ? app->sys_ini : std::string("vx.ini"); }
std::string OutlineHost::company_name() const { return app ? app->company_name : std::string(); }
std::string OutlineHost::sys_name() const { return app ? app->sys_name : std::string(); }
std::string OutlineHost::pb_ini() const { return app ? app->pb_ini : std::string(); }
bool OutlineHost::ib_cancel() const { return app && app->ib_cancel; }

void OutlineHost::msg(std::string_view text) {
    if (app) app->msg(text);
}

void OutlineHost::Yield() { rt::Yield(); }

std::string OutlineHost::LibraryExport(std::string_view pbl, std::string_view entry, int exportType) {
    std::string source = rt::LibraryExport(pbl, entry, exportType);
    // Read straight after the export, before another library call can change it.
    exportError_ = rt::LibraryError();
    return source;
}

std::string OutlineHost::ExportError() const { return exportError_; }

void OutlineHost::MessageBox(std::string_view title, std::string_view text) { rt::MessageBox(title, text); }

// Without a sqlca this answers false, and sqlca_connect then does nothing.
bool OutlineHost::sqlca_isconnected() { return sqlca && sqlca->of_isconnected(); }

void OutlineHost::sqlca_connect(std::string_view file, std::string_view section) {
    if (sqlca) sqlca->of_connect(std::string(file), std::string(section));
}

std::unique_ptr<OutlineStore> OutlineHost::CreateDatastore() { return std::make_unique<DataStoreOutline>(); }

OutlineHost &defaultOutlineHost() {
    // Built on the first call and kept until the program ends. Engines that use it share the one
    // stored export error.
    static OutlineHost host;
    return host;
}

} // namespace vx
