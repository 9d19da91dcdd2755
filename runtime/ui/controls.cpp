/*
 * Wraps Qt widgets as the platform's window controls. Texts enter as code page bytes and are
 * turned into Qt strings on the way to the widget and back again when read; sizes and places are
 * converted between units and pixels in the same way, and item indexes count from 1. What the user
 * does arrives as a Qt signal, which a lambda turns into a named event and passes to fire. The
 * list controls set programmatic_ around their own changes to the widget, so that selectionchanged
 * reports only changes made from outside these methods. A control joins its window's list when it
 * is made and leaves it when it is destroyed, and labels use the order of that list to find the
 * control their mnemonic leads to.
 */
#include "runtime/ui/controls.h"

#include "runtime/files/path.h"
#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"
#include "runtime/ui/pictures.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace rt {

Control::Control(Window *parent, std::string name, QWidget *widget)
    : PowerObject(std::move(name)), parent_(parent), widget_(widget) {
    // The control joins the window from the base constructor, before the derived constructor has
    // run: the widget exists by then, but its text, signals and derived members are not yet set
    // up.
    if (parent) {
        widget->setParent(parent->surface());
        parent->addControl(this);
    }
}

Control::~Control() {
    // The window forgets the control before the widget goes, so its list does not name a control
    // whose widget has been deleted.
    if (parent_) parent_->removeControl(this);
    if (widget_) delete widget_.data();
}

void Control::Move(long x, long y) {
    if (widget_) widget_->move(UnitsToPixelsX(x), UnitsToPixelsY(y));
}

void Control::Resize(long width, long height) {
    if (widget_) widget_->resize(UnitsToPixelsX(width), UnitsToPixelsY(height));
}

// The geometry is read from the widget, not stored, so a value that was set comes back after a
// conversion to whole pixels and back to units. Without a widget it is 0.
long Control::X() const { return widget_ ? PixelsToUnitsX(widget_->x()) : 0; }
long Control::Y() const { return widget_ ? PixelsToUnitsY(widget_->y()) : 0; }
long Control::Width() const { return widget_ ? PixelsToUnitsX(widget_->width()) : 0; }
long Control::Height() const { return widget_ ? PixelsToUnitsY(widget_->height()) : 0; }
// isHidden asks about the control itself: one that was shown counts as visible even while its
// window is not on the screen, where isVisible would say no.
bool Control::Visible() const { return widget_ && !widget_->isHidden(); }
void Control::setVisible(bool on) {
    if (widget_) widget_->setVisible(on);
}
// Qt also answers false while a parent widget is disabled, so the click methods below do nothing
// in that case either.
bool Control::Enabled() const { return widget_ && widget_->isEnabled(); }
void Control::setEnabled(bool on) {
    if (widget_) widget_->setEnabled(on);
}
void Control::SetFocus() {
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

void Control::setFont(std::string_view face, int points, bool bold, bool italic) {
    if (!widget_) return;
    QFont f(toQString(face), points);
    f.setBold(bold);
    f.setItalic(italic);
    widget_->setFont(f);
}

long Control::fire(std::string_view event, EventArgs args) {
    // An object without this event answers 0, which the caller cannot tell from a handler that
    // returned 0.
    if (!hasEvent(event)) return 0;
    return runGuarded(this, event, [&] { return TriggerEvent(event, args); });
}

// --- static text, edits ----------------------------------------------------

namespace {

// "P&rint:" marks R; "&&" is an ampersand shown as it stands.
bool hasMnemonic(const QString &text) {
    // The loop stops one short of the end, so a lone ampersand at the end marks nothing. In "R&&D"
    // the first ampersand is at 1 and the next character is another, so both are passed over and
    // the answer is false.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') {
            if (text[i + 1] != '&') return true;
            ++i;
        }
    return false;
}

// Only the focus policy counts, not whether the control is enabled or visible at the moment.
// Labels and pictures, which take no focus by default, are passed over.
bool takesFocus(const Control *c) { return c->widget() && (c->widget()->focusPolicy() & Qt::TabFocus); }

} // namespace

