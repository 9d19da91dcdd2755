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

struct FreeReply {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t *c, std::string_view name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The name the running window manager gives itself, as the window it names
// for that purpose holds it; empty when none says.
std::string windowManagerName(xcb_connection_t *c, xcb_window_t root) {
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE) return {};
    Reply<xcb_get_property_reply_t> w(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!w || w->format != 32 || xcb_get_property_value_length(w.get()) < 4) return {};
    xcb_window_t wm = 0;
    std::memcpy(&wm, xcb_get_property_value(w.get()), sizeof wm);
    Reply<xcb_get_property_reply_t> n(xcb_get_property_reply(c, xcb_get_property(c, 0, wm, name, utf8, 0, 64), nullptr));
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
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || windowManagerName(c, screen->root) != "Openbox") return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::array<xcb_atom_t, 2> types{atom(c, "_NET_WM_WINDOW_TYPE_MENU"), atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(types.size()), types.data());
    xcb_flush(c);
}

} // namespace rt
