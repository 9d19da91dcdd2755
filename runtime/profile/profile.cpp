#include "runtime/profile/profile.h"

#include "runtime/files/path.h"
#include "runtime/profile/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>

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
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream ss;
    ss << in.rdbuf();
    auto ini = std::make_shared<const IniFile>(ss.str());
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

int SetProfileString(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view value) {
    auto path = resolveForCreate(file);
    if (!path) return -1;
    std::error_code ec;
    std::shared_ptr<const IniFile> ini;
    if (std::filesystem::exists(*path, ec)) {
        forget(*path);
        ini = load(*path);
        if (!ini) return -1;
    } else {
        ini = std::make_shared<const IniFile>(std::string());
    }
    std::string text = ini->withValue(section, key, oneLine(value));

    // Written beside the file and renamed over it, so a failure at any point
    // leaves the old file whole.
    QSaveFile out(QString::fromStdString(path->string()));
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) return -1;
    if (out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        out.cancelWriting();
        return -1;
    }
    if (!out.commit()) return -1;
    forget(*path);
    return 1;
}

} // namespace rt
