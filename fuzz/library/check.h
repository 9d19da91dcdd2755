#pragma once
// Reads a library's bytes the way the directory sheets and the outline
// engine do, and traps on an answer that breaks the reader's promises.
#include <string_view>

namespace vxfuzz {

void readLibrary(std::string_view bytes);

} // namespace vxfuzz
