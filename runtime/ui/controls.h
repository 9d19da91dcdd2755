#pragma once
// The controls of the system's windows. Each control belongs to a window,
// is found there by name, and raises its events by name: "clicked" for
// buttons and check boxes, "selectionchanged" (wordparm: the item) for lists
// changed by the user, "doubleclicked" and "rbuttondown" for lists.
// Positions and sizes are in PowerBuilder units; a dialog may also put the
// controls' widgets into Qt layouts.
#include "runtime/sql/listtarget.h"
#include "runtime/ui/object.h"

#include <QPointer>

#include <string>
#include <string_view>
#include <vector>


class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace rt {

class Window;

class Control : public PowerObject {
    Q_OBJECT
public:
    // The control registers itself with its window, which owns it.
    Control(Window *parent, std::string name, QWidget *widget);
    ~Control() override;

    const std::string &Name() const { return ClassName(); }
    Window *GetParent() const { return parent_; }
    QWidget *widget() const { return widget_; }

    void Move(long x, long y);
    void Resize(long width, long height);
    long X() const;
    long Y() const;
    long Width() const;
    long Height() const;
    bool Visible() const;
    void setVisible(bool on);
    bool Enabled() const;
    void setEnabled(bool on);
    void SetFocus();
    // Font by face name and point size ("Arial" resolves to a metric twin).
    void setFont(std::string_view face, int points, bool bold = false, bool italic = false);
    std::string Tag;

protected:
    // Raises an event of the control from the event loop.
    long fire(std::string_view event, EventArgs args = {});

private:
    QPointer<Window> parent_;
    QPointer<QWidget> widget_;
};

// "&" in the text marks a mnemonic: Alt and the letter move the focus to
// the first control after the label (in creation order) that takes it.
class StaticText : public Control {
    Q_OBJECT
public:
    StaticText(Window *parent, std::string name, std::string_view text = {});
    std::string Text() const;
    void setText(std::string_view text);
    QLabel *label() const;
    // A control made after the label: the mnemonic leads there when it
    // leads nowhere yet and the control takes the focus.
    void leadTo(const Control *next);
};

class SingleLineEdit : public Control {
    Q_OBJECT
public:
    SingleLineEdit(Window *parent, std::string name);
    std::string Text() const;
    void setText(std::string_view text);
    // Selects `length` characters from `start` (1-based); 0 selects nothing.
    void SelectText(long start, long length);
    std::string SelectedText() const;
    QLineEdit *edit() const;
};

class MultiLineEdit : public Control {
    Q_OBJECT
public:
    MultiLineEdit(Window *parent, std::string name);
    // Lines end in CR LF.
    std::string Text() const;
    void setText(std::string_view text);
    QPlainTextEdit *edit() const;
};

class CommandButton : public Control {
    Q_OBJECT
public:
    CommandButton(Window *parent, std::string name, std::string_view text);
    std::string Text() const;
    void setText(std::string_view text);
    // Enter clicks the default button, Esc the cancel button.
    bool Default() const { return default_; }
    void setDefault(bool on);
    bool Cancel() const { return cancel_; }
    void setCancel(bool on) { cancel_ = on; }
    // As the user's click: the clicked script runs (when enabled).
    long click();
    QPushButton *button() const;

private:
    bool default_ = false;
    bool cancel_ = false;
};

class CheckBox : public Control {
    Q_OBJECT
public:
    CheckBox(Window *parent, std::string name, std::string_view text);
    bool Checked() const;
    void setChecked(bool on);
    std::string Text() const;
    long click();
    QCheckBox *box() const;
};

class RadioButton : public Control {
    Q_OBJECT
public:
    RadioButton(Window *parent, std::string name, std::string_view text);
    bool Checked() const;
    void setChecked(bool on);
    long click();
    QRadioButton *button() const;
};

class GroupBox : public Control {
    Q_OBJECT
public:
    GroupBox(Window *parent, std::string name, std::string_view text = {});
    std::string Text() const;
    void setText(std::string_view text);
    QGroupBox *box() const;
};

class Picture : public Control {
    Q_OBJECT
public:
    Picture(Window *parent, std::string name, std::string_view pictureName = {});
    const std::string &PictureName() const { return picture_; }
    // A stock picture, a Qt resource or a file; 1 when it was found.
    int SetPicture(std::string_view pictureName);
    void setBorderLowered(bool on);
    QLabel *label() const;

private:
    void fit();
    std::string picture_;
};

// A list box. Indexes count from 1; SetState(0, ...) addresses every item.
// A query fills it through ListTarget (Reset, AddItem).
class ListBox : public Control, public ListTarget {
    Q_OBJECT
public:
    ListBox(Window *parent, std::string name);

