/*
 * Turns the numbers a report stores for lengths, colours and paper into dots, QColor values and
 * page sizes for the painter. A Units object holds one kind, chosen from a property, and scales
 * both axes by it. The text form of pbColour reads a number and hands it to the numeric form,
 * which goes by the high byte. Codes that are unknown or cannot be read get a default instead of
 * an error.
 */
#include "runtime/report/paint/units.h"

#include "runtime/report/properties.h"

#include <iterator>

namespace rt::paint {

Units Units::fromProperty(std::string_view units) {
    long k = propertyNumber(units, 0);
    return Units(k >= 0 && k <= 3 ? static_cast<int>(k) : 0);
}

// Only in the default kind do the axes differ: 32 units across are 7 pixels of 12.5 dots, so x(32)
// is 87.5, while 4 units down are one pixel, so y(4) is 12.5.
double Units::x(double v) const {
    switch (kind_) {
    case 1: return v * 12.5;
    case 2: return v * 1.2;
    case 3: return v * kDotsPerInch / 2540.0;
    default: return v * kDotsPerInch * 7.0 / (32.0 * 96.0);
    }
}

double Units::y(double v) const {
    switch (kind_) {
    case 1: return v * 12.5;
    case 2: return v * 1.2;
    case 3: return v * kDotsPerInch / 2540.0;
    default: return v * kDotsPerInch / (4.0 * 96.0);
    }
}

Colour pbColour(long long code) {
    if (code < 0) return {QColor(Qt::black), false};
    const long long high = (code >> 24) & 0xFF;
    const unsigned rgb = static_cast<unsigned>(code & 0xFFFFFF);
    auto bgr = [](unsigned v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); };
    if (high == 0) return {bgr(rgb), false};
    // The flags are tested in order, so transparent wins over any other bit set with it. For 0x40
    // and 0x04 a non-zero low part is taken as the colour itself, and the fixed colour serves only
    // when that part is 0.
    if (high & 0x20) return {QColor(Qt::transparent), true};
    if (high & 0x40) return {rgb ? bgr(rgb) : QColor(Qt::white), false};       // window background
    if (high & 0x02) return {QColor(Qt::black), false};                         // window text
    if (high & 0x04) return {rgb ? bgr(rgb) : QColor(0xC0, 0xC0, 0xC0), false}; // button face
    if (high & 0x10) return {QColor(0x80, 0x80, 0x80), false};                  // application workspace
    return {bgr(rgb), false};
}

Colour pbColour(std::string_view code, long long fallback) {
    std::string_view t = code;
    while (!t.empty() && (t.front() == ' ' || t.front() == '"')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '"')) t.remove_suffix(1);
    if (t.empty()) return pbColour(fallback);
    long long v = 0;
    bool negative = false;
    size_t i = 0;
    if (t[0] == '-') {
        negative = true;
        i = 1;
    }
    if (i == t.size()) return pbColour(fallback);
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return pbColour(fallback);
        v = v * 10 + (t[i] - '0');
        // Tested after each digit, so v is at most 0xFFFFFFFF before the next multiplication and
        // cannot overflow however long the text is.
        if (v > 0xFFFFFFFFLL) return pbColour(fallback);
    }
    return pbColour(negative ? -v : v);
}

namespace {

struct Paper {
    double width, height;  // inches
};
constexpr double mm = 1.0 / 25.4;

// The platform's paper codes 1 to 41.
const Paper kPapers[] = {
    {8.5, 11},            {8.5, 11},           {11, 17},            {17, 11},           {8.5, 14},
    {5.5, 8.5},           {7.25, 10.5},        {297 * mm, 420 * mm}, {210 * mm, 297 * mm}, {210 * mm, 297 * mm},
    {148 * mm, 210 * mm}, {250 * mm, 354 * mm}, {182 * mm, 257 * mm}, {8.5, 13},          {215 * mm, 275 * mm},
    {10, 14},             {11, 17},            {8.5, 11},           {3.875, 8.875},     {4.125, 9.5},
    {4.5, 10.375},        {4.75, 11},          {5, 11.5},           {17, 22},           {22, 34},
    {34, 44},             {110 * mm, 220 * mm}, {162 * mm, 229 * mm}, {324 * mm, 458 * mm}, {229 * mm, 324 * mm},
    {114 * mm, 162 * mm}, {114 * mm, 229 * mm}, {250 * mm, 353 * mm}, {176 * mm, 250 * mm}, {176 * mm, 125 * mm},
    {110 * mm, 230 * mm}, {3.875, 7.5},        {3.625, 6.5},        {14.875, 11},       {8.5, 12},
    {8.5, 13},
};

} // namespace

QSizeF paperSize(int code) {
    // Code n is entry n - 1, so the fallback at index 8 is code 9, A4; the table's order must
    // stay. Code 1 gives 8.5 * 1200 = 10200 by 13200 dots.
    Paper p = code >= 1 && code <= static_cast<int>(std::size(kPapers)) ? kPapers[code - 1] : kPapers[8];
    return QSizeF(p.width * kDotsPerInch, p.height * kDotsPerInch);
}

bool isLandscape(int orientation) { return orientation == 1; }

} // namespace rt::paint
