/*
 * Joins a report model and a window control in one object: the constructor builds a view over its
 * own DataWindow part and turns the view's mouse signals into events fired by name. Scrolling and
 * the focus indicator are handed to the view and answer -1 when there is none, while printing
 * works without a view. The view keeps a reference to the DataWindow, so the two must be taken
 * down in the right order.
 */
#include "runtime/report/view/control.h"

#include "runtime/report/view/dialogs.h"
#include "runtime/report/view/printing.h"
#include "runtime/report/view/view.h"

namespace rt {

DataWindowControl::DataWindowControl(Window *parent, std::string name)
    : DataWindow(), Control(parent, std::move(name), new DataWindowView(*this)) {
    installReportDialogs();
    DataWindowView *v = view();
    // The inner function keeps the bare pointer to the event name, so pass string literals, which
    // live as long as the program.
    auto send = [this](const char *event) {
        return [this, event](long row, const QString &object) {
            EventArgs args;
            args.longparm = row;
            args.text = object.toStdString();
            fire(event, args);
        };
    };
    QObject::connect(v, &DataWindowView::clicked, this, send("clicked"));
    QObject::connect(v, &DataWindowView::doubleClicked, this, send("doubleclicked"));
    QObject::connect(v, &DataWindowView::rightButtonDown, this, send("rbuttondown"));
}

DataWindowControl::~DataWindowControl() {
    // The view follows this DataWindow: it goes before the DataWindow does.
    delete widget();
}

// The cast holds because the constructor gives Control a DataWindowView; callers check the result
// for null.
DataWindowView *DataWindowControl::view() const { return static_cast<DataWindowView *>(widget()); }

int DataWindowControl::Print(bool cancelDialog) {
    int rc = rt::Print(*this, cancelDialog);
    if (DataWindowView *v = view()) v->invalidate();
    return rc;
}

int DataWindowControl::ScrollToRow(long row) { return view() ? view()->ScrollToRow(row) : -1; }
int DataWindowControl::ScrollPriorPage() { return view() ? view()->ScrollPriorPage() : -1; }
int DataWindowControl::ScrollNextPage() { return view() ? view()->ScrollNextPage() : -1; }
int DataWindowControl::SetRowFocusIndicator(bool on) { return view() ? view()->SetRowFocusIndicator(on) : -1; }

void DataWindowControl::setBorderStyle(int style) {
    DataWindowView *v = view();
    if (!v) return;
    // Style 5 has no case of its own: like any number not listed it gets the sunken panel.
    switch (style) {
    case 0: v->setFrameShape(QFrame::NoFrame); break;
    case 2: v->setFrameShape(QFrame::Box); v->setFrameShadow(QFrame::Plain); break;
    case 6: v->setFrameShape(QFrame::Panel); v->setFrameShadow(QFrame::Raised); break;
    default: v->setFrameShape(QFrame::Panel); v->setFrameShadow(QFrame::Sunken); break;
    }
}

} // namespace rt
