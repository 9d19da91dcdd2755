/*
 * Builds a two-command menu whose handlers share one lambda, differing only in the state they set.
 */
#include "dictionary/list_popup.h"

#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

#include <QPointer>

namespace vx {

void popupListMenu(rt::ListBox &list, long x, long y) {
    rt::Menu menu("mp_lb_selectall");
    menu.setParentWindow(list.GetParent());
    // A QPointer becomes null when the list is destroyed, so a command that runs after that does
    // nothing instead of using a dead object.
    QPointer<rt::ListBox> ilb_control(&list);
    rt::MenuItem *mp_popup = menu.add("mp_popup", "Popup");
    auto setAll = [ilb_control](bool selected) {
        if (!ilb_control) return;
        ilb_control->SetState(0, selected);
        ilb_control->TriggerEvent("selectionchanged");
    };
    mp_popup->add("mp_selectallitem", "&Select All Item")->on("clicked", [setAll] { setAll(true); });
    mp_popup->add("mp_unselectallitem", "&Unselect All Item")->on("clicked", [setAll] { setAll(false); });
    mp_popup->PopMenu(x, y);
}

} // namespace vx
