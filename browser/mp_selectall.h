#pragma once
// The pop-up menus of the lists that allow several selected items: "&Select
// All Item" and "&Unselect All Item" set every item's state, then raise the
// list's selection-changed event so its window reacts as to a change by hand.
//
// The creator makes one for each right-button press, binds it to the list,
// pops up `mp_popup` at the frame's pointer and destroys it afterwards
// (popUpOver does all four). mp_lb_selectall serves list boxes (also those
// of the data dictionary), mp_plb_selectall picture list boxes.
#include "runtime/ui/window.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/menu.h"

namespace vx {

// The items both menus share.
class SelectAllMenu : public rt::Menu {
    Q_OBJECT
protected:
    explicit SelectAllMenu(std::string className);
    // The list the items act on.
    virtual rt::ListBox *list() const = 0;
    // Pops up mp_popup at the pointer position in the MDI frame.
    void popUp();
};

class mp_lb_selectall : public SelectAllMenu {
    Q_OBJECT
public:
    mp_lb_selectall();
    // The list acted on; set by the creator before the menu is shown.
    rt::ListBox *ilb_control = nullptr;

    // Creates the menu for `list`, pops it up and destroys it once a choice
    // has run or the menu was dismissed.
    static void popUpOver(rt::ListBox *list);

protected:
    rt::ListBox *list() const override { return ilb_control; }
};

class mp_plb_selectall : public SelectAllMenu {
    Q_OBJECT
public:
    mp_plb_selectall();
    rt::PictureListBox *ilb_control = nullptr;

    static void popUpOver(rt::PictureListBox *list);

protected:
    rt::ListBox *list() const override { return ilb_control; }
};

} // namespace vx
