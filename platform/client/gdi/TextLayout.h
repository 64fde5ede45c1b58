// Line layout of DrawTextW: prefixes, line breaks, word wrapping and end ellipses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace hs::gdi {

struct TextLine {
    std::u16string text;
    int width = 0;
};

using MeasureFunction = std::function<int(std::u16string_view)>;

// Lays the text out for a rectangle of the given width under DrawTextW's format flags.
std::vector<TextLine> LayoutText(std::u16string_view text, UINT format, int width,
                                 const MeasureFunction& measure);

// The longest start of the text that, followed by "...", fits the width ("..." alone when none does).
std::u16string EllipsiseEnd(std::u16string_view text, int width, const MeasureFunction& measure);

}  // namespace hs::gdi
