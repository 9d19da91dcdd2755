/*
 * Keeps a tree of menu items and mirrors it in Qt objects: an item starts with a plain action,
 * gains a QMenu with its first child and may have a second action for a toolbar button. Setters
 * store a value and push the state to Qt again through applyState or applyToolbar. Changes to
 * which buttons exist, their spacing or their order travel up the tree as toolbarLayoutChanged. A
 * choice in the menu or on the toolbar ends in click, which raises the item's event. The Menu at
 * the root gives the ordered lists from which a frame fills its bars.
 */
#include "runtime/ui/menu.h"

#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/pictures.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace rt {

namespace {

// A label without its mnemonic marks ("&&" stands for one "&").
QString withoutMnemonics(const QString &label) {
    QString out;
    for (qsizetype i = 0; i < label.size(); ++i) {
        // Skips the mark and copies what follows, so "R&&D &Plan" becomes "R&D Plan". A lone mark
        // at the very end is kept.
        if (label[i] == '&' && i + 1 < label.size()) ++i;
        out += label[i];
    }
    return out;
}

// The label an item shows: at most a third of the screen wide, so that a
// long one (a recent window's path) neither widens its menu across the
// screen nor pushes the shortcuts out of view. A longer label is elided in
// the middle; `tip` then receives the whole label.
QString fittedLabel(const QString &text, QString &tip) {
    // Cleared first, so an item whose new text fits loses its old tip.
    tip.clear();
    // What follows a tab is the shortcut column; it is left out of the measuring and put back
    // unchanged.
    const qsizetype tab = text.indexOf('\t');
    const QString label = tab < 0 ? text : text.left(tab);
    const QFontMetrics fm(QApplication::font("QMenu"));
    // Used when there is no screen. Otherwise a screen 1920 wide allows 640 pixels, and one 900
    // wide gets the lower limit of 320.
    int most = 480;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        most = std::max(320, screen->availableGeometry().width() / 3);
    const QString elided = fm.elidedText(label, Qt::ElideMiddle, most, Qt::TextShowMnemonic);
    if (elided == label) return text;
    tip = withoutMnemonics(label);
    return elided + (tab < 0 ? QString() : text.mid(tab));
}

} // namespace

MenuItem::MenuItem(std::string name, std::string text) : PowerObject(std::move(name)), text_(std::move(text)) {
    leaf_ = new QAction(this);
    connect(leaf_, &QAction::triggered, this, [this] { click(); });
    fitText();
    applyState();
}

MenuItem::~MenuItem() {
    // Sub-items first: their actions may still sit in this item's menu.
    items_.clear();
}

MenuItem *MenuItem::add(const MenuItemSpec &spec) {
    MenuItem *item = add(spec.name, spec.text);
    // Key and picture must not be null; an empty string means none. Without a picture the toolbar
    // text, space and order are not applied.
    if (*spec.key) item->setShortcut(spec.key);
    if (*spec.picture) {
        item->setToolbarItemName(spec.picture);
        item->setToolbarItemText(spec.toolbarText);
        item->setToolbarItemSpace(spec.space);
        item->setToolbarItemOrder(spec.order);
    }
    return item;
}

MenuItem *MenuItem::add(std::string name, std::string text) {
    auto item = std::make_unique<MenuItem>(std::move(name), std::move(text));
    item->parent_ = this;
    // Passes a child's signal on as this item's own, so a change at any depth reaches the root.
    connect(item.get(), &MenuItem::toolbarLayoutChanged, this, &MenuItem::emitLayoutChanged);
    MenuItem *raw = item.get();
    // Read before the push, since the first child is what turns a plain item into a submenu.
    bool becameMenu = items_.empty();
    items_.push_back(std::move(item));
    if (becameMenu) {
        qmenu_ = std::make_unique<QMenu>();
        // Only items whose label is shown elided have a tip.
        qmenu_->setToolTipsVisible(true);
        // From here on qtAction returns the new menu's action, which has none of the item's text
        // or flags yet.
        applyState();
        // The parent's QMenu still holds the plain action and must take the submenu's action in
        // its place.
        if (parent_) parent_->rebuildQtMenu();
    }
    rebuildQtMenu();
    if (!raw->ToolbarItemName().empty()) emitLayoutChanged();
    return raw;
}

