#include "runtime/profile/profile.h"

#include "runtime/files/path.h"
#include "runtime/profile/inifile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

// Parsed files, re-read when their size or modification time changes.
struct Cached {
    std::filesystem::file_time_type mtime;
    std::uintmax_t size = 0;
    std::shared_ptr<const IniFile> ini;
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, Cached> files;
};

Cache &cache() {
    static Cache c;
    return c;
}

enum class ReadResult { Read, Missing, Failed };

// The whole file and its status; a folder or a device in its place fails.
ReadResult readWhole(const std::filesystem::path &file, std::string &text, struct stat &status) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    char buffer[16384];
    while (ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok ? ReadResult::Read : ReadResult::Failed;
}

std::shared_ptr<const IniFile> load(const std::filesystem::path &path) {
    std::error_code ec;
    auto mtime = std::filesystem::last_write_time(path, ec);
    if (ec) return nullptr;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return nullptr;
    auto &c = cache();
    {
        std::lock_guard lock(c.mutex);
        auto it = c.files.find(path.string());
        if (it != c.files.end() && it->second.mtime == mtime && it->second.size == size) return it->second.ini;
    }
    std::string text;
    struct stat status {};
    if (readWhole(path, text, status) != ReadResult::Read) return nullptr;
    auto ini = std::make_shared<const IniFile>(std::move(text));
    std::lock_guard lock(c.mutex);
    c.files[path.string()] = Cached{mtime, size, ini};
    return ini;
}

void forget(const std::filesystem::path &path) {
    auto &c = cache();
    std::lock_guard lock(c.mutex);
    c.files.erase(path.string());
}

// A value holds one line: a line break inside it would end the value and
// begin a line of its own in the file.
std::string oneLine(std::string_view value) {
    std::string v(value);
    for (auto &ch : v)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return v;
}

ProfileWriteFailed &writeFailed() {
    static ProfileWriteFailed report;
    return report;
}

ProfileLockWaiter &lockWaiter() {
    static ProfileLockWaiter waiter;
    return waiter;
}

std::filesystem::path lockName(const std::filesystem::path &file) {
    std::filesystem::path name = file;
    name += ".lock";
    return name;
}

// The lock beside a settings file, held from reading it to renaming the new
// text over it. An flock: the system releases it when its holder ends. A
// holder that never lets go (a stopped program) costs the time left in
// `wait`, then a failed write, not a hang; the time waited is taken off it.
class FileLock {
public:
    FileLock(const std::filesystem::path &file, std::chrono::steady_clock::duration &wait) {
        fd_ = ::open(lockName(file).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) return;
        bool broken = false;
        auto attempt = [&] {
            while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                if (errno == EINTR) continue;
                broken = errno != EWOULDBLOCK;
                return broken;
            }
            return true;
        };
        bool got = attempt();
        if (!got && !broken && wait > std::chrono::steady_clock::duration::zero()) {
            auto start = std::chrono::steady_clock::now();
            auto deadline = start + wait;
            got = lockWaiter() ? lockWaiter()(attempt, deadline) : waitForProfileLockHere(attempt, deadline);
            wait = std::max(wait - (std::chrono::steady_clock::now() - start), std::chrono::steady_clock::duration::zero());
        }
        if (!got || broken) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A write's new file is named after the file it replaces:
// "<name>.<pid>-<n>.new", <n> counting the writes of the program.
constexpr std::string_view kNewFileEnd = ".new";

std::string newFileSuffix(pid_t pid, unsigned n) {
    return "." + std::to_string(pid) + "-" + std::to_string(n) + std::string(kNewFileEnd);
}

// Whether `candidate` is the name of a new file of a write of `name`.
bool isNewFileOf(std::string_view candidate, std::string_view name) {
    if (!candidate.starts_with(name) || candidate.size() <= name.size() + 1 || candidate[name.size()] != '.')
        return false;
    candidate.remove_prefix(name.size() + 1);
    if (!candidate.ends_with(kNewFileEnd)) return false;
    candidate.remove_suffix(kNewFileEnd.size());
    size_t dash = candidate.find('-');
    auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(candidate.substr(0, dash)) && digits(candidate.substr(dash + 1));
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Writes the text to a new file beside `file`, flushes it to the disk and
// renames it over `file`; any failure removes the new file and leaves `file`
// as it was. The new file takes the old one's permissions.
bool replaceFile(const std::filesystem::path &file, std::string_view text, const struct stat *old) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = file;
        temp += newFileSuffix(::getpid(), counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = (!old || ::fchmod(fd, old->st_mode & 07777) == 0) && writeAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// The file that a write of `path` changes: a link is written through, so
// that the file it names gets the new text.
std::filesystem::path writtenFile(const std::filesystem::path &path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        auto linked = std::filesystem::canonical(path, ec);
        if (!ec) return linked;
    }
    return path;
}

enum class Change { None, Made, Failed };

// Reads `target` and applies `change`; `next` gets the new text.
Change changed(const std::filesystem::path &target, const ProfileChange &change, std::string &next,
               std::optional<struct stat> &old) {
    std::string text;
    struct stat status {};
    ReadResult read = readWhole(target, text, status);
    if (read == ReadResult::Failed) return Change::Failed;
    std::optional<std::string> answer = change(read == ReadResult::Read ? &text : nullptr);
    if (!answer || (read == ReadResult::Read && *answer == text)) return Change::None;
    next = std::move(*answer);
    old = read == ReadResult::Read ? std::optional(status) : std::nullopt;
    return Change::Made;
}

int rewrite(std::string_view file, const ProfileChange &change, std::chrono::steady_clock::duration &wait) {
    auto path = resolveForCreate(file);
    if (!path) return -1;
    const std::filesystem::path target = writtenFile(*path);
    // A change that leaves the file as it is needs no lock: a folder that
    // cannot be written, or a lock another program keeps, is then no
    // failure. Otherwise the file is read again under the lock, since
    // another program may have changed it meanwhile.
    std::string next;
    std::optional<struct stat> old;
    Change first = changed(target, change, next, old);
    if (first != Change::Made) return first == Change::Failed ? -1 : 1;
    FileLock lock(target, wait);
    if (!lock.held()) return -1;
    Change locked = changed(target, change, next, old);
    if (locked != Change::Made) return locked == Change::Failed ? -1 : 1;
    if (!replaceFile(target, next, old ? &*old : nullptr)) return -1;
    forget(*path);
    return 1;
}

} // namespace

std::string ProfileString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    auto path = resolvePath(file);
    if (!path) return std::string(defaultValue);
    auto ini = load(*path);
    if (!ini) return std::string(defaultValue);
    const std::string *v = ini->find(section, key);
    return v ? *v : std::string(defaultValue);
}

