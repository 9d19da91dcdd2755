#include "runtime/report/paint/text.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextOption>

#include <algorithm>
#include <unordered_map>

namespace rt::paint {

namespace {

const QRawFont &rawFont(const QFont &font) {
    static std::unordered_map<QString, QRawFont> cache;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, QRawFont::fromFont(font)).first;
    return it->second;
}

// The glyphs of a text in the font itself, or none when the font lacks one
// of its characters (another font must then supply it).
QList<quint32> ownGlyphs(const QFont &font, const QString &text) {
    if (font.underline() || font.strikeOut()) return {};
    const QRawFont &raw = rawFont(font);
    if (!raw.isValid()) return {};
    QList<quint32> glyphs = raw.glyphIndexesForString(text);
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
    QList<quint32> glyphs = ownGlyphs(font, text);
    if (glyphs.isEmpty()) return text.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(text);
    double x = 0;
    for (const QPointF &a : rawFont(font).advancesForGlyphIndexes(glyphs)) x += a.x();
    return x;
}

TextLines::TextLines(const QString &text, const QFont &font, double width, int alignment, bool wrap)
    : text_(text), font_(font), boxWidth_(width), alignment_(alignment) {
    QFontMetricsF fm(font);
    const bool breaks = text_.contains(QLatin1Char('\n'));
    if (!breaks) {
        widest_ = lineAdvance(font, text_);
        if (widest_ <= width + 0.01) {
            height_ = fm.height();
            bottoms_.push_back(height_);
            return;
        }
    }
    if (!wrap) {
        fits_ = false;
        height_ = fm.height();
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
        height_ = fm.height();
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
    QList<quint32> glyphs = ownGlyphs(font_, text_);
    if (glyphs.isEmpty()) {
        QFont f = p.font();
        p.setFont(font_);
        p.drawText(QPointF(left, topLeft.y() + QFontMetricsF(font_).ascent()), text_);
        p.setFont(f);
        return;
    }
    // Glyphs advance by their widths alone, as the platform's text output
    // does: no shaping or layout pass for the lines that reports mostly are.
    const QRawFont &raw = rawFont(font_);
    QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions(advances.size());
    double x = 0;
    for (qsizetype i = 0; i < advances.size(); ++i) {
        positions[i] = QPointF(x, 0);
        x += advances[i].x();
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(left, topLeft.y() + raw.ascent()), run);
}

} // namespace rt::paint
