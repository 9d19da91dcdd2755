#pragma once
// The drawing plan of one report: its page frame (paper, margins, page
// header and footer), the parts drawn in its body (the report itself, or
// the nested reports of a composite one after another), and the body as a
// column of band strips, broken into pages.
//
//   ReportLayout plan;
//   plan.build(dw);          // measures rows (autosize), breaks pages, and
//                            // tells every DataWindow its pages (page(), pageCount())
//   plan.pages().size()      // at least one
//
// All lengths are dots (1/1200 inch, see units.h). Rebuild after every
// change of the report; nothing here keeps a row or a layout object alive.
#include "runtime/report/paint/pagebreak.h"
#include "runtime/report/paint/style.h"

#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <vector>

namespace rt {
class DataWindow;
}

namespace rt::paint {

struct BandStrip {
    enum class Kind { Gap, Statics, Heading, GroupHeader, Detail, Trailer, Summary, Footer };
    Kind kind = Kind::Gap;
    int part = 0;       // index into parts()
    long row = 0;       // the row the band is drawn for (0 outside the rows)
    int level = 0;      // group level of a group header or trailer
    double height = 0;
    const BandStyle *band = nullptr;  // null for a gap
    // Where the band's objects stand for its row, as measured (without its
    // page-break cuts, which are the pages' business).
    BandPlacement placement{};
};

// One report drawn in the body, with its bands' styles.
struct ReportPart {
    DataWindow *dw = nullptr;
    const ReportObject *object = nullptr;  // the nested report object of a composite; null for the top
    int border = 0;                        // its border, drawn around its strips on each page
    double boxWidth = 0;                   // its design width
    double x = 0;      // left edge from the left margin
    double width = 0;  // the layout's own width
    ReportStyle style;
};

// A number that changes whenever a report or one of its nested reports
// changes in what the drawing shows (layout, properties, rows).
std::uint64_t reportSignature(DataWindow &dw);

class ReportLayout {
public:
    ReportLayout();
    ~ReportLayout();
    ReportLayout(const ReportLayout &) = delete;
    ReportLayout &operator=(const ReportLayout &) = delete;

    // `paginate` false: one page of unlimited height (the screen's row view).
    // `tellPages` false: the DataWindows are not told their pages (a report
    // drawn inside a band).
    void build(DataWindow &dw, bool paginate = true, bool tellPages = true);
    void clear();
    bool built() const { return top_ != nullptr; }

    DataWindow *top() const { return top_; }
    bool composite() const { return composite_; }
    QSizeF paper() const { return paper_; }
    // The printable area inside the margins.
    QRectF content() const { return content_; }
    double headerHeight() const { return headerHeight_; }
    double footerHeight() const { return footerHeight_; }
    double bodyHeight() const { return bodyHeight_; }
    // Width of the widest part, from the left margin.
    double bodyWidth() const { return bodyWidth_; }

    const std::vector<ReportPart> &parts() const { return parts_; }
    const std::vector<BandStrip> &strips() const { return strips_; }
    const std::vector<Page> &pages() const { return pages_; }
    // Page (from 1) on which a row of the top report (or of the first
    // nested report of a composite) prints; the last page for a row past the end.
    int pageOfRow(long row) const;
    // Total height of the body's strips (the row view's scroll range).
    double totalHeight() const { return totalHeight_; }
    // Top of each strip in the unpaginated body.
    const std::vector<double> &stripTops() const { return stripTops_; }

    // Header, footer and page-level styles of the top report.
    const ReportStyle &topStyle() const { return topStyle_; }

private:
    void addPart(DataWindow &dw, const ReportObject *object, double x, int section);
    void addRows(int part, int section);
    void tellPages();
    void add(BandStrip strip, Strip breaks);
    // Measures the band for the row it shows (the summary: the last row) first:
    // what grows, where a page may break it. A strip without a band is added as it is.
    void addMeasured(BandStrip strip, Strip breaks, DataWindow &dw, const ReportStyle &style);

    DataWindow *top_ = nullptr;
    bool composite_ = false;
    bool paginate_ = true;
    QSizeF paper_;
    QRectF content_;
    double headerHeight_ = 0, footerHeight_ = 0, bodyHeight_ = 0, bodyWidth_ = 0, totalHeight_ = 0;
    ReportStyle topStyle_;
    std::vector<ReportPart> parts_;
    std::vector<BandStrip> strips_;
    std::vector<Strip> breaks_;
    std::vector<double> stripTops_;
    std::vector<Page> pages_;
    std::vector<int> rowPages_;  // page of each row of the primary part
    int primary_ = 0;            // the part whose rows ScrollToRow pages through
};

} // namespace rt::paint