StaticText::StaticText(Window *parent, std::string name, std::string_view text)
    : Control(parent, std::move(name), new QLabel) {
    // The base constructor has already added the label to the window, so setText can look for it
    // among the controls.
    setText(text);
}
QLabel *StaticText::label() const { return static_cast<QLabel *>(widget()); }
std::string StaticText::Text() const { return fromQString(label()->text()); }
void StaticText::setText(std::string_view text) {
    // Without this Qt would guess the format, and a text that looks like markup would be rendered
    // instead of shown as it stands.
    label()->setTextFormat(Qt::PlainText);
    label()->setText(toQString(text));
    // The mnemonic leads to the first control after the label that takes
    // the focus; one made later is found when it is made (leadTo).
    label()->setBuddy(nullptr);
    // The old buddy is gone by now, so a new text without a mnemonic leaves the label leading
    // nowhere.
    if (!hasMnemonic(label()->text()) || !GetParent()) return;
    const auto &all = GetParent()->controls();
    auto it = std::find(all.begin(), all.end(), this);
    if (it == all.end()) return;
    // With the controls label, picture, edit in this order, the search starts at the picture,
    // skips it and settles on the edit.
    auto next = std::find_if(it + 1, all.end(), takesFocus);
    if (next != all.end()) label()->setBuddy((*next)->widget());
}

// Meant for a control made after the label. Once a buddy is set, later controls do not replace it,
// so the first suitable one wins.
void StaticText::leadTo(const Control *next) {
    if (!label()->buddy() && hasMnemonic(label()->text()) && takesFocus(next)) label()->setBuddy(next->widget());
}

SingleLineEdit::SingleLineEdit(Window *parent, std::string name) : Control(parent, std::move(name), new QLineEdit) {}
QLineEdit *SingleLineEdit::edit() const { return static_cast<QLineEdit *>(widget()); }
std::string SingleLineEdit::Text() const { return fromQString(edit()->text()); }
void SingleLineEdit::setText(std::string_view text) { edit()->setText(toQString(text)); }
void SingleLineEdit::SelectText(long start, long length) {
    if (start < 1 || length < 1) {
        edit()->deselect();
        return;
    }
    // Positions count bytes of the code page; the edit counts characters.
    std::string all = Text();
    // The text before the start and the selected part are each converted, and their character
    // counts taken. With one double-byte character followed by "ab", start 3 and length 2 give
    // from 1 and count 2, which selects "ab". A start beyond the text gives a count of 0 and
    // selects nothing.
    int from = static_cast<int>(toQString(Left(all, start - 1)).size());
    int count = static_cast<int>(toQString(Mid(all, start, length)).size());
    edit()->setSelection(from, count);
}
std::string SingleLineEdit::SelectedText() const { return fromQString(edit()->selectedText()); }

MultiLineEdit::MultiLineEdit(Window *parent, std::string name) : Control(parent, std::move(name), new QPlainTextEdit) {}
QPlainTextEdit *MultiLineEdit::edit() const { return static_cast<QPlainTextEdit *>(widget()); }
std::string MultiLineEdit::Text() const {
    QString t = edit()->toPlainText();
    // Qt ends lines with a line feed alone, the system's strings with carriage return and line
    // feed. "a" and "b" on two lines are 3 characters in the edit but 4 bytes here; setText
    // converts the other way.
    t.replace("\n", "\r\n");
    return fromQString(t);
}
void MultiLineEdit::setText(std::string_view text) {
    QString t = toQString(text);
    t.replace("\r\n", "\n");
    edit()->setPlainText(t);
}

// --- buttons ---------------------------------------------------------------

CommandButton::CommandButton(Window *parent, std::string name, std::string_view text)
    : Control(parent, std::move(name), new QPushButton) {
    setText(text);
    // In a dialog Qt lets the Enter key press any auto-default button that has the focus. With
    // this off, only setDefault chooses the button for Enter.
    button()->setAutoDefault(false);
    QObject::connect(button(), &QPushButton::clicked, this, [this] { fire("clicked"); });
}
QPushButton *CommandButton::button() const { return static_cast<QPushButton *>(widget()); }
std::string CommandButton::Text() const { return fromQString(button()->text()); }
void CommandButton::setText(std::string_view text) { button()->setText(toQString(text)); }
void CommandButton::setDefault(bool on) {
    default_ = on;
    button()->setDefault(on);
}
// Raises the event directly and not through the widget's clicked signal, so the handler runs once.
// A disabled button answers 0 and raises nothing.
long CommandButton::click() {
    if (!Enabled()) return 0;
    return fire("clicked");
}

