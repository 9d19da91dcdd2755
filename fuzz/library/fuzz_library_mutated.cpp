// The library reader on a valid library damaged by the input: the input is a
// list of patches (a 32-bit offset, a length of 1 to 8, that many bytes),
// and a first byte above 250 cuts the library short as well.
#include "fuzz/library/check.h"
#include "tests/runtime/library/pblwriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const std::string &valid() {
    static const std::string bytes = [] {
        vxtest::PblWriter w("0600");
        w.entriesPerNode(3).bytesPerBlock(120).scatterBlocks();
        const char *ext[] = {"sra", "srd", "srf", "srm", "srp", "srj", "srq", "srs", "sru", "srw"};
        for (int n = 0; n < 40; ++n) {
            std::string name = "e_" + std::to_string(n);
            w.addSource(name + "." + ext[n % 10], std::string(static_cast<std::size_t>(n * 37 % 700), 'a' + n % 26),
                        n % 3 ? std::string(static_cast<std::size_t>(n * 11 % 300), 'c') : std::string(),
                        900'000'000u + static_cast<std::uint32_t>(n), n % 2 ? "0500" : "0900");
            if (n % 4 == 0) w.addCompiled(name + ".win", std::string(200, 'x'));
        }
        return w.build();
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string bytes = valid();
    std::size_t i = 0;
    if (size > 0 && data[0] > 250) {
        if (size < 5) return 0;
        const std::uint32_t cut = data[1] | data[2] << 8 | data[3] << 16 | static_cast<std::uint32_t>(data[4]) << 24;
        bytes.resize(cut % (bytes.size() + 1));
        i = 5;
    }
    while (i + 5 <= size && !bytes.empty()) {
        const std::uint32_t offset =
            data[i] | data[i + 1] << 8 | data[i + 2] << 16 | static_cast<std::uint32_t>(data[i + 3]) << 24;
        const std::size_t length = data[i + 4] % 8 + 1;
        i += 5;
        for (std::size_t k = 0; k < length && i < size; ++k, ++i) bytes[(offset + k) % bytes.size()] = static_cast<char>(data[i]);
    }
    vxfuzz::readLibrary(bytes);
    return 0;
}
