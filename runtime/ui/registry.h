#pragma once
// Windows and menus open by class name. Each class registers a factory in
// its own source file:
//
//     VX_REGISTER_WINDOW(w_frame)     // after the class definition
//     VX_REGISTER_MENU(m_frame)
//
// A static library drops object files nothing refers to, so the folder's
// CMakeLists.txt lists each registration as an undefined symbol for every
// program that links it (LINKER:-u,vxreg_<class>; see shell/CMakeLists.txt).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Window;
class Menu;

using WindowFactory = std::function<std::unique_ptr<Window>()>;
using MenuFactory = std::function<std::unique_ptr<Menu>()>;

// Class names match without regard to case. A second registration of a
// name replaces the first (a test may stand in its own class).
int registerWindowClass(std::string_view className, WindowFactory factory);
int registerMenuClass(std::string_view className, MenuFactory factory);
void unregisterWindowClass(std::string_view className);

bool isWindowClass(std::string_view className);
// A new, unopened window or menu of the class; null for an unknown name.
std::unique_ptr<Window> createWindow(std::string_view className);
std::unique_ptr<Menu> createMenu(std::string_view className);

} // namespace rt

#define VX_REGISTER_WINDOW(cls)                                                                    \
    extern "C" {                                                                                   \
    extern const int vxreg_##cls;                                                                  \
    const int vxreg_##cls =                                                                        \
        ::rt::registerWindowClass(#cls, [] { return std::unique_ptr<::rt::Window>(new cls); });    \
    }

#define VX_REGISTER_MENU(cls)                                                                      \
    extern "C" {                                                                                   \
    extern const int vxreg_##cls;                                                                  \
    const int vxreg_##cls =                                                                        \
        ::rt::registerMenuClass(#cls, [] { return std::unique_ptr<::rt::Menu>(new cls); });        \
    }
