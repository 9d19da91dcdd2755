/*
 * Lists the libraries that match *.pbl in one directory and imports the entries of the selected
 * ones on ue_retrieve.
 */
#include "browser/w_directory.h"

#include "runtime/ui/registry.h"

namespace vx {

w_directory::w_directory() : w_outline("w_directory") {
    Tag = "Select Directory";

    on("open", [this] {
        is_pbl = rt::message ? rt::message->StringParm : std::string();
        setTitle("Diectory - " + is_pbl + "*.pbl");
        lb_pbl->DirList(is_pbl + "*.pbl");
        lb_pbl->SetState(0, true);
    });
    on("ue_retrieve", [this] {
        retrieve([this] {
            // The list shows bare file names, so the directory goes in front again to give the
            // path.
            importSelectedLibraries([this](const std::string &name) { return std::pair{name, is_pbl + name}; });
        });
    });
    on("ue_print", [this] { printList("d_multi_library"); });
}

} // namespace vx

using vx::w_directory;
VX_REGISTER_WINDOW(w_directory)
