/*
 * Keeps a read-only Qt grid in step with a report engine: the engine owns the rows, and the model
 * points into its current object and asks for each text as the view needs it. A notice from the
 * engine runs refresh(), which rebuilds the model, then the widths and the summary line, and last
 * checks whether the current row moved. Mouse input goes the other way, from the event filter to
 * the engine and then to the script events. Engine rows count from 1, with 0 for none, while view
 * rows count from 0.
 */
#include "browser/datawindow_control.h"

#include "browser/seams.h"
#include "runtime/report/layout.h"
#include "runtime/report/properties.h"
#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"
#include "runtime/ui/units.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace vx {

namespace {

// Just the first character decides: unset or empty counts as shown, and a longer text that begins
// with 0 counts as hidden.
bool shown(const rt::ReportObject &o) {
    std::string v = o.props.get("visible", "1");
    return v.empty() || v[0] != '0';
}

} // namespace

// The rows of the DataWindow as a table: one column per column or computed
// field of the detail band, in the order of their x positions.
class DataWindowControl::Model : public QAbstractTableModel {
public:
    explicit Model(rt::DataWindow &dw) : dw_(dw) {}

    // Collects the objects again from the engine's current definition. The reset calls around it
    // make the view drop what it knew of the old rows and columns. Without a definition the grid
    // ends up with no columns.
    void rebuild() {
        beginResetModel();
        columns_.clear();
        headers_.clear();
        summary_.clear();
        if (const rt::DataWindowObject *o = dw_.object()) {
            std::vector<const rt::ReportObject *> heads;
            for (const auto &obj : o->objects()) {
                std::string band = obj->band();
                if (band == "detail" && (obj->kind == "column" || obj->kind == "compute") && shown(*obj))
                    columns_.push_back(obj.get());
                else if (band == "header" && obj->kind == "text")
                    heads.push_back(obj.get());
                else if (band == "summary" && (obj->kind == "compute" || obj->kind == "column"))
                    summary_.push_back(obj.get());
            }
            // Stable, so that columns with the same x keep the order of the definition.
            std::stable_sort(columns_.begin(), columns_.end(),
                             [](const rt::ReportObject *a, const rt::ReportObject *b) { return a->x() < b->x(); });
            sparse_ = o->sparse();
            for (const rt::ReportObject *c : columns_) {
                std::string label;
                for (const rt::ReportObject *h : heads) {
                    // A header text belongs to the column its middle lies over, both edges
                    // included: a text at x 100 of width 200 has its middle at 200 and labels a
                    // column spanning 150 to 350. The first match wins. A column without one gets
                    // an empty label, which keeps headers_ parallel to columns_.
                    long mid = h->x() + h->width() / 2;
                    if (mid >= c->x() && mid <= c->x() + c->width()) {
                        label = h->props.get("text");
                        break;
                    }
                }
                headers_.push_back(rt::toQString(label));
            }
        }
        endResetModel();
    }

    bool hasHeader() const {
        return std::any_of(headers_.begin(), headers_.end(), [](const QString &h) { return !h.isEmpty(); });
    }

    QString summaryText() {
        QString out;
        // The summary fields are evaluated at the last row, or at row 1 when there are no rows.
        long rows = dw_.RowCount();
        for (const rt::ReportObject *s : summary_) {
            if (!out.isEmpty()) out += "   ";
            out += rt::toQString(dw_.displayText(*s, rows > 0 ? rows : 1));
        }
        return out;
    }

    long columnWidth(int c) const { return columns_[static_cast<size_t>(c)]->width(); }

    int rowCount(const QModelIndex &parent) const override {
        // A valid parent is a cell, and cells of a table have no children.
        return parent.isValid() ? 0 : static_cast<int>(dw_.RowCount());
    }
    int columnCount(const QModelIndex &parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section < 0 || section >= static_cast<int>(headers_.size())) return {};
        return headers_[static_cast<size_t>(section)];
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid()) return {};
        // From here on the row is the engine's, one more than the view's.
        long row = index.row() + 1;
        const rt::ReportObject &obj = *columns_[static_cast<size_t>(index.column())];
        switch (role) {
        case Qt::DisplayRole:
            if (suppressed(obj.name, row)) return QString();
            return rt::toQString(dw_.displayText(obj, row));
        case Qt::FontRole: {
            QFont f("Arial", 8);
            // Asked for each row, as the property may vary by row: 400 gives plain text, 700 and
            // above bold.
            f.setBold(rt::propertyNumber(dw_.propertyValue(obj, "font.weight", row)) >= 700);
            return f;
        }
        case Qt::BackgroundRole:
            // Selection goes before the object's own background; the foreground role below turns
            // the text white to match.
            if (dw_.IsSelected(row)) return QColor(0, 0, 128);
            if (dw_.propertyValue(obj, "background.mode", row) == "0")
                return colour(dw_.propertyValue(obj, "background.color", row));
            return {};
        case Qt::ForegroundRole:
            if (dw_.IsSelected(row)) return QColor(Qt::white);
            return {};
        default: return {};
        }
    }

