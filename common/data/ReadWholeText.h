// Reads a text of unknown length through a reader that fills a bounded buffer (and cuts what does not
// fit), growing the buffer until the whole text fits. Category lists have no length limit: a cut list
// would offer or compare only part of a category.
#pragma once

#include <platform/WinTypes.h>

#include <functional>
#include <vector>

// The reader fills buffer (chars characters, terminator included) and returns nonzero on success.
using BoundedTextReader = std::function<int(LPWSTR buffer, int chars)>;

// text receives the whole zero-terminated text; false when the reader fails (text is then "").
bool ReadWholeText(const BoundedTextReader& read, std::vector<WCHAR>* text);
