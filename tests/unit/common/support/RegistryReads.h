// Registry reads for assertions: a missing value shows as a marker instead of failing the read.
#pragma once

#include <string>

#include "common/data/VekRegistry.h"

namespace regreads {

// A string value, or "(missing)".
inline std::u16string Text(const WCHAR* key, const WCHAR* name) {
    WCHAR text[256] = u"(missing)";
    RegReadString(key, name, text, 256);
    return text;
}

// A DWORD value, or the given marker.
inline DWORD Number(const WCHAR* key, const WCHAR* name, DWORD missing = 0xDEAD) {
    DWORD value = missing;
    RegReadDword(key, name, &value);
    return value;
}

}  // namespace regreads
