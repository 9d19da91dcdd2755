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
//
// Every write is one step: the new text goes to a file beside the old one,
// is flushed to the disk and then renamed over it, so that the file is
// either the old one or the new one, whole, whatever happens (a full disk, a
// killed program). Writers hold the lock file beside the settings file
// ("vx.ini.lock") from reading to renaming, so that programs writing the
// same file at once keep each other's keys; the system lets go of the lock
// when its holder ends, also when it crashed.
#include <functional>
#include <optional>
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

// Rewrites a whole settings file in one step, under the same lock: `change`
// gets the file's bytes (null when there is no file) and answers the new
// bytes, or nullopt to leave the file as it is. Answers as SetProfileString.
using ProfileChange = std::function<std::optional<std::string>(const std::string *text)>;
int RewriteProfile(std::string_view file, const ProfileChange &change);

// Called with the file's name, as the caller gave it, each time a write
// answers -1; none when empty. The settings layer shows nothing itself.
using ProfileWriteFailed = std::function<void(const std::string &file)>;
void setProfileWriteFailed(ProfileWriteFailed report);

} // namespace rt
