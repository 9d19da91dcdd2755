#pragma once
// PowerBuilder units as on a 96 dpi screen: 1 pixel is 32/7 horizontal units
// and 4 vertical units.
#include <cmath>

namespace rt {

inline int UnitsToPixelsX(long units) { return static_cast<int>(std::lround(units * 7.0 / 32.0)); }
inline int UnitsToPixelsY(long units) { return static_cast<int>(std::lround(units / 4.0)); }
inline long PixelsToUnitsX(int pixels) { return std::lround(pixels * 32.0 / 7.0); }
inline long PixelsToUnitsY(int pixels) { return static_cast<long>(pixels) * 4; }

} // namespace rt
