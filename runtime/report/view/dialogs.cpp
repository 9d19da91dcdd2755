/*
 * Supplies the filter, sort and save dialogs and the printer name that the report model asks for
 * through its hook. A filter or sort call puts a request on its own stack, points g_request at it
 * and opens the window by its class name; the window reads the request when it opens and writes
 * the answer into it on OK. The registered factories take no arguments, so this pointer is the
 * only link between caller and window. Saving goes straight to the file dialog and needs no
 * request.
 */
#include "runtime/report/view/dialogs.h"

#include "runtime/report/datawindow.h"
#include "runtime/text/strings.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/system.h"
#include "runtime/ui/window.h"

#include <algorithm>
#include <iterator>

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace rt {

namespace {

// Points into the stack frame of ask(), so it is valid only while that call runs and must not be
// kept.
ReportDialogRequest *g_request = nullptr;

// The column names of a report, for the list to pick from.
void fillColumns(ListBox &list, DataWindow &dw) {
    if (!dw.object()) return;
    for (const auto &c : dw.object()->columns()) list.AddItem(c.name);
}

// Filter and sort share their frame: columns at the left, the text at the
// right, OK and Cancel below.
class ExpressionWindow : public Window {
public:
    ExpressionWindow(std::string className, std::string title, bool sort)
        : Window(std::move(className), WindowType::Response), sort_(sort) {
        setTitle(std::move(title));
        Resize(1800, 1000);
        columns_ = new ListBox(this, "lb_columns");
        text_ = new MultiLineEdit(this, "mle_expression");
        ok_ = new CommandButton(this, "cb_ok", "OK");
        cancel_ = new CommandButton(this, "cb_cancel", "Cancel");
        ok_->setDefault(true);
        cancel_->setCancel(true);
        auto *grid = new QGridLayout(surface());
        grid->addWidget(new QLabel(QStringLiteral("Columns:")), 0, 0);
        grid->addWidget(new QLabel(sort ? QStringLiteral("Sort criteria:") : QStringLiteral("Filter expression:")), 0, 1);
        grid->addWidget(columns_->widget(), 1, 0);
        grid->addWidget(text_->widget(), 1, 1);
        // In a filter window ascending_ and add_ stay null; code that uses them has to be reached
        // for a sort only, as in addColumn().
        if (sort) {
            ascending_ = new CheckBox(this, "cbx_ascending", "&Ascending");
            ascending_->setChecked(true);
            add_ = new CommandButton(this, "cb_add", "&Add");
            grid->addWidget(ascending_->widget(), 2, 0);
            grid->addWidget(add_->widget(), 3, 0);
            add_->on("clicked", [this] { addColumn(); });
        }
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(ok_->widget());
        buttons->addWidget(cancel_->widget());
        // Row 4 holds the buttons in both windows; rows 2 and 3 are filled for a sort only.
        grid->addLayout(buttons, 4, 0, 1, 2);
        grid->setColumnStretch(1, 1);

        // For a filter this double click is the one way to insert a column from the list, as it
        // has no Add button.
        columns_->on("doubleclicked", [this] { addColumn(); });
        ok_->on("clicked", [this] { accept(); });
        cancel_->on("clicked", [this] { Close(this); });
        // The request is read when the window opens, not when it is built. With no request the
        // window still opens, with an empty list and text.
        on("open", [this] {
            if (!g_request || !g_request->dw) return;
            fillColumns(*columns_, *g_request->dw);
            text_->setText(g_request->current);
        });
    }

    // Puts the selected column into the text: at the cursor for a filter,
    // as a further key for a sort.
    void addColumn() {
        std::string name = columns_->SelectedItem();
        if (name.empty()) return;
        if (!sort_) {
            // Inserting at the cursor replaces any selected text, as typing would.
            text_->edit()->insertPlainText(QString::fromStdString(name));
            return;
        }
        // With "name A" in the box, size selected and Ascending off, the text becomes "name A,
        // size D". An empty box gets no leading comma.
        std::string t = Trim(text_->Text());
        if (!t.empty()) t += ", ";
        t += name + (ascending_->Checked() ? " A" : " D");
        text_->setText(t);
    }

    void accept() {
        if (!g_request || !g_request->dw) {
            Close(this);
            return;
        }
        std::string text = text_->Text();
        // The engine judges the text; its error is shown and the window stays.
        DataWindow &dw = *g_request->dw;
        // The text goes to the DataWindow itself here, before the window closes; the answer only
        // tells the caller which text was accepted.
        int rc = sort_ ? dw.SetSort(std::string_view(text)) : dw.SetFilter(std::string_view(text));
        if (rc != 1) {
            MessageBox(Title(), dw.lastError(), Icon::StopSign);
            return;
        }
        // Set on this path alone, so after Cancel or a plain close the answer stays empty and the
        // caller can tell that nothing was chosen.
        g_request->answer = text;
        Close(this);
    }

    MultiLineEdit *text() const { return text_; }
    ListBox *columns() const { return columns_; }

private:
    bool sort_;
    ListBox *columns_ = nullptr;
    MultiLineEdit *text_ = nullptr;
    CommandButton *ok_ = nullptr;
    CommandButton *cancel_ = nullptr;
    CheckBox *ascending_ = nullptr;
    CommandButton *add_ = nullptr;
};

// Open() has to return only after the window has closed, because the answer is read right behind
// it. The outer request is put back afterwards, so a dialog opened on top of another leaves the
// first one its own request.
std::optional<std::string> ask(const char *className, DataWindow &dw, std::string_view current) {
    ReportDialogRequest request{&dw, std::string(current), std::nullopt};
    ReportDialogRequest *outer = g_request;
    g_request = &request;
    Open(className);
    g_request = outer;
    return request.answer;
}

// The forms the save dialog offers, in the order of its file types. An
// HTML table is written to .htm, or to .html when the name typed says so.
constexpr SaveAsType kSaveAsTypes[] = {SaveAsType::Text, SaveAsType::CSV, SaveAsType::HTMLTable};

std::optional<DataWindow::Dialogs::SaveAsChoice> askSaveAs(DataWindow &) {
    std::string path, file;
    // File types count from 1, in the order of the filter pairs passed below; adding a pair means
    // adding its form to kSaveAsTypes at the same place.
    int type = 1;
    int rc = GetFileSaveName("Save Rows As", path, file, type, "txt",
                             "Text with Headers (*.TXT),*.TXT,CSV with Headers (*.CSV),*.CSV,"
                             "HTML Table (*.HTM),*.HTM;*.HTML");
    if (rc != 1) return std::nullopt;
    DataWindow::Dialogs::SaveAsChoice choice;
    choice.path = path;
    // Type 2 picks index 1, CSV. A number out of range is pulled in, 0 to the first form and 9 to
    // the last, so the index stays inside the table.
    choice.type = kSaveAsTypes[std::clamp(type, 1, static_cast<int>(std::size(kSaveAsTypes))) - 1];
    choice.headings = true;
    return choice;
}

} // namespace

ReportDialogRequest *reportDialogRequest() { return g_request; }

void installReportDialogs() {
    static bool done = false;
    // Every DataWindowControl calls this when it is built; only the first call registers and sets
    // the hook.
    if (done) return;
    done = true;
    // The class names must match those that ask() opens, here and for the sort.
    registerWindowClass("w_dw_filter", [] {
        return std::unique_ptr<Window>(new ExpressionWindow("w_dw_filter", "Specify Filter", false));
    });
    registerWindowClass("w_dw_sort", [] {
        return std::unique_ptr<Window>(new ExpressionWindow("w_dw_sort", "Specify Sort Columns", true));
    });
    DataWindow::Dialogs d;
    d.filter = [](DataWindow &dw, std::string_view current) { return ask("w_dw_filter", dw, current); };
    d.sort = [](DataWindow &dw, std::string_view current) { return ask("w_dw_sort", dw, current); };
    d.saveAs = askSaveAs;
    d.printer = [] {
        // With no printer the name is empty, and systemPrinter() is not called at all.
        if (QPrinterInfo::availablePrinters().isEmpty()) return std::string();
        return systemPrinter().printerName().toStdString();
    };
    // The hook belongs to the class, not to one object, so each callback gets the DataWindow it
    // works for as an argument.
    DataWindow::setDialogs(std::move(d));
}

} // namespace rt
