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
// when its holder ends, also when it crashed. A write that would change
// nothing writes nothing, and needs no lock.
//
// A lock that another program keeps (a copy of this program that was stopped
// in the middle of a write) is waited for a bounded time, after which the
// write fails: kProfileLockWait for a write on its own, and as much for all
// the writes of a ProfileWriteGroup together.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// When it changes the file, `change` runs once more, on the file as it then
// is, after the lock has been taken: another program may have changed it
// meanwhile.
using ProfileChange = std::function<std::optional<std::string>(const std::string *text)>;
int RewriteProfile(std::string_view file, const ProfileChange &change);

// Called with the file's name, as the caller gave it, each time a write
// answers -1; none when empty. The settings layer shows nothing itself.
using ProfileWriteFailed = std::function<void(const std::string &file)>;
void setProfileWriteFailed(ProfileWriteFailed report);

inline constexpr std::chrono::milliseconds kProfileLockWait{5000};

// Settings writes that belong together, such as the keys that one Save
// writes: while a group lives on a thread, the writes made there share one
// bound on the time they wait for the lock, so that a lock that is never let
// go costs that time once, not once a key (once it is spent, a write whose
// lock is taken fails at once), and the failed writes of each file are
// reported once. A group made while another lives joins it.
class ProfileWriteGroup {
public:
    explicit ProfileWriteGroup(std::chrono::milliseconds lockWait = kProfileLockWait);
    ~ProfileWriteGroup();
    ProfileWriteGroup(const ProfileWriteGroup &) = delete;
    ProfileWriteGroup &operator=(const ProfileWriteGroup &) = delete;

private:
    friend int RewriteProfile(std::string_view file, const ProfileChange &change);
    static thread_local ProfileWriteGroup *current_;
    bool joined_ = false;
    std::chrono::steady_clock::duration left_;
    std::vector<std::string> reported_; // files whose failure was reported
};

// Waits for the lock of a settings file while another program holds it:
// calls `attempt` now and then until it answers true or `deadline` has
// passed, and answers whether it did. Without one the settings layer waits on
// the calling thread; the windowing layer installs one that keeps the windows
// alive meanwhile. Installing answers the one before.
using ProfileLockWaiter =
    std::function<bool(const std::function<bool()> &attempt, std::chrono::steady_clock::time_point deadline)>;
ProfileLockWaiter setProfileLockWaiter(ProfileLockWaiter waiter);
// The settings layer's own wait, on the calling thread: sleeps between the
// attempts.
bool waitForProfileLockHere(const std::function<bool()> &attempt, std::chrono::steady_clock::time_point deadline);

// Removes the new files that writes of `file` left beside it when their
// program died before renaming them ("vx.ini.<pid>-<n>.new"). A writer makes
// such a file only while it holds the lock, so they are looked for only when
// the lock can be had at once: while another program holds it (a write under
// way, or a program stopped in one), nothing is removed and nothing waits.
// Answers how many were removed, or -1 when the lock was not had.
int RemoveUnfinishedProfileWrites(std::string_view file);

} // namespace rt
