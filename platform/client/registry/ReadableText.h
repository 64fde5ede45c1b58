// Reads a wide text through a pointer that may not point at readable memory.
#pragma once

#include <cstddef>
#include <string>

namespace hs::registry {

// The text at p up to its terminator; false when p is null or misaligned, when memory up to the
// terminator cannot be read, or when no terminator comes within maxLength characters.
bool ReadTextSafely(const char16_t* p, size_t maxLength, std::u16string* text);

}  // namespace hs::registry
