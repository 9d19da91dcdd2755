// Where a band's objects stand once what grows with its content has pushed
// what is below it down: tables of rows, each with why its places are right.
#include "runtime/report/datawindow.h"
#include "runtime/report/paint/layout.h"
#include "runtime/report/paint/style.h"
#include "runtime/report/paint/units.h"
#include "tests/runtime/report/paint/paint_fixtures.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

using paintfx::kFont;

std::string object(const std::string &kind, const std::string &name, int x, int y, int w, int h,
                   const std::string &extra = {}) {
    return kind + "(band=detail x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" name=" + name + " " + extra + kFont + " )\n";
}

// a and c grow side by side at the top, b grows below a; the others stand
// beside, below or around them.
const std::string kPlaces =
    "release 5;\n"
    "datawindow(units=0 processing=0 )\n"
    "header(height=1 )\nsummary(height=1 )\nfooter(height=1 )\ndetail(height=300 )\n"
    "table(column=(type=char(400) name=a dbname=\"a\" ) column=(type=char(400) name=b dbname=\"b\" )\n"
    " column=(type=char(400) name=c dbname=\"c\" ) )\n" +
    object("column", "a", 0, 0, 400, 60, "id=1 height.autosize=yes") +
    object("column", "b", 0, 80, 400, 60, "id=2 height.autosize=yes") +
    object("column", "c", 1100, 0, 400, 60, "id=3 height.autosize=yes") +
    object("text", "beside", 500, 0, 300, 60, "text=\"beside\"") +
    object("text", "below_a", 500, 80, 300, 60, "text=\"below\"") +
    object("text", "last", 0, 220, 300, 60, "text=\"last\"") +
    "rectangle(band=detail x=\"0\" y=\"0\" width=\"1000\" height=\"200\" name=frame brush.hatch=\"7\" )\n"
    "line(band=detail x1=\"0\" y1=\"210\" x2=\"1000\" y2=\"210\" name=rule )\n";

std::string words(int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "word" + std::to_string(i) + " ";
    return t;
}

struct PlaceCase {
    const char *why;
    int a, b, c;  // words in each column (about six make a line)
};

// A case's name in the test list is why it matters.
void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.why; }

class Placing : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placing, WhatGrowsPushesWhatIsBelowDown) {
    const PlaceCase &k = GetParam();
    paintfx::Layouts layouts({{"d_places", kPlaces}});
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_places"), 1);
    dw.ImportString(words(k.a) + "\t" + words(k.b) + "\t" + words(k.c) + "\n");
    rt::paint::ReportStyle style;
    style.build(dw);
    const rt::paint::BandStyle &band = *style.band("detail");
    auto design = [&](const char *name) -> const rt::paint::ObjectStyle & {
        for (const auto &s : band.objects)
            if (s.object->name == name) return s;
        throw std::runtime_error(name);
    };
    const rt::paint::BandPlacement at = rt::paint::placeBand(dw, style, band, 1);
    auto box = [&](const char *name) { return at.box(design(name)); };
    const rt::paint::Units u(0);
    constexpr double near = 0.05;
    // Side by side, a and c stretch to the taller of the two, as the cells of a row.
    const double top = box("a").height() - u.y(60), gb = box("b").height() - u.y(60);
    EXPECT_NEAR(box("c").height(), box("a").height(), near) << k.why;
    EXPECT_EQ(top > near, k.a > 8 || k.c > 8) << k.why;
    EXPECT_EQ(gb > near, k.b > 8) << k.why;
    const double ga = top, gc = top;
    EXPECT_NEAR(box("beside").top(), 0, near) << k.why;
    EXPECT_NEAR(box("below_a").top(), u.y(80) + std::max(ga, gc), near) << k.why;
    EXPECT_NEAR(box("b").top(), u.y(80) + std::max(ga, gc), near) << k.why;
    EXPECT_NEAR(box("last").top(), u.y(220) + std::max(ga, gc) + gb, near) << k.why;
    EXPECT_NEAR(box("frame").top(), 0, near) << k.why;
    EXPECT_NEAR(box("frame").bottom(), u.y(200) + std::max(ga, gc) + gb, near) << k.why;
    EXPECT_NEAR(at.line(design("rule")).y1(), u.y(210) + std::max(ga, gc) + gb, near) << k.why;
    EXPECT_NEAR(at.height, u.y(300) + std::max(ga, gc) + gb, near) << k.why;
    EXPECT_NEAR(rt::paint::measureBand(dw, style, band, 1), at.height, near) << k.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placing,
    ::testing::Values(PlaceCase{"nothing grows: everything stands where it was drawn", 2, 2, 2},
                      PlaceCase{"a grows: what stands below it moves, what stands beside it does not", 30, 2, 2},
                      PlaceCase{"a and b grow: what stands below both moves by both", 30, 30, 2},
                      PlaceCase{"a and c grow side by side: what is below moves by the taller", 30, 2, 60},
                      PlaceCase{"only b grows: a's neighbours stay, the frame around b stretches", 2, 45, 2}));

