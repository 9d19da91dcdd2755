// What the pages show: suppressed repeats, code tables, display formats,
// check boxes, rows that grow with their text, groups on new pages with
// their own page counts; and the geometry the drawing works in (units,
// colours, paper).
#include "runtime/report/datawindow.h"
#include "runtime/report/paint/layout.h"
#include "runtime/report/paint/painter.h"
#include "runtime/report/paint/print.h"
#include "runtime/report/paint/units.h"
#include "tests/runtime/report/paint/paint_fixtures.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <optional>

namespace {

using paintfx::kFont;

// Entries by library: a new page per library with its own page count.
const std::string kEntries =
    "release 5;\n"
    "datawindow(units=0 color=16777215 processing=0 print.orientation=1 print.paper.size=9 "
    "print.margin.left=110 print.margin.right=110 print.margin.top=97 print.margin.bottom=97 )\n"
    "header(height=81 )\nsummary(height=1 )\nfooter(height=81 )\ndetail(height=65 )\n"
    "table(column=(type=char(20) name=library dbname=\"library\" )\n"
    " column=(type=char(40) name=entry dbname=\"entry\" )\n"
    " column=(type=number name=type dbname=\"type\" values=\"Window\t10/Menu\t4/\" )\n"
    " column=(type=number name=size dbname=\"size\" )\n"
    " column=(type=datetime name=updated dbname=\"updated\" )\n"
    " column=(type=char(3) name=ro dbname=\"ro\" )\n"
    " column=(type=char(400) name=remarks dbname=\"remarks\" ) )\n"
    "group(level=1 header.height=73 trailer.height=1 by=(\"library\") newpage=yes resetpagecount=yes )\n"
    "text(band=header text=\"Entries\" x=\"5\" y=\"8\" height=\"65\" width=\"800\" name=t_title" + kFont + " )\n"
    "compute(band=header.1 expression=\"'Library ' + library\" x=\"5\" y=\"8\" height=\"57\" width=\"1500\" "
    "name=c_lib" + kFont + " )\n"
    "column(band=detail id=1 x=\"5\" y=\"4\" height=\"57\" width=\"400\" name=library" + kFont + " )\n"
    "column(band=detail id=2 x=\"410\" y=\"4\" height=\"57\" width=\"600\" name=entry" + kFont + " )\n"
    "column(band=detail id=3 x=\"1015\" y=\"4\" height=\"57\" width=\"300\" name=type edit.codetable=yes" + kFont + " )\n"
    "column(band=detail id=4 alignment=\"1\" x=\"1320\" y=\"4\" height=\"57\" width=\"300\" format=\"#,##0\" "
    "name=size" + kFont + " )\n"
    "column(band=detail id=5 x=\"1625\" y=\"4\" height=\"57\" width=\"700\" format=\"[shortdate] [time]\" "
    "name=updated" + kFont + " )\n"
    "column(band=detail id=6 x=\"2330\" y=\"4\" height=\"57\" width=\"300\" name=ro checkbox.text=\"RO\" "
    "checkbox.on=\"Yes\" checkbox.off=\"No\"" + kFont + " )\n"
    "column(band=detail id=7 x=\"2640\" y=\"4\" height=\"57\" width=\"900\" height.autosize=yes name=remarks" +
    kFont + " )\n"
    "compute(band=footer alignment=\"1\" expression=\"'Page ' + page() + ' of ' + pageCount()\" x=\"3000\" "
    "y=\"8\" height=\"57\" width=\"800\"" + kFont + " )\n"
    "sparse(names=\"library\")\n";

class Drawing : public ::testing::Test {
protected:
    paintfx::Layouts layouts_{{{"d_entries", kEntries}}};
};

std::string entryRows() {
    std::string rows;
    for (int i = 1; i <= 60; ++i)
        rows += "alpha.pbl\tw_alpha" + std::to_string(i) + "\t" + (i % 2 ? "10" : "4") + "\t" +
                std::to_string(1000 * i + 234) + "\t1998-01-15 12:30:45\t" + (i == 1 ? "Yes" : "No") + "\t" +
                (i == 3 ? "a remark long enough to need three lines of its column, so that its row grows to hold it"
                        : "") + "\n";
    for (int i = 1; i <= 5; ++i) rows += "beta.pbl\tm_beta" + std::to_string(i) + "\t4\t7\t1999-12-31 23:59:00\tNo\t\n";
    return rows;
}

// Page 1 drawn at a tenth of the paper's dots (landscape A4).
QImage pageAtATenth(rt::paint::ReportPainter &painter) {
    QImage page(QSize(1404, 992), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.scale(0.1, 0.1);
    painter.paintPage(1, p);
    p.end();
    return page;
}

// Where a row's detail band begins on page 1, in the paper's dots, with x
// at the content's left edge; nullopt when the row is not on it.
std::optional<QPointF> detailOrigin(const rt::paint::ReportLayout &plan, long row) {
    for (const auto &placed : plan.pages()[0].strips) {
        const auto &s = plan.strips()[placed.strip];
        if (s.kind == rt::paint::BandStrip::Kind::Detail && s.row == row)
            return QPointF(plan.content().left(), plan.content().top() + plan.headerHeight() + placed.y);
    }
    return std::nullopt;
}

TEST_F(Drawing, PagesShowWhatTheLayoutAsksFor) {
    vxtest::Scratch scratch;
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_entries"), 1);
    ASSERT_EQ(dw.ImportString(entryRows()), 65);
    rt::paint::ReportPainter painter(dw);
    const auto &plan = painter.layout();

    // Landscape A4 inside its margins.
    EXPECT_NEAR(plan.paper().width(), 297 / 25.4 * 1200, 1);
    EXPECT_NEAR(plan.content().left(), 110 * 1200 / 438.857, 0.5);

    // The row with the long remark grows; the others keep the band's height.
    double designed = 65 * 1200 / 384.0, grown = 0;
    for (const auto &s : plan.strips())
        if (s.kind == rt::paint::BandStrip::Kind::Detail) {
            if (s.row == 3)
                grown = s.height;
            else
                EXPECT_DOUBLE_EQ(s.height, designed);
        }
    EXPECT_GT(grown, 2 * designed);

    // Library alpha fills two pages, beta starts a page of its own and counts anew.
    ASSERT_EQ(painter.pageCount(), 3);
    const std::string path = scratch.file("entries.pdf");
    ASSERT_EQ(rt::paint::writePdf(dw, path, rt::paint::printSettings(dw)), 1);
    const std::string p1 = paintfx::pdfText(path, 1, 1), p2 = paintfx::pdfText(path, 2, 2),
                      p3 = paintfx::pdfText(path, 3, 3);
    EXPECT_NE(p1.find("Page 1 of 2"), std::string::npos);
    EXPECT_NE(p2.find("Page 2 of 2"), std::string::npos);
    EXPECT_NE(p3.find("Page 1 of 1"), std::string::npos);
    EXPECT_NE(p3.find("Library beta.pbl"), std::string::npos);
    // Code table texts and formats, never the stored values.
    EXPECT_NE(p1.find("Window"), std::string::npos);
    EXPECT_NE(p1.find("Menu"), std::string::npos);
    EXPECT_NE(p1.find("11,234"), std::string::npos);
    EXPECT_NE(p1.find("1998-01-15 12:30:45"), std::string::npos);
    EXPECT_NE(p1.find("RO"), std::string::npos);
    // The whole remark is there, over its lines.
    EXPECT_NE(p1.find("a remark long enough"), std::string::npos);
    EXPECT_NE(p1.find("hold it"), std::string::npos);
    // The repeated library is shown once per page: at the first row of each.
    auto count = [](const std::string &text, const std::string &what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(p1, "alpha.pbl"), 2);  // the group header and the first row
    EXPECT_EQ(count(p2, "alpha.pbl"), 1);  // the first row of the continued page
    EXPECT_EQ(count(p3, "beta.pbl"), 2);
}

TEST_F(Drawing, CheckBoxDrawsItsMarkOnlyWhenOn) {
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_entries"), 1);
    dw.ImportString("a\tx\t10\t1\t1998-01-15\tYes\t\na\ty\t10\t1\t1998-01-15\tNo\t\n");
    rt::paint::ReportPainter painter(dw);
    const QImage page = pageAtATenth(painter);
    // Inside each row's box, left of the label: dark pixels only for "Yes".
    auto inked = [&](long row) {
        std::optional<QPointF> origin = detailOrigin(painter.layout(), row);
        if (!origin) return -1;
        double y = origin->y();
        double x = origin->x() + 2330 * 1200 / 438.857;
        int dark = 0;
        for (int py = int((y + 50) / 10); py < int((y + 125) / 10); ++py)
            for (int px = int(x / 10) + 4; px < int(x / 10) + 10; ++px)
                if (qGray(page.pixel(px, py)) < 128) ++dark;
        return dark;
    };
    EXPECT_GT(inked(1), 0);
    EXPECT_EQ(inked(2), 0);
}

// background.mode: 0 opaque, 1 transparent, 2 opaque as well; a colour or
// a mode given by an expression follows its row (the current row's
// highlight of the application chooser).
TEST(Backgrounds, ModesColoursAndExpressions) {
    auto text = [](const char *name, int x, const std::string &mode, const std::string &colour) {
        return "text(band=detail alignment=\"0\" text=\"\" border=\"0\" color=\"0\" x=\"" + std::to_string(x) +
               "\" y=\"4\" height=\"57\" width=\"300\" name=" + name +
               " font.face=\"Arial\" font.height=\"-8\" font.weight=\"400\" background.mode=\"" + mode +
               "\" background.color=\"" + colour + "\" )\n";
    };
    const std::string layout =
        "release 5;\n"
        "datawindow(units=0 color=16777215 processing=0 print.orientation=1 print.paper.size=9 )\n"
        "header(height=1 )\nsummary(height=1 )\nfooter(height=1 )\ndetail(height=65 )\n"
        "table(column=(type=char(10) name=a dbname=\"a\" ) )\n" +
        text("opaque", 10, "0", "255") + text("transparent", 410, "1", "255") + text("two", 810, "2", "255") +
        text("by_row", 1210, "0", "16777215~tif(getrow()=1,RGB(192,192,192),RGB(255,255,255))") +
        text("mode_by_row", 1610, "1~tif(getrow()=1,0,1)", "255") + text("button_face", 2010, "0", "79741120");
    paintfx::Layouts layouts({{"d_modes", layout}});
    rt::DataWindow dw;
    ASSERT_EQ(dw.DataObject("d_modes"), 1);
    dw.ImportString("x\ny\n");
    rt::paint::ReportPainter painter(dw);
    const QImage page = pageAtATenth(painter);
    // The colour in the middle of an object's box on a row.
    auto colourAt = [&](int x, long row) -> QColor {
        std::optional<QPointF> origin = detailOrigin(painter.layout(), row);
        if (!origin) return {};
        double top = origin->y() + 30 * 1200 / 384.0;
        double left = origin->x() + (x + 150) * 1200 / 438.857;
        return page.pixelColor(int(left / 10), int(top / 10));
    };
    const QColor red(255, 0, 0), white(255, 255, 255), grey(192, 192, 192);
    struct Case {
        const char *why;
        int x;
        QColor row1, row2;
    } cases[] = {
        {"mode 0 fills", 10, red, red},
        {"mode 1 is transparent", 410, white, white},
        {"mode 2 fills", 810, red, red},
        {"mode 0 with a colour by row", 1210, grey, white},
        {"a mode by row", 1610, red, white},
        {"the button face", 2010, grey, grey},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(colourAt(c.x, 1).name(), c.row1.name()) << c.why;
        EXPECT_EQ(colourAt(c.x, 2).name(), c.row2.name()) << c.why;
    }
}

struct UnitCase {
    int kind;
    double x, y;  // one inch in these units
};

TEST(Geometry, UnitsColoursAndPaper) {
    for (UnitCase c : {UnitCase{0, 438.857142857, 384}, UnitCase{1, 96, 96}, UnitCase{2, 1000, 1000},
                       UnitCase{3, 2540, 2540}}) {
        rt::paint::Units u(c.kind);
        EXPECT_NEAR(u.x(c.x), 1200, 1e-6) << c.kind;
        EXPECT_NEAR(u.y(c.y), 1200, 1e-6) << c.kind;
    }
    struct ColourCase {
        long long code;
        QColor color;
        bool transparent;
    };
    for (ColourCase c : {ColourCase{255, QColor(255, 0, 0), false}, ColourCase{16711680, QColor(0, 0, 255), false},
                         ColourCase{536870912, QColor(Qt::transparent), true},
                         ColourCase{553648127, QColor(Qt::transparent), true},
                         ColourCase{1090519039, QColor(Qt::white), false},
                         ColourCase{1073741824, QColor(Qt::white), false},
                         ColourCase{33554432, QColor(Qt::black), false},
                         ColourCase{67108864, QColor(192, 192, 192), false},
                         ColourCase{79741120, QColor(192, 192, 192), false}}) {
        rt::paint::Colour got = rt::paint::pbColour(c.code);
        EXPECT_EQ(got.transparent, c.transparent) << c.code;
        if (!c.transparent) {
            EXPECT_EQ(got.color, c.color) << c.code;
        }
    }
    EXPECT_TRUE(rt::paint::pbColour("\"536870912\"", 0).transparent);
    EXPECT_EQ(rt::paint::pbColour("junk", 255).color, QColor(255, 0, 0));
    EXPECT_NEAR(rt::paint::paperSize(1).width(), 8.5 * 1200, 1e-6);   // letter
    EXPECT_NEAR(rt::paint::paperSize(9).height(), 297 / 25.4 * 1200, 1e-6);
    EXPECT_EQ(rt::paint::paperSize(0), rt::paint::paperSize(9));       // default: A4
    EXPECT_EQ(rt::paint::paperSize(500), rt::paint::paperSize(9));
    EXPECT_TRUE(rt::paint::isLandscape(1));
    EXPECT_FALSE(rt::paint::isLandscape(2));
}

TEST(Geometry, FontsResolveToTheirMetricTwins) {
    EXPECT_EQ(rt::paint::fontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(rt::paint::fontFamily("MS Sans Serif"), "Liberation Sans");
    EXPECT_EQ(rt::paint::fontFamily("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(rt::paint::fontFamily("Courier New"), "Liberation Mono");
    QFontInfo info(QFont(rt::paint::fontFamily("Arial")));
    EXPECT_EQ(info.family(), "Liberation Sans");
    EXPECT_EQ(rt::paint::displayString("a\tb\r\nxy\tz"), QString("a   b\nxy  z"));
}

// Chinese and Korean descriptions and scripts: the layouts' fonts, and the
// same names as the controls ask for them, fall back to fonts that hold
// their glyphs (no glyph 0, the empty box).
TEST(Geometry, ChineseAndKoreanTextFindsItsGlyphs) {
    const QString text = QString::fromUtf8("订单窗口 销售 주문 창 한국어");
    for (const char *face : {"Arial", "MS Sans Serif", "Times New Roman"}) {
        for (const QString &family : {rt::paint::fontFamily(face), QString::fromLatin1(face)}) {
            QFont font(family);
            font.setPixelSize(16);
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            int glyphs = 0, missing = 0;
            for (const QGlyphRun &run : layout.glyphRuns())
                for (quint32 glyph : run.glyphIndexes()) {
                    ++glyphs;
                    if (glyph == 0) ++missing;
                }
            EXPECT_EQ(glyphs, text.size()) << face << " as " << family.toStdString();
            EXPECT_EQ(missing, 0) << face << " as " << family.toStdString();
        }
    }
}

} // namespace
