/*
 * Gives a test its own temporary folder as the current directory, then undoes that when the scope
 * ends. Teardown order matters: leave the folder, restore permissions, keep copies of the leftover
 * files, then delete the tree. The current directory belongs to the whole process, so overlapping
 * instances must be destroyed in reverse order of creation.
 */
#include "tests/support/scratch.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace vxtest {

namespace {

// With VX_FIXTURES set, a copy of each file a test leaves in its folder goes
// to <VX_FIXTURES>/<extension>/<hash of its bytes>: the fuzz targets take
// them as seeds (see scripts/fuzz.sh).
void keepFixture(const std::filesystem::path &file) {
    // Read once, on the first call; later changes to the variable have no effect.
    static const char *const keep = std::getenv("VX_FIXTURES");
    if (!keep || !*keep) return;
    std::error_code ec;
    // The limit is 262144 bytes. A failed size query returns the largest value, so it is skipped
    // too.
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > (256u << 10)) return;
    const std::string bytes = readFile(file);
    if (bytes.empty()) return;
    std::string kind = file.extension().string();
    kind = kind.empty() ? "none" : kind.substr(1);
    for (char &c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto dir = std::filesystem::path(keep) / kind;
    std::filesystem::create_directories(dir, ec);
    // Equal bytes give an equal name, so duplicates within one extension collapse into one seed.
    std::ofstream(dir / std::to_string(std::hash<std::string>{}(bytes)), std::ios::binary) << bytes;
}

} // namespace

Scratch::Scratch() : previous_(std::filesystem::current_path()) {
    std::random_device rd;
    std::mt19937_64 gen(rd());
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("vxtest-" + std::to_string(gen() % 100000000000ULL));
        // Returns false if the folder already exists, so a name clash draws another number; other
        // failures throw.
        if (std::filesystem::create_directory(candidate)) {
            dir_ = std::filesystem::canonical(candidate);
            break;
        }
    }
    std::filesystem::current_path(dir_);
}

Scratch::~Scratch() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    // Give back write permission to anything a test made read-only.
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Must precede the increment, which is what descends into a directory, and the copy, which
        // needs read access.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        keepFixture(it->path());
    }
    // The iterator visits only what is inside the folder, not the folder itself.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
}

std::string Scratch::file(std::string_view name) const { return (dir_ / name).string(); }

void Scratch::write(std::string_view name, std::string_view bytes) const {
    auto p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Scratch::read(std::string_view name) const { return readFile(dir_ / name); }

std::string readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace vxtest
