#pragma once
// Where DataObject finds a layout by name.
//
//   setLayoutLoader(fn)   the application registers its own (an empty function restores the default)
//   loadLayout(name)      the layout's syntax, or nullopt when there is none
//
// The default loader reads the Qt resource ":/layouts/<name>.srd".
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

using LayoutLoader = std::function<std::optional<std::string>(std::string_view name)>;

void setLayoutLoader(LayoutLoader loader);
std::optional<std::string> loadLayout(std::string_view name);

} // namespace rt
