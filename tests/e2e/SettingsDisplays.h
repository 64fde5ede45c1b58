// The displays Ringrules' end-to-end tests run on: each test names its device size and the icon size
// that the screens' layout follows.
#pragma once

#include <ostream>

namespace settings_e2e {

struct Display {
    const char* name;
    const char* size;
    int width, height, icon;
};

inline constexpr Display kDisplays[] = {
    {"Portrait240x320", "240x320", 240, 320, 32},
    {"Landscape320x240", "320x240", 320, 240, 32},
    {"HiRes480x640", "480x640", 480, 640, 64},
};

inline void PrintTo(const Display& display, std::ostream* out) {
    *out << display.name;
}

}  // namespace settings_e2e
