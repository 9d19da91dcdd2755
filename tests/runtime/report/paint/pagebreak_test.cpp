// Page breaking and page selection as arithmetic: tables of cases, each
// with the reason its split is right.
#include "runtime/report/paint/pagebreak.h"
#include "runtime/report/paint/print.h"

#include <gtest/gtest.h>

namespace {

using rt::paint::Strip;

// Section -1 ties the strip to no heading. A row given a heading's section number can have that
// heading repeated above it on a later page.
Strip row(double h, int section = -1) { return Strip{h, section}; }
// The fields are set by position. The third marks a heading; the fourth, which group() sets too,
// keeps the strip from ending a page without what follows it.
Strip heading(double h, int section) { return Strip{h, section, true, true}; }
Strip group(double h, bool newPage = false, bool reset = false) { return Strip{h, -1, false, true, newPage, reset}; }
// A value of several lines, where a page may break it every `line`.
Strip lines(double h, double line, int section = -1) {
    // Only height and section are set here, so the heading, keep-together, new-page and reset
    // flags keep their defaults.
    Strip s{h, section};
    s.breakable = true;
    // Cuts are offsets from the strip's top and stay strictly inside it: lines(100, 20) gives 20,
    // 40, 60 and 80, but not 100, where no second part would be left. `line` must be above zero or
    // the loop never ends.
    for (double c = line; c < h; c += line) s.cuts.push_back(c);
    return s;
}

// Each page as its strips' indexes, repeated headings marked with "h",
// the part of a broken strip as "@offset+height".
std::string layout(const std::vector<rt::paint::Page> &pages) {
    // A row of 50 and lines(100, 20) on a body of 100 come out as "[0 1@0+40][1@40+60]": strip 1
    // shows its first 40 units on page one and the other 60 on page two.
    std::string out;
    for (const auto &p : pages) {
        out += "[";
        for (size_t i = 0; i < p.strips.size(); ++i) {
            if (i) out += " ";
            out += std::to_string(p.strips[i].strip);
            if (p.strips[i].repeated) out += "h";
            // A strip that was not broken gets no suffix, so a case can tell a breakable strip
            // left whole from one that was split. Offsets and heights lose any fraction here.
            if (p.strips[i].piece)
                out += "@" + std::to_string(int(p.strips[i].offset)) + "+" + std::to_string(int(p.strips[i].height));
        }
        out += "]";
    }
    return out;
}

// Writes each page as number/count followed by a space, which is why the expected strings end in
// one. Both figures belong to the page's own run: "1/2 2/2 1/1 " is three pages, with numbering
// begun again on the third.
std::string numbers(const std::vector<rt::paint::Page> &pages) {
    std::string out;
    for (const auto &p : pages) out += std::to_string(p.number) + "/" + std::to_string(p.count) + " ";
    return out;
}

struct BreakCase {
    const char *why;
    std::vector<Strip> strips;
    // Height available on each page; a repeated heading takes its share of it.
    double body;
    const char *pages;
    const char *numbers;
};

// A case's name in the test list is why it matters.
void PrintTo(const BreakCase &c, std::ostream *os) { *os << c.why; }

class Breaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(Breaking, Splits) {
    const BreakCase &c = GetParam();
    auto pages = rt::paint::breakPages(c.strips, c.body);
    // Split and numbering are checked separately, and without stopping at the first, because a
    // reset changes the numbers and not necessarily the split.
    EXPECT_EQ(layout(pages), c.pages) << c.why;
    EXPECT_EQ(numbers(pages), c.numbers) << c.why;
}

// With a heading of 20 above lines(200, 20, 0), each page has 80 left, so the parts start at 0, 80
// and 160. A heading of 60 leaves 40 on page one and is then dropped, so the later parts start at
// 40, 140 and 240. In the grown-header case 10 units are left after 10 + 80, less than the first
// cut at 20, so the 60-unit header moves on whole and takes its reset along.
INSTANTIATE_TEST_SUITE_P(
    Cases, Breaking,
    ::testing::Values(
        BreakCase{"no strips still give one page", {}, 100, "[]", "1/1 "},
        BreakCase{"rows that fill a page exactly stay on it", {row(50), row(50), row(50)}, 100, "[0 1][2]", "1/2 2/2 "},
        BreakCase{"a row never splits", {row(60), row(60)}, 100, "[0][1]", "1/2 2/2 "},
        BreakCase{"a row taller than a page takes a page of its own",
                  {row(30), row(250), row(30)}, 100, "[0][1][2]", "1/3 2/3 3/3 "},
        BreakCase{"the heading repeats on every continued page",
                  {heading(20, 0), row(40, 0), row(40, 0), row(40, 0), row(40, 0)}, 100,
                  "[0 1 2][0h 3 4]", "1/2 2/2 "},
        BreakCase{"a heading does not end a page without its first row",
                  {row(70), heading(20, 0), row(40, 0)}, 100, "[0][1 2]", "1/2 2/2 "},
        BreakCase{"a group header moves with its first row",
                  {row(60), group(20), row(30)}, 100, "[0][1 2]", "1/2 2/2 "},
        BreakCase{"after its section ends the heading no longer repeats",
                  {heading(20, 0), row(60, 0), row(60, 1), row(60, 1)}, 100, "[0 1][2][3]", "1/3 2/3 3/3 "},
        BreakCase{"a new-page group breaks even with room left",
                  {group(10), row(10), group(10, true), row(10)}, 100, "[0 1][2 3]", "1/2 2/2 "},
        BreakCase{"the first group does not break the empty first page",
                  {group(10, true), row(10)}, 100, "[0 1]", "1/1 "},
        BreakCase{"a reset group numbers its pages anew",
                  {group(10, true, true), row(90), row(90), group(10, true, true), row(90)}, 100,
                  "[0 1][2][3 4]", "1/2 2/2 1/1 "},
        BreakCase{"a body of no height still advances strip by strip", {row(5), row(5)}, 0, "[0][1]",
                  "1/2 2/2 "},
        BreakCase{"a value taller than the rest of the page breaks there at its last line that fits",
                  {row(50), lines(100, 20)}, 100, "[0 1@0+40][1@40+60]", "1/2 2/2 "},
        BreakCase{"a value longer than a whole page goes on over as many pages as it takes",
                  {lines(250, 20)}, 100, "[0@0+100][0@100+100][0@200+50]", "1/3 2/3 3/3 "},
        BreakCase{"a value that fits the rest of the page stays whole", {row(40), lines(60, 20)}, 100, "[0 1]",
                  "1/1 "},
        BreakCase{"a value whose first line does not fit the rest of the page begins on the next",
                  {row(90), lines(60, 20)}, 100, "[0][1]", "1/2 2/2 "},
        BreakCase{"the heading repeats above each continued part of a value",
                  {heading(20, 0), lines(200, 20, 0)}, 100, "[0 1@0+80][0h 1@80+80][0h 1@160+40]", "1/3 2/3 3/3 "},
        BreakCase{"a heading does not end a page without the first line of its value",
                  {row(70), heading(20, 0), lines(100, 20, 0)}, 100, "[0][1 2@0+80][1h 2@80+20]", "1/3 2/3 3/3 "},
        BreakCase{"a line taller than a whole page is cut at the page's foot",
                  {Strip{250, -1, false, false, false, false, true, {200}}}, 100, "[0@0+100][0@100+100][0@200+50]",
                  "1/3 2/3 3/3 "},
        BreakCase{"what grew but holds no line to break at (a nested report) is cut at the page's foot",
                  {row(30), Strip{150, -1, false, false, false, false, true, {}}}, 100, "[0][1@0+100][1@100+50]",
                  "1/3 2/3 3/3 "},
        BreakCase{"a reset group whose grown header does not begin on the rest of the page numbers anew",
                  {group(10, true, true), row(80), Strip{60, -1, false, true, false, true, true, {20, 40}}, row(10)},
                  100, "[0 1][2 3]", "1/1 1/1 "},
        BreakCase{"a heading taller than half the page does not repeat, so that the rest goes on",
                  {heading(60, 0), lines(300, 20, 0)}, 100, "[0 1@0+40][1@40+100][1@140+100][1@240+60]",
                  "1/4 2/4 3/4 4/4 "}));

struct RangeCase {
    const char *why;
    const char *range;
    // 0 takes every page of the range, 1 the even ones, 2 the odd ones, judged by page number and
    // not by place in the range.
    int include;
    int copies;
    bool collate;
    int pages;
    // Page numbers from 1 in the order they are printed, with a page listed once for each copy.
    std::vector<int> order;
};

// A case's name in the test list is why it matters.
void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.why; }

