#pragma once
// INI settings files, as the platform reads and writes them.
//
// Section and key names match without regard to case; a missing file,
// section or key reads as the default; a present key reads as its text, also
// when that is empty. The first of repeated sections or keys wins. A write
// replaces the key's value in the first matching section, or adds the key at
// the end of that section, or adds the section at the end of the file; every
// other line is kept byte for byte. Files are parsed once and re-read only
// when they change on disk.
#include <string>
#include <string_view>

namespace rt {

std::string ProfileString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view defaultValue);
int ProfileInt(std::string_view file, std::string_view section, std::string_view key, int defaultValue);

// Answers 1 when written, -1 when the file could not be written (the file on
// disk is then unchanged). A missing file is created.
int SetProfileString(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view value);

} // namespace rt