TEST(Placing, PageBreaksFallBetweenLinesAndObjects) {
    paintfx::Layouts layouts({{"d_places", kPlaces}});
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_places"), 1);
    dw.ImportString(words(60) + "\tb\tc\n");
    rt::paint::ReportStyle style;
    style.build(dw);
    const rt::paint::BandStyle &band = *style.band("detail");
    const rt::paint::BandPlacement at = rt::paint::placeBand(dw, style, band, 1, true);
    const rt::paint::ObjectStyle *a = nullptr, *beside = nullptr;
    for (const auto &s : band.objects) {
        if (s.object->name == "a") a = &s;
        if (s.object->name == "beside") beside = &s;
    }
    ASSERT_TRUE(a && beside);
    ASSERT_GT(at.cuts.size(), 3u);
    // Never through "beside", which stands by a's first line and a half.
    for (double cut : at.cuts) EXPECT_FALSE(cut > 0.01 && cut < beside->box.bottom() - 0.01) << cut;
    // Between a's lines: the cuts inside a are one line apart.
    const double line = QFontMetricsF(a->font).height();
    for (size_t i = 1; i < at.cuts.size() && at.cuts[i] < at.box(*a).bottom(); ++i)
        if (at.cuts[i - 1] >= beside->box.bottom()) {
            EXPECT_NEAR(at.cuts[i] - at.cuts[i - 1], line, 0.5);
        }
    EXPECT_LT(at.cuts.back(), at.height);
}

// The summary shows the last row: it grows with that row's value, on its
// own and as a nested report of a print frame.
TEST(Placing, TheSummaryGrowsWithTheLastRowItShows) {
    const std::string summary =
        "release 5;\n"
        "datawindow(units=0 processing=0 )\n"
        "header(height=1 )\nsummary(height=70 )\nfooter(height=1 )\ndetail(height=70 )\n"
        "table(column=(type=char(400) name=a dbname=\"a\" ) )\n" +
        object("column", "a", 0, 0, 400, 60, "id=1") +
        "column(band=summary id=1 x=\"0\" y=\"0\" width=\"400\" height=\"60\" height.autosize=yes name=last" +
        kFont + " )\n";
    paintfx::Layouts layouts({{"d_summary", summary}, {"d_frame", paintfx::frame("d_summary")}});
    for (const char *name : {"d_summary", "d_frame"}) {
        rt::DataWindow dw;
        ASSERT_EQ(dw.DataObject(name), 1);
        rt::DataWindow &rows = std::string(name) == "d_frame" ? *dw.GetChild("report") : dw;
        rows.ImportString("short\n" + words(40) + "\n");
        rt::paint::ReportLayout plan;
        plan.build(dw);
        const rt::paint::BandStrip *strip = nullptr;
        for (const auto &s : plan.strips())
            if (s.kind == rt::paint::BandStrip::Kind::Summary) strip = &s;
        ASSERT_NE(strip, nullptr) << name;
        const rt::paint::ReportStyle &style = plan.parts()[static_cast<size_t>(strip->part)].style;
        const double grown = rt::paint::measureBand(rows, style, *strip->band, 2);
        EXPECT_GT(grown, strip->band->height + 100) << name << ": the last row's value takes several lines";
        EXPECT_NEAR(strip->height, grown, 0.05) << name;
    }
}

} // namespace
