// Arbitrary bytes as pb.ini for the application-section scan.
#include "core/pbini.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = "/tmp/fuzz_pbini_" + std::to_string(getpid()) + ".ini";
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    if (auto apps = vx::pbini_applications(path))
        for (const auto &a : *apps) vx::split_library_list(a.libraries);
    vx::pbini_current_application(path);
    return 0;
}
