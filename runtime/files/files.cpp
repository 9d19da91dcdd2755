/*
 * Reads and writes text files line by line through small integer handles. FileOpen puts a C stream
 * into a shared table, the other calls look it up there, and FileClose takes it out. A mutex
 * guards the table itself, not the reading and writing.
 */
#include "runtime/files/files.h"

#include "runtime/files/path.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace rt {

namespace {

struct OpenFile {
    std::FILE *fp = nullptr;
    // Kept so that reading a handle opened for writing, or the reverse, fails with -1.
    FileMode mode = FileMode::Read;
};

struct Table {
    std::mutex mutex;
    std::map<int, OpenFile> files;
    int next = 1;
};

Table &table() {
    static Table t;
    return t;
}

// The stream of an open handle in the given mode, or nullptr.
std::FILE *streamOf(int handle, FileMode mode) {
    auto &t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.files.find(handle);
    return it == t.files.end() || it->second.mode != mode ? nullptr : it->second.fp;
}

} // namespace

bool FileExists(std::string_view name) {
    // A path that cannot be resolved and a directory both count as not existing; the error code
    // form keeps file system errors from throwing.
    auto p = resolvePath(name);
    std::error_code ec;
    return p && std::filesystem::is_regular_file(*p, ec);
}

int FileOpen(std::string_view name, FileMode mode, WriteMode write) {
    std::optional<std::filesystem::path> p =
        mode == FileMode::Read ? resolvePath(name) : resolveForCreate(name);
    if (!p) return -1;
    std::error_code ec;
    if (std::filesystem::is_directory(*p, ec)) return -1;
    // Binary modes keep the C library from changing line ends.
    const char *how = mode == FileMode::Read ? "rb" : (write == WriteMode::Append ? "ab" : "wb");
    std::FILE *fp = std::fopen(p->c_str(), how);
    if (!fp) return -1;
    auto &t = table();
    std::lock_guard lock(t.mutex);
    int handle = t.next++;
    // After handle 32000 the numbers start again at 1, and the loop below steps over those still
    // open.
    if (t.next > 32000) t.next = 1;
    while (t.files.count(handle)) handle = t.next++;
    t.files[handle] = OpenFile{fp, mode};
    return handle;
}

int FileRead(int handle, std::string &line) {
    std::FILE *fp = streamOf(handle, FileMode::Read);
    if (!fp) return -1;
    line.clear();
    int c = std::fgetc(fp);
    // -100 marks the end of the file, apart from 0 for an empty line and -1 for an error.
    if (c == EOF) return std::ferror(fp) ? -1 : -100;
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        c = std::fgetc(fp);
    }
    if (std::ferror(fp)) return -1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return static_cast<int>(std::min<size_t>(line.size(), 0x7fffffff));
}

int FileWrite(int handle, std::string_view text) {
    std::FILE *fp = streamOf(handle, FileMode::Write);
    if (!fp) return -1;
    if (std::fwrite(text.data(), 1, text.size(), fp) != text.size()) return -1;
    if (std::fwrite("\r\n", 1, 2, fp) != 2) return -1;
    // Flushing at once lets a failed write show up in this call's answer. The count leaves out the
    // line end: "abc" returns 3.
    if (std::fflush(fp) != 0) return -1;
    return static_cast<int>(std::min<size_t>(text.size(), 0x7fffffff));
}

int FileClose(int handle) {
    std::FILE *fp = nullptr;
    {
        auto &t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.files.find(handle);
        if (it == t.files.end()) return -1;
        fp = it->second.fp;
        // The handle is gone even if fclose then fails, so closing it twice gives -1.
        t.files.erase(it);
    }
    return std::fclose(fp) == 0 ? 1 : -1;
}

} // namespace rt
