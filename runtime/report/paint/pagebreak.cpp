#include "runtime/report/paint/pagebreak.h"

#include <unordered_map>

namespace rt::paint {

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
            if (h != heading.end() && strips[h->second].height < bodyHeight) {
                pages.back().strips.push_back({h->second, 0, true});
                y = strips[h->second].height;
            }
        }
    };

    for (size_t i = 0; i < strips.size(); ++i) {
        const Strip &s = strips[i];
        if (s.newPageBefore && content) newPage(i);
        if (s.resetPageCount && !content) resetAt.back() = true;
        double need = s.height;
        if (s.keepWithNext && i + 1 < strips.size()) need += strips[i + 1].height;
        if (y + need > bodyHeight && content && (y + s.height > bodyHeight || need <= bodyHeight)) {
            newPage(i);
            if (s.resetPageCount) resetAt.back() = true;
        }
        if (s.isHeading && s.section >= 0) heading[s.section] = i;
        pages.back().strips.push_back({i, y, false});
        y += s.height;
        content = true;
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
