#pragma once
// The DataWindow on screen: a scrolling widget that shows a DataWindow's
// rows (normal mode) or its pages (print preview), and reports the user's
// clicks with the row and the object under the pointer.
//
//   DataWindowView view(dw);       // follows the model: layout, rows and the
//                                  // properties below, changed by Modify or otherwise
//   datawindow.print.preview        yes: pages, as printed; no: rows
//   datawindow.print.preview.zoom   per cent of the printed size (100: as on paper at 96 dpi)
//   datawindow.print.preview.rulers yes: inch rulers along the top and the left
//
// Normal mode: the header band stays at the top and the footer at the
// bottom, the rows scroll between them; selected rows show highlighted;
// a click makes its row current; a line too wide for its box shows elided
// in the middle, and the pointer resting on it shows the whole text. Preview mode: the pages lie one under the
// other; paging moves the page in hand to the top. Pages and rows are laid
// out once per change of the model and drawn only when shown.
#include <QAbstractScrollArea>

#include <cstdint>
#include <memory>
#include <string>

namespace rt {

class DataWindow;
namespace paint {
class ReportPainter;
class ReportLayout;
struct ObjectStyle;
struct ReportStyle;
} // namespace paint

class DataWindowView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DataWindowView(DataWindow &dw, QWidget *parent = nullptr);
    ~DataWindowView() override;

    DataWindow &dataWindow() const { return dw_; }
    bool preview() const { return preview_; }
    int zoom() const { return zoom_; }
    bool rulers() const { return rulers_; }

    // Row 0 or below: the first row; past the last: the last. In preview the
    // row's page comes to the top. The row becomes the current row.
    int ScrollToRow(long row);
    // Previous and next page (preview), or a screenful of rows.
    int ScrollPriorPage();
    int ScrollNextPage();
    // The page at the top of the view (preview), from 1.
    int currentPage();
    int pageCount();
    // A frame around the current row in normal mode.
    int SetRowFocusIndicator(bool on);

    // The row and the object under a point of the viewport: a row of this
    // DataWindow (0 outside its rows) and the object's name ("" for none).
    struct Hit {
        long row = 0;
        std::string object;
        std::string band;
        // The row whose values the band under the point shows (a group
        // header's or trailer's row, the last row for the summary); 0 for none.
        long shownRow = 0;
        // How the object is drawn, and in which layout's style.
        const paint::ObjectStyle *style = nullptr;
        const paint::ReportStyle *layout = nullptr;
    };
    Hit hitTest(QPoint viewportPos);

    // The page painter of the preview (and of printing from it).
    paint::ReportPainter &painter();
    // Lays out anew at the next paint (after a print laid the pages out for itself).
    void invalidate();

signals:
    void clicked(long row, const QString &object);
    void doubleClicked(long row, const QString &object);
    void rightButtonDown(long row, const QString &object);

protected:
    // In normal mode a line shown elided has its whole text in a tip.
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void modelChanged();
    void readProperties();
    void updateScrollBars();
    double scale() const;  // pixels per dot
    QRectF pageRect(int page);  // in content pixels (before scrolling)
    paint::ReportLayout &rows();
    void paintPreview(class QPainter &p);
    void paintRows(class QPainter &p);
    void paintRulers(class QPainter &p);
    int rulerSize() const;

    DataWindow &dw_;
    std::unique_ptr<paint::ReportPainter> painter_;
    std::unique_ptr<paint::ReportLayout> rows_;
    bool rowsDirty_ = true;
    std::uint64_t rowsSignature_ = 0;
    int listener_ = 0;
    bool preview_ = false;
    bool rulers_ = false;
    int zoom_ = 100;
    bool focusIndicator_ = false;
};

} // namespace rt
