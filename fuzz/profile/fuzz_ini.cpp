// Arbitrary bytes as an INI file: reads and a write must neither crash nor hang,
// and what a write sets must read back.
#include "runtime/profile/inifile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    rt::IniFile ini(text);
    ini.find("system", "company name");
    ini.find("", "");
    std::string out = ini.withValue("toolbar", "framebar", "top");
    rt::IniFile again(out);
    const std::string *v = again.find("toolbar", "framebar");
    if (!v || *v != "top") std::abort(); // what was written reads back
    ini.withValue("system", "company name", "");
    return 0;
}
