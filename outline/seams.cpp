#include "outline/seams.h"

namespace vx {

// Until the application object, the library services, the transaction and
// the report engine are linked in, the default host answers as a system
// without them would: no settings file but the default one, nothing to
// export, never connected, no datastore.

std::string OutlineHost::sys_ini() const { return "vx.ini"; }
std::string OutlineHost::company_name() const { return {}; }
std::string OutlineHost::sys_name() const { return "Vexholmtract"; }
std::string OutlineHost::pb_ini() const { return "pb.ini"; }
bool OutlineHost::ib_cancel() const { return false; }
void OutlineHost::msg(std::string_view) {}

void OutlineHost::Yield() {}

std::string OutlineHost::LibraryExport(std::string_view, std::string_view, int) { return {}; }

void OutlineHost::MessageBox(std::string_view, std::string_view) {}

bool OutlineHost::sqlca_isconnected() { return false; }
void OutlineHost::sqlca_connect(std::string_view, std::string_view) {}

std::unique_ptr<OutlineStore> OutlineHost::CreateDatastore() { return nullptr; }

OutlineHost &defaultOutlineHost() {
    static OutlineHost host;
    return host;
}

} // namespace vx