CheckBox::CheckBox(Window *parent, std::string name, std::string_view text)
    : Control(parent, std::move(name), new QCheckBox) {
    box()->setText(toQString(text));
    QObject::connect(box(), &QCheckBox::clicked, this, [this] { fire("clicked"); });
}
QCheckBox *CheckBox::box() const { return static_cast<QCheckBox *>(widget()); }
bool CheckBox::Checked() const { return box()->isChecked(); }
void CheckBox::setChecked(bool on) { box()->setChecked(on); }
std::string CheckBox::Text() const { return fromQString(box()->text()); }
long CheckBox::click() {
    if (!Enabled()) return 0;
    // setChecked does not emit clicked, so the event comes only from the next line. The state
    // changes first, so that the handler sees the new value, as after a click by the user.
    box()->setChecked(!box()->isChecked());
    return fire("clicked");
}

RadioButton::RadioButton(Window *parent, std::string name, std::string_view text)
    : Control(parent, std::move(name), new QRadioButton) {
    button()->setText(toQString(text));
    QObject::connect(button(), &QRadioButton::clicked, this, [this] { fire("clicked"); });
}
QRadioButton *RadioButton::button() const { return static_cast<QRadioButton *>(widget()); }
bool RadioButton::Checked() const { return button()->isChecked(); }
void RadioButton::setChecked(bool on) { button()->setChecked(on); }
long RadioButton::click() {
    if (!Enabled()) return 0;
    // Clicking a button that is already on leaves it on and still raises the event. Qt switches
    // off the other radio buttons that share its parent widget.
    button()->setChecked(true);
    return fire("clicked");
}

GroupBox::GroupBox(Window *parent, std::string name, std::string_view text)
    : Control(parent, std::move(name), new QGroupBox) {
    setText(text);
}
QGroupBox *GroupBox::box() const { return static_cast<QGroupBox *>(widget()); }
std::string GroupBox::Text() const { return fromQString(box()->title()); }
void GroupBox::setText(std::string_view text) { box()->setTitle(toQString(text)); }

Picture::Picture(Window *parent, std::string name, std::string_view pictureName)
    : Control(parent, std::move(name), new QLabel) {
    label()->setAlignment(Qt::AlignCenter);
    if (!pictureName.empty()) SetPicture(pictureName);
}
QLabel *Picture::label() const { return static_cast<QLabel *>(widget()); }
int Picture::SetPicture(std::string_view pictureName) {
    // The name is kept even when loading fails. In that case the label shows no picture, keeps its
    // size, and the answer is -1.
    picture_ = std::string(pictureName);
    QPixmap pm = loadPicture(pictureName);
    label()->setPixmap(pm);
    fit();
    return pm.isNull() ? -1 : 1;
}
void Picture::setBorderLowered(bool on) {
    label()->setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    label()->setLineWidth(on ? 2 : 0);
    // The border counts towards the size of the control, so a change of border measures it again.
    fit();
}
void Picture::fit() {
    // The control is as large as its picture and border.
    QPixmap pm = label()->pixmap();
    // The frame is added on both sides: a picture of 16 by 16 with the lowered border of 2 gives
    // 16 + 2 * 2 = 20 each way. The size is fixed, so a later Resize has no effect on it. Without
    // a picture the size stays as it was.
    if (!pm.isNull()) label()->setFixedSize(pm.size() + QSize(2, 2) * label()->frameWidth());
}

// --- list box --------------------------------------------------------------

