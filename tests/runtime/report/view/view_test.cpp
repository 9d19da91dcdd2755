// The DataWindow control on screen: rows with the clicked row and object
// in its events, selection, scrolling to a row, and the preview mode that
// the properties switch.
#include "runtime/report/view/control.h"
#include "runtime/report/view/view.h"
#include "runtime/report/paint/style.h"
#include "runtime/report/paint/text.h"
#include "tests/runtime/report/paint/paint_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void press(rt::DataWindowView *view, QPoint at, Qt::MouseButton button, bool twice = false) {
    QWidget *vp = view->viewport();
    QPointF global = vp->mapToGlobal(QPointF(at));
    QMouseEvent down(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, QPointF(at), global, button,
                     button, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &down);
}

struct Events {
    std::vector<std::string> seen;
    void watch(rt::DataWindowControl &dw) {
        for (const char *e : {"clicked", "doubleclicked", "rbuttondown"})
            dw.on(e, [this, e](rt::EventArgs &a) -> long {
                seen.push_back(std::string(e) + " " + std::to_string(a.longparm) + " " + a.text);
                return 0;
            });
    }
};

TEST(Control, RowsReportTheClickedRowAndObject) {
    paintfx::Layouts layouts{{{"d_grid", paintfx::kGrid}}};
    rt::DataWindowControl dw(nullptr, "dw_list");
    ASSERT_EQ(dw.DataObject("d_grid"), 1);
    std::string rows;
    for (int i = 1; i <= 100; ++i) rows += "w_entry" + std::to_string(i) + "\t" + std::to_string(i) + "\n";
    dw.ImportString(rows);
    rt::DataWindowView *view = dw.view();
    view->resize(600, 300);
    view->show();
    settle();
    Events events;
    events.watch(dw);
    // Header 73 units (18 px), rows of 65 units (16.25 px): the third row's entry column.
    const int rowY = 18 + static_cast<int>(2.5 * 16.25);
    press(view, QPoint(20, rowY), Qt::LeftButton);
    press(view, QPoint(20, rowY), Qt::LeftButton, true);
    press(view, QPoint(200, rowY), Qt::RightButton);
    press(view, QPoint(20, 5), Qt::LeftButton);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"clicked 3 entry", "doubleclicked 3 entry", "rbuttondown 3 size",
                                                     "clicked 0 entry_t"}));
    EXPECT_EQ(dw.GetRow(), 3);

    // Scrolling to a row brings it into view and makes it current.
    dw.ScrollToRow(90);
    EXPECT_EQ(dw.GetRow(), 90);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->hitTest(QPoint(20, 299 - 12)).row, 90);
    dw.ScrollToRow(0);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);

    // A selected row shows highlighted.
    dw.SelectRow(1, true);
    settle();
    QImage shot = view->viewport()->grab().toImage();
    QColor selected = shot.pixelColor(120, 18 + 8), plain = shot.pixelColor(120, 18 + 16 + 8);
    EXPECT_EQ(selected, QColor(0, 0, 128));
    EXPECT_EQ(plain, QColor(Qt::white));
}

// Closes a shown tip at once (QToolTip::hideText lets it linger a moment).
void closeTip() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel")) w->close();
}

// The tip a person sees when resting the pointer on a point of the rows.
std::string tipAt(rt::DataWindowView *view, QPoint at) {
    closeTip();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &help);
    std::string shown = QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
    closeTip();
    return shown;
}

TEST(Control, ALineTooWideForItsColumnIsElidedInTheMiddleWithTheWholeTextInATip) {
    // As an entry list shows an entry name of forty characters.
    paintfx::Layouts layouts{{{"d_grid", paintfx::kGrid}}};
    rt::DataWindowControl dw(nullptr, "dw_list");
    ASSERT_EQ(dw.DataObject("d_grid"), 1);
    const std::string longName = "w_customer_maintenance_and_order_entry_x";
    dw.ImportString("w_main\t1\n" + longName + "\t123456789012345\n");
    rt::DataWindowView *view = dw.view();
    view->resize(600, 300);
    view->show();
    settle();
    const int firstY = 18 + 8, secondY = 18 + 16 + 8;
    const rt::DataWindowView::Hit hit = view->hitTest(QPoint(20, secondY));
    ASSERT_EQ(hit.object, "entry");
    ASSERT_NE(hit.style, nullptr);
    ASSERT_NE(hit.layout, nullptr);

    const rt::paint::ScreenLine line = rt::paint::screenLine(dw, *hit.layout, *hit.style, 2);
    EXPECT_TRUE(line.cut);
    EXPECT_TRUE(line.shown.startsWith("w_customer")) << line.shown.toStdString();
    EXPECT_TRUE(line.shown.endsWith("entry_x")) << line.shown.toStdString() << ": its end shows too";
    EXPECT_LE(QFontMetricsF(hit.style->font).horizontalAdvance(line.shown), hit.style->box.width());
    EXPECT_EQ(tipAt(view, QPoint(20, secondY)), longName);

    // A number's middle matters: it keeps its start, cut at its box.
    const rt::DataWindowView::Hit size = view->hitTest(QPoint(200, secondY));
    ASSERT_EQ(size.object, "size");
    const rt::paint::ScreenLine number = rt::paint::screenLine(dw, *size.layout, *size.style, 2);
    EXPECT_TRUE(number.cut);
    EXPECT_EQ(number.shown.toStdString(), "123,456,789,012,345");
    EXPECT_EQ(tipAt(view, QPoint(200, secondY)), "123,456,789,012,345");

    EXPECT_FALSE(rt::paint::screenLine(dw, *hit.layout, *hit.style, 1).cut);
    EXPECT_EQ(tipAt(view, QPoint(20, firstY)), "") << "a name shown whole needs no tip";
    EXPECT_EQ(tipAt(view, QPoint(590, secondY)), "") << "nor does a point beside the columns";
}

