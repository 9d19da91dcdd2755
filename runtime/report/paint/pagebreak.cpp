#include "runtime/report/paint/pagebreak.h"

#include "runtime/report/paint/units.h"

#include <unordered_map>

namespace rt::paint {

namespace {

// Pages that breaking strips may add to a report; past them a strip goes
// whole on a page of its own again, so that absurd heights cost no more.
constexpr size_t kMaxContinued = 10000;

// What of a strip must stand on a page together with the heading before it.
double firstPart(const Strip &s) { return s.cuts.empty() ? s.height : s.cuts.front(); }

} // namespace

std::vector<Page> breakPages(const std::vector<Strip> &strips, double bodyHeight) {
    // A body of no height still takes one strip per page.
    if (!(bodyHeight > 0)) bodyHeight = 1;
    std::vector<Page> pages(1);
    std::vector<bool> resetAt(1, false);
    std::unordered_map<int, size_t> heading;  // section -> index of its heading strip
    double y = 0;
    bool content = false;  // the page holds more than repeated headings

    auto newPage = [&](size_t next) {
        pages.emplace_back();
        resetAt.push_back(false);
        y = 0;
        content = false;
        const Strip &s = strips[next];
        if (s.section >= 0 && !s.isHeading) {
            auto h = heading.find(s.section);
            if (h != heading.end() && strips[h->second].height <= bodyHeight / 2) {
                pages.back().strips.push_back({h->second, 0, true, 0, strips[h->second].height});
                y = strips[h->second].height;
            }
        }
    };
    auto place = [&](size_t i, double offset, double height, bool piece) {
        pages.back().strips.push_back({i, y, false, offset, height, piece});
        y += height;
        content = true;
    };

    size_t continued = 0;
    for (size_t i = 0; i < strips.size(); ++i) {
        const Strip &s = strips[i];
        if (s.newPageBefore && content) newPage(i);
        if (s.resetPageCount && !content) resetAt.back() = true;
        if (s.isHeading && s.section >= 0) heading[s.section] = i;
        if (s.breakable && y + s.height > bodyHeight + kNear && continued < kMaxContinued) {
            // Broken at its cuts, from what is left of this page on.
            double at = 0;
            size_t next = 0;
            for (;;) {
                const double room = bodyHeight - y;
                if (s.height - at <= room + kNear) {
                    place(i, at, s.height - at, at > 0);
                    break;
                }
                double cut = -1;
                while (next < s.cuts.size() && s.cuts[next] - at <= room + kNear) {
                    if (s.cuts[next] > at + kNear) cut = s.cuts[next];
                    ++next;
                }
                if (cut < 0) {
                    if (content) {
                        newPage(i);
                        if (s.resetPageCount) resetAt.back() = true;
                        continue;
                    }
                    cut = at + room;  // not one line fits a page: cut at its foot
                }
                place(i, at, cut - at, true);
                at = cut;
                newPage(i);
                if (++continued >= kMaxContinued) {
                    place(i, at, s.height - at, true);
                    break;
                }
            }
            continue;
        }
        double need = s.height;
        if (s.keepWithNext && i + 1 < strips.size()) need += firstPart(strips[i + 1]);
        if (y + need > bodyHeight && content && (y + s.height > bodyHeight || need <= bodyHeight)) {
            newPage(i);
            if (s.resetPageCount) resetAt.back() = true;
        }
        place(i, 0, s.height, false);
    }

    // Page numbers and counts, run by run.
    size_t start = 0;
    for (size_t p = 0; p <= pages.size(); ++p) {
        if (p == pages.size() || (p > start && resetAt[p])) {
            long count = static_cast<long>(p - start);
            for (size_t q = start; q < p; ++q) {
                pages[q].number = static_cast<long>(q - start + 1);
                pages[q].count = count;
            }
            start = p;
        }
    }
    return pages;
}

} // namespace rt::paint
