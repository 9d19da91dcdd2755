#pragma once
// The pop-up menu of a multiple-selection list box (mp_lb_selectall):
// "&Select All Item" and "&Unselect All Item" set every item's state and then
// raise the list's selectionchanged event once.
#include "runtime/ui/controls.h"

namespace vx {

// Creates the pop-up for `list`, shows it at (x, y) of the frame and destroys
// it when the user has chosen or dismissed it.
void popupListMenu(rt::ListBox &list, long x, long y);

} // namespace vx
