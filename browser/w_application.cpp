/*
 * Fills the Libraries list from the application's entry in pb.ini when the sheet opens, and lists
 * the entries of the selected libraries on ue_retrieve. The list items carry both name and path as
 * one text, which is taken apart again for each import.
 */
#include "browser/w_application.h"

#include "core/appservice.h"
#include "core/pbini.h"
#include "runtime/files/files.h"
#include "runtime/profile/profile.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"

namespace vx {

w_application::w_application() : w_outline("w_application") {
    Tag = "open application";

    on("open", [this] {
        is_app = rt::message ? rt::message->StringParm : std::string();
        setTitle("Application - " + is_app);
        // The key is the sheet's parameter with "$" in front, and an absent key gives an empty
        // list.
        std::string list = rt::ProfileString(app ? app->pb_ini : std::string(), "application", "$" + is_app, "");
        std::string missing;
        // Pieces are taken as written: a trailing ";" adds none, ";;" an
        // empty one (which does not exist).
        for (const std::string &piece : split_library_list(list)) {
            if (rt::FileExists(piece))
                lb_pbl->AddItem(app_library_item(piece));
            else
                missing += piece + "\r\n";
        }
        // Item 0 stands for the whole list, so this must come after the last AddItem.
        lb_pbl->SetState(0, true);
        if (!missing.empty()) rt::MessageBox("Warning: some libraries not found.", missing);
    });
    on("ue_retrieve", [this] {
        retrieve([this] {
            importSelectedLibraries([](const std::string &text) {
                // Must undo what app_library_item did above; change the two together.
                LibraryItem item = parse_app_library_item(text);
                return std::pair{item.name, item.path};
            });
        });
    });
    on("ue_print", [this] { printList("d_multi_library"); });
}

} // namespace vx

using vx::w_application;
VX_REGISTER_WINDOW(w_application)
