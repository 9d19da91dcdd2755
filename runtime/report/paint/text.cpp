#include "runtime/report/paint/text.h"

#include "runtime/report/paint/units.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace rt::paint {

// What the drawing needs of a font, kept per font for the program's life:
// its glyphs, and the advances of the first 256 characters (negative for
// one the font lacks), which most report text is made of.
struct FontFacts {
    QRawFont raw;
    double ascent = 0, height = 0;
    std::array<double, 256> latin{};
};

namespace {

FontFacts makeFacts(const QFont &font) {
    FontFacts f;
    QFontMetricsF fm(font);
    f.raw = QRawFont::fromFont(font);
    f.ascent = fm.ascent();
    f.height = fm.height();
    f.latin.fill(-1);
    if (!f.raw.isValid() || font.underline() || font.strikeOut()) return f;
    QString all(256, QChar(' '));
    for (int c = 0; c < 256; ++c) all[c] = QChar(c);
    const QList<quint32> glyphs = f.raw.glyphIndexesForString(all);
    if (glyphs.size() != 256) return f;
    const QList<QPointF> advances = f.raw.advancesForGlyphIndexes(glyphs);
    for (int c = 32; c < 256; ++c)
        if (glyphs[c] != 0 && c != 0x7f && (c < 0x80 || c >= 0xa0)) f.latin[static_cast<size_t>(c)] = advances[c].x();
    return f;
}

const FontFacts &facts(const QFont &font) {
    // A report draws with a few fonts, one after another: the last ones are
    // found by comparing the fonts, without making their keys.
    static std::unordered_map<QString, FontFacts> cache;
    static std::pair<QFont, const FontFacts *> recent[4];
    static size_t next = 0;
    for (const auto &[f, known] : recent)
        if (known && f == font) return *known;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, makeFacts(font)).first;
    recent[next] = {font, &it->second};
    next = (next + 1) % std::size(recent);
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

// The width of one line, and whether the font's own glyphs draw it.
double advance(const FontFacts &f, const QFont &font, const QString &text, bool &own) {
    own = true;
    double x = 0;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= 256 || f.latin[u] < 0) {
            own = false;
            break;
        }
        x += f.latin[u];
    }
    if (own) return x;
    QList<quint32> glyphs = ownGlyphs(f, font, text);
    if (glyphs.isEmpty()) return text.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(text);
    own = true;
    x = 0;
    for (const QPointF &a : f.raw.advancesForGlyphIndexes(glyphs)) x += a.x();
    return x;
}

} // namespace

Qt::Alignment horizontalAlignment(int alignment) {
    switch (alignment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

double lineAdvance(const QFont &font, const QString &text) {
    bool own = false;
    return advance(facts(font), font, text, own);
}

TextLines::TextLines(const QString &text, const QFont &font, double width, int alignment, bool wrap)
    : text_(text), font_(font), facts_(&facts(font)), boxWidth_(width), alignment_(alignment) {
    const FontFacts &f = *facts_;
    const bool breaks = text_.contains(QLatin1Char('\n'));
    height_ = f.height;
    if (!breaks) {
        widest_ = advance(f, font, text_, own_);
        if (widest_ <= width + kNear) {
            bottoms_.push_back(height_);
            return;
        }
    }
    own_ = false;
    if (!wrap) {
        fits_ = false;
        bottoms_.push_back(height_);
        return;
    }
    if (breaks) text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout_ = std::make_unique<QTextLayout>(text_, font);
    QTextOption option(horizontalAlignment(alignment) | Qt::AlignTop);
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
    const QList<quint32> glyphs = own_ ? f.raw.glyphIndexesForString(text_) : QList<quint32>();
    if (glyphs.isEmpty()) {
        QFont was = p.font();
        p.setFont(font_);
        p.drawText(QPointF(left, topLeft.y() + f.ascent), text_);
        p.setFont(was);
        return;
    }
    // Glyphs advance by their widths alone, as the platform's text output
    // does: no shaping or layout pass for the lines that reports mostly are.
    QList<QPointF> positions = f.raw.advancesForGlyphIndexes(glyphs);
    double x = 0;
    for (QPointF &at : positions) {
        const double advance = at.x();
        at = QPointF(x, 0);
        x += advance;
    }
    QGlyphRun run;
    run.setRawFont(f.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(left, topLeft.y() + f.raw.ascent()), run);
}

} // namespace rt::paint
