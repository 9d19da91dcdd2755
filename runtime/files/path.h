#pragma once
// The mapping from the paths users, settings and libraries hold (Windows
// forms included) to files on this machine.
//
// Backslash separates like slash. A drive letter ("c:") goes through the
// drive map; an unmapped drive is not found. Each component matches exactly
// or, when no exact match exists, without regard to case. A relative path is
// taken from the current directory.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Maps a drive letter to a folder ("c" -> "/home/me/c_drive"). An empty
// folder removes the mapping.
void setDriveMapping(char drive, const std::filesystem::path &folder);
void clearDriveMappings();

// The existing file or folder a path names, or nullopt.
std::optional<std::filesystem::path> resolvePath(std::string_view path);
// The file a path names for creation: its folder must exist (matched as
// above); the last component is used as found or, when missing, as given.
std::optional<std::filesystem::path> resolveForCreate(std::string_view path);

// Names of the entries of a folder whose names match a pattern with * and ?
// (without regard to case), sorted; the pattern's folder is mapped as above.
// For example DirList("c:\apps\*.pbl").
std::vector<std::string> DirList(std::string_view pattern, bool directoriesOnly = false);

} // namespace rt
