// What Ringrules' end-to-end tests share: the displays they run on and the pixel tests they read the
// screen with.
#pragma once

#include <cstdint>
#include <ostream>

#include "DeviceFixture.h"

namespace e2e {

struct Display {
    const char* name;
    const char* size;
    int width, height, icon;
};

inline const Display kDisplays[] = {
    {"Portrait240x320", "240x320", 240, 320, 32},
    {"Landscape320x240", "320x240", 320, 240, 32},
    {"HiRes480x640", "480x640", 480, 640, 64},
};

inline void PrintTo(const Display& display, std::ostream* out) {
    *out << display.name;
}

inline bool Green(uint32_t rgb) {
    int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return g > r + 25 && g > b + 25;
}

inline bool Bright(uint32_t rgb) {
    return (rgb >> 16) > 150 && ((rgb >> 8) & 0xFF) > 150 && (rgb & 0xFF) > 150;
}

// Whether any pixel of a rectangle passes the test.
inline bool AnyIn(const Image& image, int left, int top, int right, int bottom, bool (*test)(uint32_t)) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (test(image.Pixel(x, y)))
                return true;
    return false;
}

}  // namespace e2e