// One name column of `width` units.
std::string nameList(int width) {
    return "release 5;\n"
           "datawindow(units=0 color=16777215 processing=0 )\n"
           "header(height=1 )\nsummary(height=1 )\nfooter(height=1 )\ndetail(height=65 )\n"
           "table(column=(type=char(80) name=entry dbname=\"entry\" ) )\n"
           "column(band=detail id=1 alignment=\"0\" x=\"5\" y=\"4\" height=\"57\" width=\"" +
           std::to_string(width) + "\" name=entry" + paintfx::kFont + " )\n";
}

TEST(Control, ALineThatIsDrawnTooWideIsCutThoughKerningWouldSqueezeItIn) {
    // Pairs that kern: glyph advances added up (as the line is drawn) make
    // it wider than shaped text would be.
    const QString text = QStringLiteral("AVAVAVAVAVAVAVAVAVAV");
    paintfx::Layouts layouts{{{"d_probe", nameList(100)}}};
    rt::DataWindow probe;
    ASSERT_EQ(probe.DataObject("d_probe"), 1);
    rt::paint::ReportStyle probeStyle;
    probeStyle.build(probe);
    const QFont font = probeStyle.band("detail")->objects.front().font;
    const double drawn = rt::paint::lineAdvance(font, text), shaped = QFontMetricsF(font).horizontalAdvance(text);
    const rt::paint::Units u(0);
    ASSERT_GT(drawn - shaped, 2 * u.x(1)) << drawn << " " << shaped;
    // A box between the two widths.
    const int width = static_cast<int>(u.toX((drawn + shaped) / 2));

    paintfx::Layouts list{{{"d_names", nameList(width)}}};
    rt::DataWindowControl dw(nullptr, "dw_names");
    ASSERT_EQ(dw.DataObject("d_names"), 1);
    dw.ImportString(text.toStdString() + "\n");
    rt::DataWindowView *view = dw.view();
    view->resize(600, 300);
    view->show();
    settle();
    const QPoint at(10, 8);
    const rt::DataWindowView::Hit hit = view->hitTest(at);
    ASSERT_EQ(hit.object, "entry");
    ASSERT_LT(hit.style->box.width(), drawn);
    const rt::paint::ScreenLine line = rt::paint::screenLine(dw, *hit.layout, *hit.style, 1);
    EXPECT_TRUE(line.cut);
    EXPECT_NE(line.shown.toStdString(), text.toStdString()) << "elided in the middle";
    EXPECT_LE(rt::paint::lineAdvance(font, line.shown), hit.style->box.width() + 0.01) << "and fits as drawn";
    EXPECT_EQ(tipAt(view, at), text.toStdString());
}

// Stacked objects, as a layout's properties are listed: a value that grows
// pushes the one below it down; a group header and the summary show a
// row's values too.
const std::string kStacked =
    "release 5;\n"
    "datawindow(units=0 color=16777215 processing=0 )\n"
    "header(height=1 )\nsummary(height=73 )\nfooter(height=1 )\ndetail(height=160 )\n"
    "table(column=(type=char(400) name=a dbname=\"a\" ) column=(type=char(400) name=b dbname=\"b\" )\n"
    " column=(type=char(100) name=grp dbname=\"grp\" ) )\n"
    "group(level=1 header.height=73 trailer.height=1 by=(\"grp\" ) )\n"
    "column(band=header.1 id=3 alignment=\"0\" x=\"5\" y=\"4\" height=\"57\" width=\"300\" name=grp" +
    paintfx::kFont + " )\n"
    "column(band=detail id=1 alignment=\"0\" x=\"5\" y=\"0\" height=\"60\" width=\"400\" height.autosize=yes "
    "name=a" + paintfx::kFont + " )\n"
    "column(band=detail id=2 alignment=\"0\" x=\"5\" y=\"80\" height=\"60\" width=\"400\" name=b" +
    paintfx::kFont + " )\n"
    "column(band=summary id=2 alignment=\"0\" x=\"5\" y=\"4\" height=\"57\" width=\"300\" name=last" +
    paintfx::kFont + " )\n";

