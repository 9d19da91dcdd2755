/*
 * Turns a report into a vertical run of strips, one per band occurrence or gap, and divides them
 * among pages. build works out paper, margins and page bands, then fills parts_ with the report
 * itself and, for a composite, its nested reports. strips_ and breaks_ run in parallel, index by
 * index, so strips must be appended through add. Once they are complete, build sums up the strip
 * tops, forms the pages and, if asked, has tellPages pass page numbers and row ranges back to each
 * DataWindow.
 */
#include "runtime/report/paint/layout.h"

#include "runtime/report/datawindow.h"
#include "runtime/text/strings.h"

#include <algorithm>

namespace rt::paint {

namespace {

// Mixes the content version and the layout's address into h, then does the same for each nested
// report. The multiplication after each xor makes the order of the values count. A DataWindow
// without a layout still contributes before the early return, and the depth test bounds the
// recursion.
void sign(DataWindow &dw, std::uint64_t &h, int depth) {
    h = (h ^ dw.contentVersion()) * 1099511628211ULL;
    h = (h ^ reinterpret_cast<std::uintptr_t>(dw.object())) * 1099511628211ULL;
    if (!dw.object() || depth > DataWindow::kMaxNesting) return;
    for (const auto &o : dw.object()->objects())
        if (o->kind == "report")
            if (DataWindow *child = dw.GetChild(o->name)) sign(*child, h, depth + 1);
}

} // namespace

// Because layout addresses are part of the result, it can be compared only within one run of the
// program.
std::uint64_t reportSignature(DataWindow &dw) {
    std::uint64_t h = 14695981039346656037ULL;
    sign(dw, h, 0);
    return h;
}

ReportLayout::ReportLayout() = default;
ReportLayout::~ReportLayout() = default;

void ReportLayout::clear() {
    top_ = nullptr;
    composite_ = false;
    parts_.clear();
    strips_.clear();
    breaks_.clear();
    stripTops_.clear();
    pages_.clear();
    rowPages_.clear();
    primary_ = 0;
    topStyle_ = ReportStyle();
    headerHeight_ = footerHeight_ = bodyHeight_ = bodyWidth_ = totalHeight_ = 0;
}

void ReportLayout::add(BandStrip strip, Strip breaks) {
    // The height is copied before the strip is moved away; whatever height the caller put into
    // breaks is overwritten.
    breaks.height = strip.height;
    strips_.push_back(std::move(strip));
    breaks_.push_back(std::move(breaks));
}

void ReportLayout::addMeasured(BandStrip strip, Strip breaks, DataWindow &dw, const ReportStyle &style) {
    // A group may have no header band, yet its strip is still added with height 0, because breaks
    // carries the group's new page and page count settings.
    if (!strip.band) {
        add(strip, std::move(breaks));
        return;
    }
    // Where a page may break it matters only to pages.
    BandPlacement at = placeBand(dw, style, *strip.band, valueRow(*strip.band, strip.row, {}, dw), paginate_);
    strip.height = at.height;
    breaks.breakable = at.grew;
    // The cuts go to the page breaker and the rest of the placement stays with the strip. The
    // clear leaves a known empty list behind, which a move alone need not do.
    breaks.cuts = std::move(at.cuts);
    at.cuts.clear();
    strip.placement = std::move(at);
    add(std::move(strip), std::move(breaks));
}

void ReportLayout::build(DataWindow &dw, bool paginate, bool tell) {
    clear();
    top_ = &dw;
    paginate_ = paginate;
    const DataWindowObject *obj = dw.object();
    paper_ = paperSize(9);
    content_ = QRectF(QPointF(0, 0), paper_);
    // Without a layout the result is one empty page on default paper, and tellPages is not called.
    if (!obj) {
        pages_.resize(1);
        bodyHeight_ = content_.height();
        return;
    }
    topStyle_.build(dw);
    const Properties &props = obj->datawindow();
    const Units &u = topStyle_.units;
    composite_ = propertyNumber(props.get("processing", "0"), 0) == 5;

    paper_ = paperSize(static_cast<int>(propertyNumber(props.get("print.paper.size", "0"), 0)));
    if (isLandscape(static_cast<int>(propertyNumber(props.get("print.orientation", "0"), 0))))
        paper_.transpose();
    auto margin = [&](const char *name, bool horizontal) {
        // Negative margins count as 0.
        double v = static_cast<double>(std::max(propertyNumber(props.get(name, "0"), 0), 0L));
        return horizontal ? u.x(v) : u.y(v);
    };
    double ml = margin("print.margin.left", true), mr = margin("print.margin.right", true);
    double mt = margin("print.margin.top", false), mb = margin("print.margin.bottom", false);
    // Margins that leave no room are not applied.
    if (ml + mr > paper_.width() * 0.8) ml = mr = 0;
    // Width and height are judged separately, and both margins of a pair are dropped together. On
    // a page 1000 high, margins of 500 and 400 exceed 800 and become 0, while the left and right
    // margins stay.
    if (mt + mb > paper_.height() * 0.8) mt = mb = 0;
    content_ = QRectF(ml, mt, paper_.width() - ml - mr, paper_.height() - mt - mb);

    const BandStyle *header = topStyle_.band("header");
    const BandStyle *footer = topStyle_.band("footer");
    // A page header or footer whose text grows (a long title) is as tall on every page.
    headerHeight_ = header ? measureBand(dw, topStyle_, *header, 0) : 0;
    footerHeight_ = footer ? measureBand(dw, topStyle_, *footer, 0) : 0;
    // A page header and footer that leave the body less than a quarter of
    // the page are drawn over by it rather than leaving no room at all.
    bodyHeight_ = std::max(content_.height() - headerHeight_ - footerHeight_, content_.height() / 4);

    // Part 0 of a composite stands for the composite itself and holds its static objects; nested
    // reports start at part 1.
    if (composite_) {
        ReportPart statics;
        statics.dw = &dw;
        statics.width = topStyle_.width;
        statics.style = topStyle_;
        parts_.push_back(std::move(statics));
        const BandStyle *detail = topStyle_.band("detail");
        // The strip for the static objects has height 0, so it takes no room from the reports that
        // follow.
        if (detail) add({BandStrip::Kind::Statics, 0, 0, 0, 0, detail}, {});
        // Nested reports follow one another down the detail band in the
        // order of their tops, keeping the gaps of the design between them.
        std::vector<const ObjectStyle *> reports;
        if (detail)
            for (const auto &s : detail->objects)
                if (s.kind == ObjectStyle::Kind::Report) reports.push_back(&s);
        std::stable_sort(reports.begin(), reports.end(),
                         [](const ObjectStyle *a, const ObjectStyle *b) { return a->box.top() < b->box.top(); });
        double bottom = 0;
        int section = 0;
        for (const ObjectStyle *r : reports) {
            // A hidden report leaves bottom unchanged, so its space goes into the gap before the
            // next visible one.
            if (!r->visible) continue;
            // The gap comes from the design and not from the grown height: with one report ending
            // at 100 and the next starting at 120, 20 is inserted after all rows of the first. An
            // overlap gives a negative gap, and the reports simply follow each other.
            double gap = r->box.top() - bottom;
            if (gap > 0) add({BandStrip::Kind::Gap, 0, 0, 0, gap, nullptr}, {});
            DataWindow *child = dw.GetChild(r->object->name);
            if (child && child->object()) {
                // Zero means that none is chosen yet, since part 0 is the composite itself. The
                // first nested report with a layout becomes the one whose rows pageOfRow looks up.
                if (primary_ == 0) primary_ = static_cast<int>(parts_.size());
                addPart(*child, r->object, r->box.left(), section++);
            } else if (r->box.height() > 0) {
                // A report without a loaded layout keeps its designed height as empty space.
                add({BandStrip::Kind::Gap, 0, 0, 0, r->box.height(), nullptr}, {});
            }
            bottom = r->box.bottom();
        }
        if (detail && detail->height > bottom) add({BandStrip::Kind::Gap, 0, 0, 0, detail->height - bottom, nullptr}, {});
    } else {
        ReportPart top;
        top.dw = &dw;
        top.width = topStyle_.width;
        top.style = topStyle_;
        parts_.push_back(std::move(top));
        addRows(0, -1);
        if (const BandStyle *summary = topStyle_.band("summary"))
            if (summary->height > 0 || summary->hasAutosize)
                addMeasured({BandStrip::Kind::Summary, 0, 0, 0, 0, summary}, {}, dw, topStyle_);
    }
    for (const auto &p : parts_) bodyWidth_ = std::max(bodyWidth_, p.x + std::max(p.width, p.boxWidth));

    stripTops_.reserve(strips_.size());
    for (const auto &s : strips_) {
        // Each top is the sum of the heights before it: heights 30, 20 and 50 give tops 0, 30 and
        // 50 and a total of 100.
        stripTops_.push_back(totalHeight_);
        totalHeight_ += s.height;
    }
    if (paginate) {
        pages_ = breakPages(breaks_, bodyHeight_);
    } else {
        pages_.resize(1);
        // Without pagination each strip is placed whole, at its running top, on a single page.
        for (size_t i = 0; i < strips_.size(); ++i) pages_[0].strips.push_back({i, stripTops_[i], false, 0, strips_[i].height});
    }
    if (tell) tellPages();
}

void ReportLayout::addPart(DataWindow &dw, const ReportObject *object, double x, int section) {
    ReportPart part;
    part.dw = &dw;
    part.object = object;
    part.x = x;
    part.style.build(dw);
    part.width = part.style.width;
    if (object) {
        part.border = static_cast<int>(propertyNumber(object->props.get("border", "0"), 0));
        part.boxWidth = topStyle_.units.x(static_cast<double>(std::max(object->width(), 0L)));
    }
    const int index = static_cast<int>(parts_.size());
    parts_.push_back(std::move(part));
    // Taken from the stored part and not from the local variable, because strips keep pointers to
    // the bands of this style.
    const ReportStyle &style = parts_.back().style;
    if (const BandStyle *h = style.band("header"))
        add({BandStrip::Kind::Heading, index, 0, 0, h->height, h}, {0, section, true, true});
    addRows(index, section);
    if (const BandStyle *s = style.band("summary"))
        addMeasured({BandStrip::Kind::Summary, index, 0, 0, 0, s}, {0, section}, dw, style);
    if (const BandStyle *f = style.band("footer"))
        add({BandStrip::Kind::Footer, index, 0, 0, f->height, f}, {0, section});
}

// Emits the rows of one part in a single pass. For each row come the headers of groups starting
// there, outermost first, then the detail, then the trailers of groups ending there, innermost
// first. The group start lists must be in ascending order, since each level's cursor in at only
// moves forward.
void ReportLayout::addRows(int index, int section) {
    DataWindow &dw = *parts_[index].dw;
    const ReportStyle &style = parts_[index].style;
    const long n = dw.RowCount();
    const auto &groups = dw.object()->groups();
    const int levels = static_cast<int>(groups.size());
    std::vector<const std::vector<long> *> starts(levels);
    std::vector<size_t> at(levels, 0);
    std::vector<const BandStyle *> headers(levels), trailers(levels);
    for (int g = 0; g < levels; ++g) {
        starts[g] = &dw.groupStarts(g + 1);
        headers[g] = style.band("header." + std::to_string(g + 1));
        trailers[g] = style.band("trailer." + std::to_string(g + 1));
    }
    const BandStyle *detail = style.band("detail");

    for (long r = 1; r <= n; ++r) {
        for (int g = 0; g < levels; ++g) {
            const auto &s = *starts[g];
            while (at[g] < s.size() && s[at[g]] < r) ++at[g];
            if (at[g] < s.size() && s[at[g]] == r) {
                // The r > 1 test keeps the first group from asking for a new page or a new page
                // count before any row is placed.
                Strip b{0, section, false, true, groups[g].newPage() && r > 1, groups[g].resetPageCount() && r > 1};
                addMeasured({BandStrip::Kind::GroupHeader, index, r, g + 1, 0, headers[g]}, b, dw, style);
            }
        }
        if (detail) addMeasured({BandStrip::Kind::Detail, index, r, 0, 0, detail}, {0, section}, dw, style);
        for (int g = levels - 1; g >= 0; --g) {
            const auto &s = *starts[g];
            // Finds the first group start after row r. With starts 1 and 4, row 1 looks at 4,
            // which is not row 2, so the group goes on; at row 3 the start 4 is the next row, so
            // the trailer follows. The last row ends the groups of every level.
            size_t next = at[g] < s.size() && s[at[g]] <= r ? at[g] + 1 : at[g];
            bool ends = r == n || (next < s.size() && s[next] == r + 1);
            if (ends && trailers[g])
                addMeasured({BandStrip::Kind::Trailer, index, r, g + 1, 0, trailers[g]}, {0, section}, dw, style);
        }
    }
}

void ReportLayout::tellPages() {
    const size_t np = pages_.size();
    std::vector<std::vector<PageInfo>> info(parts_.size(), std::vector<PageInfo>(np));
    for (size_t p = 0; p < np; ++p)
        for (auto &part : info) {
            // First row 1 with last row 0 is the empty range, kept on pages that show no detail
            // row of the part.
            part[p].firstRow = 1;
            part[p].lastRow = 0;
            part[p].number = pages_[p].number;
            part[p].count = pages_[p].count;
        }
    const DataWindow *primary = parts_.empty() ? nullptr : parts_[static_cast<size_t>(primary_)].dw;
    // Indexed by row number from 1, so slot 0 stays unused; a value of 0 means that the row has no
    // page.
    rowPages_.assign(primary ? static_cast<size_t>(primary->RowCount()) + 1 : 1, 0);
    for (size_t p = 0; p < np; ++p)
        for (const auto &placed : pages_[p].strips) {
            const BandStrip &s = strips_[placed.strip];
            if (s.kind != BandStrip::Kind::Detail || placed.repeated) continue;
            PageInfo &pi = info[static_cast<size_t>(s.part)][p];
            // The first detail strip on a page replaces the empty range; later ones widen it.
            if (pi.firstRow > pi.lastRow) pi.firstRow = pi.lastRow = s.row;
            pi.firstRow = std::min(pi.firstRow, s.row);
            pi.lastRow = std::max(pi.lastRow, s.row);
            // A row broken over pages is on the page where it begins.
            if (s.part == primary_ && placed.offset <= 0 && static_cast<size_t>(s.row) < rowPages_.size())
                rowPages_[static_cast<size_t>(s.row)] = static_cast<int>(p + 1);
        }
    // Parts share no DataWindow, but a composite's statics part is the top.
    for (size_t i = 0; i < parts_.size(); ++i) parts_[i].dw->setPages(std::move(info[i]));
}

// Rows below 1 give page 1. Rows past the end, and rows with no recorded page, give the last page:
// with 10 rows the list has 11 slots, so row 11 is already past it.
int ReportLayout::pageOfRow(long row) const {
    if (pages_.empty()) return 1;
    if (row < 1) return 1;
    if (static_cast<size_t>(row) >= rowPages_.size()) return static_cast<int>(pages_.size());
    int p = rowPages_[static_cast<size_t>(row)];
    return p > 0 ? p : static_cast<int>(pages_.size());
}

} // namespace rt::paint
