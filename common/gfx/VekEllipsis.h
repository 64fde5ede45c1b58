// The library's own end ellipsis (DT_VEK_END_ELLIPSIS): a text too wide for its rectangle is cut to its
// first n - 4 characters and "...", one character fewer until it fits. A text of three characters or
// fewer is never cut, and the cutting ends at the three dots alone.
#pragma once

#include <functional>

#include <platform/WinTypes.h>

// How a text is measured: the width of its first count characters and how many of them fit within
// maxWidth, as GetTextExtentExPointW tells; false when it cannot be measured (it then counts as fitting).
using VekTextMeasure = std::function<bool(const WCHAR* text, int count, int maxWidth, int* width, int* fit)>;

// How many of the text's first characters stand before the three dots; -1 when it is drawn as it is.
int VekEllipsisKeep(const WCHAR* text, int length, int width, const VekTextMeasure& measure);
