/*
 * Keeps one paginated plan for a report and draws single pages of it. Every public query goes
 * through layout(), which builds the plan again when it was invalidated or the report's signature
 * moved, so page count, paper size and drawing agree with each other. paintPage then works from
 * the outside in: paper, header, the strips placed on the page inside a clip of the body, borders
 * of nested reports, footer. The bands themselves are drawn by drawBand, which gets the rows of
 * the page through a DrawContext.
 */
#include "runtime/report/paint/painter.h"

#include "runtime/report/datawindow.h"

#include <QPainter>

#include <algorithm>
#include <map>

namespace rt::paint {

ReportPainter::ReportPainter(DataWindow &dw) : dw_(dw) {}

ReportPainter::~ReportPainter() = default;

// The plan is rebuilt in place, so references to its pages, parts or strips taken from an earlier
// call do not outlast a change of the report.
const ReportLayout &ReportPainter::layout() {
    const std::uint64_t signature = reportSignature(dw_);
    if (dirty_ || !layout_.built() || signature != signature_) {
        dirty_ = false;
        signature_ = signature;
        layout_.build(dw_, true);
    }
    return layout_;
}

int ReportPainter::pageCount() { return static_cast<int>(std::max<size_t>(layout().pages().size(), 1)); }

QSizeF ReportPainter::pageSize() { return layout().paper(); }

void ReportPainter::paintPage(int page, QPainter &p, bool print) {
    const ReportLayout &plan = layout();
    if (page < 1 || page > static_cast<int>(plan.pages().size())) return;
    const Page &pg = plan.pages()[static_cast<size_t>(page - 1)];
    // Comes before any band is drawn, because expressions with page() are evaluated while drawing.
    for (const auto &part : plan.parts()) part.dw->setDrawingPage(page);

    p.save();
    const ReportStyle &top = plan.topStyle();
    p.fillRect(QRectF(QPointF(0, 0), plan.paper()), top.background.transparent ? QColor(Qt::white) : top.background.color);
    if (!plan.top()->object()) {
        p.restore();
        return;
    }
    const QRectF content = plan.content();
    DrawContext context;
    context.print = print;
    // The plan was built with tellPages on, so the DataWindow's own page list has the same index
    // as the plan's.
    if (!plan.composite() && !plan.top()->pages().empty()) {
        const PageInfo &info = plan.top()->pages()[static_cast<size_t>(page - 1)];
        context.firstRowOnPage = info.firstRow;
        context.lastRowOnPage = info.lastRow;
    }
    if (const BandStyle *h = top.band("header"); h && plan.headerHeight() > 0)
        drawBand(p, *plan.top(), top, *h, 0, content.topLeft(), plan.headerHeight(), context);

    const double bodyTop = content.top() + plan.headerHeight();
    p.save();
    p.setClipRect(QRectF(0, bodyTop, plan.paper().width(), plan.bodyHeight()), Qt::IntersectClip);
    // Per nested report with a border: the extent of its strips on this page.
    std::map<int, std::pair<double, double>> extent;
    for (const auto &placed : pg.strips) {
        const BandStrip &s = plan.strips()[placed.strip];
        const ReportPart &part = plan.parts()[static_cast<size_t>(s.part)];
        const double y = bodyTop + placed.y;
        if (s.band && (s.height > 0 || s.kind == BandStrip::Kind::Statics)) {
            // Part of a strip broken over pages: the whole band is drawn
            // from above the page's part of it, and only that part shows.
            if (placed.piece) {
                p.save();
                p.setClipRect(QRectF(0, y, plan.paper().width(), placed.height), Qt::IntersectClip);
            }
            DrawContext c = context;
            // In a composite each nested report has its own first and last row on the page; the
            // context of the top report would give the wrong ones.
            if (s.part > 0 || plan.composite()) {
                const auto &pages = part.dw->pages();
                if (static_cast<size_t>(page) <= pages.size()) {
                    c.firstRowOnPage = pages[static_cast<size_t>(page - 1)].firstRow;
                    c.lastRowOnPage = pages[static_cast<size_t>(page - 1)].lastRow;
                }
            }
            double h = s.kind == BandStrip::Kind::Statics ? s.band->height : s.height;
            // For a piece the origin moves up by its offset: with offset 1800 the band starts 1800
            // dots above y, and the clip shows it from there on.
            drawBand(p, *part.dw, part.style, *s.band, s.row, QPointF(content.left() + part.x, y - placed.offset), h, c,
                     &s.placement);
            if (placed.piece) p.restore();
        }
        if (part.border > 0 && s.kind != BandStrip::Kind::Gap) {
            // The first strip of a part opens its extent and later ones widen it, so one frame
            // encloses all its strips on this page.
            auto [it, fresh] = extent.try_emplace(s.part, y, y + placed.height);
            if (!fresh) {
                it->second.first = std::min(it->second.first, y);
                it->second.second = std::max(it->second.second, y + placed.height);
            }
        }
    }
    for (const auto &[index, range] : extent) {
        const ReportPart &part = plan.parts()[static_cast<size_t>(index)];
        QRectF box(content.left() + part.x, range.first, std::max(part.boxWidth, part.width), range.second - range.first);
        // The border of the nested report object, around its part of the page.
        QPen pen(Qt::black, kDotsPerInch / 96.0);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (part.border == 4)
            p.drawLine(box.bottomLeft(), box.bottomRight());
        else
            p.drawRect(box);
    }
    p.restore();

    if (const BandStyle *f = top.band("footer"); f && plan.footerHeight() > 0)
        drawBand(p, *plan.top(), top, *f, 0, QPointF(content.left(), content.bottom() - plan.footerHeight()),
                 plan.footerHeight(), context);
    p.restore();
}

} // namespace rt::paint