    int AddItem(std::string_view text) override;
    int InsertItem(std::string_view text, int index);
    int DeleteItem(int index);
    void Reset() override;
    int TotalItems() const;
    std::string Text(int index) const;
    // The first selected item, or -1 / "".
    int SelectedIndex() const;
    std::string SelectedItem() const;
    int TotalSelected() const;
    // 1 selected, 0 not, -1 no such item.
    int State(int index) const;
    int SetState(int index, bool selected);
    // Selects one item alone (0 clears the selection); answers its index.
    int SelectItem(int index);
    // The first item from after `start` that begins with the text (without
    // regard to case), selected alone; 0 when none.
    int SelectItem(std::string_view text, int start);
    int FindItem(std::string_view text, int start) const;
    // Fills the list with the names that match a pattern ("c:\libs\*.pbl").
    int DirList(std::string_view pattern);

    bool MultiSelect() const { return multi_; }
    void setMultiSelect(bool on);
    bool ExtendedSelect() const { return extended_; }
    void setExtendedSelect(bool on);
    bool Sorted() const { return sorted_; }
    void setSorted(bool on);
    // A horizontal scroll bar, shown when an item is wider than the list;
    // off at first, as the platform's list boxes have it.
    bool HScrollBar() const { return hScrollBar_; }
    void setHScrollBar(bool on);
    // What an item shows in the list's width. Without a horizontal scroll
    // bar an item too wide for the list is elided in the middle, and the
    // pointer resting on it shows the whole text in a tip. An item of
    // columns ("name\t\tpath") shows its first column whole when that fits,
    // then what follows, elided.
    std::string shownText(int index) const;

    QListWidget *list() const;

protected:
    void applySelectionMode();
    int insertAt(std::string_view text, int index, int picture);
    bool programmatic_ = false;

private:
    bool multi_ = false;
    bool extended_ = false;
    bool sorted_ = false;
    bool hScrollBar_ = false;
};

// A list box whose items show pictures from its picture table.
class PictureListBox : public ListBox {
    Q_OBJECT
public:
    PictureListBox(Window *parent, std::string name);
    // Adds a picture to the table; answers its number (from 1).
    int AddPicture(std::string_view pictureName);
    int AddItem(std::string_view text, int pictureIndex);
    using ListBox::AddItem;

private:
    std::vector<std::string> pictures_;
};

// A drop-down list box (not editable); a query fills it through ListTarget.
class DropDownListBox : public Control, public ListTarget {
    Q_OBJECT
public:
    DropDownListBox(Window *parent, std::string name);

    int AddItem(std::string_view text) override;
    int DeleteItem(int index);
    void Reset() override;
    int TotalItems() const;
    std::string Text(int index) const;
    // The text shown (the selected item's).
    std::string Text() const;
    // The first item from after `start` that begins with the text (without
    // regard to case) becomes the selected item; 0 when none (the selection
    // stays as it was).
    int SelectItem(std::string_view text, int start);
    int SelectItem(int index);
    int SelectedIndex() const;

    QComboBox *combo() const;

private:
    bool programmatic_ = false;
};

} // namespace rt
