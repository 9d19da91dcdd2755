#include "layouts/layouts.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the resource's initialiser in the enclosing
// namespace, so it is called from the global one.
static void initLayoutResources() { Q_INIT_RESOURCE(vx_layouts); }

namespace vx {

void init_layouts() { ::initLayoutResources(); }

QString layoutPath(const QString &layout) { return QStringLiteral(":/layouts/") + layout + QStringLiteral(".srd"); }

} // namespace vx
