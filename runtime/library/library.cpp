#include "runtime/library/library.h"

#include "runtime/files/path.h"
#include "runtime/library/pblfile.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace rt {
namespace {

// How many libraries stay known, and how many of them stay mapped for
// exports; beyond that the least recently used go first.
constexpr std::size_t kHeldLibraries = 64;
constexpr std::size_t kOpenLibraries = 8;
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

// What tells that a file has changed on disk: another file put in its place
// has another inode, a file written over has another size or time.
struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const struct stat &st) {
    return Stamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                 static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                 st.st_mtim.tv_nsec};
}

// A file system keeps a file's time in steps of its clock's tick, so a file
// written again within the tick in which it was read, at the same size,
// keeps its stamp. A stamp that young proves nothing: the file is read again
// the next time it is asked for. A time well ahead of the clock (a clock
// that was wrong, an archive from another machine) is no recent write, as a
// write would set the time to the clock's, changing the stamp; a time a
// little ahead may be a file server's whose clock runs a little fast.
bool youngStamp(const Stamp &stamp) {
    constexpr std::int64_t kSettledAfterSeconds = 2;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto seconds = static_cast<std::int64_t>(now.tv_sec);
    return stamp.seconds >= seconds - kSettledAfterSeconds && stamp.seconds <= seconds + kSettledAfterSeconds;
}

// A mapped file that is cut short raises SIGBUS when a page past its new end
// is touched (so does one that cannot be read). Every read of a mapping is a
// copy under a guard that turns the signal into a short read.
thread_local sigjmp_buf *copyGuard = nullptr;
struct sigaction otherBusAction;

extern "C" void onBus(int signal, siginfo_t *info, void *context) {
    if (sigjmp_buf *guard = copyGuard) {
        copyGuard = nullptr;
        siglongjmp(*guard, 1);
    }
    // Not in a guarded copy: as if this handler were not there.
    if (otherBusAction.sa_flags & SA_SIGINFO) otherBusAction.sa_sigaction(signal, info, context);
    else if (otherBusAction.sa_handler != SIG_DFL && otherBusAction.sa_handler != SIG_IGN) otherBusAction.sa_handler(signal);
    else ::sigaction(SIGBUS, &otherBusAction, nullptr);  // the fault comes again and takes its default course
}

void guardMappings() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onBus;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;  // SIGBUS stays unblocked after the jump out
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &otherBusAction);
    });
}

// Copies `n` bytes out of a mapping; false when the file ended under them.
bool guardedCopy(char *to, const char *from, std::size_t n) {
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0) return false;
    copyGuard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(to, from, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    copyGuard = nullptr;
    return true;
}

// An open library file, mapped read-only: the reader's requests cost no
// system call, whatever order they come in, and the kernel brings in only
// the pages touched. Each request is copied into a small buffer of its own.
// A file that cannot be mapped is read with pread instead.
class FileBytes final : public pbl::Bytes {
public:
    // Takes over `fd`, open on a file of `size` bytes.
    FileBytes(int fd, std::uint64_t size) : size_(size) {
        guardMappings();
        void *data = size > 0 ? ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0) : nullptr;
        if (data == MAP_FAILED) {
            fd_ = fd;
            return;
        }
        ::close(fd);  // the mapping keeps the file
        data_ = static_cast<const char *>(data);
        // The directory touches a block here and there: one page each.
        if (data_) ::madvise(data, static_cast<std::size_t>(size), MADV_RANDOM);
    }
    ~FileBytes() override {
        if (data_) ::munmap(const_cast<char *>(data_), static_cast<std::size_t>(size_));
        if (fd_ >= 0) ::close(fd_);
    }
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    std::string_view at(std::uint64_t offset, std::size_t n) override {
        if (offset >= size_) return {};
        n = static_cast<std::size_t>(std::min<std::uint64_t>({n, size_ - offset, sizeof buffer_}));
        if (fd_ >= 0) return readAt(offset, n);
        // The pages touched stay mapped and count as the process's memory
        // (the kernel maps up to kFaultAround bytes around each): every so
        // often they are let go, to be mapped again from the page cache.
        if (offset / kFaultAround != region_) {
            region_ = offset / kFaultAround;
            touched_ += kFaultAround;
        }
        if (touched_ > kTouchedLimit) {
            ::madvise(const_cast<char *>(data_), static_cast<std::size_t>(size_), MADV_DONTNEED);
            touched_ = 0;
        }
        if (!guardedCopy(buffer_, data_ + offset, n)) return {};  // cut short while read
        return std::string_view(buffer_, n);
    }
    std::uint64_t size() const override { return size_; }
    // Exports read chains of blocks, mostly in order: each fault may bring
    // in the pages around it.
    void forExports() {
        if (data_ && !exporting_) ::madvise(const_cast<char *>(data_), static_cast<std::size_t>(size_), MADV_NORMAL);
        exporting_ = true;
    }

private:
    static constexpr std::uint64_t kFaultAround = 64 << 10;
    static constexpr std::uint64_t kTouchedLimit = std::uint64_t{64} << 20;

    std::string_view readAt(std::uint64_t offset, std::size_t n) {
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd_, buffer_ + got, n - got, static_cast<off_t>(offset + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;  // shorter than it was, or unreadable: as if it ended here
            got += static_cast<std::size_t>(r);
        }
        return std::string_view(buffer_, got);
    }

    const char *data_ = nullptr;
    int fd_ = -1;  // when not mapped
    std::uint64_t size_;
    std::uint64_t region_ = ~std::uint64_t{0};  // the kFaultAround bytes last read from
    std::uint64_t touched_ = 0;                 // at most this much mapped in since the last let-go
    bool exporting_ = false;
    char buffer_[pbl::kNodeSize];
};

struct Held {
    std::string path;            // as the caller gave it
    std::filesystem::path file;  // the file it named
    Stamp stamp;
    bool young = false;                             // the stamp was taken too soon after a write to prove anything
    std::chrono::steady_clock::time_point checked;  // when the stamp was last compared
    std::unique_ptr<pbl::Library> library;
    std::unique_ptr<FileBytes> bytes;  // null once unmapped to save address space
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
    return std::make_unique<FileBytes>(fd, std::min(stamp.size, kLargestLibrary));
}

// Keeps at most kHeldLibraries and unmaps the files of the least recent
// ones beyond kOpenLibraries.
void trimHeld() {
    while (held.size() > kHeldLibraries) held.pop_back();
    std::size_t open = 0;
    for (auto &h : held)
        if (h.bytes && ++open > kOpenLibraries) h.bytes.reset();
}

// The library a path names, read from disk when it is not held or has
// changed on disk; with its file mapped when `withBytes` and it could be read.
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
    const bool same = it != held.end() && it->file == *file && !it->young && it->stamp == stampOf(st);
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
    h.young = youngStamp(stamp);
    h.checked = now;
    if (same && it->stamp == stamp) h.library = std::move(it->library);  // only its file was unmapped
    else h.library = std::make_unique<pbl::Library>(*bytes);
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
    h->bytes->forExports();
    if (!h->library->source(*h->bytes, entry, type, text, lastError)) return {};
    return text;
}

std::string LibraryError() { return lastError; }

void forgetLibraries() {
    std::lock_guard lock(heldMutex);
    held.clear();
}

} // namespace rt
