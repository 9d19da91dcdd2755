#pragma once
// The entry-list sheet of one application of pb.ini (parameter: the
// application library's path and the application's name in parentheses).
// The Libraries list holds the application's existing libraries, all
// selected; libraries that do not exist are named in one warning.
#include "browser/w_outline.h"

namespace vx {

class w_application : public w_outline {
public:
    w_application();
};

} // namespace vx
