#include "runtime/library/library.h"

#include "runtime/library/pblfile.h"
#include "runtime/text/codepage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace rt {
namespace {

// How many libraries stay known, and how many of their bytes stay in memory
// for exports; beyond that the least recently used go first.
constexpr std::size_t kHeldLibraries = 64;
constexpr std::size_t kHeldBytes = std::size_t{256} << 20;
// Offsets are 32-bit: nothing past the last node that one can name is read.
constexpr std::uint64_t kLargestLibrary = (std::uint64_t{1} << 32) + pbl::kNodeSize;

thread_local std::string lastError;

// The file a library path names on this machine. Every library file is found
// through here, so the path mapping applies in one place.
std::optional<std::filesystem::path> locate(std::string_view path) {
    if (path.empty()) return std::nullopt;
    std::filesystem::path file(toUtf8(path));
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    return file;
}

// What tells that a file has changed on disk.
struct Stamp {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const struct stat &st) {
    return Stamp{static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                 st.st_mtim.tv_nsec};
}

struct Held {
    std::string file;
    Stamp stamp;
    std::shared_ptr<const pbl::Library> library;
    std::shared_ptr<const std::string> bytes;  // null once let go to save memory
};

struct Opened {
    std::shared_ptr<const pbl::Library> library;
    std::shared_ptr<const std::string> bytes;
    std::string error;
};

std::mutex heldMutex;
std::list<Held> held;  // most recently used first

// Reads a whole file; the stamp is the one of the file as it was opened.
std::optional<std::string> readFile(const std::filesystem::path &file, Stamp &stamp) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    stamp = stampOf(st);
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(stamp.size, kLargestLibrary)));
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;  // shorter than it was: the next call sees a new stamp
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

// Keeps at most kHeldLibraries and lets go of the bytes of the least recent
// ones beyond kHeldBytes; the front one keeps its bytes whatever its size.
void trimHeld() {
    while (held.size() > kHeldLibraries) held.pop_back();
    std::size_t total = 0;
    for (auto &h : held) {
        if (!h.bytes) continue;
        if (&h != &held.front() && total + h.bytes->size() > kHeldBytes) h.bytes.reset();
        else total += h.bytes->size();
    }
}

// The library a path names, read from disk when it is not held or has
// changed; with its bytes when `withBytes`.
Opened open(std::string_view path, bool withBytes) {
    auto file = locate(path);
    if (!file) return Opened{nullptr, nullptr, "library not found"};
    struct stat st {};
    if (::stat(file->c_str(), &st) != 0) return Opened{nullptr, nullptr, "library not found"};
    if (!S_ISREG(st.st_mode)) return Opened{nullptr, nullptr, pbl::notALibrary()};

    std::lock_guard lock(heldMutex);
    const std::string key = file->string();
    auto it = held.begin();
    while (it != held.end() && it->file != key) ++it;
    if (it != held.end() && it->stamp == stampOf(st) && (it->bytes || !withBytes || !it->library->error().empty())) {
        held.splice(held.begin(), held, it);
        return Opened{it->library, it->bytes, {}};
    }

    Stamp stamp;
    auto bytes = readFile(*file, stamp);
    if (!bytes) return Opened{nullptr, nullptr, "library cannot be opened"};
    Held h;
    h.file = key;
    h.stamp = stamp;
    if (it != held.end() && it->stamp == stamp) h.library = it->library;  // only its bytes were let go
    else h.library = std::make_shared<const pbl::Library>(*bytes);
    if (h.library->error().empty()) h.bytes = std::make_shared<const std::string>(std::move(*bytes));
    if (it != held.end()) held.erase(it);
    held.push_front(std::move(h));
    trimHeld();
    return Opened{held.front().library, held.front().bytes, {}};
}

} // namespace

std::string LibraryDirectory(std::string_view path, int type) {
    auto opened = open(path, false);
    if (!opened.library) {
        lastError = opened.error;
        return {};
    }
    if (!opened.library->error().empty()) {
        lastError = opened.library->error();
        return {};
    }
    std::string reason;
    std::string text = opened.library->directory(type, reason);
    lastError = reason;
    return text;
}

std::string LibraryExport(std::string_view path, std::string_view entry, int exportType) {
    auto opened = open(path, true);
    if (!opened.library) {
        lastError = opened.error;
        return {};
    }
    if (!opened.library->error().empty()) {
        lastError = opened.library->error();
        return {};
    }
    const int type = exportType >= 0 && exportType <= 9 ? exportType + 1 : 0;
    std::string text;
    if (!opened.library->source(*opened.bytes, entry, type, text, lastError)) return {};
    return text;
}

std::string LibraryError() { return lastError; }

void forgetLibraries() {
    std::lock_guard lock(heldMutex);
    held.clear();
}

} // namespace rt
