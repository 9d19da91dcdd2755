/*
 * Translates the textual properties of a report into ready drawing values, measures how far a band
 * grows for a row, and draws bands. ReportStyle::build does the parsing once and flags the
 * properties that hold expressions; resolve evaluates just the flagged ones for a row. placeBand
 * turns grown objects into a list of downward shifts, and drawBand puts each object where these
 * shifts say, so a band has to be drawn with the row it was measured for. Nested reports go
 * through a ReportLayout of their own and come back into drawBand. The styles point into the
 * report's layout object and must be rebuilt when that changes.
 */
#include "runtime/report/paint/style.h"

#include "runtime/files/path.h"
#include "runtime/report/datawindow.h"
#include "runtime/report/paint/layout.h"
#include "runtime/report/paint/text.h"
#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>

namespace rt::paint {

namespace {

constexpr double kPixel = kDotsPerInch / 96.0;  // one screen pixel in dots
// Bounds the recursion of drawBand through nested reports; at this depth a report object shows its
// border but no content.
constexpr int kMaxNestedDepth = 4;

// A tab in the stored text separates the default from an expression, so its presence means that
// the value can differ by row.
bool isDynamic(const ReportObject &o, std::string_view prop) {
    const std::string *v = o.props.find(prop);
    return v && v->find('\t') != std::string::npos;
}

// background.mode: 0 opaque, 1 transparent; 2 is filled as well.
bool opaque(long mode) { return mode == 0 || mode == 2; }

// The default part of a property, or `fallback` when it is missing.
std::string fixedValue(const ReportObject &o, std::string_view prop, std::string_view fallback = {}) {
    const std::string *v = o.props.find(prop);
    if (!v) return std::string(fallback);
    return std::string(splitExpression(*v).fallback);
}

QFont makeFont(std::string_view face, std::string_view height, std::string_view weight, std::string_view italic,
               std::string_view underline, std::string_view strike, const Units &units) {
    // A negative height is in points, a positive one in the report's units, and zero means 10
    // points. Height "-10" gives 10 * 1200 / 72 = 166.7, so a pixel size of 167, since the
    // painter's pixel is one dot. The clamp matters because Qt takes no pixel size of zero or
    // less.
    QFont f(fontFamily(face));
    long h = propertyNumber(height, 0);
    double px = h < 0 ? -h * kDotsPerInch / 72.0 : h > 0 ? units.y(static_cast<double>(h)) : 10 * kDotsPerInch / 72.0;
    px = std::clamp(px, 1.0, 20000.0);
    f.setPixelSize(static_cast<int>(std::lround(px)));
    long w = propertyNumber(weight, 400);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(w, 100L, 900L)));
    f.setItalic(propertyNumber(italic, 0) != 0);
    f.setUnderline(propertyNumber(underline, 0) != 0);
    f.setStrikeOut(propertyNumber(strike, 0) != 0);
    // Hinting would fit glyphs to a device's pixel grid, and lines could then break differently on
    // screen and on paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// With a null `dw` every part comes from its default, which is how styleOf makes the
// row-independent font. With a DataWindow, the parts that hold an expression are evaluated for the
// row and the others still take their default.
QFont objectFont(DataWindow *dw, const ReportObject &o, long row, const Units &units) {
    auto value = [&](std::string_view prop, std::string_view fallback) {
        if (dw && isDynamic(o, prop)) return dw->propertyValue(o, prop, row);
        return fixedValue(o, prop, fallback);
    };
    return makeFont(value("font.face", "Arial"), value("font.height", "-10"), value("font.weight", "400"),
                    value("font.italic", "0"), value("font.underline", "0"), value("font.strikethrough", "0"),
                    units);
}

Qt::PenStyle penStyle(long style) {
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

QPen makePen(std::string_view style, std::string_view width, std::string_view color, const Units &units) {
    Colour c = pbColour(color, 0);
    if (c.transparent) return QPen(Qt::NoPen);
    QPen pen(c.color);
    pen.setStyle(penStyle(propertyNumber(style, 0)));
    // A line is at least one screen pixel wide (12.5 dots), so width 0 or a very small unit still
    // leaves something visible on paper.
    pen.setWidthF(std::max(units.x(static_cast<double>(std::max(propertyNumber(width, 1), 0L))), kPixel));
    return pen;
}

// Hatch 7 or a transparent colour fills nothing; 6 and numbers not listed fill solidly, and 6 is
// also what a missing or unreadable property gives.
QBrush makeBrush(std::string_view hatch, std::string_view color) {
    long h = propertyNumber(hatch, 6);
    Colour c = pbColour(color, 16777215);
    if (h == 7 || c.transparent) return QBrush(Qt::NoBrush);
    switch (h) {
    case 0: return QBrush(c.color, Qt::HorPattern);
    case 1: return QBrush(c.color, Qt::BDiagPattern);
    case 2: return QBrush(c.color, Qt::VerPattern);
    case 3: return QBrush(c.color, Qt::FDiagPattern);
    case 4: return QBrush(c.color, Qt::CrossPattern);
    case 5: return QBrush(c.color, Qt::DiagCrossPattern);
    default: return QBrush(c.color);
    }
}

// The comparison is case-sensitive, and an unlisted kind becomes Other, which drawBand passes
// over.
ObjectStyle::Kind kindOf(std::string_view kind) {
    using K = ObjectStyle::Kind;
    static const std::pair<const char *, K> kinds[] = {
        {"text", K::Text},         {"column", K::Column},   {"compute", K::Compute},
        {"report", K::Report},     {"line", K::Line},       {"rectangle", K::Rectangle},
        {"roundrectangle", K::RoundRectangle}, {"ellipse", K::Ellipse}, {"bitmap", K::Bitmap},
        {"groupbox", K::GroupBox}, {"button", K::Button},
    };
    for (const auto &[name, k] : kinds)
        if (kind == name) return k;
    return K::Other;
}

// Everything here is independent of the row. Where a property holds an expression, its default
// part is stored and a dynamic flag is set; a property newly made dynamic needs both the flag here
// and a branch in resolve, or its expression is never evaluated. The style keeps a pointer to the
// object and does not own it.
ObjectStyle styleOf(const ReportObject &o, const Units &units) {
    using K = ObjectStyle::Kind;
    ObjectStyle s;
    s.object = &o;
    s.kind = kindOf(o.kind);
    s.box = QRectF(units.x(static_cast<double>(o.x())), units.y(static_cast<double>(o.y())),
                   units.x(static_cast<double>(std::max(o.width(), 0L))),
                   units.y(static_cast<double>(std::max(o.height(), 0L))));
    if (s.kind == K::Line) {
        auto n = [&](const char *p) { return static_cast<double>(propertyNumber(o.props.get(p))); };
        s.line = QLineF(units.x(n("x1")), units.y(n("y1")), units.x(n("x2")), units.y(n("y2")));
    }
    s.font = objectFont(nullptr, o, 0, units);
    s.alignment = static_cast<int>(propertyNumber(fixedValue(o, "alignment", "0"), 0));
    s.color = pbColour(fixedValue(o, "color", "0"), 0);
    long mode = propertyNumber(fixedValue(o, "background.mode", "1"), 1);
    // Shapes get no background because their own brush fills them; a filled box would show at the
    // corners of an ellipse or a rounded rectangle.
    if (opaque(mode) && s.kind != K::Line && s.kind != K::Rectangle && s.kind != K::RoundRectangle &&
        s.kind != K::Ellipse)
        s.background = pbColour(fixedValue(o, "background.color", "536870912"), 536870912);
    s.border = static_cast<int>(propertyNumber(fixedValue(o, "border", "0"), 0));
    s.visible = propertyNumber(fixedValue(o, "visible", "1"), 1) != 0;
    s.autosize = propertyFlag(fixedValue(o, "height.autosize", "no"));
    s.checkbox = s.kind == K::Column && o.props.hasPrefix("checkbox.");
    if (s.checkbox) {
        s.checkOn = o.props.get("checkbox.on");
        s.checkText = o.props.get("checkbox.text");
    }
    s.pen = makePen(fixedValue(o, "pen.style", "0"), fixedValue(o, "pen.width", "1"), fixedValue(o, "pen.color", "0"),
                    units);
    s.brush = makeBrush(fixedValue(o, "brush.hatch", "6"), fixedValue(o, "brush.color", "16777215"));
    s.ellipseW = units.x(static_cast<double>(propertyNumber(o.props.get("ellipsewidth"), 0)));
    s.ellipseH = units.y(static_cast<double>(propertyNumber(o.props.get("ellipseheight"), 0)));
    s.bitmap = o.props.get("filename");
    s.originalSize = propertyFlag(o.props.get("originalsize"));
    QFontMetricsF fm(s.font);
    // A box wraps its text when it has room for nearly two lines: with a line spacing of 200 dots,
    // from 360 dots of height on. This is decided with the default font, so a font that changes by
    // row does not switch between wrapping and a single line.
    s.wrap = s.box.height() >= 1.8 * fm.lineSpacing();
    s.ascent = fm.ascent();
    s.widest = fm.maxWidth();
    s.dynamicVisible = isDynamic(o, "visible");
    s.dynamicFont = isDynamic(o, "font.face") || isDynamic(o, "font.height") || isDynamic(o, "font.weight") ||
                    isDynamic(o, "font.italic") || isDynamic(o, "font.underline") ||
                    isDynamic(o, "font.strikethrough");
    s.dynamicColor = isDynamic(o, "color");
    s.dynamicBackground = isDynamic(o, "background.color") || isDynamic(o, "background.mode");
    s.dynamicBorder = isDynamic(o, "border");
    s.dynamicAlignment = isDynamic(o, "alignment");
    s.dynamicPen = isDynamic(o, "pen.color") || isDynamic(o, "pen.width") || isDynamic(o, "pen.style");
    s.dynamicBrush = isDynamic(o, "brush.color") || isDynamic(o, "brush.hatch");
    return s;
}

// The values of one object in one row.
struct Resolved {
    // When this is false the members below may still hold defaults, because resolve stops early.
    bool visible;
    QFont font;
    int alignment;
    Colour color, background;
    int border;
    QPen pen;
    QBrush brush;
};

// Starts from the fixed values and replaces those flagged as dynamic. Visibility comes first, so a
// hidden object costs no further expressions, and callers must test `visible` before they use the
// rest.
Resolved resolve(DataWindow &dw, const ObjectStyle &s, long row, const Units &units) {
    const ReportObject &o = *s.object;
    Resolved r{s.visible, s.font, s.alignment, s.color, s.background, s.border, s.pen, s.brush};
    if (s.dynamicVisible) r.visible = propertyNumber(dw.propertyValue(o, "visible", row), 1) != 0;
    if (!r.visible) return r;
    if (s.dynamicFont) r.font = objectFont(&dw, o, row, units);
    if (s.dynamicColor) r.color = pbColour(dw.propertyValue(o, "color", row), 0);
    if (s.dynamicBackground) {
        long mode = propertyNumber(dw.propertyValue(o, "background.mode", row), 1);
        // The mode may change by row too, so a transparent one has to override the stored
        // background and not merely leave it.
        r.background = opaque(mode) ? pbColour(dw.propertyValue(o, "background.color", row), 536870912)
                                    : Colour{QColor(Qt::transparent), true};
    }
    if (s.dynamicBorder) r.border = static_cast<int>(propertyNumber(dw.propertyValue(o, "border", row), 0));
    if (s.dynamicAlignment) r.alignment = static_cast<int>(propertyNumber(dw.propertyValue(o, "alignment", row), 0));
    if (s.dynamicPen)
        r.pen = makePen(dw.propertyValue(o, "pen.style", row), dw.propertyValue(o, "pen.width", row),
                        dw.propertyValue(o, "pen.color", row), units);
    if (s.dynamicBrush) r.brush = makeBrush(dw.propertyValue(o, "brush.hatch", row), dw.propertyValue(o, "brush.color", row));
    return r;
}

// One line at the top of its box.
int textFlags(int alignment) { return Qt::AlignTop | Qt::TextSingleLine | horizontalAlignment(alignment); }

bool isTextual(ObjectStyle::Kind k) {
    return k == ObjectStyle::Kind::Text || k == ObjectStyle::Kind::Column || k == ObjectStyle::Kind::Compute;
}

std::string objectText(DataWindow &dw, const ObjectStyle &s, long row) {
    if (s.kind == ObjectStyle::Kind::Text) return dw.propertyValue(*s.object, "text", row);
    // A column has no value outside the rows, while a computed field is still evaluated at row 0,
    // as in a header on a page without rows.
    if (row <= 0 && s.kind == ObjectStyle::Kind::Column) return {};
    return dw.displayText(*s.object, row);
}

// A line that fits its box stands as it is; a wider one loses its middle
// when it is text, while a number or a date, whose middle matters, keeps
// its start and is cut at the box. Text that wraps or grows with its
// content is left to the box. Widths are measured as the line is drawn
// (glyph advances added up), which kerned pairs make wider than shaped text.
ScreenLine fitLine(DataWindow &dw, const ObjectStyle &s, long row, const QFont &font, const QString &text) {
    ScreenLine line{text, text, false};
    // A text with line breaks is left alone as well, since its total advance says nothing about
    // whether one line fits.
    if (s.wrap || s.autosize || text.contains(QLatin1Char('\n'))) return line;
    const double width = s.box.width();
    if (lineAdvance(font, text) <= width + kNear) return line;
    line.cut = true;
    if (s.kind == ObjectStyle::Kind::Text || dw.objectValue(*s.object, row).isString()) {
        // Elided as shaped text fits, then in less room until it fits as drawn.
        const QFontMetricsF fm(font);
        double room = width;
        // Each try takes the excess off the room: in a box of 1000 dots, a result that is drawn
        // 1030 wide is elided again for 970. The limit ends the search when the excess does not
        // settle, and the last result is then used.
        for (int tries = 0; tries < 4; ++tries) {
            line.shown = fm.elidedText(text, Qt::ElideMiddle, room);
            const double over = lineAdvance(font, line.shown) - width;
            if (over <= kNear) break;
            room -= over;
        }
    }
    return line;
}

// Images are cached by name for the life of the process, failures included as null images, so a
// missing file is searched for once and a file changed later is not read again. The returned
// pointer stays valid because map nodes do not move and no entry is erased. A file found through
// the path mapping wins over a resource of the same name.
const QImage *bitmapImage(const std::string &name) {
    static std::map<std::string, QImage> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second.isNull() ? nullptr : &it->second;
    QImage img;
    if (!name.empty()) {
        if (auto path = resolvePath(name))
            img = QImage(QString::fromStdString(path->string()));
        if (img.isNull()) img = QImage(QStringLiteral(":/layouts/") + toQString(name));
    }
    auto [pos, ok] = cache.emplace(name, std::move(img));
    return pos->second.isNull() ? nullptr : &pos->second;
}

// A text that wraps (or grows) is laid out in its box's width; one that
// shows a single line is drawn at its baseline when it fits, and cut at
// the box's edges when it does not.
void drawText(QPainter &p, const ObjectStyle &s, const Resolved &r, const QRectF &box, const QString &text) {
    if (s.wrap || s.autosize) {
        TextLines lines(text, r.font, box.width(), r.alignment);
        // Clipping is set up only for text that really overflows; the half dot absorbs rounding in
        // the measured height.
        const bool over = lines.height() > box.height() + 0.5;
        if (over) {
            p.save();
            p.setClipRect(box, Qt::IntersectClip);
        }
        lines.draw(p, box.topLeft());
        if (over) p.restore();
        return;
    }
    // The baseline drawing is for one plain line whose ascent fits the box. What fails this test,
    // or turns out too wide, goes to QPainter's own drawing below, which clips at the box.
    if (!text.contains(QLatin1Char('\n')) && r.alignment != 3 && s.ascent <= box.height() + 1) {
        TextLines line(text, r.font, box.width(), r.alignment, false);
        if (line.fits()) {
            line.draw(p, box.topLeft());
            return;
        }
    }
    p.drawText(box, textFlags(r.alignment), text);
}

void drawBorder(QPainter &p, const QRectF &r, int border) {
    if (border <= 0 || border > 6) return;
    const double px = kPixel;
    p.save();
    p.setBrush(Qt::NoBrush);
    auto line = [&](QPointF a, QPointF b, const QColor &c) {
        p.setPen(QPen(c, px, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a, b);
    };
    // The pen is centred on its path, so moving the path out by half a pen width puts the whole
    // line outside the box: it covers 0 to 12.5 dots beyond the edge and never the content.
    QRectF o = r.adjusted(-px / 2, -px / 2, px / 2, px / 2);
    switch (border) {
    case 1:  // shadow box
        p.setPen(QPen(Qt::black, px));
        p.drawRect(o);
        p.fillRect(QRectF(o.right(), o.top() + 2 * px, 2 * px, o.height()), Qt::black);
        p.fillRect(QRectF(o.left() + 2 * px, o.bottom(), o.width(), 2 * px), Qt::black);
        break;
    case 2: p.setPen(QPen(Qt::black, px)); p.drawRect(o); break;
    case 3:  // resize frame
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 3 * px));
        p.drawRect(r.adjusted(-1.5 * px, -1.5 * px, 1.5 * px, 1.5 * px));
        break;
    case 4: line(o.bottomLeft(), o.bottomRight(), Qt::black); break;
    case 5:
    case 6: {
        QColor dark(0x80, 0x80, 0x80), light(0xDF, 0xDF, 0xDF);
        // Style 6 is style 5 with light and dark exchanged, which makes the box look raised;
        // buttons use it.
        if (border == 6) std::swap(dark, light);
        line(o.topLeft(), o.topRight(), dark);
        line(o.topLeft(), o.bottomLeft(), dark);
        line(o.bottomLeft(), o.bottomRight(), light);
        line(o.topRight(), o.bottomRight(), light);
        break;
    }
    default: break;
    }
    p.restore();
}

void drawCheckBox(QPainter &p, const QRectF &r, const QFont &font, const QColor &color, bool checked,
                  const QString &text) {
    QFontMetricsF fm(font);
    // The square is as high as the font's ascent but no higher than the box, and is centred in the
    // first text line, so a tall box keeps the mark beside its text.
    double side = std::min(r.height(), fm.ascent());
    QRectF box(r.left() + kPixel, r.top() + (std::min(r.height(), fm.height()) - side) / 2, side, side);
    p.save();
    p.setPen(QPen(color, kPixel));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    if (checked) {
        QRectF in = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
        p.setPen(QPen(color, 1.5 * kPixel));
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.bottomLeft(), in.topRight());
    }
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(box.right() + side / 2, r.top(), std::max(r.right() - box.right() - side / 2, 0.0), r.height()),
               textFlags(0), text);
    p.restore();
}

} // namespace

