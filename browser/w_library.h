#pragma once
// The entry-list sheet of one library (parameter: its full path). It shows
// no Libraries list, lists in d_single_library, shows the mouse tips under
// the entry-type list, and fills its list as soon as it opens.
#include "browser/w_outline.h"

namespace vx {

class w_library : public w_outline {
public:
    w_library();

    rt::ListBox *lb_tips;
};

} // namespace vx