void MenuItem::rebuildQtMenu() {
    if (!qmenu_) return;
    qmenu_->clear();
    for (auto &child : items_) qmenu_->addAction(child->qtAction());
}

// Searches depth first, starting with the item itself and ignoring case; of several items with one
// name the first in menu order wins.
MenuItem *MenuItem::find(std::string_view name) {
    if (EqualsNoCase(Name(), name)) return this;
    for (auto &child : items_)
        if (auto *found = child->find(name)) return found;
    return nullptr;
}

Menu *MenuItem::menu() {
    MenuItem *top = this;
    while (top->parent_) top = top->parent_;
    // Null when the item at the root of the tree is no Menu.
    return qobject_cast<Menu *>(top);
}

// The result changes when the item gets its first child, so a pointer kept from before then no
// longer stands for the item.
QAction *MenuItem::qtAction() { return qmenu_ ? qmenu_->menuAction() : leaf_; }

void MenuItem::fitText() {
    label_ = isSeparator() ? QString() : toQString(text_);
    fitted_ = fittedLabel(label_, tip_);
}

void MenuItem::applyState() {
    QAction *a = qtAction();
    if (qmenu_) {
        // A submenu shows its whole label; only plain items are shortened.
        a->setText(label_);
        qmenu_->setTitle(label_);
    } else {
        a->setText(fitted_);
        a->setToolTip(tip_);
    }
    a->setSeparator(isSeparator());
    a->setVisible(visible_);
    a->setEnabled(enabled_);
    // Checkable follows checked, so an unchecked item is drawn like an ordinary one.
    a->setCheckable(checked_);
    a->setChecked(checked_);
    a->setStatusTip(toQString(microHelp_));
    if (!qmenu_) a->setShortcut(QKeySequence::fromString(QString::fromLatin1(shortcut_.c_str())));
    applyToolbar();
}

void MenuItem::applyToolbar() {
    if (!tbAction_) return;
    QString label = toQString(toolbarLabel());
    tbAction_->setText(label);
    // A button shows the icon text, which Qt would otherwise derive from the
    // text without its dots ("SaveAs..." as "SaveAs") and its ampersands.
    tbAction_->setIconText(QString(label).replace('&', "&&"));
    tbAction_->setToolTip(toQString(toolbarTip()));
    tbAction_->setIcon(stockIcon(tbPicture_));
    // The button has a visible flag of its own, so hiding the menu item leaves it on the bar, but
    // it shares the item's enabled state.
    tbAction_->setVisible(tbVisible_);
    tbAction_->setEnabled(enabled_);
    if (tbSeparator_) tbSeparator_->setVisible(tbVisible_);
}

void MenuItem::setText(std::string text) {
    text_ = std::move(text);
    fitText();
    applyState();
}

void MenuItem::setVisible(bool on) {
    visible_ = on;
    applyState();
}

void MenuItem::setEnabled(bool on) {
    enabled_ = on;
    applyState();
}

void MenuItem::setChecked(bool on) {
    checked_ = on;
    applyState();
}

void MenuItem::setMicroHelp(std::string text) {
    microHelp_ = std::move(text);
    applyState();
}

void MenuItem::setShortcut(std::string keys) {
    shortcut_ = std::move(keys);
    applyState();
}

void MenuItem::setToolbarItemName(std::string picture) {
    tbPicture_ = std::move(picture);
    // Remembered so that the layout signal goes out only when a button appears or disappears; a
    // new picture just updates the existing one.
    bool had = tbAction_ != nullptr;
    if (tbPicture_.empty()) {
        // Deleting the action also takes its button off any bar that shows it.
        delete tbAction_;
        tbAction_ = nullptr;
    } else if (!tbAction_) {
        tbAction_ = new QAction(this);
        connect(tbAction_, &QAction::triggered, this, [this] { click(); });
    }
    applyToolbar();
    if (had != (tbAction_ != nullptr)) emitLayoutChanged();
}

void MenuItem::setToolbarItemText(std::string text) {
    tbText_ = std::move(text);
    applyToolbar();
}

void MenuItem::setToolbarItemVisible(bool on) {
    tbVisible_ = on;
    applyToolbar();
}

