// The DataWindow control on screen: rows with the clicked row and object
// in its events, selection, scrolling to a row, and the preview mode that
// the properties switch.
#include "runtime/report/view/control.h"
#include "runtime/report/view/view.h"
#include "tests/runtime/report/paint/paint_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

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
