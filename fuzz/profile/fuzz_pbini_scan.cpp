// Arbitrary bytes as pb.ini for the application-section scan.
#include "core/pbini.h"
#include "fuzz/support/input_file.h"

#include <cstdint>
#include <string>

// Rewrites one per-process file with each input, then has it read twice: for the application list,
// whose library lists are split, and for the current application.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vxfuzz::inputFile("fuzz_pbini", ".ini", data, size);
    if (auto apps = vx::pbini_applications(path))
        for (const auto &a : *apps) vx::split_library_list(a.libraries);
    vx::pbini_current_application(path);
    return 0;
}
