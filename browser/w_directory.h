#pragma once
// The entry-list sheet of every library (*.pbl) of one directory
// (parameter: the directory, ending in a backslash), all selected.
#include "browser/w_outline.h"

namespace vx {

class w_directory : public w_outline {
public:
    w_directory();
};

} // namespace vx
