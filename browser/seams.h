#pragma once
// The outline engine a new entry-list sheet creates for itself: by default
// one over the running system's services; tests put an engine with a host
// of their own in place.
#include "outline/entry_outline.h"

#include <functional>
#include <memory>

namespace vx {

using OutlineFactory = std::function<std::unique_ptr<u_entry_outline>()>;

// Replaces the factory; an empty one restores the default.
void setOutlineFactory(OutlineFactory factory);
std::unique_ptr<u_entry_outline> makeOutline();

} // namespace vx
