/*
 * Pops up a small menu at the pointer that selects or unselects all items of a list box; the two
 * classes at the end differ in the type of list they serve.
 */
#include "browser/mp_selectall.h"

#include "core/appservice.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/registry.h"

#include <memory>

namespace vx {

SelectAllMenu::SelectAllMenu(std::string className) : rt::Menu(std::move(className)) {
    // The list is looked up when an item is clicked, and without one nothing happens. Index 0
    // addresses all items at once, so a single selectionchanged is raised by hand for the whole
    // change.
    auto setAll = [this](bool selected) {
        rt::ListBox *l = list();
        if (!l) return;
        l->SetState(0, selected);
        l->TriggerEvent("selectionchanged");
    };
    rt::MenuItem *popup = add("mp_popup", "Popup");
    popup->add("mp_selectallitem", "&Select All Item")->on("clicked", [setAll] { setAll(true); });
    popup->add("mp_unselectallitem", "&Unselect All Item")->on("clicked", [setAll] { setAll(false); });
}

void SelectAllMenu::popUp() {
    rt::MdiFrame *frame = app ? app->iw_frame.data() : nullptr;
    // Without a valid frame the menu opens at 0, 0 with no parent window set.
    long x = 0, y = 0;
    if (rt::IsValid(frame)) {
        // The position is the frame's, so the menu is placed through it.
        setParentWindow(frame);
        x = frame->PointerX();
        y = frame->PointerY();
    }
    item("mp_popup")->PopMenu(x, y);
}

mp_lb_selectall::mp_lb_selectall() : SelectAllMenu("mp_lb_selectall") {}

void mp_lb_selectall::popUpOver(rt::ListBox *list) {
    // The menu lives for this one call and is destroyed when popUp() returns; its list is set
    // before it opens.
    auto menu = std::make_unique<mp_lb_selectall>();
    menu->ilb_control = list;
    menu->popUp();
}

mp_plb_selectall::mp_plb_selectall() : SelectAllMenu("mp_plb_selectall") {}

void mp_plb_selectall::popUpOver(rt::PictureListBox *list) {
    auto menu = std::make_unique<mp_plb_selectall>();
    menu->ilb_control = list;
    menu->popUp();
}

} // namespace vx

using vx::mp_lb_selectall;
using vx::mp_plb_selectall;
VX_REGISTER_MENU(mp_lb_selectall)
VX_REGISTER_MENU(mp_plb_selectall)
