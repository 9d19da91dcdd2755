#pragma once
// A text laid out in the width of its box, measured and drawn the same way.
//
//   TextLines lines(text, font, width, alignment);
//   lines.height()        // all its lines, stacked
//   lines.lineBottoms()   // where each line ends, from the text's top
//   lines.draw(p, box.topLeft());
//
// A text that fits one line stays one line (and draws as a glyph run at its
// baseline). A longer one breaks where a blank allows, and a word longer
// than the width breaks inside, so that nothing runs past the box's edge.
// LF (and CR LF) begin a new line. Alignment: 0 left, 1 right, 2 centre,
// 3 justified.
#include <QFont>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QTextLayout;

namespace rt::paint {

struct FontFacts;

class TextLines {
public:
    // `wrap` false: a text too long for one line is not laid out at all
    // (fits() answers false), for a box that shows one line only.
    TextLines(const QString &text, const QFont &font, double width, int alignment, bool wrap = true);
    ~TextLines();
    TextLines(const TextLines &) = delete;
    TextLines &operator=(const TextLines &) = delete;

    bool oneLine() const { return !layout_; }
    bool fits() const { return fits_; }
    double height() const { return height_; }
    const std::vector<double> &lineBottoms() const { return bottoms_; }

    // Draws the lines with the text's top-left at `topLeft`; lines outside
    // the painter's clip are passed over.
    void draw(QPainter &p, QPointF topLeft) const;

private:
    QString text_;
    QFont font_;
    const FontFacts *facts_;
    double boxWidth_ = 0;
    int alignment_ = 0;
    double height_ = 0, widest_ = 0;
    bool fits_ = true;
    std::vector<double> bottoms_;
    bool own_ = false;  // one line that the font's own glyphs draw
    std::unique_ptr<QTextLayout> layout_;  // null for a text of one line
};

// Qt's horizontal alignment for a layout's alignment (0 left, 1 right,
// 2 centre, 3 justified).
Qt::Alignment horizontalAlignment(int alignment);

// The width of one line of text as drawn, glyph advances added up (no
// kerning, as the platform's text output).
double lineAdvance(const QFont &font, const QString &text);

} // namespace rt::paint
