// The WCAG 2 contrast ratio of two colours, from 1:1 to 21:1 (4.5:1 is the level for body text).
#pragma once

#include <algorithm>
#include <cmath>

namespace contrast {

// Relative luminance of an sRGB colour given as 0-255 channels.
inline double Luminance(int red, int green, int blue) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

inline double Ratio(double luminanceA, double luminanceB) {
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

}  // namespace contrast
