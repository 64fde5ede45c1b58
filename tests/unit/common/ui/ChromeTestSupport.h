// Expected chrome and screen geometry per display, and colour helpers of the chrome tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include <platform/WinUser.h>

#include "common/gfx/VekSurface.h"

namespace chrometest {

struct Geometry {
    int icon;
    int width;
    int height;
    int split;        // the two background gradients meet here
    int title;        // title bar height
    int titleChange;  // first row of the title bar's second gradient
    int bar;          // soft-key bar height
    int barChange;
    int grooveLeft;  // the dark groove line; the light one is next to it
    int grooveTop;   // first row of the groove
    int grooveEnd;   // first row below it
    int margin;
    int screenTitle;  // the screen base's title rectangle height
    int fontHeight;
};

inline constexpr Geometry kGeometries[] = {
    {32, 240, 320, 168, 16, 5, 24, 8, 119, 3, 21, 5, 21, 14},
    {64, 480, 640, 336, 32, 10, 48, 16, 239, 6, 42, 10, 42, 28},
};

inline const Geometry* CurrentGeometry() {
    for (const Geometry& g : kGeometries) {
        if (g.icon == GetSystemMetrics(SM_CXICON) && g.width == GetSystemMetrics(SM_CXSCREEN) &&
            g.height == GetSystemMetrics(SM_CYSCREEN)) {
            return &g;
        }
    }
    return nullptr;
}

// A colour as a 16-bit display stores and gives it back.
inline COLORREF On565(COLORREF c) {
    return RGB(GetRValue(c) >> 3 << 3, GetGValue(c) >> 2 << 2, GetBValue(c) >> 3 << 3);
}

inline ::testing::AssertionResult Near(COLORREF actual, COLORREF expected, int tolerance) {
    auto off = [](int a, int b) { return std::abs(a - b); };
    if (off(GetRValue(actual), GetRValue(expected)) <= tolerance &&
        off(GetGValue(actual), GetGValue(expected)) <= tolerance &&
        off(GetBValue(actual), GetBValue(expected)) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour " << std::hex << actual << " is not near " << expected;
}

}  // namespace chrometest