TEST(Control, ClicksAndTipsFindObjectsWhereTheyAreDrawn) {
    paintfx::Layouts layouts{{{"d_stacked", kStacked}}};
    rt::DataWindowControl dw(nullptr, "dw_props");
    ASSERT_EQ(dw.DataObject("d_stacked"), 1);
    const std::string group = "group_name_that_is_far_too_long_for_its_box";
    const std::string last = "the_last_value_that_is_far_too_wide_for_its_box";
    std::string longA;
    for (int i = 0; i < 14; ++i) longA += "word" + std::to_string(i) + " ";
    dw.ImportString(longA + "\tbee\t" + group + "\nx\t" + last + "\t" + group + "\n");
    rt::DataWindowView *view = dw.view();
    view->resize(600, 500);
    view->show();
    settle();

    // Where b stands in the first row once a has grown, from the top of the rows.
    rt::paint::ReportStyle style;
    style.build(dw);
    const rt::paint::BandStyle &detail = *style.band("detail");
    const rt::paint::ObjectStyle *b = nullptr;
    for (const auto &o : detail.objects)
        if (o.object->name == "b") b = &o;
    ASSERT_NE(b, nullptr);
    const rt::paint::Units u(0);
    const double rowTop = u.y(1) + u.y(73);  // page header, group header
    const rt::paint::BandPlacement at = rt::paint::placeBand(dw, style, detail, 1);
    ASSERT_GT(at.box(*b).top(), b->box.bottom() + u.y(60)) << "a pushes b down by more than a line";
    constexpr double s = 96.0 / rt::paint::kDotsPerInch;
    const int bY = static_cast<int>((rowTop + at.box(*b).center().y()) * s);
    Events events;
    events.watch(dw);
    press(view, QPoint(20, bY), Qt::LeftButton);
    EXPECT_EQ(events.seen, std::vector<std::string>{"clicked 1 b"});
    EXPECT_EQ(tipAt(view, QPoint(20, bY)), "");

    // The group header's column and the summary's show values of a row:
    // cut, they have their whole text in a tip.
    const int groupY = static_cast<int>((u.y(1) + u.y(4) + u.y(57) / 2) * s);
    EXPECT_EQ(view->hitTest(QPoint(20, groupY)).object, "grp");
    EXPECT_EQ(tipAt(view, QPoint(20, groupY)), group);
    const double summaryTop = rowTop + at.height + u.y(160) + u.y(1);  // the rows, the trailer
    const int summaryY = static_cast<int>((summaryTop + u.y(4) + u.y(57) / 2) * s);
    EXPECT_EQ(view->hitTest(QPoint(20, summaryY)).object, "last");
    EXPECT_EQ(tipAt(view, QPoint(20, summaryY)), last);
}

TEST(Control, PreviewZoomAndRulersFollowTheProperties) {
    paintfx::Layouts layouts{{{"d_grid", paintfx::kGrid}}};
    rt::DataWindowControl dw(nullptr, "dw_list");
    dw.DataObject("d_grid");
    std::string rows;
    for (int i = 1; i <= 300; ++i) rows += "w_entry" + std::to_string(i) + "\t" + std::to_string(i) + "\n";
    dw.ImportString(rows);
    rt::DataWindowView *view = dw.view();
    view->resize(600, 400);
    EXPECT_FALSE(view->preview());
    EXPECT_EQ(view->pageCount(), 1);
    ASSERT_EQ(dw.Modify("datawindow.print.preview=yes datawindow.print.preview.zoom=50 "
                        "datawindow.print.preview.rulers=yes"),
              "");
    settle();
    EXPECT_TRUE(view->preview());
    EXPECT_EQ(view->zoom(), 50);
    EXPECT_TRUE(view->rulers());
    const int pages = view->pageCount();
    EXPECT_GT(pages, 2);
    // A row's page comes to the top; paging stops at the ends.
    dw.ScrollToRow(300);
    EXPECT_EQ(view->currentPage(), pages);
    dw.ScrollNextPage();
    EXPECT_EQ(view->currentPage(), pages);
    dw.ScrollPriorPage();
    EXPECT_EQ(view->currentPage(), pages - 1);
    // The page under the pointer answers for its rows.
    dw.ScrollToRow(0);
    view->show();
    settle();
    QImage shot = view->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 200), QColor(0xF0, 0xF0, 0xF0));  // the left ruler
    ASSERT_EQ(dw.Modify("datawindow.print.preview=no"), "");
    settle();
    EXPECT_FALSE(view->preview());
}

} // namespace
