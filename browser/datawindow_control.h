#pragma once
// A DataWindow control on a window: the engine's DataWindow with its rows
// shown as a grid (the detail band's columns left to right under the header
// texts, the summary below), the selected rows highlighted.
//
// Events, raised by name as the platform raises them:
//   clicked          longparm: the row under the pointer (0 outside the rows);
//                    the row has already become the current row
//   doubleclicked    longparm: the row (0 outside the rows)
//   rbuttondown      longparm: the row (0 outside the rows)
//   rowfocuschanged  longparm: the new current row
#include "runtime/report/datawindow.h"
#include "runtime/ui/window.h"
#include "runtime/ui/controls.h"

#include <memory>
#include <string>
#include <string_view>

class QTableView;

namespace vx {

class DataWindowControl : public rt::Control {
public:
    DataWindowControl(rt::Window *parent, std::string name);
    ~DataWindowControl() override;

    rt::DataWindow &dw() { return *dw_; }

    // Makes the row current and brings it into view; 0 goes to the first
    // row, a row past the last to the last one.
    int ScrollToRow(long row);
    // Sends the report to the printer through the print service.
    int Print(bool prompt = true);

    // The row shown at a point of the grid (pixels of the widget), 0 outside.
    long rowAt(int x, int y) const;
    QTableView *view() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Model;
    void refresh();
    void currentMaybeChanged();

    std::unique_ptr<rt::DataWindow> dw_;
    Model *model_ = nullptr;
    int listener_ = 0;
    long lastRow_ = 0;
};

} // namespace vx
