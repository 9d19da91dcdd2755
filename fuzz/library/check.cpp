#include "fuzz/library/check.h"

#include "runtime/library/pblfile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vxfuzz {

void readLibrary(std::string_view bytes) {
    rt::pbl::MemoryBytes memory(bytes);
    rt::pbl::Library library(memory);
    if (!library.error().empty() && !library.entries().empty()) __builtin_trap();
    for (int type = 1; type <= 10; ++type) {
        std::string reason;
        const std::string text = library.directory(type, reason);
        // One row per entry of the type, each ending in TAB LF, no other LF.
        const auto rows = std::count_if(library.entries().begin(), library.entries().end(),
                                        [&](const rt::pbl::Entry &e) { return e.type == type; });
        if (std::count(text.begin(), text.end(), '\n') != rows) __builtin_trap();
        if (!text.empty() && text.substr(text.size() - 2) != "\t\n") __builtin_trap();
    }
    // Twice over, so that the second reading of every chain meets the marks
    // the first one left.
    const std::vector<rt::pbl::Entry> entries = library.entries();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto &e = entries[i];
            // A damaged library may repeat a name; the first of them is the one exported.
            if (i > 0 && entries[i - 1].type == e.type && entries[i - 1].name == e.name) continue;
            std::string source, reason;
            if (library.source(memory, e.name, e.type, source, reason)) {
                if (!reason.empty() || e.damage != 0) __builtin_trap();
                if (source.size() != e.dataSize - e.commentLength) __builtin_trap();
            } else if (reason.empty() || !source.empty()) {
                __builtin_trap();
            }
        }
    }
}

} // namespace vxfuzz
