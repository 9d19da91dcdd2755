/*
 * Shows a DataWindow in a scroll area, either as sheets of paper in print preview or as one run of
 * rows between a header and a footer that stand still. Changes of the model arrive through a
 * listener and are gathered into one queued refresh of properties, scroll bars and picture.
 * Preview takes its layout from painter_, the rows view from rows_. Painting, scrolling and hit
 * testing repeat the same geometry from scale(), pageRect() and the strip tops, so a change to one
 * must be made in the others too.
 */
#include "runtime/report/view/view.h"

#include "runtime/report/datawindow.h"
#include "runtime/report/paint/layout.h"
#include "runtime/report/paint/painter.h"
#include "runtime/text/strings.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

constexpr int kPageGap = 16;   // pixels between pages in preview
constexpr int kRuler = 20;     // ruler width and height
// Pixels per report dot at 96 pixels to the inch; kDotsPerInch dots come out as 96 pixels.
constexpr double kScreenDots = 96.0 / paint::kDotsPerInch;

bool flag(const std::string &v) { return EqualsNoCase(v, "yes") || v == "1" || EqualsNoCase(v, "true"); }

} // namespace

DataWindowView::DataWindowView(DataWindow &dw, QWidget *parent)
    : QAbstractScrollArea(parent), dw_(dw), painter_(std::make_unique<paint::ReportPainter>(dw)),
      rows_(std::make_unique<paint::ReportLayout>()) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so every paint has to cover the whole viewport; both
    // paint paths begin by filling it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The listener captures this view, so the destructor has to remove it, and the DataWindow must
    // still exist at that time.
    listener_ = dw_.addListener([this] { modelChanged(); });
    readProperties();
    updateScrollBars();
}

DataWindowView::~DataWindowView() { dw_.removeListener(listener_); }

paint::ReportPainter &DataWindowView::painter() { return *painter_; }

// Marks both layouts stale without building anything; the work is done when one is next needed.
void DataWindowView::invalidate() {
    painter_->invalidate();
    rowsDirty_ = true;
    viewport()->update();
}

void DataWindowView::modelChanged() {
    // Changes come in bursts (a row at a time): lay out once they are over,
    // and only when what is shown changed (not for a new current row).
    static const char *pending = "vxLayoutPending";
    // One refresh is already waiting and will read the newest state, so a thousand changes in a
    // row cost one layout.
    if (property(pending).toBool()) return;
    setProperty(pending, true);
    // The view is the context object of the queued call, so Qt drops the call if the view is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so that a change reported during the refresh queues another
            // one.
            setProperty(pending, false);
            readProperties();
            updateScrollBars();
            viewport()->update();
        },
        Qt::QueuedConnection);
}

// Called again before sizes are used, since print properties can change at any time. Without a
// layout the view falls back to the rows view at 100 percent.
void DataWindowView::readProperties() {
    if (!dw_.object()) {
        preview_ = rulers_ = false;
        zoom_ = 100;
        return;
    }
    const Properties &p = dw_.object()->datawindow();
    bool preview = flag(p.get("print.preview", "no"));
    // Only a switch between preview and rows makes the layouts stale here; a new zoom merely
    // changes scale().
    if (preview != preview_) {
        preview_ = preview;
        rowsDirty_ = true;
        painter_->invalidate();
    }
    rulers_ = flag(p.get("print.preview.rulers", "no"));
    // A zoom of 0 becomes 1, which keeps scale() above zero; painting and hit testing divide by
    // it.
    zoom_ = static_cast<int>(std::clamp(propertyNumber(p.get("print.preview.zoom", "100"), 100), 1L, 10000L));
}

// Rebuilds the layout when it was marked stale, was never built, or when the report's signature
// differs from that of the last build. The same object is filled again, so strips or tops taken
// from it must not be kept across another call.
paint::ReportLayout &DataWindowView::rows() {
    const std::uint64_t signature = paint::reportSignature(dw_);
    if (rowsDirty_ || !rows_->built() || signature != rowsSignature_) {
        rowsDirty_ = false;
        rowsSignature_ = signature;
        rows_->build(dw_, false, !preview_);
    }
    return *rows_;
}

// Turns dots into pixels. The zoom counts in preview only: at 150 an inch is 144 pixels wide
// there, and 96 in the rows view.
double DataWindowView::scale() const {
    return (preview_ ? zoom_ / 100.0 : 1.0) * kScreenDots;
}

