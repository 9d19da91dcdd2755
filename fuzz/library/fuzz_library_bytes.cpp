// The library reader on arbitrary bytes.
#include "fuzz/library/check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    vxfuzz::readLibrary(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
