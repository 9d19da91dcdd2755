#pragma once
// The report layouts kept with the program: one DataWindow source file per
// layout, ":/layouts/<layout>.srd".
#include <QString>

namespace vx {

// Registers the layout resources (harmless when they already are).
void init_layouts();

// The resource path of a layout: ":/layouts/d_win_outline.srd".
QString layoutPath(const QString &layout);

} // namespace vx
