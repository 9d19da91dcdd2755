// The printer set-up dialog: which printer the system prints on, and the
// paper and orientation of the jobs that take the printer's own (the text
// print jobs; a report brings its own paper). It sets up the printer and
// prints nothing, so it reads "Printer Setup" and answers OK or Cancel.
#include "runtime/text/codepage.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/frame.h"
#include "runtime/ui/system.h"
#include "runtime/ui/window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace rt {

namespace {

// The paper sizes offered when the printer names none of its own.
const QPageSize::PageSizeId kCommonSizes[] = {QPageSize::A4,     QPageSize::Letter, QPageSize::Legal,
                                              QPageSize::A3,     QPageSize::A5,     QPageSize::B5,
                                              QPageSize::Executive};

// The controls start from the values of systemPrinter(), and only apply(), run by OK, writes back,
// so Cancel leaves the printer as it was. The size list and sizes_ run in parallel: item n of
// ddlb_size, counted from 1, is sizes_[n - 1], and fillSizes() rebuilds both together. The list of
// printers must not be empty, as one item is always selected.
class PrinterSetupWindow : public Window {
public:
    explicit PrinterSetupWindow(const std::vector<std::string> &printers)
        : Window("w_printsetup", WindowType::Response) {
        setTitle("Printer Setup");
        st_printer = new StaticText(this, "st_printer", "&Printer:");
        ddlb_printer = new DropDownListBox(this, "ddlb_printer");
        st_where = new StaticText(this, "st_where", "");
        gb_paper = new GroupBox(this, "gb_paper", "Paper");
        st_size = new StaticText(this, "st_size", "Si&ze:");
        ddlb_size = new DropDownListBox(this, "ddlb_size");
        gb_orientation = new GroupBox(this, "gb_orientation", "Orientation");
        rb_portrait = new RadioButton(this, "rb_portrait", "P&ortrait");
        rb_landscape = new RadioButton(this, "rb_landscape", "&Landscape");
        cb_ok = new CommandButton(this, "cb_ok", "OK");
        cb_cancel = new CommandButton(this, "cb_cancel", "Cancel");
        cb_ok->setDefault(true);
        cb_cancel->setCancel(true);

        // Rows 0 to 2 hold the printer, where it stands, and the two groups; the buttons take
        // column 2 across all three rows. Column 1 alone has stretch, so spare width goes to the
        // printer list.
        auto *grid = new QGridLayout(surface());
        grid->addWidget(st_printer->widget(), 0, 0);
        grid->addWidget(ddlb_printer->widget(), 0, 1);
        grid->addWidget(st_where->widget(), 1, 1);
        auto *paper = new QHBoxLayout(gb_paper->box());
        paper->addWidget(st_size->widget());
        paper->addWidget(ddlb_size->widget(), 1);
        auto *orientation = new QVBoxLayout(gb_orientation->box());
        orientation->addWidget(rb_portrait->widget());
        orientation->addWidget(rb_landscape->widget());
        auto *groups = new QHBoxLayout;
        groups->addWidget(gb_paper->widget(), 1);
        groups->addWidget(gb_orientation->widget());
        grid->addLayout(groups, 2, 0, 1, 2);
        auto *buttons = new QVBoxLayout;
        buttons->addWidget(cb_ok->widget());
        buttons->addWidget(cb_cancel->widget());
        buttons->addStretch(1);
        grid->addLayout(buttons, 0, 2, 3, 1);
        grid->setColumnStretch(1, 1);
        ddlb_printer->combo()->setMinimumContentsLength(28);

        QPrinter &printer = systemPrinter();
        for (const std::string &name : printers) ddlb_printer->AddItem(name);
        const std::string current = fromQString(printer.printerName());
        const std::string fallback = fromQString(QPrinterInfo::defaultPrinterName());
        // The printer in force is preferred, then the system's default, then the first in the
        // list. Items count from 1 while iterators count from 0: a match on the third name gives 2
        // + 1, item 3.
        auto at = std::find(printers.begin(), printers.end(), current);
        if (at == printers.end()) at = std::find(printers.begin(), printers.end(), fallback);
        ddlb_printer->SelectItem(at == printers.end() ? 1 : static_cast<int>(at - printers.begin()) + 1);
        const QPageLayout layout = printer.pageLayout();
        // Comes after SelectItem(), because fillSizes() learns the printer from the text of
        // ddlb_printer.
        fillSizes(layout.pageSize().id());
        (layout.orientation() == QPageLayout::Landscape ? rb_landscape : rb_portrait)->setChecked(true);

        // The dialog keeps the size its contents ask for.
        on("open", [this] {
            if (host() && host()->layout()) host()->layout()->setSizeConstraint(QLayout::SetFixedSize);
        });
        // selectedSize() is evaluated before fillSizes() clears sizes_, so the paper chosen for
        // the old printer carries over when the new one has it too.
        ddlb_printer->on("selectionchanged", [this] { fillSizes(selectedSize()); });
        cb_ok->on("clicked", [this] {
            // The choices are taken from the controls and the answer is set before the window
            // closes, since PrintSetup() reads both right after.
            apply();
            answer_ = 1;
            Close(this);
        });
        cb_cancel->on("clicked", [this] { Close(this); });
    }

