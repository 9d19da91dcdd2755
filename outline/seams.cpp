#include "outline/seams.h"

#include "core/transaction.h"
#include "outline/engine_report.h"
#include "runtime/library/library.h"

namespace vx {

// Until the application object and the windowing layer are linked in, the
// app, Yield and message box parts answer as a system without them would:
// the default settings file and names, never cancelled, no status line, no
// message loop to run.

std::string OutlineHost::sys_ini() const { return "vx.ini"; }
std::string OutlineHost::company_name() const { return {}; }
std::string OutlineHost::sys_name() const { return "Vexholmtract"; }
std::string OutlineHost::pb_ini() const { return "pb.ini"; }
bool OutlineHost::ib_cancel() const { return false; }
void OutlineHost::msg(std::string_view) {}

void OutlineHost::Yield() {}

std::string OutlineHost::LibraryExport(std::string_view pbl, std::string_view entry, int exportType) {
    return rt::LibraryExport(pbl, entry, exportType);
}

void OutlineHost::MessageBox(std::string_view, std::string_view) {}

bool OutlineHost::sqlca_isconnected() { return sqlca && sqlca->of_isconnected(); }

void OutlineHost::sqlca_connect(std::string_view file, std::string_view section) {
    if (sqlca) sqlca->of_connect(std::string(file), std::string(section));
}

std::unique_ptr<OutlineStore> OutlineHost::CreateDatastore() { return std::make_unique<DataStoreOutline>(); }

OutlineHost &defaultOutlineHost() {
    static OutlineHost host;
    return host;
}

} // namespace vx
