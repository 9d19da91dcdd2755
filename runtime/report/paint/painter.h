#pragma once
// The page painter: one device-independent function that draws a page of a
// report, called by the preview, the PDF writer and the printer alike; only
// the device and the scale differ.
//
//   ReportPainter painter(dw);            // follows dw's changes
//   int n = painter.pageCount();          // paginates once per change
//   painter.paintPage(3, qpainter);       // qpainter in dots (1/1200 inch),
//                                         // origin at the paper's top-left
//
// A page: the paper filled with the report's colour, the header band at the
// top margin, the body's strips, the footer band at the bottom margin;
// page() and pageCount() answer the page being drawn.
#include "runtime/report/paint/layout.h"

#include <QSizeF>

class QPainter;

namespace rt {
class DataWindow;
}

namespace rt::paint {

class ReportPainter {
public:
    // Lays the report out again whenever its signature (layout.h) changed.
    explicit ReportPainter(DataWindow &dw);
    ~ReportPainter();
    ReportPainter(const ReportPainter &) = delete;
    ReportPainter &operator=(const ReportPainter &) = delete;

    DataWindow &dataWindow() const { return dw_; }
    // The plan, paginated anew when the report changed since the last call.
    const ReportLayout &layout();
    void invalidate() { dirty_ = true; }

    int pageCount();
    QSizeF pageSize();
    void paintPage(int page, QPainter &p, bool print = true);

private:
    DataWindow &dw_;
    ReportLayout layout_;
    bool dirty_ = true;
    std::uint64_t signature_ = 0;
};

} // namespace rt::paint