    int answer() const { return answer_; }
    const std::string &chosenPrinter() const { return chosen_; }

    StaticText *st_printer, *st_where, *st_size;
    DropDownListBox *ddlb_printer, *ddlb_size;
    GroupBox *gb_paper, *gb_orientation;
    RadioButton *rb_portrait, *rb_landscape;
    CommandButton *cb_ok, *cb_cancel;

private:
    // Looked up afresh by the selected name at each call. The result is null for a name the system
    // does not know, so callers test isNull() first.
    QPrinterInfo info() const { return QPrinterInfo::printerInfo(toQString(ddlb_printer->Text())); }

    // Turns the 1-based list position into a paper id: item 2 gives sizes_[1]. With nothing
    // selected the index is out of range and A4 is the answer.
    QPageSize::PageSizeId selectedSize() const {
        const int i = ddlb_size->SelectedIndex();
        return i >= 1 && i <= static_cast<int>(sizes_.size()) ? sizes_[static_cast<size_t>(i - 1)].id()
                                                               : QPageSize::A4;
    }

    // The printer's own paper sizes (common ones when it names none), the
    // size in force chosen when the printer has it; and where it stands.
    void fillSizes(QPageSize::PageSizeId keep) {
        const QPrinterInfo printer = info();
        sizes_.clear();
        // Custom sizes are left out because a size is carried around by its id alone: they all
        // share one id, and it does not hold their dimensions.
        if (!printer.isNull())
            for (const QPageSize &s : printer.supportedPageSizes())
                if (s.id() != QPageSize::Custom) sizes_.push_back(s);
        // Also reached for a printer the system does not know. It keeps sizes_ from being empty,
        // so that item 1 exists to be selected below.
        if (sizes_.empty())
            for (QPageSize::PageSizeId id : kCommonSizes) sizes_.emplace_back(id);
        ddlb_size->Reset();
        // Item 1 stands when the printer lacks the size to keep. With A4, Letter and Legal and
        // Letter to keep, the match at i = 1 makes it item 2.
        int chosen = 1;
        for (size_t i = 0; i < sizes_.size(); ++i) {
            ddlb_size->AddItem(fromQString(sizes_[i].name()));
            if (sizes_[i].id() == keep) chosen = static_cast<int>(i) + 1;
        }
        ddlb_size->SelectItem(chosen);
        // A description "Laser" and a location "Room 2" show as "Laser (Room 2)"; a description
        // that only repeats the printer's name is dropped, leaving the location alone.
        QString where = printer.isNull() ? QString() : printer.location();
        if (!printer.isNull() && !printer.description().isEmpty() && printer.description() != printer.printerName())
            where = printer.description() + (where.isEmpty() ? QString() : " (" + where + ")");
        st_where->setText(fromQString(where));
    }

    // The printer is switched first, so that paper and orientation are set on the chosen one. A
    // name the system does not know leaves the current printer in place, but paper and orientation
    // are still set and the name is still recorded in chosen_.
    void apply() {
        chosen_ = ddlb_printer->Text();
        QPrinter &printer = systemPrinter();
        if (!info().isNull()) printer.setPrinterName(toQString(chosen_));
        printer.setPageSize(QPageSize(selectedSize()));
        printer.setPageOrientation(rb_landscape->Checked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    }

    std::vector<QPageSize> sizes_;
    std::string chosen_;
    // Stays -1 unless OK sets it to 1, so every other way of closing counts as Cancel.
    int answer_ = -1;
};

} // namespace

// Gives 1 after OK, and -1 after Cancel or when no printer is installed. A result supplied by
// UiScript is returned at once, without a dialog and without touching the printer.
int PrintSetup() {
    int rc = -1;
    if (UiScript::printSetupResult(rc)) return rc;
    std::vector<std::string> printers = UiScript::installedPrinters();
    if (printers.empty()) {
        MessageBox("Printer Setup", "No printer is installed.", Icon::Exclamation);
        return -1;
    }
    auto *w = new PrinterSetupWindow(printers);
    // The pointer turns null if the window is destroyed before openWindow() returns; the answer is
    // then -1 and the printer name empty.
    QPointer<PrinterSetupWindow> dialog(w);
    SetPointer(Pointer::Arrow);
    openWindow(w, WindowType::Response, nullptr, 0, 0);
    // The closed window is deleted later; its answer is read now.
    rc = dialog ? dialog->answer() : -1;
    UiScript::printSetupDone(dialog ? dialog->chosenPrinter() : std::string(), rc);
    return rc;
}

} // namespace rt
