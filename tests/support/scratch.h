#pragma once
// A fresh, empty working folder for one test: created on construction, made
// the current directory, and removed (with the previous directory restored)
// when it goes out of scope. With VX_FIXTURES set to a folder, the files
// left in it are copied there first, sorted by extension, as fuzzing seeds.
#include <filesystem>
#include <string>
#include <string_view>

namespace vxtest {

class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    const std::filesystem::path &path() const { return dir_; }
    // Absolute path of a file inside the folder, as native text.
    std::string file(std::string_view name) const;
    // Writes bytes exactly as given (no line-end conversion).
    void write(std::string_view name, std::string_view bytes) const;
    // Reads a file's bytes; empty when missing.
    std::string read(std::string_view name) const;

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// Reads any file's bytes; empty when missing.
std::string readFile(const std::filesystem::path &path);

} // namespace vxtest
