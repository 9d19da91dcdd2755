#pragma once
// What the window manager is asked for a top-level window beyond what Qt
// asks for it.

class QWidget;

namespace rt {

// A dialog's title bar: its title and a close box, no minimize or maximize
// box. Qt asks for that in the window's Motif hints, which most window
// managers follow; Openbox pays them no heed and gives every dialog both
// boxes, keeping them off the windows of torn-off menus only. Under Openbox
// the window is therefore announced as such a window first and as a dialog
// after it. Call it before the window is first shown (its type is read
// once, when it maps) and after its last change of window flags (which
// announce the type anew).
void decorateAsDialog(QWidget *window);

} // namespace rt
