#pragma once
// What the system reads of the development environment's pb.ini (never
// written): the current application, the applications known to it with their
// library lists, and the connection profile (read by the transaction).
//
// An application reference is the path of the library holding the
// application object followed by "(", the application's name and ")"; a
// library list is library paths separated by ";".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct PbApplication {
    std::string reference; // "c:\apps\sales.pbl(sales)"
    std::string libraries; // "c:\apps\sales.pbl;c:\apps\common.pbl"
};

// The current application's reference from keys "applib" and "appname" of
// section "application"; nullopt when either is empty.
std::optional<std::string> pbini_current_application(std::string_view pb_ini);

// The "$" lines of the "[APPLICATION]" section, read as text in file order;
// nullopt when the file cannot be opened.
std::optional<std::vector<PbApplication>> pbini_applications(std::string_view pb_ini);

// The library list of one application (the key "$" + reference).
std::string pbini_library_list(std::string_view pb_ini, std::string_view reference);

// Splits a library list: a trailing ";" adds nothing, ";;" gives an empty
// path, blanks are kept.
std::vector<std::string> split_library_list(std::string_view list);

} // namespace vx