int DataWindowView::rulerSize() const { return preview_ && rulers_ ? kRuler : 0; }

int DataWindowView::pageCount() {
    readProperties();
    return preview_ ? painter_->pageCount() : 1;
}

// The place of a page, counted from 1, in pixels of the whole scrolled content; callers subtract
// the scroll values. Without rulers, paper of 816 by 1056 pixels in a viewport 1000 wide is
// centred at x 92, and page 2 starts at y 16 + 1072 = 1088.
QRectF DataWindowView::pageRect(int page) {
    const QSizeF paper = painter_->pageSize() * scale();
    const double width = std::max(paper.width() + 2 * kPageGap, static_cast<double>(viewport()->width() - rulerSize()));
    const double x = rulerSize() + (width - paper.width()) / 2;
    const double y = rulerSize() + kPageGap + (page - 1) * (paper.height() + kPageGap);
    return QRectF(QPointF(x, y), paper);
}

void DataWindowView::updateScrollBars() {
    readProperties();
    QSize view = viewport()->size();
    double width = 0, height = 0;
    if (preview_) {
        const QSizeF paper = painter_->pageSize() * scale();
        width = paper.width() + 2 * kPageGap + rulerSize();
        // One gap goes below each page and one above the first: two pages of 1056 pixels need 2 *
        // 1072 + 16 = 2160 pixels, plus the ruler.
        height = pageCount() * (paper.height() + kPageGap) + kPageGap + rulerSize();
        verticalScrollBar()->setSingleStep(std::max(20, static_cast<int>(paper.height() / 20)));
    } else {
        paint::ReportLayout &r = rows();
        const double s = scale();
        width = r.bodyWidth() * s;
        height = r.totalHeight() * s;
        // Header and footer do not scroll, so only the space between them counts as view. With 600
        // pixels of viewport, 60 of them for the two bands, a body of 2000 scrolls by up to 1460,
        // and a page step skips no rows.
        view.rheight() -= static_cast<int>((r.headerHeight() + r.footerHeight()) * s);
        double step = 20;
        // One step of the scroll bar moves by the height of the first part's detail band, about
        // one row; without such a band it is 20 pixels.
        if (const paint::BandStyle *d = r.parts().empty() ? nullptr : r.parts().front().style.band("detail"))
            if (d->height > 0) step = d->height * s;
        verticalScrollBar()->setSingleStep(std::max(1, static_cast<int>(step)));
    }
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(width)) - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    // The height is rounded up so that the last part of a pixel can be reached. Header and footer
    // may be taller than the viewport, which makes the view height negative; hence the lower bound
    // of 1.
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(height)) - std::max(view.height(), 1)));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
}

void DataWindowView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Repaints everything instead of shifting the picture, because header, footer and rulers must stay
// where they are.
void DataWindowView::scrollContentsBy(int, int) { viewport()->update(); }

void DataWindowView::paintEvent(QPaintEvent *) {
    QPainter p(viewport());
    if (preview_)
        paintPreview(p);
    else
        paintRows(p);
}