namespace {

// What an item's text shows in a width, and whether that is all of it.
// An item of columns is its first column, then, after a gap, what follows
// the TABs; without TABs it is the text itself.
struct ShownItem {
    QString text;
    // Serves as the tooltip of an item that does not fit.
    QString whole;
    bool cut = false;
};

// "Smith", three blanks, a TAB and "London" make first "Smith   ", name "Smith" and rest "London".
// If first, gap and rest fit, they are shown with the padding; otherwise the padding is dropped
// and "London" is shortened to the room that is left.
ShownItem fitItemText(const QString &text, const QFontMetrics &fm, int width) {
    ShownItem out;
    const qsizetype tab = text.indexOf('\t');
    if (tab < 0) {
        out.whole = text;
        out.text = fm.elidedText(text, Qt::ElideMiddle, width);
        out.cut = out.text != text;
        return out;
    }
    // A run of TABs counts as one separator. TABs further on in the rest are left alone.
    qsizetype next = tab;
    while (next < text.size() && text[next] == '\t') ++next;
    const QString first = text.left(tab), rest = text.mid(next);
    const QString gap = rest.isEmpty() ? QString() : QStringLiteral("  ");
    QString name = first;
    while (name.endsWith(' ')) name.chop(1);
    out.whole = name + gap + rest;
    if (const QString joined = first + gap + rest; fm.horizontalAdvance(joined) <= width) {
        out.text = joined;
        return out;
    }
    out.cut = true;
    // When even the first column is too wide, it is shortened alone and the rest is left out
    // altogether.
    if (fm.horizontalAdvance(name) > width) {
        out.text = fm.elidedText(name, Qt::ElideMiddle, width);
        return out;
    }
    const QString lead = name + gap;
    // The rest gets what the first column and the gap leave over: of 100 pixels with a lead of 60,
    // 40 remain. If nothing of it can be shown, the gap is dropped as well.
    const QString tail = rest.isEmpty() ? QString() : fm.elidedText(rest, Qt::ElideMiddle, width - fm.horizontalAdvance(lead));
    out.text = tail.isEmpty() ? name : lead + tail;
    return out;
}

// Draws items as fitItemText shows them, while the list has no horizontal
// scroll bar.
class ItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Goes through fitted, as paint does, so that the tooltip and ListBox::shownText agree with
    // what is drawn. initStyleOption has to come first, since it fills in the text, font and icon
    // that the measuring needs.
    ShownItem shown(const QStyleOptionViewItem &option, const QModelIndex &index) const {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        return fitted(o);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        // Where a horizontal scroll bar may appear, the text is drawn in full and the user scrolls
        // to its end.
        if (!view || view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // fitted narrows the rectangle of its own copy, so the item is still drawn in its full
        // rectangle and only the text is replaced.
        o.text = fitted(o).text;
        // The text has been cut to fit already; the style must not shorten it a second time.
        o.textElideMode = Qt::ElideNone;
        view->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, view);
    }

private:
    // What an item shows, from its option as initStyleOption leaves it.
    static ShownItem fitted(QStyleOptionViewItem o) {
        // An item is as wide as its text; what shows of it ends with the list.
        if (auto *view = qobject_cast<const QAbstractItemView *>(o.widget))
            o.rect.setRight(std::min(o.rect.right(), view->viewport()->width() - 1));
        const QWidget *w = o.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        // Qt's common style insets an item's text by this margin on each side, so the usable width
        // loses it twice. With a metric of 2 the margin is 3, and a text area of 300 leaves 294.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        const int width = style->subElementRect(QStyle::SE_ItemViewItemText, &o, w).width() - 2 * margin;
        return fitItemText(o.text, o.fontMetrics, width);
    }
};

// The right button only asks for the pop-up menu: it neither selects nor
// makes current the item under the pointer, so a dismissed pop-up leaves
// the list as it was.
class ListWidget : public QListWidget {
public:
    // A view does not take ownership of its delegate; as a child of the list it is deleted along
    // with it.
    ListWidget() { setItemDelegate(new ItemDelegate(this)); }

