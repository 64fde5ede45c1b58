// HKEY values: the predefined roots, and open keys, each a small heap object holding (root, path).
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinReg.h"

namespace hs::registry {

struct KeyPath {
    uint32_t root = 0;
    std::u16string path;
};

// The root and path an HKEY stands for; false for a handle that is neither a root nor an open key.
bool ResolveKey(HKEY key, KeyPath* out);
bool IsPredefinedKey(HKEY key);
HKEY OpenKeyHandle(KeyPath path);
// False for a handle that is not open (closing a root is allowed and does nothing).
bool CloseKeyHandle(HKEY key);

// base\sub, where sub may be null or empty.
std::u16string JoinKeyPath(const std::u16string& base, LPCWSTR sub);
// A null value name is the key's default value, the one named "".
std::u16string ValueName(LPCWSTR name);

}  // namespace hs::registry
