/*
 * Turns a path text into a location on this machine in two steps: split() picks a root folder and
 * cuts the rest into components, then walk() descends from that root, calling child() for each
 * component. resolvePath, resolveForCreate and DirList all rest on these steps and differ in what
 * must exist at the end. The drive table is the only shared state; its mutex is held for each
 * access to it and not while the disk is searched.
 */
#include "runtime/files/path.h"

#include "runtime/text/codepage.h"

#include <QString>

#include <algorithm>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace rt {

namespace {

struct DriveMap {
    std::mutex mutex;
    std::map<char, fs::path> folders;
};

// Built on first use, so a mapping can be set even while other static objects are being
// initialised.
DriveMap &drives() {
    static DriveMap d;
    return d;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool sameNoCase(const std::string &a, const std::string &b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

// Splits a path into its root folder and components. nullopt when the path
// names something this machine cannot have (an unmapped drive, a UNC share).
struct Split {
    fs::path root;
    std::vector<std::string> parts;
};

std::optional<Split> split(std::string_view raw) {
    if (raw.empty()) return std::nullopt;
    std::string p = toUtf8(raw);
    std::replace(p.begin(), p.end(), '\\', '/');
    Split s;
    size_t i = 0;
    // With "c" mapped to "/home/me/c_drive", "c:\apps\SALES.PBL" gives that folder as root and the
    // parts "apps" and "SALES.PBL". "c:apps" and "c:\apps" come out the same, as there is no
    // current folder per drive.
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        auto &d = drives();
        std::lock_guard lock(d.mutex);
        auto it = d.folders.find(lowerAscii(p[0]));
        if (it == d.folders.end()) return std::nullopt;
        s.root = it->second;
        i = 2;
    } else if (p.rfind("//", 0) == 0) {
        return std::nullopt; // network shares have no place here
    } else if (p[0] == '/') {
        s.root = "/";
    } else {
        std::error_code ec;
        s.root = fs::current_path(ec);
        if (ec) return std::nullopt;
    }
    while (i < p.size()) {
        auto next = p.find('/', i);
        if (next == std::string::npos) next = p.size();
        // Empty components are dropped, so "a//b/" gives just "a" and "b".
        if (next > i) s.parts.push_back(p.substr(i, next - i));
        i = next + 1;
    }
    return s;
}

// Finds `name` inside `dir`: exactly, or else without regard to case.
std::optional<fs::path> child(const fs::path &dir, const std::string &name) {
    if (name == ".") return dir;
    if (name == "..") return dir.parent_path();
    std::error_code ec;
    fs::path exact = dir / name;
    if (fs::exists(exact, ec)) return exact;
    // A folder that cannot be listed ends the loop through ec and counts as holding no match. If
    // several names differ only in case, the first one the listing yields is taken.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (sameNoCase(it->path().filename().string(), name)) return it->path();
    }
    return std::nullopt;
}

// Follows the first `count` parts; with a count of 0 it answers the root without checking that it
// exists.
std::optional<fs::path> walk(const fs::path &root, const std::vector<std::string> &parts, size_t count) {
    fs::path at = root;
    for (size_t k = 0; k < count; ++k) {
        auto next = child(at, parts[k]);
        if (!next) return std::nullopt;
        at = *next;
    }
    return at;
}

bool wildcardMatch(const QString &name, const QString &pattern) {
    // Iterative * and ? matching, without regard to case.
    qsizetype n = 0, p = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p].toLower() == name[n].toLower())) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the latest star and first lets it match nothing. On a later mismatch it
            // takes one more character and matching resumes behind it: for "sales.pbl" and "*.pbl"
            // it grows to "sales" before the rest fits.
            star = p++;
            mark = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The whole name must match, so "*.*" finds only names with a dot.
    return p == pattern.size();
}

} // namespace

void setDriveMapping(char drive, const fs::path &folder) {
    auto &d = drives();
    std::lock_guard lock(d.mutex);
    if (folder.empty()) d.folders.erase(lowerAscii(drive));
    else d.folders[lowerAscii(drive)] = folder;
}

void clearDriveMappings() {
    auto &d = drives();
    std::lock_guard lock(d.mutex);
    d.folders.clear();
}

std::optional<fs::path> resolvePath(std::string_view path) {
    auto s = split(path);
    if (!s) return std::nullopt;
    std::error_code ec;
    // The path exactly as written, when it is there: the walk would match
    // each component exactly too, at the cost of one look per component.
    if (std::none_of(s->parts.begin(), s->parts.end(), [](const std::string &p) { return p == "." || p == ".."; })) {
        // Paths with "." or ".." are left to the walk, which takes a parent from the path's text,
        // where the file system would follow a symbolic link first.
        fs::path exact = s->root;
        for (const auto &part : s->parts) exact /= part;
        if (fs::exists(exact, ec)) return exact;
    }
    auto found = walk(s->root, s->parts, s->parts.size());
    // The walk does not check the root or the result of "..", so existence is tested here.
    if (!found || !fs::exists(*found, ec)) return std::nullopt;
    return found;
}

std::optional<fs::path> resolveForCreate(std::string_view path) {
    auto s = split(path);
    // A path with no parts names only a root, which leaves no file name to create.
    if (!s || s->parts.empty()) return std::nullopt;
    auto dir = walk(s->root, s->parts, s->parts.size() - 1);
    std::error_code ec;
    if (!dir || !fs::is_directory(*dir, ec)) return std::nullopt;
    // Reusing a name that differs only in case keeps a second file from appearing beside the
    // first.
    if (auto existing = child(*dir, s->parts.back())) return existing;
    return *dir / s->parts.back();
}

std::vector<std::string> DirList(std::string_view pattern, bool directoriesOnly) {
    std::vector<std::string> names;
    std::string p(pattern);
    std::replace(p.begin(), p.end(), '\\', '/');
    auto slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : p.substr(0, slash + 1);
    if (slash == std::string::npos && p.size() >= 2 && p[1] == ':') folder = p.substr(0, 2) + "/";
    std::string mask = slash == std::string::npos ? p : p.substr(slash + 1);
    if (slash == std::string::npos && p.size() >= 2 && p[1] == ':') mask = p.substr(2);
    if (mask.empty()) mask = "*";
    auto dir = resolvePath(folder);
    std::error_code ec;
    if (!dir || !fs::is_directory(*dir, ec)) return names;
    // Only the mask is converted here, because resolvePath converts the folder itself.
    auto utf8 = toUtf8(mask);
    QString qmask = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (auto it = fs::directory_iterator(*dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        bool isDir = it->is_directory(ec);
        // Without directoriesOnly the folders are left out, so a call lists either files or
        // folders, not both.
        if (directoriesOnly != isDir) continue;
        auto name = it->path().filename().string();
        if (wildcardMatch(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), qmask))
            names.push_back(fromUtf8(name));
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    return names;
}

} // namespace rt