int ProfileInt(std::string_view file, std::string_view section, std::string_view key, int defaultValue) {
    auto text = ProfileString(file, section, key, "");
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && ptr != text.data() ? v : defaultValue;
}

thread_local ProfileWriteGroup *ProfileWriteGroup::current_ = nullptr;

ProfileWriteGroup::ProfileWriteGroup(std::chrono::milliseconds lockWait) : left_(lockWait) {
    joined_ = current_ != nullptr;
    if (!joined_) current_ = this;
}

ProfileWriteGroup::~ProfileWriteGroup() {
    if (!joined_) current_ = nullptr;
}

int RewriteProfile(std::string_view file, const ProfileChange &change) {
    ProfileWriteGroup *group = ProfileWriteGroup::current_;
    std::chrono::steady_clock::duration alone = kProfileLockWait;
    int rc = rewrite(file, change, group ? group->left_ : alone);
    if (rc != -1 || !writeFailed()) return rc;
    std::string name(file);
    if (group) {
        auto &reported = group->reported_;
        if (std::find(reported.begin(), reported.end(), name) != reported.end()) return rc;
        reported.push_back(name);
    }
    writeFailed()(name);
    return rc;
}

int RemoveUnfinishedProfileWrites(std::string_view file) {
    auto path = resolveForCreate(file);
    if (!path) return -1;
    const std::filesystem::path target = writtenFile(*path);
    std::chrono::steady_clock::duration noWait{};
    FileLock lock(target, noWait);
    if (!lock.held()) return -1;
    const std::string name = target.filename().string();
    std::error_code ec;
    std::vector<std::filesystem::path> unfinished;
    for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry; // an entry that cannot be looked at is no new file
        if (isNewFileOf(it->path().filename().string(), name) && it->is_regular_file(entry))
            unfinished.push_back(it->path());
    }
    int removed = 0;
    for (const auto &leftover : unfinished) removed += std::filesystem::remove(leftover, ec) ? 1 : 0;
    return removed;
}

// Tries `attempt` until it succeeds or `deadline` passes, sleeping between.
bool waitForProfileLockHere(const std::function<bool()> &attempt, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono_literals;
    auto pause = 1ms;
    while (!attempt()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return true;
}

ProfileLockWaiter setProfileLockWaiter(ProfileLockWaiter waiter) {
    ProfileLockWaiter before = std::move(lockWaiter());
    lockWaiter() = std::move(waiter);
    return before;
}

int SetProfileString(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view value) {
    std::string line = oneLine(value);
    return RewriteProfile(file, [&](const std::string *text) -> std::optional<std::string> {
        return IniFile(text ? *text : std::string()).withValue(section, key, line);
    });
}

void setProfileWriteFailed(ProfileWriteFailed report) { writeFailed() = std::move(report); }

} // namespace rt