// Picks the row whose values a band shows when it has none of its own. Header and footer take the
// first row of the page: rows 21 to 40 give 21. A page without rows has a first row of 0 or one
// past its last, and gives 0. The summary takes the last row, which is 0 in an empty report.
long valueRow(const BandStyle &band, long row, const DrawContext &c, DataWindow &dw) {
    if (row > 0) return row;
    if (band.name == "header" || band.name == "footer")
        return c.firstRowOnPage > 0 && c.firstRowOnPage <= c.lastRowOnPage ? c.firstRowOnPage : 0;
    if (band.name == "summary") return dw.RowCount();
    return 0;
}

// Common Windows faces map to the Liberation families, whose metrics match Arial, Times New Roman
// and Courier New, so text keeps its widths where the originals are not installed. Other names
// pass through unchanged.
QString fontFamily(std::string_view face) {
    std::string f = Lower(Trim(face));
    if (f.empty() || f == "arial" || f == "ms sans serif" || f == "helvetica" || f == "system" ||
        f == "ms shell dlg" || f == "small fonts")
        return QStringLiteral("Liberation Sans");
    if (f == "times new roman" || f == "times" || f == "ms serif") return QStringLiteral("Liberation Serif");
    if (f == "courier new" || f == "courier" || f == "fixedsys") return QStringLiteral("Liberation Mono");
    return toQString(face);
}

