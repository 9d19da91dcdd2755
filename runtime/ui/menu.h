#pragma once
// Menus: a tree of items, each of which may carry a toolbar button (a stock
// picture, a "label,tip" text, a space before it and an order). A window
// owns its own instance of its menu; the frame shows the active sheet's menu
// in place of its own, and its toolbars show the buttons of both.
#include "runtime/ui/object.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;

namespace rt {

class Menu;
class Window;

// A menu item as a row of a menu's table: its name, its text ("&Print\tCtrl+P";
// "-" for a separator), shortcut key, toolbar picture (none: no button),
// toolbar text ("label,tip"), the space before its button and its order.
struct MenuItemSpec {
    const char *name;
    const char *text;
    const char *key = "";
    const char *picture = "";
    const char *toolbarText = "";
    int space = 0;
    int order = 0;
};

class MenuItem : public PowerObject {
    Q_OBJECT
public:
    // The item's name is its class name ("mm_file"); text "-" is a separator.
    explicit MenuItem(std::string name, std::string text = {});
    ~MenuItem() override;

    const std::string &Name() const { return ClassName(); }

    // Appends a sub-item and answers it.
    MenuItem *add(std::string name, std::string text);
    // Appends a sub-item made as the row says, with its shortcut and button.
    MenuItem *add(const MenuItemSpec &spec);
    const std::vector<std::unique_ptr<MenuItem>> &items() const { return items_; }
    MenuItem *parentItem() const { return parent_; }
    // This item or the first item of that name below it (without regard to case).
    MenuItem *find(std::string_view name);
    // The menu object the item belongs to.
    Menu *menu();

    const std::string &Text() const { return text_; }
    void setText(std::string text);
    bool isSeparator() const { return text_ == "-"; }
    bool Visible() const { return visible_; }
    void setVisible(bool on);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool Checked() const { return checked_; }
    void setChecked(bool on);
    // The status-line text shown while the item is highlighted.
    const std::string &MicroHelp() const { return microHelp_; }
    void setMicroHelp(std::string text);
    // "F2", "Shift+F1", "Ctrl+P".
    const std::string &Shortcut() const { return shortcut_; }
    void setShortcut(std::string keys);
    // Moves behind the top items a descendant menu adds.
    bool ShiftToRight() const { return shiftToRight_; }
    void setShiftToRight(bool on) { shiftToRight_ = on; }

    // Toolbar button: no picture, no button.
    const std::string &ToolbarItemName() const { return tbPicture_; }
    void setToolbarItemName(std::string picture);
    const std::string &ToolbarItemText() const { return tbText_; }
    void setToolbarItemText(std::string text);
    bool ToolbarItemVisible() const { return tbVisible_; }
    void setToolbarItemVisible(bool on);
    int ToolbarItemSpace() const { return tbSpace_; }
    void setToolbarItemSpace(int space);
    int ToolbarItemOrder() const { return tbOrder_; }
    void setToolbarItemOrder(int order);
    // The label and the tip of the button ("label,tip"; without a comma the
    // text serves as both).
    std::string toolbarLabel() const;
    std::string toolbarTip() const;

    // Runs the clicked script as the user's choice does (an unhandled error
    // reaches the systemerror event). Answers the script's result.
    long click();
    // Shows this item's sub-items as a pop-up menu at a position of the window
    // the menu belongs to (its frame for a sheet), in PowerBuilder units.
    // Answers 1 once a choice has run or the menu was dismissed.
    int PopMenu(long x, long y);

    // The Qt side.
    QAction *qtAction();
    QMenu *qtMenu() const { return qmenu_.get(); }
    QAction *toolbarAction() const { return tbAction_; }
    QAction *toolbarSpaceAction() const { return tbSeparator_; }

signals:
    // A button appeared, went away or changed its order: toolbars rebuild.
    void toolbarLayoutChanged();

private:
    void rebuildQtMenu();
    void fitText();
    void applyState();
    void applyToolbar();
    void emitLayoutChanged();

    MenuItem *parent_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> items_;
    std::string text_;
    // The text as the item shows it, made when the text changes: whole in
    // the title of a menu of its own (`label_`), fitted to the screen in an
    // item that runs a command (`fitted_`), with the whole label as its tip
    // when that is cut (`tip_`, empty otherwise).
    QString label_;
    QString fitted_;
    QString tip_;
    std::string microHelp_;
    std::string shortcut_;
    std::string tbPicture_;
    std::string tbText_;
    bool visible_ = true;
    bool enabled_ = true;
    bool checked_ = false;
    bool shiftToRight_ = false;
    bool tbVisible_ = true;
    int tbSpace_ = 0;
    int tbOrder_ = 0;

    QAction *leaf_ = nullptr;
    std::unique_ptr<QMenu> qmenu_;
    QAction *tbAction_ = nullptr;
    QAction *tbSeparator_ = nullptr;
};

class Menu : public MenuItem {
    Q_OBJECT
public:
    explicit Menu(std::string className);
    ~Menu() override;

    // An item anywhere in the menu; null when there is none.
    MenuItem *item(std::string_view name) { return find(name); }
    Window *ParentWindow() const { return parentWindow_; }
    void setParentWindow(Window *w);

    // The top items in the order of the menu bar: items marked ShiftToRight
    // stand behind the items that follow them.
    std::vector<MenuItem *> barItems() const;
    // Every item with a toolbar picture, in toolbar order.
    std::vector<MenuItem *> toolbarItems() const;

private:
    QPointer<Window> parentWindow_;
};

} // namespace rt
