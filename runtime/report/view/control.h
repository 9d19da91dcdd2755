#pragma once
// The DataWindow control: a control of a window (rt::Control) that is a
// DataWindow (rt::DataWindow) shown by a DataWindowView.
//
//   auto *dw = new DataWindowControl(window, "dw_report");   // the window owns it
//   dw->DataObject("d_std_report");  dw->Modify(...);  dw->GetChild("report")
//   dw->Print();  dw->ScrollNextPage();  dw->ShareData(*other);
//
// Events, raised by name from the user's actions (EventArgs: longparm the
// row of this DataWindow under the pointer, 0 outside its rows; text the
// name of the object under the pointer, "" for none):
//   clicked        left button; the row clicked becomes the current row
//   doubleclicked  left button twice
//   rbuttondown    right button
#include "runtime/report/datawindow.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/window.h"

namespace rt {

class DataWindowView;

// The DataWindow comes first: the view is made over it. No Q_OBJECT: it adds
// no signals, and moc need not read the engine's headers.
class DataWindowControl : public DataWindow, public Control {
public:
    DataWindowControl(Window *parent, std::string name);
    ~DataWindowControl() override;

    DataWindowView *view() const;

    // Prints the report with its print properties (printing.h).
    int Print(bool cancelDialog = true);
    int ScrollToRow(long row);
    int ScrollPriorPage();
    int ScrollNextPage();
    int SetRowFocusIndicator(bool on);
    // The platform's border styles: 0 none, 2 box, 5 lowered, 6 raised.
    void setBorderStyle(int style);
};

} // namespace rt
