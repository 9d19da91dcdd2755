#pragma once
// For fuzz targets whose reader takes a file: the input bytes written to a
// file of this process (so parallel fuzzing jobs never share one).
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace vxfuzz {

inline void writeFile(const std::string &path, const uint8_t *data, size_t size) {
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// "/tmp/<stem>_<pid><extension>", written with the input; answers the path.
inline const std::string &inputFile(const char *stem, const char *extension, const uint8_t *data, size_t size) {
    static const std::string path = "/tmp/" + std::string(stem) + "_" + std::to_string(getpid()) + extension;
    writeFile(path, data, size);
    return path;
}

} // namespace vxfuzz
