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
#include <mutex>
#include <optional>

namespace rt {
namespace {

// How many libraries stay known, and how many of them stay open for exports;
// beyond that the least recently used go first.
constexpr std::size_t kHeldLibraries = 64;
constexpr std::size_t kOpenLibraries = 8;
// A library asked for again this soon is taken as it was, without looking
// at the disk: a sheet asks for every entry type in turn, a print run exports
// entry after entry, and one look at the disk costs more than an export.
constexpr auto kRecheckAfter = std::chrono::milliseconds(10);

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

// Window buffers of closed files, kept for the next ones to open: a fresh
// buffer costs a page fault for every page the first read fills.
std::vector<std::unique_ptr<char[]>> spareWindows;

// An open library file, read with pread through one window of pbl::kWindow
// bytes: what the reader asks for next is often in the window already (all
// of a small library is). A file that shrinks gives short reads, which the
// reader takes as the end of the file. Used with heldMutex locked.
class FileBytes final : public pbl::Bytes {
public:
    FileBytes(int fd, std::uint64_t size) : fd_(fd), size_(size) {
        if (spareWindows.empty()) {
            window_.reset(new char[pbl::kWindow]);
        } else {
            window_ = std::move(spareWindows.back());
            spareWindows.pop_back();
        }
    }
    ~FileBytes() override {
        ::close(fd_);
        spareWindows.push_back(std::move(window_));
    }
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    bool holds(std::uint64_t offset, std::size_t n) const override {
        // All there, or the file ends inside the window.
        return offset >= start_ && offset - start_ <= length_ &&
               (length_ - (offset - start_) >= n || length_ < asked_);
    }
    std::string_view at(std::uint64_t offset, std::size_t n, std::size_t ahead) override {
        if (holds(offset, n)) {
            const std::size_t from = static_cast<std::size_t>(offset - start_);
            return std::string_view(window_.get() + from, std::min(n, length_ - from));
        }
        asked_ = std::min(std::max(n, ahead), pbl::kWindow);
        start_ = offset;
        length_ = 0;
        while (length_ < asked_) {
            const ssize_t r = ::pread(fd_, window_.get() + length_, asked_ - length_, static_cast<off_t>(offset + length_));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) failed_ = true;
            if (r <= 0) break;
            length_ += static_cast<std::size_t>(r);
        }
        return std::string_view(window_.get(), std::min(n, length_));
    }
    std::uint64_t size() const override { return size_; }
    // True once a read has failed (not merely met the end of the file).
    bool failed() const { return failed_; }

private:
    int fd_;
    std::uint64_t size_;
    std::unique_ptr<char[]> window_;
    std::uint64_t start_ = 0;  // the window holds length_ bytes from start_ of the asked_ read
    std::size_t length_ = 0;
    std::size_t asked_ = 0;
    bool failed_ = false;
};

struct Held {
    std::string path;            // as the caller gave it
    std::filesystem::path file;  // the file it named
    Stamp stamp;
    std::chrono::steady_clock::time_point checked;  // when the stamp was last compared
    std::unique_ptr<pbl::Library> library;
    std::unique_ptr<FileBytes> bytes;  // null once closed to save descriptors
};

std::mutex heldMutex;
std::list<Held> held;  // most recently used first

// Opens a library file; the stamp is the one of the file as it was opened.
std::unique_ptr<FileBytes> openFile(const std::filesystem::path &file, Stamp &stamp) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    stamp = stampOf(st);
    return std::make_unique<FileBytes>(fd, stamp.size);
}

// Keeps at most kHeldLibraries and closes the files of the least recent
// ones beyond kOpenLibraries.
void trimHeld() {
    while (held.size() > kHeldLibraries) held.pop_back();
    std::size_t open = 0;
    for (auto &h : held)
        if (h.bytes && ++open > kOpenLibraries) h.bytes.reset();
}

// The library a path names, read from disk when it is not held or has
// changed on disk; with its file open when `withBytes` and it could be read.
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
    auto bytes = openFile(*file, stamp);
    if (!bytes) {
        error = "library cannot be opened";
        return nullptr;
    }
    Held h;
    h.path = std::string(path);
    h.file = *file;
    h.stamp = stamp;
    h.checked = now;
    if (same && it->stamp == stamp) h.library = std::move(it->library);  // only its file was closed
    else h.library = std::make_unique<pbl::Library>(*bytes);
    if (bytes->failed()) {
        if (it != held.end()) held.erase(it);
        error = "library cannot be opened";
        return nullptr;
    }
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
    if (h->library->source(*h->bytes, entry, type, text, lastError)) return text;
    if (h->bytes->failed()) {
        lastError = "library cannot be opened";
        held.pop_front();
    }
    return {};
}

std::string LibraryError() { return lastError; }

void forgetLibraries() {
    std::lock_guard lock(heldMutex);
    held.clear();
}

} // namespace rt
