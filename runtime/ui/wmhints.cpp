/*
 * Sets the X11 window type that gives dialogs the right title bar under Openbox, and does nothing
 * on other platforms or under other window managers. The atoms and the window manager's name are
 * asked from the X server at the first call that has a connection, then kept for the life of the
 * program. A request that fails counts as "not Openbox" or as a missing atom.
 */
#include "runtime/ui/wmhints.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

namespace {

// xcb hands out replies allocated with malloc, so they need free rather than delete.
struct FreeReply {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The atoms asked for here, interned together: one round trip for all.
struct Atoms {
    enum { Check, Name, Utf8, WindowType, Menu, Dialog, Count };
    std::array<xcb_atom_t, Count> atom{};

    explicit Atoms(xcb_connection_t *c) {
        static constexpr std::array<std::string_view, Count> names{
            "_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME",          "UTF8_STRING",
            "_NET_WM_WINDOW_TYPE",      "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_DIALOG"};
        std::array<xcb_intern_atom_cookie_t, Count> cookies{};
        // All requests are sent before the first reply is read; waiting inside this loop would
        // cost a round trip per name.
        for (size_t i = 0; i < Count; ++i)
            cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(names[i].size()), names[i].data());
        for (size_t i = 0; i < Count; ++i) {
            Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, cookies[i], nullptr));
            atom[i] = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        }
    }
    xcb_atom_t operator[](size_t i) const { return atom[i]; }
};

// The name the running window manager gives itself, as the window it names
// for that purpose holds it; empty when none says.
std::string windowManagerName(xcb_connection_t *c, xcb_window_t root, const Atoms &atoms) {
    const xcb_atom_t check = atoms[Atoms::Check];
    const xcb_atom_t name = atoms[Atoms::Name];
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE) return {};
    Reply<xcb_get_property_reply_t> w(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // The property must hold one 32-bit window id, hence format 32 and at least 4 bytes.
    if (!w || w->format != 32 || xcb_get_property_value_length(w.get()) < 4) return {};
    xcb_window_t wm = 0;
    std::memcpy(&wm, xcb_get_property_value(w.get()), sizeof wm);
    // The length is counted in 32-bit units, so 64 reads at most 256 bytes of the name.
    Reply<xcb_get_property_reply_t> n(
        xcb_get_property_reply(c, xcb_get_property(c, 0, wm, name, atoms[Atoms::Utf8], 0, 64), nullptr));
    if (!n || n->format != 8) return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(n.get())),
                       static_cast<size_t>(xcb_get_property_value_length(n.get())));
}

} // namespace

void decorateAsDialog(QWidget *window) {
    if (!window || !window->isWindow() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    // The program keeps its one connection: what it tells is asked once.
    static const Atoms atoms(c);
    // Decided once: a window manager started later in the session is not noticed.
    static const bool openbox = [c] {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        return screen && windowManagerName(c, screen->root, atoms) == "Openbox";
    }();
    if (!openbox) return;
    // winId creates the native window if there is none yet, so the type can be set before the
    // first show.
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The order is the preference: a window manager takes the first type it knows.
    const std::array<xcb_atom_t, 2> types{atoms[Atoms::Menu], atoms[Atoms::Dialog]};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atoms[Atoms::WindowType], XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(types.size()), types.data());
    xcb_flush(c);
}

} // namespace rt
