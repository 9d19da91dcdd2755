#include "runtime/profile/profile.h"

#include "runtime/files/path.h"
#include "runtime/profile/inifile.h"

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

// The lock beside a settings file, held from reading it to renaming the new
// text over it. An flock: the system releases it when its holder ends. A
// holder that never lets go (a stopped program) costs a failed write, not a
// hang.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path &file) {
        std::filesystem::path name = file;
        name += ".lock";
        fd_ = ::open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) return;
        using namespace std::chrono_literals;
        auto deadline = std::chrono::steady_clock::now() + 5s;
        auto pause = 1ms;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            bool busy = errno == EWOULDBLOCK || errno == EINTR;
            if (!busy || std::chrono::steady_clock::now() > deadline) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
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
        temp += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".new";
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

int rewrite(std::string_view file, const ProfileChange &change) {
    auto path = resolveForCreate(file);
    if (!path) return -1;
    // A link is written through: the file it names gets the new text.
    std::filesystem::path target = *path;
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        auto linked = std::filesystem::canonical(target, ec);
        if (!ec) target = linked;
    }
    // Without the lock (a folder that cannot be written) the file is still
    // read: a change that leaves it alone is no failure.
    FileLock lock(target);
    std::string text;
    struct stat status {};
    ReadResult read = readWhole(target, text, status);
    if (read == ReadResult::Failed) return -1;
    std::optional<std::string> next = change(read == ReadResult::Read ? &text : nullptr);
    if (!next) return 1;
    if (!lock.held() || !replaceFile(target, *next, read == ReadResult::Read ? &status : nullptr)) return -1;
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

int RewriteProfile(std::string_view file, const ProfileChange &change) {
    int rc = rewrite(file, change);
    if (rc == -1 && writeFailed()) writeFailed()(std::string(file));
    return rc;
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
