// Arbitrary bytes as the settings file and as "default.txt" through start-up
// (creation check, default reports, system directory, company name, toolbar
// state, pb.ini) and the recent-window list's load and save. Nothing may
// crash or hang; the saved entries must load again as they were.
#include "core/appservice.h"
#include "core/lastwindow.h"
#include "fuzz/support/input_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void put(const std::string &name, const uint8_t *data, size_t size) { vxfuzz::writeFile(name, data, size); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        auto dir = std::filesystem::temp_directory_path() / ("fuzz_startup_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        return true;
    }();
    (void)ready;
    put("vx.ini", data, size);
    put("default.txt", data, size / 2);

    vx::u_application service;
    vx::app = &service;
    service.app_open(""); // no frame class here: the last step opens nothing
    vx::n_lastwindow &list = service.inv_lastwindow;
    list.of_load(service.sys_ini, "system", "file");
    int saved = list.of_save();
    vx::n_lastwindow again;
    if (again.of_load(service.sys_ini, "system", "file") < saved) std::abort();
    // A text holding a line break cannot survive the settings file (its
    // value would span lines); every other text comes back as saved.
    for (int k = 0; k < saved; ++k)
        if (list.is_text[k].find_first_of("\r\n") == std::string::npos && again.is_text[k] != list.is_text[k])
            std::abort();
    vx::app = nullptr;
    return 0;
}