void MenuItem::setToolbarItemSpace(int space) {
    tbSpace_ = space;
    // Any space above 0 gives one separator; the size of the number makes no difference.
    if (space > 0 && !tbSeparator_) {
        tbSeparator_ = new QAction(this);
        tbSeparator_->setSeparator(true);
    } else if (space <= 0 && tbSeparator_) {
        delete tbSeparator_;
        tbSeparator_ = nullptr;
    }
    // A new separator has to take over the button's visible state.
    applyToolbar();
    emitLayoutChanged();
}

void MenuItem::setToolbarItemOrder(int order) {
    tbOrder_ = order;
    emitLayoutChanged();
}

void MenuItem::emitLayoutChanged() { emit toolbarLayoutChanged(); }

std::string MenuItem::toolbarLabel() const {
    // Splits at the first comma: "Save,Save the order" gives the label "Save" and leaves "Save the
    // order" to toolbarTip. Without a comma both return the whole text.
    auto comma = tbText_.find(',');
    return comma == std::string::npos ? tbText_ : tbText_.substr(0, comma);
}

std::string MenuItem::toolbarTip() const {
    auto comma = tbText_.find(',');
    return comma == std::string::npos ? tbText_ : tbText_.substr(comma + 1);
}

long MenuItem::click() {
    // Checked here as well, because PopMenu calls this directly and not through a Qt action, which
    // would hold back a disabled item.
    if (!enabled_ || isSeparator()) return 0;
    return runGuarded(this, "clicked", [this] { return TriggerEvent("clicked"); });
}

int MenuItem::PopMenu(long x, long y) {
    // Without sub-items there is no QMenu to show.
    if (items_.empty()) return -1;
    std::string choice;
    if (UiScript::popupAnswer(this, choice)) {
        // An answer supplied by the script replaces the menu on screen. An empty or unknown name,
        // or this item's own, picks nothing, yet the call still returns 1.
        if (MenuItem *picked = choice.empty() ? nullptr : find(choice); picked && picked != this) picked->click();
        return 1;
    }
    QWidget *where = nullptr;
    // The position counts from the frame's window when the parent window is in a frame, otherwise
    // from its own, then from the active window. With none of these it is taken as a place on the
    // screen.
    if (Menu *m = menu(); m && m->ParentWindow()) {
        Window *w = m->ParentWindow();
        where = w->frame() ? w->frame()->host() : w->host();
    }
    if (!where) where = QApplication::activeWindow();
    QPoint at(UnitsToPixelsX(x), UnitsToPixelsY(y));
    if (where) at = where->mapToGlobal(at);
    // Blocks until the menu closes; the chosen item's click comes through its action's triggered
    // signal.
    qmenu_->exec(at);
    return 1;
}

Menu::Menu(std::string className) : MenuItem(std::move(className)) {}

Menu::~Menu() = default;

void Menu::setParentWindow(Window *w) { parentWindow_ = w; }

std::vector<MenuItem *> Menu::barItems() const {
    std::vector<MenuItem *> plain;
    std::vector<MenuItem *> shifted;
    // Shifted items go behind the others and both groups keep their order: File, Help (shifted),
    // Edit becomes File, Edit, Help.
    for (auto &item : items()) (item->ShiftToRight() ? shifted : plain).push_back(item.get());
    plain.insert(plain.end(), shifted.begin(), shifted.end());
    return plain;
}

namespace {
// Visits an item before its sub-items, so buttons come in the order in which the menu reads from
// top to bottom.
void collect(const MenuItem &item, std::vector<MenuItem *> &out) {
    for (auto &child : item.items()) {
        if (child->toolbarAction()) out.push_back(child.get());
        collect(*child, out);
    }
}
} // namespace

std::vector<MenuItem *> Menu::toolbarItems() const {
    std::vector<MenuItem *> out;
    collect(*this, out);
    // Order 0 keeps the menu's order; a higher order moves a button back.
    std::stable_sort(out.begin(), out.end(),
                     [](const MenuItem *a, const MenuItem *b) { return a->ToolbarItemOrder() < b->ToolbarItemOrder(); });
    return out;
}

} // namespace rt