    ShownItem shown(int row) {
        QListWidgetItem *it = item(row);
        if (!it) return {};
        QStyleOptionViewItem o;
        initViewItemOption(&o);
        // The width available to the text is worked out from this rectangle, so it must be set
        // before the delegate is asked. The cast below relies on the delegate set in the
        // constructor staying in place.
        o.rect = visualItemRect(it);
        return static_cast<ItemDelegate *>(itemDelegate())->shown(o, indexFromItem(it));
    }

protected:
    bool viewportEvent(QEvent *e) override {
        if (e->type() == QEvent::ToolTip && horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            auto *help = static_cast<QHelpEvent *>(e);
            QListWidgetItem *it = itemAt(help->pos());
            ShownItem s = it ? shown(row(it)) : ShownItem{};
            // cut can be true only when there is an item under the pointer, so `it` is not null in
            // this branch.
            if (s.cut)
                QToolTip::showText(help->globalPos(), s.whole, viewport(), visualItemRect(it));
            else
                QToolTip::hideText();
            return true;
        }
        return QListWidget::viewportEvent(e);
    }
    // All four mouse handlers apply the same test, so that the base class never sees half of a
    // right click. The request for the pop-up menu reaches the list as a separate event and is not
    // held back.
    void mousePressEvent(QMouseEvent *e) override {
        if (!rightOnly(e)) QListWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (!rightOnly(e)) QListWidget::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override {
        if (!rightOnly(e)) QListWidget::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override {
        if (!rightOnly(e)) QListWidget::mouseMoveEvent(e);
    }

private:
    static bool rightOnly(QMouseEvent *e) {
        // On a release, buttons() no longer holds the button let go, and on a move button() is
        // empty; together they cover both. Left and right held at once are not equal to the right
        // button alone and go to Qt as usual.
        Qt::MouseButtons buttons = e->buttons() | e->button();
        return buttons == Qt::RightButton;
    }
};

} // namespace

// Items are measured one by one, not as uniform sizes, so that the
// horizontal scroll bar reaches the end of the widest.
ListBox::ListBox(Window *parent, std::string name) : Control(parent, std::move(name), new ListWidget) {
    list()->setContextMenuPolicy(Qt::CustomContextMenu);
    setHScrollBar(false);
    applySelectionMode();
    QObject::connect(list(), &QListWidget::itemSelectionChanged, this, [this] {
        // Changes made by the methods below raise no event; only the user's choice does.
        if (programmatic_) return;
        EventArgs args;
        // The current row counts from 0 and is -1 when there is none, so the event carries a
        // position from 1, or 0.
        args.wordparm = list()->currentRow() + 1;
        fire("selectionchanged", args);
    });
    QObject::connect(list(), &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        EventArgs args;
        args.wordparm = list()->row(item) + 1;
        fire("doubleclicked", args);
    });
    QObject::connect(list(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        EventArgs args;
        args.wordparm = PixelsToUnitsX(p.x());
        args.longparm = PixelsToUnitsY(p.y());
        fire("rbuttondown", args);
    });
}

QListWidget *ListBox::list() const { return static_cast<QListWidget *>(widget()); }

std::string ListBox::shownText(int index) const {
    if (index < 1 || index > list()->count()) return {};
    // With the scroll bar on, the delegate does not shorten anything, so the item's text is what
    // shows.
    if (hScrollBar_) return Text(index);
    return fromQString(static_cast<ListWidget *>(list())->shown(index - 1).text);
}

void ListBox::applySelectionMode() {
    QAbstractItemView::SelectionMode mode = QAbstractItemView::SingleSelection;
    // Extended selection takes precedence over multiple selection. Both switches are kept, so
    // turning extended off goes back to multiple selection if that is still on.
    if (extended_)
        mode = QAbstractItemView::ExtendedSelection;
    else if (multi_)
        mode = QAbstractItemView::MultiSelection;
    list()->setSelectionMode(mode);
}

void ListBox::setMultiSelect(bool on) {
    multi_ = on;
    applySelectionMode();
}

void ListBox::setExtendedSelect(bool on) {
    extended_ = on;
    applySelectionMode();
}