QString displayString(std::string_view text) {
    QString s = toQString(text);
    if (s.contains(QLatin1Char('\r'))) {
        // The pair has to be replaced before the lone carriage return, or each CR LF would become
        // two line breaks.
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    if (!s.contains(QLatin1Char('\t'))) return s;
    QString out;
    out.reserve(s.size() + 16);
    int column = 0;
    for (QChar c : s) {
        if (c == QLatin1Char('\t')) {
            // Tabs go to the next multiple of 4 and count from the last line break: in "ab"
            // followed by a tab, the column is 2, so two spaces are added. At column 4 a full four
            // are added.
            int n = 4 - column % 4;
            out.append(QString(n, QLatin1Char(' ')));
            column += n;
        } else {
            out.append(c);
            column = c == QLatin1Char('\n') ? 0 : column + 1;
        }
    }
    return out;
}

// Resets first, so nothing of an earlier build stays, and without a layout object the style
// remains empty. Bands are made before the objects because each object is filed under its band's
// name; an object whose band does not exist is left out of drawing and measuring.
void ReportStyle::build(DataWindow &dw) {
    *this = ReportStyle();
    const DataWindowObject *obj = dw.object();
    if (!obj) return;
    units = Units::fromProperty(obj->datawindow().get("units", "0"));
    background = pbColour(obj->datawindow().get("color", "1090519039"), 1090519039);
    grid = propertyNumber(obj->datawindow().get("processing", "0"), 0) == 1;
    if (grid) {
        long lines = propertyNumber(obj->datawindow().get("grid.lines", "0"), 0);
        // Value 0 shows the grid everywhere, 2 on screen only, 3 in print only, and another value
        // nowhere.
        gridOnScreen = lines == 0 || lines == 2;
        gridOnPrint = lines == 0 || lines == 3;
    }
    for (const Band &b : obj->bands()) {
        BandStyle bs;
        bs.name = Lower(b.name);
        bs.band = &b;
        bs.height = units.y(static_cast<double>(std::max(b.height(), 0L)));
        bs.color = pbColour(splitExpression(b.props.get("color", "536870912")).fallback, 536870912);
        bs.autosize = propertyFlag(b.props.get("height.autosize", "no"));
        bs.hasAutosize = bs.autosize;
        bands.push_back(std::move(bs));
    }
    for (const auto &o : obj->objects()) {
        std::string bandName = Lower(o->band());
        auto it = std::find_if(bands.begin(), bands.end(), [&](const BandStyle &b) { return b.name == bandName; });
        if (it == bands.end()) continue;
        ObjectStyle s = styleOf(*o, units);
        for (const auto &name : obj->sparse())
            if (isTextual(s.kind) && s.kind != ObjectStyle::Kind::Text && EqualsNoCase(name, o->name)) s.sparse = true;
        // placeBand returns at once when this flag is off, so a new kind of object that can grow
        // has to be admitted here as well as there.
        if (s.autosize && (isTextual(s.kind) || s.kind == ObjectStyle::Kind::Report)) it->hasAutosize = true;
        // A line is placed by its end points, so its extent comes from these and not from its box.
        // Hidden objects count towards the width too.
        width = std::max(width, s.kind == ObjectStyle::Kind::Line ? std::max(s.line.x1(), s.line.x2()) : s.box.right());
        it->objects.push_back(std::move(s));
    }
    if (grid)
        if (const BandStyle *d = band("detail")) {
            std::vector<std::pair<double, double>> cols;
            for (const auto &s : d->objects)
                if (isTextual(s.kind) && s.visible) cols.emplace_back(s.box.left(), s.box.right());
            std::sort(cols.begin(), cols.end());
            // One vertical line stands left of the first column and one right of each column, so
            // three columns give four lines. Sorting by left edge matters because objects are
            // stored in layout order, not in screen order.
            if (!cols.empty()) gridColumns.push_back(std::max(cols.front().first - kPixel, 0.0));
            for (const auto &c : cols) gridColumns.push_back(c.second + kPixel);
        }
}

const BandStyle *ReportStyle::band(std::string_view name) const {
    for (const auto &b : bands)
        if (EqualsNoCase(b.name, name)) return &b;
    return nullptr;
}

namespace {

bool isComposite(DataWindow &dw) {
    return propertyNumber(dw.object() ? dw.object()->datawindow().get("processing") : "0") == 5;
}

// What may not be cut by a page break: one line of a text, or an object.
struct Atom {
    double top, bottom;
};

// Page breaks between the atoms: wherever none reaches past the next one's top.
std::vector<double> cutsBetween(std::vector<Atom> atoms, double height) {
    // With atoms at 0-100, 0-250, 100-200 and 250-350 the only cut is 250: at 100 the second atom
    // still reaches further down. Sorting by top lets one running maximum stand for all earlier
    // atoms, and it also yields the cuts in ascending order, as breakPages needs them.
    std::sort(atoms.begin(), atoms.end(), [](const Atom &a, const Atom &b) { return a.top < b.top; });
    std::vector<double> cuts;
    double reach = 0;
    for (size_t i = 0; i < atoms.size(); ++i) {
        const Atom &a = atoms[i];
        // No cut is made at the very top or foot of the band, as it would leave an empty piece,
        // nor twice at nearly the same height.
        if (i > 0 && a.top >= reach - kNear && a.top > kNear && a.top < height - kNear &&
            (cuts.empty() || a.top > cuts.back() + kNear))
            cuts.push_back(a.top);
        reach = std::max(reach, a.bottom);
    }
    return cuts;
}

} // namespace

// Tells how far something at design height `y` moves down: the value of the last step at or above
// it. With steps (200, 50) and (400, 80), y 100 stays, 300 moves by 50 and 400 by 80. The binary
// search relies on the steps being in ascending order.
double BandPlacement::shift(double y) const {
    auto after = std::upper_bound(steps.begin(), steps.end(), y + kNear,
                                  [](double v, const std::pair<double, double> &s) { return v < s.first; });
    return after == steps.begin() ? 0 : std::prev(after)->second;
}

// Top and bottom are shifted separately. A text from 100 to 200 that grew by 50 has the step (200,
// 50): its top stays and its bottom goes to 250. In the same way a frame around it stretches,
// while an object wholly below just moves.
QRectF BandPlacement::box(const ObjectStyle &s) const {
    if (steps.empty()) return s.box;
    const double top = s.box.top() + shift(s.box.top());
    const double bottom = s.box.bottom() + shift(s.box.bottom());
    return QRectF(s.box.left(), top, s.box.width(), bottom - top);
}

// Both ends shift on their own, so a vertical rule beside a grown text lengthens with it and a
// horizontal one below moves as a whole.
QLineF BandPlacement::line(const ObjectStyle &s) const {
    if (steps.empty()) return s.line;
    return QLineF(s.line.x1(), s.line.y1() + shift(s.line.y1()), s.line.x2(), s.line.y2() + shift(s.line.y2()));
}

// Measures in three steps: collect what needs more than its box, turn the growth into shifts, and,
// when asked, find where a page may break the result. The styles themselves stay as they are, so
// the same band can be measured for each row in turn. `row` must be the row whose values will be
// drawn.
BandPlacement placeBand(DataWindow &dw, const ReportStyle &style, const BandStyle &band, long row, bool withCuts) {
    BandPlacement at;
    at.height = band.height;
    if (!band.hasAutosize) return at;
    const bool composite = isComposite(dw);
    struct Grown {
        double top, bottom, growth;
    };
    std::vector<Grown> grown;
    std::vector<std::pair<size_t, double>> held;  // band autosize: object, content height
    // Asked for cuts, by object (sized at the first that needs them): the line
    // bottoms of a text of several lines, the height of a grown object's content.
    std::vector<std::vector<double>> lines;
    std::vector<double> tall;
    for (size_t i = 0; i < band.objects.size(); ++i) {
        const ObjectStyle &s = band.objects[i];
        // An object's own autosize makes the object grow and push others down; the band's autosize
        // alone makes the band taller around an object that keeps its size. Without either,
        // content is not measured.
        if (!(s.autosize || band.autosize)) continue;
        double needed = s.box.height();
        if (isTextual(s.kind) && !s.checkbox) {
            Resolved r = resolve(dw, s, row, style.units);
            if (!r.visible) continue;
            // A repeated value that is left out takes no room.
            if (s.sparse && row > 1 && dw.isRepeated(s.object->name, row)) continue;
            TextLines text(displayString(objectText(dw, s, row)), r.font, s.box.width(), r.alignment);
            needed = text.height();
            if (withCuts && !text.oneLine()) {
                // Sized on first use, so a band without long texts allocates nothing; later code
                // must compare its index with the size before reading.
                lines.resize(band.objects.size());
                lines[i] = text.lineBottoms();
            }
        } else if (s.kind == ObjectStyle::Kind::Report && !composite && s.autosize) {
            DataWindow *child = dw.GetChild(s.object->name);
            if (!child || !child->object()) continue;
            ReportLayout inner;
            // The nested report is laid out as one endless page, and is not told about pages,
            // since its height is wanted here and its page list must not be replaced.
            inner.build(*child, false, false);
            needed = inner.headerHeight() + inner.totalHeight() + inner.footerHeight();
        } else {
            continue;
        }
        if (s.autosize) {
            // Objects grow but do not shrink: content smaller than the box leaves it at its design
            // height.
            if (needed > s.box.height() + kNear) {
                grown.push_back({s.box.top(), s.box.bottom(), needed - s.box.height()});
                if (withCuts) {
                    tall.resize(band.objects.size());
                    tall[i] = needed;
                }
            }
        } else {
            held.emplace_back(i, needed);
        }
    }
    // What grew pushes down what stands below it, chains of them adding up.
    std::sort(grown.begin(), grown.end(), [](const Grown &a, const Grown &b) { return a.bottom < b.bottom; });
    for (const Grown &g : grown) {
        // Own growth is added to what already pushes the object. A at 0-100 growing by 40 and B at
        // 120-220 growing by 30 give the steps (100, 40) and (220, 70). If B stands beside A, at
        // 0-120, and grows by 10, the maximum keeps 40: neighbours do not add up, and what stands
        // lower never moves less than what is above it.
        const double moved = at.shift(g.top) + g.growth;
        at.steps.emplace_back(g.bottom, std::max(at.steps.empty() ? 0.0 : at.steps.back().second, moved));
    }
    // The space between the lowest object and the band's foot is kept, because the last shift is
    // added to the design height.
    if (!at.steps.empty()) at.height = band.height + at.steps.back().second;
    for (const auto &[i, needed] : held) {
        const ObjectStyle &s = band.objects[i];
        // A text at top 50 that needs 300 dots makes a band of 200 dots 350 high. This runs after
        // the steps are complete, since grown objects above may have pushed the text down.
        at.height = std::max(at.height, s.box.top() + at.shift(s.box.top()) + std::max(needed, s.box.height()));
    }
    at.grew = at.height > band.height + kNear;
    if (!withCuts || !at.grew) return at;

    // An object takes its own height from its top: what stretched it (a
    // neighbour that grew) holds nothing that a break could cut.
    std::vector<Atom> atoms;
    for (size_t i = 0; i < band.objects.size(); ++i) {
        const ObjectStyle &s = band.objects[i];
        using K = ObjectStyle::Kind;
        // Frames and lines may be cut through; they go on on the next page.
        if (s.kind == K::Other || s.kind == K::Line || s.kind == K::Rectangle || s.kind == K::RoundRectangle ||
            s.kind == K::GroupBox)
            continue;
        // Visibility by expression is not evaluated here, so such an object counts as visible and
        // may prevent a cut, but is never cut through.
        if (!s.visible && !s.dynamicVisible) continue;
        const QRectF box = at.box(s);
        if (i < lines.size() && !lines[i].empty()) {
            double top = box.top();
            // Each line becomes an atom from the previous line's bottom to its own, so a break can
            // fall between two lines but not inside one.
            for (double bottom : lines[i]) {
                atoms.push_back({top, box.top() + bottom});
                top = box.top() + bottom;
            }
        } else {
            const double own = i < tall.size() && tall[i] > 0 ? tall[i] : s.box.height();
            atoms.push_back({box.top(), box.top() + own});
        }
    }
    at.cuts = cutsBetween(std::move(atoms), at.height);
    return at;
}

// Gives the height alone; a caller that also draws the band is better served by keeping the
// placement, which would otherwise be worked out again.
double measureBand(DataWindow &dw, const ReportStyle &style, const BandStyle &band, long row) {
    return placeBand(dw, style, band, row).height;
}

// `origin` is the band's top-left and `height` its measured height. Objects are drawn in stored
// order, so later ones cover earlier ones. `placement` may be null: a band taller than its design
// is then measured again here, for the row whose values it shows.
void drawBand(QPainter &p, DataWindow &dw, const ReportStyle &style, const BandStyle &band, long row, QPointF origin,
              double height, const DrawContext &context, const BandPlacement *placement) {
    using K = ObjectStyle::Kind;
    const bool composite = isComposite(dw);
    const QRectF bandRect(origin, QSizeF(std::max(style.width, 1.0), height));
    // A selected row replaces the band's colour, and its texts below turn white and lose their own
    // backgrounds so that the selection shows through.
    if (context.selected)
        p.fillRect(bandRect, QColor(0, 0, 128));
    else if (!band.color.transparent)
        p.fillRect(bandRect, band.color.color);
    const long vrow = valueRow(band, row, context, dw);
    BandPlacement placed;
    if (!placement && band.hasAutosize && height > band.height + kNear) placed = placeBand(dw, style, band, vrow);
    const BandPlacement &at = placement ? *placement : placed;

    for (const auto &s : band.objects) {
        if (s.kind == K::Other) continue;
        if (s.kind == K::Report && composite) continue;  // drawn as parts of the body
        Resolved r = resolve(dw, s, vrow, style.units);
        if (!r.visible) continue;
        const QRectF box = at.box(s).translated(origin);
        QColor textColor = context.selected ? QColor(Qt::white) : r.color.color;
        switch (s.kind) {
        case K::Text:
        case K::Column:
        case K::Compute: {
            if (!r.background.transparent && !context.selected) p.fillRect(box, r.background.color);
            // Leaves the switch, so a repeated value loses its border as well as its text; its
            // background is already filled.
            if (s.sparse && vrow > 1 && dw.isRepeated(s.object->name, vrow)) break;
            if (s.checkbox) {
                Value v = dw.objectValue(*s.object, vrow);
                std::string text = v.isNull() ? std::string() : v.isString() ? v.string() : expr::toText(v);
                // The value is compared as text with the checkbox's "on" value, so a number 1
                // matches the property "1". Without a row the box stays unchecked.
                drawCheckBox(p, box, r.font, textColor, vrow > 0 && text == s.checkOn, displayString(s.checkText));
            } else {
                QString text = displayString(objectText(dw, s, vrow));
                // Uses the same fitLine as screenLine, so what screenLine reports for an object is
                // what gets drawn here.
                if (context.elide) text = fitLine(dw, s, vrow, r.font, text).shown;
                if (!text.isEmpty()) {
                    p.setFont(r.font);
                    p.setPen(textColor);
                    drawText(p, s, r, box, text);
                }
            }
            drawBorder(p, box, r.border);
            break;
        }
        case K::Line:
            p.setPen(r.pen);
            p.drawLine(at.line(s).translated(origin));
            break;
        case K::Rectangle:
        case K::RoundRectangle:
        case K::Ellipse:
            p.setPen(r.pen);
            p.setBrush(r.brush);
            if (s.kind == K::Rectangle)
                p.drawRect(box);
            else if (s.kind == K::Ellipse)
                p.drawEllipse(box);
            else
                p.drawRoundedRect(box, s.ellipseW / 2, s.ellipseH / 2);
            p.setBrush(Qt::NoBrush);
            break;
        case K::Bitmap:
            if (const QImage *img = bitmapImage(s.bitmap)) {
                // At original size one image pixel counts as 1/96 inch, so 96 pixels become 1200
                // dots, whatever the size of the box.
                if (s.originalSize)
                    p.drawImage(QRectF(box.topLeft(), QSizeF(img->width() * kPixel, img->height() * kPixel)), *img);
                else
                    p.drawImage(box, *img);
            }
            drawBorder(p, box, r.border);
            break;
        case K::GroupBox: {
            QFontMetricsF fm(r.font);
            // The frame starts half a title line below the box's top, so that the title sits on
            // its upper edge; the fill behind the title interrupts the frame there.
            QRectF frame = box.adjusted(0, fm.height() / 2, 0, 0);
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), kPixel));
            p.setBrush(Qt::NoBrush);
            p.drawRect(frame);
            QString title = displayString(dw.propertyValue(*s.object, "text", vrow));
            if (!title.isEmpty()) {
                QRectF t(box.left() + 4 * kPixel, box.top(), fm.horizontalAdvance(title) + 4 * kPixel, fm.height());
                p.fillRect(t, style.background.transparent ? QColor(Qt::white) : style.background.color);
                p.setFont(r.font);
                p.setPen(textColor);
                p.drawText(t, Qt::AlignHCenter | Qt::AlignTop, title);
            }
            break;
        }
        case K::Button:
            p.fillRect(box, QColor(0xC0, 0xC0, 0xC0));
            drawBorder(p, box, 6);
            p.setFont(r.font);
            p.setPen(Qt::black);
            p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, displayString(dw.propertyValue(*s.object, "text", vrow)));
            break;
        case K::Report: {
            DataWindow *child = dw.GetChild(s.object->name);
            if (child && child->object() && context.depth < kMaxNestedDepth) {
                // The layout lives for this drawing alone. The styles, strips and placements used
                // below are references into it and must not be kept.
                ReportLayout inner;
                inner.build(*child, false, false);
                p.save();
                // The clip holds the nested report inside its box even when the object does not
                // grow with its content.
                p.setClipRect(box, Qt::IntersectClip);
                DrawContext c = context;
                c.depth += 1;
                c.selected = false;
                // The nested report counts as standing on one page with all its rows. If it has
                // none, the range is 1 to 0, which valueRow reads as no row.
                c.firstRowOnPage = 1;
                c.lastRowOnPage = child->RowCount();
                double y = box.top();
                const ReportStyle &cs = inner.parts().front().style;
                if (const BandStyle *h = cs.band("header")) {
                    drawBand(p, *child, cs, *h, 0, QPointF(box.left(), y), h->height, c);
                    y += h->height;
                }
                const auto &tops = inner.stripTops();
                // Strip tops ascend, so the loop can end at the first strip that starts below the
                // box.
                for (size_t i = 0; i < inner.strips().size() && y + tops[i] < box.bottom(); ++i) {
                    const BandStrip &st = inner.strips()[i];
                    if (st.band)
                        drawBand(p, *child, cs, *st.band, st.row, QPointF(box.left(), y + tops[i]), st.height, c,
                                 &st.placement);
                }
                p.restore();
            }
            drawBorder(p, box, r.border);
            break;
        }
        default: break;
        }
    }

    const bool gridShown = context.print ? style.gridOnPrint : style.gridOnScreen;
    // Each header and detail band draws its own stretch of the vertical lines over its full
    // height, and stacked bands join these into one grid. The horizontal line lies half a pen
    // width inside the foot, so the next band's fill does not cover it.
    if (gridShown && !style.gridColumns.empty() && (band.name == "header" || band.name == "detail") && height > 0) {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), kPixel));
        for (double x : style.gridColumns) p.drawLine(QPointF(origin.x() + x, origin.y()), QPointF(origin.x() + x, origin.y() + height));
        double y = origin.y() + height - kPixel / 2;
        p.drawLine(QPointF(origin.x() + style.gridColumns.front(), y), QPointF(origin.x() + style.gridColumns.back(), y));
    }
}

// Answers an empty line for whatever shows no text in this row: shapes, checkboxes, hidden
// objects. The other objects go through the same resolve, objectText and fitLine steps as in
// drawBand, so a change to one path has to be made in both.
ScreenLine screenLine(DataWindow &dw, const ReportStyle &style, const ObjectStyle &object, long row) {
    if (!object.object || !isTextual(object.kind) || object.checkbox) return {};
    const Resolved r = resolve(dw, object, row, style.units);
    if (!r.visible) return {};
    return fitLine(dw, object, row, r.font, displayString(objectText(dw, object, row)));
}

} // namespace rt::paint
