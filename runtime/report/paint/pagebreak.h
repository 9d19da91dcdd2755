#pragma once
// Page-breaking arithmetic, without any drawing: a report body is a column
// of strips (band instances: a heading, a group header, a row, a trailer,
// a summary) that are placed on pages of a fixed body height.
//
//   std::vector<Strip> strips = ...;              // heights in any one unit
//   std::vector<Page> pages = breakPages(strips, bodyHeight);
//
// Rules, in the order they are applied to each strip:
//   1. newPageBefore: a strip that starts a group on a new page breaks the
//      page, unless nothing but repeated headings stands on it yet.
//   2. keepWithNext: a heading or group header that would end a page
//      without the strip after it moves to the next page together with it.
//   3. A strip that does not fit in what is left of the page goes to the
//      next page; a strip taller than a whole page goes on a page of its
//      own (and is clipped there), so breaking always makes progress.
//   3a. A breakable strip (a band that grew with its content) that does
//      not fit in what is left of the page is broken there at its last cut
//      that fits (between lines of text), and goes on from that cut on the
//      next page, over as many pages as it takes. When not even its first
//      cut fits, it starts on the next page; when no cut fits a whole page,
//      it is cut at the page's foot. (Past 10,000 pages added this way, a
//      strip is placed as rule 3 says: no real report comes near.)
//   4. On a continued page the heading of the section in hand (its strip
//      with isHeading) is repeated at the top, before the strip, as long
//      as it leaves at least half of the page.
//   5. resetPageCount: the page that starts with such a strip is numbered 1
//      again, and page counts are counted within each such run of pages.
// A body without strips still gives one (empty) page.
#include <cstddef>
#include <vector>

namespace rt::paint {

struct Strip {
    double height = 0;
    int section = -1;            // the nested report it belongs to; -1 none
    bool isHeading = false;      // the section's heading, repeated on continued pages
    bool keepWithNext = false;
    bool newPageBefore = false;
    bool resetPageCount = false;
    bool breakable = false;
    std::vector<double> cuts{};  // offsets inside the strip where a page may break it, ascending
};

// A strip, or the part of one that a page holds: from `offset` inside the
// strip, `height` of it.
struct PlacedStrip {
    size_t strip = 0;       // index into the strips
    double y = 0;           // top, from the top of the body
    bool repeated = false;  // a heading repeated at the top of a continued page
    double offset = 0;
    double height = 0;
    bool piece = false;     // only part of the strip
};

struct Page {
    std::vector<PlacedStrip> strips;
    long number = 1;  // page() on this page
    long count = 1;   // pageCount() on this page
};

std::vector<Page> breakPages(const std::vector<Strip> &strips, double bodyHeight);

} // namespace rt::paint