void ListBox::setHScrollBar(bool on) {
    hScrollBar_ = on;
    // This policy is also the switch for the delegate and the tooltips: AlwaysOff turns on the
    // shortened texts and the help for them.
    list()->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ListBox::setSorted(bool on) {
    sorted_ = on;
    // Turning sorting off leaves the items in their present order.
    if (!on) return;
    std::vector<std::pair<std::string, QIcon>> items;
    for (int i = 0; i < list()->count(); ++i)
        items.emplace_back(fromQString(list()->item(i)->text()), list()->item(i)->icon());
    // Only texts and icons are carried over; the selection is lost. The flag is cleared before the
    // loop because insertAt sets and clears it itself: it is a plain switch and does not nest.
    programmatic_ = true;
    list()->clear();
    programmatic_ = false;
    for (auto &[text, icon] : items) {
        int at = insertAt(text, 0, -1);
        list()->item(at - 1)->setIcon(icon);
    }
}

int ListBox::insertAt(std::string_view text, int index, int picture) {
    int count = list()->count();
    // With 3 items, index 2 gives row 1, before the second item, and the answer is 2. Index 0 or 4
    // gives row 3, at the end, and the answer is 4.
    int row = index >= 1 && index <= count ? index - 1 : count;
    if (sorted_) {
        // Alphabetical without regard to case, equal texts in the order added.
        std::string key = Lower(text);
        // Sorting overrides the index asked for. The new item goes before the first one that is
        // strictly greater, by the bytes of the lower-case forms: "c" added to "b" and "D" passes
        // "b", stops at "d" and gets row 1.
        row = count;
        for (int i = 0; i < count; ++i)
            if (Lower(fromQString(list()->item(i)->text())) > key) {
                row = i;
                break;
            }
    }
    auto *item = new QListWidgetItem(toQString(text));
    programmatic_ = true;
    list()->insertItem(row, item);
    programmatic_ = false;
    (void)picture;
    // Callers must use this position, not the index they passed, to reach the new item.
    return row + 1;
}

int ListBox::AddItem(std::string_view text) { return insertAt(text, 0, -1); }
int ListBox::InsertItem(std::string_view text, int index) { return insertAt(text, index, -1); }

int ListBox::DeleteItem(int index) {
    if (index < 1 || index > list()->count()) return -1;
    programmatic_ = true;
    // takeItem hands the item over to the caller, who has to delete it. The answer is the number
    // of items left, so 0 means the list is now empty and -1 a wrong index.
    delete list()->takeItem(index - 1);
    programmatic_ = false;
    return list()->count();
}

void ListBox::Reset() {
    programmatic_ = true;
    list()->clear();
    programmatic_ = false;
}

int ListBox::TotalItems() const { return list()->count(); }

std::string ListBox::Text(int index) const {
    if (index < 1 || index > list()->count()) return {};
    return fromQString(list()->item(index - 1)->text());
}

int ListBox::SelectedIndex() const {
    // Finds the first selected item from the top, which with several selected need not be the
    // current one.
    for (int i = 0; i < list()->count(); ++i)
        if (list()->item(i)->isSelected()) return i + 1;
    return -1;
}

// With nothing selected the index is -1, which Text answers with an empty string.
std::string ListBox::SelectedItem() const { return Text(SelectedIndex()); }

int ListBox::TotalSelected() const {
    int n = 0;
    for (int i = 0; i < list()->count(); ++i) n += list()->item(i)->isSelected();
    return n;
}

int ListBox::State(int index) const {
    if (index < 1 || index > list()->count()) return -1;
    return list()->item(index - 1)->isSelected() ? 1 : 0;
}

int ListBox::SetState(int index, bool selected) {
    if (index < 0 || index > list()->count()) return -1;
    programmatic_ = true;
    // Index 0 stands for the whole list.
    if (index == 0) {
        for (int i = 0; i < list()->count(); ++i) list()->item(i)->setSelected(selected);
    } else {
        list()->item(index - 1)->setSelected(selected);
    }
    programmatic_ = false;
    return 1;
}

int ListBox::SelectItem(int index) {
    if (index < 0 || index > list()->count()) return -1;
    programmatic_ = true;
    // Clearing first makes the given item the only one selected, in the multiple modes too. Index
    // 0 stops there and leaves nothing selected; a wrong index changes nothing.
    list()->clearSelection();
    if (index > 0) {
        list()->item(index - 1)->setSelected(true);
        // NoUpdate moves the current row without touching the selection made just above.
        list()->setCurrentRow(index - 1, QItemSelectionModel::NoUpdate);
    }
    programmatic_ = false;
    return index;
}

int ListBox::FindItem(std::string_view text, int start) const {
    if (text.empty()) return 0;
    std::string key = Lower(text);
    // start counts from 1 and the loop from 0, so the search begins after item start: with start 2
    // the first item looked at is the third. Passing the last hit therefore finds the next one.
    // The search does not wrap round, and a match needs only the beginning of the text, in either
    // case.
    for (int i = std::max(start, 0); i < list()->count(); ++i)
        if (Lower(fromQString(list()->item(i)->text())).starts_with(key)) return i + 1;
    return 0;
}

int ListBox::SelectItem(std::string_view text, int start) {
    int index = FindItem(text, start);
    // When nothing is found, the present selection stays.
    if (index > 0) SelectItem(index);
    return index;
}

int ListBox::DirList(std::string_view pattern) {
    Reset();
    // The qualifier is needed because the method's own name hides the function that reads the
    // directory. With sorting on, the names are put in order as they are added.
    for (const std::string &name : rt::DirList(pattern)) insertAt(name, 0, -1);
    return 1;
}

PictureListBox::PictureListBox(Window *parent, std::string name) : ListBox(parent, std::move(name)) {
    list()->setIconSize(QSize(16, 16));
}

int PictureListBox::AddPicture(std::string_view pictureName) {
    // Only the name is stored; the picture is loaded when an item uses it. The number returned is
    // the one AddItem expects as pictureIndex.
    pictures_.emplace_back(pictureName);
    return static_cast<int>(pictures_.size());
}

int PictureListBox::AddItem(std::string_view text, int pictureIndex) {
    int at = insertAt(text, 0, pictureIndex);
    // The icon is set after the insertion, at the position insertAt reports, since sorting may
    // have put the item anywhere. A picture number outside the list leaves the item without an
    // icon.
    if (pictureIndex >= 1 && pictureIndex <= static_cast<int>(pictures_.size())) {
        const std::string &name = pictures_[pictureIndex - 1];
        QIcon icon = isStockPicture(name) ? stockIcon(name) : QIcon(loadPicture(name));
        list()->item(at - 1)->setIcon(icon);
    }
    return at;
}

// --- drop-down list box ----------------------------------------------------

DropDownListBox::DropDownListBox(Window *parent, std::string name) : Control(parent, std::move(name), new QComboBox) {
    combo()->setEditable(false);
    QObject::connect(combo(), &QComboBox::currentIndexChanged, this, [this](int index) {
        // This signal is also emitted when the program changes the choice, so the flag has to
        // filter those changes out.
        if (programmatic_) return;
        EventArgs args;
        args.wordparm = index + 1;
        fire("selectionchanged", args);
    });
}

QComboBox *DropDownListBox::combo() const { return static_cast<QComboBox *>(widget()); }

int DropDownListBox::AddItem(std::string_view text) {
    // Adding never chooses an item.
    programmatic_ = true;
    // Qt chooses the first item by itself when it is added to an empty box. Putting back the
    // former index, -1 in that case, undoes this.
    int before = combo()->currentIndex();
    combo()->addItem(toQString(text));
    combo()->setCurrentIndex(before);
    programmatic_ = false;
    return combo()->count();
}

int DropDownListBox::DeleteItem(int index) {
    if (index < 1 || index > combo()->count()) return -1;
    // Removing the chosen item makes Qt move the choice; the flag keeps that from being reported
    // as the user's.
    programmatic_ = true;
    combo()->removeItem(index - 1);
    programmatic_ = false;
    return combo()->count();
}

void DropDownListBox::Reset() {
    programmatic_ = true;
    combo()->clear();
    programmatic_ = false;
}

int DropDownListBox::TotalItems() const { return combo()->count(); }

std::string DropDownListBox::Text(int index) const {
    if (index < 1 || index > combo()->count()) return {};
    return fromQString(combo()->itemText(index - 1));
}

std::string DropDownListBox::Text() const { return combo()->currentIndex() < 0 ? std::string() : fromQString(combo()->currentText()); }

int DropDownListBox::SelectItem(std::string_view text, int start) {
    if (text.empty()) return 0;
    std::string key = Lower(text);
    // Searches like ListBox::FindItem, beginning after item start, and selects the first item
    // whose text starts with the key. When there is none, it answers 0 and keeps the choice.
    for (int i = std::max(start, 0); i < combo()->count(); ++i)
        if (Lower(fromQString(combo()->itemText(i))).starts_with(key)) return SelectItem(i + 1);
    return 0;
}

int DropDownListBox::SelectItem(int index) {
    if (index < 0 || index > combo()->count()) return -1;
    programmatic_ = true;
    // Index 0 becomes -1, which in Qt means that nothing is chosen.
    combo()->setCurrentIndex(index - 1);
    programmatic_ = false;
    return index;
}

// With no choice this is -1 + 1 = 0, whereas ListBox::SelectedIndex answers -1.
int DropDownListBox::SelectedIndex() const { return combo()->currentIndex() + 1; }

} // namespace rt
