#pragma once
// How one layout's objects are drawn: their geometry in dots, fonts, colours,
// borders and alignment, taken once from the layout; properties that hold
// an expression ("default<TAB>expression") are evaluated row by row.
//
//   ReportStyle style;  style.build(dw);
//   double h = measureBand(dw, style, *style.band("detail"), row);   // autosize
//   drawBand(painter, dw, style, *band, row, origin, h, context);   // placed for h
//
// Object kinds drawn: text, column (with code tables, display formats and
// check boxes), compute, line, rectangle, roundrectangle, ellipse, bitmap,
// groupbox, button, and nested reports inside a band. Text that wraps (a
// box two lines high or more, or one that grows) breaks between words and
// inside a word too long for its line (text.h). Borders: 1 shadow box,
// 2 box, 3 resize, 4 underline, 5 lowered, 6 raised. Alignment: 0 left,
// 1 right, 2 centre, 3 justified. Fonts: font.height below 0 in points,
// above 0 in layout units; Arial and MS Sans Serif draw as Liberation Sans,
// Times New Roman as Liberation Serif, Courier New as Liberation Mono.
#include "runtime/report/paint/units.h"

#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPen>
#include <QRectF>

#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace rt {
class DataWindow;
struct Band;
struct ReportObject;
} // namespace rt

namespace rt::paint {

struct ObjectStyle {
    enum class Kind { Text, Column, Compute, Report, Line, Rectangle, RoundRectangle, Ellipse, Bitmap, GroupBox, Button, Other };
    const ReportObject *object = nullptr;
    Kind kind = Kind::Other;
    QRectF box;   // from the band's top-left
    QLineF line;  // lines
    QFont font;
    int alignment = 0;
    Colour color;
    Colour background{QColor(Qt::transparent), true};
    int border = 0;
    bool visible = true;
    bool autosize = false;
    bool sparse = false;  // a repeated value is left out (the layout's sparse list)
    bool wrap = false;  // the box holds two lines or more: long text wraps inside it
    double ascent = 0, widest = 0;  // of the font: the baseline, and the widest character
    bool checkbox = false;
    std::string checkOn, checkText;
    QPen pen;
    QBrush brush;
    double ellipseW = 0, ellipseH = 0;
    std::string bitmap;
    bool originalSize = false;
    // Properties that hold an expression, evaluated per row.
    bool dynamicVisible = false, dynamicFont = false, dynamicColor = false, dynamicBackground = false,
         dynamicBorder = false, dynamicAlignment = false, dynamicPen = false, dynamicBrush = false;
};

struct BandStyle {
    std::string name;
    const Band *band = nullptr;
    double height = 0;
    Colour color{QColor(Qt::transparent), true};
    bool autosize = false;      // the band's own height.autosize
    bool hasAutosize = false;   // some object (or the band) grows with its content
    std::vector<ObjectStyle> objects;
};

struct ReportStyle {
    Units units;
    double width = 0;   // right edge of the rightmost object
    Colour background;  // datawindow.color
    bool grid = false;  // grid style
    bool gridOnScreen = false, gridOnPrint = false;
    std::vector<double> gridColumns;  // x of the vertical grid lines
    std::vector<BandStyle> bands;

    void build(DataWindow &dw);
    const BandStyle *band(std::string_view name) const;
};

struct DrawContext {
    bool print = true;      // false on screen: grid lines as grid.lines says for the screen
    bool elide = false;     // screen rows: a line too wide for its box is elided in the middle
    bool selected = false;  // a selected row: drawn highlighted
    long firstRowOnPage = 0, lastRowOnPage = 0;  // for columns in page headers and footers
    int depth = 0;          // nested reports drawn inside a band
};

// The row whose values a band instance drawn for `row` shows: its own row;
// outside the rows, page headers and footers show the first row of the page
// (0 when the context knows none), the summary the last row.
long valueRow(const BandStyle &band, long row, const DrawContext &context, DataWindow &dw);

// Where a band's objects stand for one row. An object that grows with its
// content (height.autosize) pushes everything whose top stands at or below
// its bottom down by as much; an object that reaches below it (a frame
// around it) stretches by as much; the band grows by the largest push.
//
//   BandPlacement at = placeBand(dw, style, band, row);
//   at.box(object)   at.line(object)   at.height
struct BandPlacement {
    double height = 0;
    bool grew = false;  // taller than the band as designed
    // Offsets inside the band where a page may break it: between lines of
    // text and between objects, never through one. Asked for only; empty
    // when the band did not grow.
    std::vector<double> cuts;
    // (design bottom of an object that grew, how far what stands at or
    // below it moves), by bottom, the moves running to their maximum.
    std::vector<std::pair<double, double>> steps;

    double shift(double y) const;
    QRectF box(const ObjectStyle &s) const;
    QLineF line(const ObjectStyle &s) const;
};
BandPlacement placeBand(DataWindow &dw, const ReportStyle &style, const BandStyle &band, long row,
                        bool withCuts = false);
// The height of a band for a row, grown for objects that autosize.
double measureBand(DataWindow &dw, const ReportStyle &style, const BandStyle &band, long row);
// Draws one band instance with its top-left at `origin`. `placement`: where
// its objects stand, as measured for the instance (a strip of the layout);
// null to place them here, for `height`.
void drawBand(QPainter &p, DataWindow &dw, const ReportStyle &style, const BandStyle &band, long row,
              QPointF origin, double height, const DrawContext &context, const BandPlacement *placement = nullptr);

// A text, column or computed field's single line as a screen row shows it
// for a row. A line wider than the object's box is cut: text is elided in
// the middle, so that its start and its end show; a number or a date keeps
// its start. `whole` is the full text.
struct ScreenLine {
    QString shown;
    QString whole;
    bool cut = false;
};
ScreenLine screenLine(DataWindow &dw, const ReportStyle &style, const ObjectStyle &object, long row);

// The family a layout's face name draws with.
QString fontFamily(std::string_view face);
// Text as drawn: code page decoded, CR LF as line breaks, tabs to stops of four.
QString displayString(std::string_view text);

} // namespace rt::paint