class Selecting : public ::testing::TestWithParam<RangeCase> {};

TEST_P(Selecting, Pages) {
    const RangeCase &c = GetParam();
    // Fields not set below keep their defaults, so a case depends on those four and the page count
    // alone.
    rt::paint::PrintSettings s;
    s.range = c.range;
    s.rangeInclude = c.include;
    s.copies = c.copies;
    s.collate = c.collate;
    EXPECT_EQ(rt::paint::pagesToPrint(s, c.pages), c.order) << c.why;
}

// An empty range selects all pages, while text that cannot be read as a range selects none.
// Numbers past the last page are dropped one by one: "4-9" of 5 pages still gives 4 and 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Selecting,
    ::testing::Values(
        RangeCase{"an empty range is every page", "", 0, 1, true, 3, {1, 2, 3}},
        RangeCase{"numbers and ranges, in page order", "8-10,2, 5", 0, 1, true, 12, {2, 5, 8, 9, 10}},
        RangeCase{"even pages of the range", "1-6", 1, 1, true, 10, {2, 4, 6}},
        RangeCase{"odd pages of the whole report", "", 2, 1, true, 5, {1, 3, 5}},
        RangeCase{"collated copies repeat the run", "1-2", 0, 2, true, 5, {1, 2, 1, 2}},
        RangeCase{"uncollated copies repeat each page", "1-2", 0, 2, false, 5, {1, 1, 2, 2}},
        RangeCase{"pages past the end are left out", "4-9", 0, 1, true, 5, {4, 5}},
        RangeCase{"a reversed range counts as upright", "3-1", 0, 1, true, 5, {1, 2, 3}},
        RangeCase{"a range that is none prints nothing", "2;5", 0, 1, true, 5, {}},
        RangeCase{"a range beyond the report prints nothing", "7", 0, 1, true, 5, {}}));

} // namespace

namespace {

// A value absurdly tall (what a hostile layout can ask for) stops being
// broken after ten thousand added pages: the rest goes on the last of them.
TEST(Breaking, AbsurdHeightsStopAddingPages) {
    // Unlimited, 3e6 units on a body of 100 would take 30000 pages.
    const auto pages = rt::paint::breakPages({lines(3e6, 20), row(10)}, 100);
    // The value's first page, ten thousand added ones and one for the row after it make 10002.
    // This has to stop the test on failure, as pages[10000] is read next.
    ASSERT_EQ(pages.size(), 10002u);
    const auto &last = pages[10000].strips.back();
    EXPECT_EQ(last.strip, 0u);
    // Ten thousand pages of 100 units come before this part, so it starts at 1e6 and holds the
    // remaining 2e6, far more than the body: nothing of the value is dropped.
    EXPECT_DOUBLE_EQ(last.offset + last.height, 3e6);
    // The row still follows, on a page of its own, since the overfull page has no room for it.
    EXPECT_EQ(pages.back().strips.back().strip, 1u);
}

} // namespace
