// The in-memory dialog template of a DIALOG line: the standard header, menu, class, title and, with
// DS_SETFONT, the font; no controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

constexpr uint32_t kDsSetFont = 0x40;

struct DialogTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t cx = 0;
    int16_t cy = 0;
    std::string menu;       // empty: none; a number: an id; else a name
    std::string className;  // the same
    std::string title;
    std::string font = "MS Shell Dlg";
    uint16_t pointSize = 8;

    // False (with the reason) for text that is not UTF-8 or an id out of range.
    bool Build(std::vector<uint8_t>* bytes, std::string* error) const;
};

}  // namespace rescomp
