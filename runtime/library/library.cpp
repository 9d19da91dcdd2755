#include "runtime/library/library.h"

#include "runtime/files/path.h"
#include "runtime/library/pblfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <list>
#include <memory>
#include <new>
#include <mutex>
#include <optional>

namespace rt {
namespace {

// How many libraries stay known, and how many of their bytes stay in memory
// for exports; beyond that the least recently used go first.
constexpr std::size_t kHeldLibraries = 64;
constexpr std::size_t kHeldBytes = std::size_t{256} << 20;
// A library asked for again this soon is taken as it was, without looking
// at the disk: a sheet asks for every entry type in turn, a print run exports
// entry after entry, and one look at the disk costs more than an export.
constexpr auto kRecheckAfter = std::chrono::milliseconds(10);
// Offsets are 32-bit: nothing past the last node that one can name is read.
constexpr std::uint64_t kLargestLibrary = (std::uint64_t{1} << 32) + pbl::kNodeSize;

thread_local std::string lastError;

// The file a library path names on this machine. Every library file is found
// through here, so the path mapping applies in one place.
std::optional<std::filesystem::path> locate(std::string_view path) {
    if (path.empty()) return std::nullopt;
    return resolvePath(path);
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

// A file's bytes, read without first filling the buffer.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

struct Held {
    std::string path;            // as the caller gave it
    std::filesystem::path file;  // the file it named
    Stamp stamp;
    std::chrono::steady_clock::time_point checked;  // when the stamp was last compared
    std::unique_ptr<pbl::Library> library;
    std::unique_ptr<FileBytes> bytes;  // null once let go to save memory
};

std::mutex heldMutex;
std::list<Held> held;  // most recently used first

// Reads up to `n` bytes, fewer only at the end of the file; -1 on an error.
ssize_t readFully(int fd, char *to, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, to + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;  // shorter than it was: the next call sees a new stamp
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// Reads a file's bytes; the stamp is the one of the file as it was opened.
// A file that does not begin as a library is read no further than its
// first block, which is all its reason needs.
std::unique_ptr<FileBytes> readFile(const std::filesystem::path &file, Stamp &stamp) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    std::unique_ptr<FileBytes> bytes;
    char head[pbl::kBlockSize];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (n = readFully(fd, head, sizeof head)) >= 0) {
        stamp = stampOf(st);
        std::size_t capacity = static_cast<std::size_t>(n);
        if (pbl::readableHeader(std::string_view(head, capacity)))
            capacity = static_cast<std::size_t>(std::clamp<std::uint64_t>(stamp.size, capacity, kLargestLibrary));
        bytes = std::make_unique<FileBytes>();
        bytes->data.reset(new (std::nothrow) char[std::max<std::size_t>(capacity, 1)]);
        if (bytes->data) {
            std::copy(head, head + n, bytes->data.get());
            bytes->size = static_cast<std::size_t>(n);
            ssize_t rest = readFully(fd, bytes->data.get() + n, capacity - static_cast<std::size_t>(n));
            if (rest >= 0) bytes->size += static_cast<std::size_t>(rest);
            else bytes.reset();
        } else {
            bytes.reset();
        }
    }
    ::close(fd);
    return bytes;
}

// Keeps at most kHeldLibraries and lets go of the bytes of the least recent
// ones beyond kHeldBytes; the front one keeps its bytes whatever their size.
void trimHeld() {
    while (held.size() > kHeldLibraries) held.pop_back();
    std::size_t total = 0;
    for (auto &h : held) {
        if (!h.bytes) continue;
        if (&h != &held.front() && total + h.bytes->size > kHeldBytes) h.bytes.reset();
        else total += h.bytes->size;
    }
}

// The library a path names, read from disk when it is not held or has
// changed on disk; with its bytes when `withBytes` and it could be read.
// Called with heldMutex locked; null with the reason in `error`.
Held *open(std::string_view path, bool withBytes, std::string &error) {
    const auto now = std::chrono::steady_clock::now();
    auto it = held.begin();
    while (it != held.end() && it->path != path) ++it;
    auto usable = [&](const Held &h) { return h.bytes || !withBytes || !h.library->error().empty(); };
    if (it != held.end() && now - it->checked < kRecheckAfter && usable(*it)) {
        held.splice(held.begin(), held, it);
        return &held.front();
    }

    auto file = locate(path);
    struct stat st {};
    const bool found = file && ::stat(file->c_str(), &st) == 0;
    if (!found || !S_ISREG(st.st_mode)) {
        if (it != held.end()) held.erase(it);
        error = found ? pbl::notALibrary() : "library not found";
        return nullptr;
    }
    const bool same = it != held.end() && it->file == *file && it->stamp == stampOf(st);
    if (same && usable(*it)) {
        it->checked = now;
        held.splice(held.begin(), held, it);
        return &held.front();
    }

    Stamp stamp;
    auto bytes = readFile(*file, stamp);
    if (!bytes) {
        error = "library cannot be opened";
        return nullptr;
    }
    Held h;
    h.path = std::string(path);
    h.file = *file;
    h.stamp = stamp;
    h.checked = now;
    if (same && it->stamp == stamp) h.library = std::move(it->library);  // only its bytes were let go
    else h.library = std::make_unique<pbl::Library>(bytes->view());
    if (h.library->error().empty()) h.bytes = std::move(bytes);
    if (it != held.end()) held.erase(it);
    held.push_front(std::move(h));
    trimHeld();
    return &held.front();
}

} // namespace

std::string LibraryDirectory(std::string_view path, int type) {
    std::lock_guard lock(heldMutex);
    Held *h = open(path, false, lastError);
    if (!h) return {};
    if (!h->library->error().empty()) {
        lastError = h->library->error();
        return {};
    }
    lastError.clear();
    return h->library->directory(type, lastError);
}

std::string LibraryExport(std::string_view path, std::string_view entry, int exportType) {
    std::lock_guard lock(heldMutex);
    Held *h = open(path, true, lastError);
    if (!h) return {};
    if (!h->library->error().empty()) {
        lastError = h->library->error();
        return {};
    }
    const int type = exportType >= 0 && exportType <= 9 ? exportType + 1 : 0;
    std::string text;
    if (!h->library->source(h->bytes->view(), entry, type, text, lastError)) return {};
    return text;
}

std::string LibraryError() { return lastError; }

void forgetLibraries() {
    std::lock_guard lock(heldMutex);
    held.clear();
}

} // namespace rt
