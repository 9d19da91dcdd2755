/*
 * Keeps two tables from class name to factory, one for windows and one for menus; registration
 * fills them and the create functions look a name up and run its factory. A lookup walks the
 * entries in order and ignores case, and add() replaces a match, so a name occurs once at most.
 */
#include "runtime/ui/registry.h"

#include "runtime/text/strings.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

#include <utility>

namespace rt {

namespace {

template <typename Factory>
struct Table {
    std::vector<std::pair<std::string, Factory>> entries;

    Factory *find(std::string_view name) {
        for (auto &[n, f] : entries)
            if (EqualsNoCase(n, name)) return &f;
        return nullptr;
    }
    void add(std::string_view name, Factory f) {
        if (auto *existing = find(name))
            *existing = std::move(f);
        else
            entries.emplace_back(std::string(name), std::move(f));
    }
};

// A function-local static is built on first use. Registrations run during static initialization of
// other source files, in no fixed order, so a plain global might not exist yet.
Table<WindowFactory> &windows() {
    static Table<WindowFactory> t;
    return t;
}

Table<MenuFactory> &menus() {
    static Table<MenuFactory> t;
    return t;
}

} // namespace

int registerWindowClass(std::string_view className, WindowFactory factory) {
    windows().add(className, std::move(factory));
    return 1;
}

int registerMenuClass(std::string_view className, MenuFactory factory) {
    menus().add(className, std::move(factory));
    return 1;
}

void unregisterWindowClass(std::string_view className) {
    auto &e = windows().entries;
    std::erase_if(e, [&](const auto &p) { return EqualsNoCase(p.first, className); });
}

bool isWindowClass(std::string_view className) { return windows().find(className) != nullptr; }

std::unique_ptr<Window> createWindow(std::string_view className) {
    auto *f = windows().find(className);
    // A name registered with an empty factory gives null, like an unknown one.
    return f && *f ? (*f)() : nullptr;
}

std::unique_ptr<Menu> createMenu(std::string_view className) {
    auto *f = menus().find(className);
    return f && *f ? (*f)() : nullptr;
}

} // namespace rt
