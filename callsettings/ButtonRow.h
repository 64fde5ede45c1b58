// Three push buttons side by side along the bottom of a list screen's content, one icon high, as the
// block list and ring-tone screens place them.
#pragma once

#include "callsettings/VekButton.h"

// The buttons are released and made again at their places; the middle one takes what the integer
// division leaves over.
void LayoutButtonRow(CVekButton* const* buttons, const LPCWSTR* captions, const UINT* messages,
                     const RECT& content, HWND window);
