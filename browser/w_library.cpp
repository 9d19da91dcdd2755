#include "browser/w_library.h"

#include "runtime/ui/registry.h"

#include <QListWidget>
#include <QPalette>

namespace vx {

w_library::w_library() : w_outline("w_library") {
    Tag = "Open Library";
    dw_list->DataObject("d_single_library");
    st_3->setVisible(false);
    st_3->Move(1866, 65);
    lb_pbl->setVisible(false);
    lb_pbl->Move(1866, 145);
    st_1->Move(14, 21);
    plb_obj->Move(19, 85);
    plbTop_ = 85;
    // The hidden Libraries list goes to the end of the tab order, so that
    // the entry types take the focus when the sheet opens.
    QWidget::setTabOrder(dw_list->widget(), lb_pbl->widget());

    lb_tips = new rt::ListBox(this, "lb_tips");
    lb_tips->Move(19, 761);
    lb_tips->Resize(467, 525);
    lb_tips->setFont("Arial", 8);
    for (const char *line : {"[RightClick]", "Popup Menu", "[DoubleClick]", "Analysis an entry",
                             "------------------------------", "[Click]", "Select/Unselect", "[ShiftClick/AltClick]",
                             "Select multi-entries"})
        lb_tips->AddItem(line);
    lb_tips->setEnabled(false);
    // Light cream, as enabled text on it: the lines stay readable.
    QPalette tips = lb_tips->list()->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        tips.setColor(group, QPalette::Base, QColor(255, 251, 240));
        tips.setColor(group, QPalette::Text, QColor(Qt::black));
    }
    lb_tips->list()->setPalette(tips);

    on("open", [this] {
        is_pbl = rt::message ? rt::message->StringParm : std::string();
        setTitle("Library - " + is_pbl);
        plb_obj->SetState(0, true);
        TriggerEvent("ue_retrieve");
    });
    on("ue_retrieve", [this] {
        retrieve([this] {
            const int types = plb_obj->TotalItems();
            for (int i = 1; i <= types; ++i)
                if (plb_obj->State(i) == 1) importEntries(i, "", is_pbl);
        });
    });
    on("ue_print", [this] { printList("d_single_library"); });
}

} // namespace vx

using vx::w_library;
VX_REGISTER_WINDOW(w_library)
