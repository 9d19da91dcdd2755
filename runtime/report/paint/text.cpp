#include "runtime/report/paint/text.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextOption>

#include <algorithm>
#include <unordered_map>

namespace rt::paint {

// What the drawing needs of a font, kept per font for the program's life.
struct FontFacts {
    QRawFont raw;
    double ascent = 0, height = 0;
};

namespace {

const FontFacts &facts(const QFont &font) {
    static std::unordered_map<QString, FontFacts> cache;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end()) {
        QFontMetricsF fm(font);
        it = cache.emplace(key, FontFacts{QRawFont::fromFont(font), fm.ascent(), fm.height()}).first;
    }
    return it->second;
}

// The glyphs of a text in the font itself, or none when the font lacks one
// of its characters (another font must then supply it).
QList<quint32> ownGlyphs(const FontFacts &f, const QFont &font, const QString &text) {
    if (font.underline() || font.strikeOut() || !f.raw.isValid()) return {};
    QList<quint32> glyphs = f.raw.glyphIndexesForString(text);
    for (quint32 g : glyphs)
        if (g == 0) return {};
    return glyphs;
}

Qt::Alignment horizontal(int alignment) {
    switch (alignment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

} // namespace

double lineAdvance(const QFont &font, const QString &text) {
    const FontFacts &f = facts(font);
    QList<quint32> glyphs = ownGlyphs(f, font, text);
    if (glyphs.isEmpty()) return text.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(text);
    double x = 0;
    for (const QPointF &a : f.raw.advancesForGlyphIndexes(glyphs)) x += a.x();
    return x;
}

TextLines::TextLines(const QString &text, const QFont &font, double width, int alignment, bool wrap)
    : text_(text), font_(font), facts_(&facts(font)), boxWidth_(width), alignment_(alignment) {
    const FontFacts &f = *facts_;
    const bool breaks = text_.contains(QLatin1Char('\n'));
    height_ = f.height;
    if (!breaks) {
        glyphs_ = ownGlyphs(f, font, text_);
        if (glyphs_.isEmpty()) {
            widest_ = text_.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(text_);
        } else {
            QList<QPointF> advances = f.raw.advancesForGlyphIndexes(glyphs_);
            positions_.resize(advances.size());
            for (qsizetype i = 0; i < advances.size(); ++i) {
                positions_[i] = QPointF(widest_, 0);
                widest_ += advances[i].x();
            }
        }
        if (widest_ <= width + 0.01) {
            bottoms_.push_back(height_);
            return;
        }
    }
    glyphs_.clear();
    positions_.clear();
    if (!wrap) {
        fits_ = false;
        bottoms_.push_back(height_);
        return;
    }
    if (breaks) text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout_ = std::make_unique<QTextLayout>(text_, font);
    QTextOption option(horizontal(alignment) | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);
    widest_ = 0;
    height_ = 0;
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition(QPointF(0, height_));
        height_ += line.height();
        bottoms_.push_back(height_);
        widest_ = std::max(widest_, line.naturalTextWidth());
    }
    layout_->endLayout();
    if (bottoms_.empty()) {
        height_ = f.height;
        bottoms_.push_back(height_);
    }
}

TextLines::~TextLines() = default;

void TextLines::draw(QPainter &p, QPointF topLeft) const {
    if (layout_) {
        layout_->draw(&p, topLeft, {}, p.hasClipping() ? p.clipBoundingRect() : QRectF());
        return;
    }
    double left = topLeft.x();
    if (alignment_ == 1) left += boxWidth_ - widest_;
    if (alignment_ == 2) left += (boxWidth_ - widest_) / 2;
    const FontFacts &f = *facts_;
    if (glyphs_.isEmpty()) {
        QFont was = p.font();
        p.setFont(font_);
        p.drawText(QPointF(left, topLeft.y() + f.ascent), text_);
        p.setFont(was);
        return;
    }
    // Glyphs advance by their widths alone, as the platform's text output
    // does: no shaping or layout pass for the lines that reports mostly are.
    QGlyphRun run;
    run.setRawFont(f.raw);
    run.setGlyphIndexes(glyphs_);
    run.setPositions(positions_);
    p.drawGlyphRun(QPointF(left, topLeft.y() + f.raw.ascent()), run);
}

} // namespace rt::paint