void DataWindowView::paintPreview(QPainter &p) {
    p.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
    const int n = pageCount();
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    // The visible area in content coordinates, to compare with pageRect() before the page is moved
    // by the scroll offset.
    const QRectF visible = QRectF(viewport()->rect()).translated(-offset);
    const double s = scale();
    for (int page = 1; page <= n; ++page) {
        QRectF r = pageRect(page);
        // Pages lie one below the other, so the first one under the viewport ends the loop.
        if (r.top() > visible.bottom()) break;
        if (r.bottom() < visible.top()) continue;
        r.translate(offset);
        p.fillRect(r.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The clip is set in viewport pixels and so comes before the move and scale, after which
        // the painter draws in dots from the corner of the paper.
        p.setClipRect(r);
        p.translate(r.topLeft());
        p.scale(s, s);
        painter_->paintPage(page, p, true);
        p.restore();
    }
    // Drawn last, so that the rulers cover pages scrolled beneath them.
    if (rulers_) paintRulers(p);
}

// Both rulers have their zero at the corner of the current page, so the numbers at the left start
// again as the next page takes over.
void DataWindowView::paintRulers(QPainter &p) {
    const QRect vr = viewport()->rect();
    const QColor face(0xF0, 0xF0, 0xF0);
    p.fillRect(QRect(0, 0, vr.width(), kRuler), face);
    p.fillRect(QRect(0, 0, kRuler, vr.height()), face);
    p.setPen(QColor(0x40, 0x40, 0x40));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    const double inch = paint::kDotsPerInch * scale();
    const int page = currentPage();
    const QRectF r = pageRect(page).translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    // Eighths of an inch, with the inch numbers.
    const int eighths = static_cast<int>(painter_->pageSize().width() / paint::kDotsPerInch * 8) + 1;
    for (int i = 0; i <= eighths; ++i) {
        double x = r.left() + i * inch / 8;
        if (x < kRuler || x > vr.width()) continue;
        // Tick lengths: 10 pixels at a whole inch, 7 at a half, 5 at a quarter and 3 at the other
        // eighths. Tick 12 is one and a half inches and gets 7.
        int len = i % 8 == 0 ? 10 : i % 4 == 0 ? 7 : i % 2 == 0 ? 5 : 3;
        p.drawLine(QPointF(x, kRuler - len), QPointF(x, kRuler));
        if (i % 8 == 0 && i > 0) p.drawText(QPointF(x + 2, 9), QString::number(i / 8));
    }
    const int down = static_cast<int>(painter_->pageSize().height() / paint::kDotsPerInch * 8) + 1;
    for (int i = 0; i <= down; ++i) {
        double y = r.top() + i * inch / 8;
        if (y < kRuler || y > vr.height()) continue;
        int len = i % 8 == 0 ? 10 : i % 4 == 0 ? 7 : i % 2 == 0 ? 5 : 3;
        p.drawLine(QPointF(kRuler - len, y), QPointF(kRuler, y));
        if (i % 8 == 0 && i > 0) p.drawText(QPointF(1, y - 2), QString::number(i / 8));
    }
    p.drawLine(QPointF(0, kRuler), QPointF(vr.width(), kRuler));
    p.drawLine(QPointF(kRuler, 0), QPointF(kRuler, vr.height()));
    // Filled after the ticks, since the number of a tick just under the corner reaches into it.
    p.fillRect(QRect(0, 0, kRuler, kRuler), face);
}

void DataWindowView::paintRows(QPainter &p) {
    paint::ReportLayout &r = rows();
    const paint::ReportStyle &top = r.topStyle();
    p.fillRect(viewport()->rect(), top.background.transparent ? QColor(Qt::white) : top.background.color);
    if (!dw_.object() || r.parts().empty()) return;
    const double s = scale();
    const double x0 = -horizontalScrollBar()->value();
    const double headerPx = r.headerHeight() * s, footerPx = r.footerHeight() * s;
    const double bodyTop = headerPx, bodyBottom = viewport()->height() - footerPx;
    const double scrollY = verticalScrollBar()->value();
    p.setRenderHint(QPainter::TextAntialiasing);
    paint::DrawContext context;
    context.print = false;
    context.elide = true;
    // The whole report counts as a single page here, from row 1 to the last. hitTest() sets the
    // same range and has to stay in step.
    context.firstRowOnPage = 1;
    context.lastRowOnPage = dw_.RowCount();

    // The rows between header and footer.
    p.save();
    // Keeps a half scrolled row out of the header and footer.
    p.setClipRect(QRectF(0, bodyTop, viewport()->width(), std::max(bodyBottom - bodyTop, 0.0)));
    const auto &tops = r.stripTops();
    const double firstDot = scrollY / s;
    // Finds the last strip that starts at or above the scroll position: with tops 0, 20 and 40 and
    // position 25 the search gives 2, and one step back is strip 1, which is partly visible.
    size_t i = static_cast<size_t>(std::upper_bound(tops.begin(), tops.end(), firstDot) - tops.begin());
    if (i > 0) --i;
    const long current = dw_.GetRow();
    for (; i < r.strips().size(); ++i) {
        double y = bodyTop + tops[i] * s - scrollY;
        if (y > bodyBottom) break;
        const paint::BandStrip &strip = r.strips()[i];
        // Strips without height are skipped, except for Statics, which are drawn with the height
        // of their band instead.
        if (!strip.band || (strip.height <= 0 && strip.kind != paint::BandStrip::Kind::Statics)) continue;
        const paint::ReportPart &part = r.parts()[static_cast<size_t>(strip.part)];
        paint::DrawContext c = context;
        // A part may show another DataWindow, so selection and row count come from the part and
        // not from dw_.
        c.selected = strip.kind == paint::BandStrip::Kind::Detail && part.dw->IsSelected(strip.row);
        c.lastRowOnPage = part.dw->RowCount();
        p.save();
        p.translate(x0 + part.x * s, y);
        p.scale(s, s);
        double h = strip.kind == paint::BandStrip::Kind::Statics ? strip.band->height : strip.height;
        paint::drawBand(p, *part.dw, part.style, *strip.band, strip.row, QPointF(0, 0), h, c, &strip.placement);
        // Row numbers repeat in parts of other DataWindows, so the part is compared as well, or
        // their rows would get the frame too. The pen is 1 / s wide to come out one pixel wide
        // after scaling.
        if (focusIndicator_ && part.dw == &dw_ && strip.kind == paint::BandStrip::Kind::Detail && strip.row == current) {
            p.setPen(QPen(Qt::black, 1.0 / s, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(0, 0, std::max(part.width, 1.0), h));
        }
        p.restore();
    }
    p.restore();

    // Draws a fixed band: it follows the horizontal scroll bar but not the vertical one. The
    // background is filled within the clip, and row 0 is passed as the band belongs to no single
    // row.
    auto band = [&](const char *name, double y, double height) {
        const paint::BandStyle *b = top.band(name);
        if (!b || height <= 0) return;
        p.save();
        p.setClipRect(QRectF(0, y, viewport()->width(), height * s));
        p.fillRect(QRectF(0, y, viewport()->width(), height * s), top.background.transparent ? QColor(Qt::white) : top.background.color);
        p.translate(x0, y);
        p.scale(s, s);
        paint::drawBand(p, dw_, top, *b, 0, QPointF(0, 0), height, context);
        p.restore();
    };
    band("header", 0, r.headerHeight());
    band("footer", bodyBottom, r.footerHeight());
}

int DataWindowView::currentPage() {
    if (!preview_) return 1;
    const int n = pageCount();
    const QSizeF paper = painter_->pageSize() * scale();
    const double y = verticalScrollBar()->value() + rulerSize() + paper.height() / 2 * 0;
    // Half a gap of tolerance makes up for positions cut to whole pixels: with paper 1056 high
    // page 2 is scrolled to 1072, and even 1071 gives (1071 + 8) / 1072, so still page 2.
    int page = static_cast<int>((y - rulerSize() + kPageGap / 2.0) / (paper.height() + kPageGap)) + 1;
    return std::clamp(page, 1, n);
}

// Makes the row current and brings it into view. Rows out of range are allowed: 0 goes to the
// first and RowCount() + 1 to the last, which the Home and End keys rely on. Always answers 1,
// also for an empty report.
int DataWindowView::ScrollToRow(long row) {
    const long n = dw_.RowCount();
    long target = std::clamp(row, 1L, std::max(n, 1L));
    if (n > 0) dw_.SetRow(target);
    // The scroll bar cuts values to its range, and the refresh after a model change may still be
    // queued, so the range is brought up to date first.
    updateScrollBars();
    if (preview_) {
        // A row past the end means the last page of the report, which need not be the page of the
        // last row.
        int page = row < 1 ? 1 : row > n ? pageCount() : painter_->layout().pageOfRow(target);
        verticalScrollBar()->setValue(static_cast<int>(pageRect(page).top() - rulerSize() - kPageGap));
    } else if (n > 0) {
        paint::ReportLayout &r = rows();
        const double s = scale();
        for (size_t i = 0; i < r.strips().size(); ++i) {
            const auto &st = r.strips()[i];
            // Only detail strips of the first part count; other parts can hold the same row
            // numbers.
            if (st.kind != paint::BandStrip::Kind::Detail || st.part != 0 || st.row != target) continue;
            // Scrolls only as far as needed. In a view 400 pixels high at position 0, a row from
            // 500 to 520 moves it to 120, so the row ends at the lower edge; a row already in full
            // view moves nothing.
            double top = r.stripTops()[i] * s, bottom = top + st.height * s;
            double view = viewport()->height() - (r.headerHeight() + r.footerHeight()) * s;
            int v = verticalScrollBar()->value();
            if (top < v)
                verticalScrollBar()->setValue(static_cast<int>(top));
            else if (bottom > v + view)
                verticalScrollBar()->setValue(static_cast<int>(std::ceil(bottom - view)));
            break;
        }
    }
    viewport()->update();
    return 1;
}

// In preview the page before the current one is put at the top with its gap showing, and page 1 is
// the limit. In the rows view the scroll bar goes one page step back. The current row does not
// change in either case.
int DataWindowView::ScrollPriorPage() {
    updateScrollBars();
    if (preview_) {
        int page = std::max(currentPage() - 1, 1);
        verticalScrollBar()->setValue(static_cast<int>(pageRect(page).top() - rulerSize() - kPageGap));
    } else {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    }
    return 1;
}

int DataWindowView::ScrollNextPage() {
    updateScrollBars();
    if (preview_) {
        // On the last page the target stays that page, so the view goes to its top.
        int page = std::min(currentPage() + 1, pageCount());
        verticalScrollBar()->setValue(static_cast<int>(pageRect(page).top() - rulerSize() - kPageGap));
    } else {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    return 1;
}

// Takes effect in the rows view only; the preview does not look at the flag.
int DataWindowView::SetRowFocusIndicator(bool on) {
    focusIndicator_ = on;
    viewport()->update();
    return 1;
}

// Finds band, row and object under a point of the viewport by undoing the moves and scaling of the
// paint code. What is not found keeps its default, so a point between two pages or below the last
// row gives an empty hit.
DataWindowView::Hit DataWindowView::hitTest(QPoint pos) {
    Hit hit;
    if (!dw_.object()) return hit;
    const double s = scale();
    const paint::ReportStyle *layout = nullptr;
    // The rows view's bands show the values of the rows as paintRows draws them.
    paint::DrawContext rowsContext;
    rowsContext.firstRowOnPage = 1;
    rowsContext.lastRowOnPage = dw_.RowCount();
    // Objects stand where the band's placement put them (below one that grew, lower).
    auto objectAt = [&](const paint::BandStyle &band, QPointF dots, const paint::BandPlacement *at = nullptr) {
        // Searched from last to first, so where objects overlap the later one in the band wins.
        // The caller sets layout beforehand, as it is stored along with the object found.
        for (auto it = band.objects.rbegin(); it != band.objects.rend(); ++it)
            if (it->object && (at ? at->box(*it) : it->box).contains(dots)) {
                hit.style = &*it;
                hit.layout = layout;
                return it->object->name;
            }
        return std::string();
    };
    auto fromStrip = [&](const paint::ReportLayout &r, const paint::BandStrip &st, QPointF local) {
        const paint::ReportPart &part = r.parts()[static_cast<size_t>(st.part)];
        if (!st.band) return;
        hit.band = st.band->name;
        // In a part that shows another DataWindow only the band is reported: row and object always
        // speak of this DataWindow.
        if (part.dw == &dw_) {
            if (st.kind == paint::BandStrip::Kind::Detail) hit.row = st.row;
            hit.shownRow = paint::valueRow(*st.band, st.row, rowsContext, dw_);
            layout = &part.style;
            hit.object = objectAt(*st.band, local - QPointF(part.x, 0), &st.placement);
        }
    };
    if (preview_) {
        const paint::ReportLayout &r = painter_->layout();
        const QPointF content(pos.x() + horizontalScrollBar()->value(), pos.y() + verticalScrollBar()->value());
        const int page = currentPage();
        // The current page is the one at the top of the viewport, so the point may also lie on a
        // neighbour.
        for (int p : {page - 1, page, page + 1}) {
            if (p < 1 || p > pageCount()) continue;
            QRectF rect = pageRect(p);
            if (!rect.contains(content)) continue;
            QPointF dots = (content - rect.topLeft()) / s;
            // Bands are measured from the content area, not from the edge of the paper, so the
            // margins are taken off.
            QPointF in = dots - r.content().topLeft();
            if (in.y() < r.headerHeight()) {
                hit.band = "header";
                if (const paint::BandStyle *b = r.topStyle().band("header")) hit.object = objectAt(*b, in);
                return hit;
            }
            double by = in.y() - r.headerHeight();
            if (by > r.bodyHeight()) {
                hit.band = "footer";
                if (const paint::BandStyle *b = r.topStyle().band("footer"))
                    hit.object = objectAt(*b, QPointF(in.x(), by - r.bodyHeight()));
                return hit;
            }
            for (const auto &placed : r.pages()[static_cast<size_t>(p - 1)].strips) {
                const auto &st = r.strips()[placed.strip];
                if (by >= placed.y && by < placed.y + placed.height) {
                    // The offset leads back to the place within the whole strip when the page
                    // shows a later piece of it: a piece at 100 with offset 30, hit at 110, gives
                    // 40.
                    fromStrip(r, st, QPointF(in.x(), by - placed.y + placed.offset));
                    return hit;
                }
            }
        }
        return hit;
    }
    paint::ReportLayout &r = rows();
    layout = &r.topStyle();
    const double headerPx = r.headerHeight() * s;
    const double footerTop = viewport()->height() - r.footerHeight() * s;
    const double x = (pos.x() + horizontalScrollBar()->value()) / s;
    // Header and footer are tested first, as they stay in place whatever strip is scrolled to that
    // height.
    if (pos.y() < headerPx) {
        hit.band = "header";
        if (const paint::BandStyle *b = r.topStyle().band("header")) {
            hit.shownRow = paint::valueRow(*b, 0, rowsContext, dw_);
            hit.object = objectAt(*b, QPointF(x, pos.y() / s));
        }
        return hit;
    }
    if (pos.y() >= footerTop) {
        hit.band = "footer";
        if (const paint::BandStyle *b = r.topStyle().band("footer")) {
            hit.shownRow = paint::valueRow(*b, 0, rowsContext, dw_);
            hit.object = objectAt(*b, QPointF(x, (pos.y() - footerTop) / s));
        }
        return hit;
    }
    // The reverse of the strip position in paintRows(): at scale 1 with a header of 30 and the bar
    // at 200, a click at 100 is dot 270 of the body.
    const double y = (pos.y() - headerPx + verticalScrollBar()->value()) / s;
    const auto &tops = r.stripTops();
    size_t i = static_cast<size_t>(std::upper_bound(tops.begin(), tops.end(), y) - tops.begin());
    if (i == 0) return hit;
    --i;
    const auto &st = r.strips()[i];
    // The strip found starts above the point but may end above it too, as below the last row; then
    // nothing is hit.
    if (y < tops[i] + st.height) fromStrip(r, st, QPointF(x, y - tops[i]));
    return hit;
}

// Tooltips are handled for the rows view only: text cut short on screen is shown whole, and any
// other place hides the tip.
bool DataWindowView::viewportEvent(QEvent *event) {
    if (event->type() != QEvent::ToolTip || preview_) return QAbstractScrollArea::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const Hit hit = hitTest(help->pos());
    paint::ScreenLine line;
    if (hit.style && hit.layout) line = paint::screenLine(dw_, *hit.layout, *hit.style, hit.shownRow);
    if (line.cut)
        QToolTip::showText(help->globalPos(), line.whole, viewport());
    else
        QToolTip::hideText();
    return true;
}

void DataWindowView::mousePressEvent(QMouseEvent *event) {
    setFocus(Qt::MouseFocusReason);
    // The hit is taken before SetRow(), so the signal names what was under the pointer at the
    // click.
    Hit hit = hitTest(event->position().toPoint());
    const QString object = QString::fromStdString(hit.object);
    if (event->button() == Qt::LeftButton) {
        // The row becomes current before the signal goes out, so a handler that asks for the
        // current row gets the clicked one. A click in the preview leaves the current row alone.
        if (hit.row > 0 && !preview_) dw_.SetRow(hit.row);
        emit clicked(hit.row, object);
    } else if (event->button() == Qt::RightButton) {
        emit rightButtonDown(hit.row, object);
    }
}

// Qt sends an ordinary press for the first click, so clicked has gone out and the row is set by
// the time this runs.
void DataWindowView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    Hit hit = hitTest(event->position().toPoint());
    emit doubleClicked(hit.row, QString::fromStdString(hit.object));
}

void DataWindowView::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_PageDown: ScrollNextPage(); return;
    case Qt::Key_PageUp: ScrollPriorPage(); return;
    case Qt::Key_Home:
        // Row 0 lies before the first row and is cut to 1. Home without Ctrl does nothing, but is
        // still kept from the base class.
        if (event->modifiers() & Qt::ControlModifier) ScrollToRow(0);
        return;
    case Qt::Key_End:
        // One past the last row: the rows view goes to the last row, the preview to the last page.
        if (event->modifiers() & Qt::ControlModifier) ScrollToRow(dw_.RowCount() + 1);
        return;
    case Qt::Key_Down:
        // In preview the arrow keys move the paper; in the rows view they change the current row
        // and scroll after it. Down on the last row stays there, because ScrollToRow() limits the
        // number.
        if (preview_)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else
            ScrollToRow(dw_.GetRow() + 1);
        return;
    case Qt::Key_Up:
        if (preview_)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (dw_.GetRow() > 1)
            ScrollToRow(dw_.GetRow() - 1);
        return;
    default: QAbstractScrollArea::keyPressEvent(event);
    }
}

} // namespace rt