private:
    // A column of the suppression list shows blank where it repeats the row
    // above, unless a column before it in the list changed there.
    bool suppressed(const std::string &name, long row) const {
        // Walks the list from its start. With a list of a, b and a row that repeats a but has a
        // new b, a is blank and b is shown; if a changed, both are shown. A name that is not in
        // the list falls through to false.
        for (const std::string &s : sparse_) {
            if (!dw_.isRepeated(rt::ColumnRef(s), row)) return false;
            if (rt::EqualsNoCase(s, name)) return true;
        }
        return false;
    }

    // A colour code: an RGB value with red in the low byte; the system
    // colours (high byte set) are left to the style.
    static QVariant colour(const std::string &code) {
        // A text that is no number becomes -1 and is refused with the other values out of range.
        // 255 gives pure red, 16711680 pure blue.
        long long v = rt::propertyNumber(code, -1);
        if (v < 0 || v > 0xFFFFFF) return {};
        return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
    }

    rt::DataWindow &dw_;
    std::vector<std::string> sparse_;
    // Bare pointers to objects the engine's definition owns, so they must be collected again by
    // rebuild() whenever that definition is replaced.
    std::vector<const rt::ReportObject *> columns_;
    std::vector<QString> headers_;
    std::vector<const rt::ReportObject *> summary_;
};

namespace {

// The grid and the summary line under it.
QWidget *makeWidget() {
    // The object names given here are how view() and refresh() find the two parts again. Adding
    // them to the layout makes them children of the box, which then owns them.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *view = new QTableView;
    view->setObjectName("grid");
    // Qt's own selection is off because the highlight comes from the engine's selected rows,
    // through the model's colours.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::StrongFocus);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(18);
    view->horizontalHeader()->setHighlightSections(false);
    view->setShowGrid(true);
    view->setContextMenuPolicy(Qt::PreventContextMenu);
    auto *summary = new QLabel;
    summary->setObjectName("summary");
    summary->setFont(QFont("Arial", 8, QFont::Bold));
    summary->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(view, 1);
    layout->addWidget(summary);
    return box;
}

} // namespace

DataWindowControl::DataWindowControl(rt::Window *parent, std::string name)
    : rt::Control(parent, std::move(name), makeWidget()), dw_(std::make_unique<rt::DataWindow>()) {
    // The engine already exists here, made in the initializer list; the model keeps a reference to
    // it and is owned by the widget.
    model_ = new Model(*dw_);
    model_->setParent(widget());
    view()->setModel(model_);
    listener_ = dw_->addListener([this] { refresh(); });
    // The filter sits on the viewport, since that is where a scroll area receives its mouse
    // events.
    view()->viewport()->installEventFilter(this);
    refresh();
}

// The callback holds this, so it is taken off the engine before the control's members go.
DataWindowControl::~DataWindowControl() { dw_->removeListener(listener_); }

QTableView *DataWindowControl::view() const { return widget()->findChild<QTableView *>("grid"); }

// The model comes first because all the rest reads it. The row check comes last, so a script run
// by it finds the grid already up to date.
void DataWindowControl::refresh() {
    model_->rebuild();
    QTableView *v = view();
    v->horizontalHeader()->setVisible(model_->hasHeader());
    for (int c = 0; c < model_->columnCount({}); ++c)
        v->setColumnWidth(c, rt::UnitsToPixelsX(model_->columnWidth(c)));
    auto *summary = widget()->findChild<QLabel *>("summary");
    QString text = model_->summaryText();
    summary->setText(text);
    summary->setVisible(!text.isEmpty());
    currentMaybeChanged();
}

void DataWindowControl::currentMaybeChanged() {
    long row = dw_->GetRow();
    if (row == lastRow_) return;
    // Noted before the event is triggered, so a script that leads back here does not raise it
    // again for the same row. A move to 0 is noted without an event: going 3, 0, 3 raises the
    // event for row 3 twice.
    lastRow_ = row;
    if (row > 0) {
        rt::EventArgs args;
        args.longparm = row;
        TriggerEvent("rowfocuschanged", args);
    }
}

long DataWindowControl::rowAt(int x, int y) const {
    (void)x;
    // The height alone decides, so a point to the right of the last column still gives its row. Qt
    // answers -1 below the last row, which becomes 0.
    int r = view()->rowAt(y);
    return r < 0 ? 0 : r + 1;
}

int DataWindowControl::ScrollToRow(long row) {
    long n = dw_->RowCount();
    if (n == 0) return 1;
    // With 12 rows, 0 gives 1 and 40 gives 12. An empty report has returned above, as clamp needs
    // a lower bound no greater than the upper.
    long target = std::clamp(row, 1L, n);
    dw_->SetRow(target);
    view()->scrollTo(model_->index(static_cast<int>(target - 1), 0));
    return 1;
}

int DataWindowControl::Print(bool prompt) {
    auto &print = browserServices().print;
    // Without a print service set, the result is -1 and nothing is printed.
    return print ? print(*dw_, prompt) : -1;
}

// True swallows the event, so the view never handles the presses dealt with here; false lets
// painting, moves, releases and the like go on to it.
bool DataWindowControl::eventFilter(QObject *watched, QEvent *event) {
    if (watched != view()->viewport()) return rt::Control::eventFilter(watched, event);
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse) return false;
    QPoint p = mouse->position().toPoint();
    long row = rowAt(p.x(), p.y());
    rt::EventArgs args;
    args.longparm = row;
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        // The platform makes the clicked row current before the script runs.
        if (row > 0) dw_->SetRow(row);
        fire("clicked", args);
        return true;
    }
    // The first press of a double click has come through the branch above and set the current row,
    // so the event is all that is left to do.
    if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
        fire("doubleclicked", args);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        fire("rbuttondown", args);
        return true;
    }
    return false;
}

} // namespace vx
