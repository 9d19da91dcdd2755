#pragma once
// Page geometry of the drawing: layout units to the painter's logical units
// (dots of 1/1200 inch), the platform's colour numbers, paper sizes and
// orientation codes.
//
//   layout units (datawindow.units)     one unit in dots
//     0 PowerBuilder units              x: 1200 * 7 / (32 * 96)  (438.9 per inch)
//                                       y: 1200 / (4 * 96)       (384 per inch)
//     1 pixels (96 per inch)            12.5
//     2 1/1000 inch                     1.2
//     3 1/1000 cm                       1200 / 2540
//
// Colour numbers: 0x00BBGGRR for a colour; 0x20xxxxxx transparent;
// 0x40xxxxxx window background, 0x02xxxxxx window text, 0x04xxxxxx button
// face, 0x10xxxxxx application workspace (fixed values, so that print and
// screen agree on every desktop).
#include <QColor>
#include <QSizeF>

#include <string_view>

namespace rt::paint {

inline constexpr double kDotsPerInch = 1200.0;
// Lengths (dots) closer than this are the same: what rounding leaves
// between a measured length and the one it is compared with.
inline constexpr double kNear = 0.01;

class Units {
public:
    explicit Units(int kind = 0) : kind_(kind) {}
    static Units fromProperty(std::string_view units);
    int kind() const { return kind_; }
    double x(double v) const;
    double y(double v) const;
    // Dots back to layout units (rulers, hit tests).
    double toX(double dots) const { return dots / x(1.0); }
    double toY(double dots) const { return dots / y(1.0); }

private:
    int kind_ = 0;
};

struct Colour {
    QColor color;
    bool transparent = false;
};
Colour pbColour(long long code);
Colour pbColour(std::string_view code, long long fallback);

// Paper of a print.paper.size code in dots, portrait; code 0 (and unknown
// codes) gives A4.
QSizeF paperSize(int code);
// print.orientation: 1 landscape; 0 (default) and 2 portrait.
bool isLandscape(int orientation);

} // namespace rt::paint
