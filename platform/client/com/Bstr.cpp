// BSTR strings and VARIANT clean-up.
#include <cstdlib>
#include <cstring>

#include "platform/Com.h"

// The block holds a 4-byte length in bytes, then the characters and a terminator. The returned
// pointer points just past the length, so SysStringLen and SysFreeString step back 4 bytes.
BSTR WINAPI SysAllocStringLen(const OLECHAR* text, UINT length) {
    // Keeps the byte count length*2 at most 0x7FFFFFF7, so it fits the 32-bit prefix.
    if (length > (0x7FFFFFFFu - 8) / 2) {
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(4 + (size_t(length) + 1) * 2));
    if (block == nullptr) {
        return nullptr;
    }
    uint32_t bytes = length * 2;
    std::memcpy(block, &bytes, 4);
    auto* chars = reinterpret_cast<OLECHAR*>(block + 4);
    if (text != nullptr) {
        std::memcpy(chars, text, size_t(length) * 2);
    } else {
        std::memset(chars, 0, size_t(length) * 2);
    }
    chars[length] = 0;
    return chars;
}

BSTR WINAPI SysAllocString(const OLECHAR* text) {
    if (text == nullptr) {
        return nullptr;
    }
    UINT length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return SysAllocStringLen(text, length);
}

void WINAPI SysFreeString(BSTR text) {
    if (text != nullptr) {
        std::free(reinterpret_cast<uint8_t*>(text) - 4);
    }
}

UINT WINAPI SysStringLen(BSTR text) {
    if (text == nullptr) {
        return 0;
    }
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<uint8_t*>(text) - 4, 4);
    // The prefix counts bytes, so a string of 5 characters stores 10 and reports 5; embedded zeros
    // count too.
    return bytes / 2;
}

void WINAPI VariantInit(VARIANT* variant) {
    if (variant != nullptr) {
        std::memset(variant, 0, sizeof(*variant));
    }
}

HRESULT WINAPI VariantClear(VARIANT* variant) {
    if (variant == nullptr) {
        return E_INVALIDARG;
    }
    // Only a BSTR member is freed; every other type is just zeroed, which also sets vt to
    // VT_EMPTY.
    if (variant->vt == VT_BSTR) {
        SysFreeString(variant->bstrVal);
    }
    std::memset(variant, 0, sizeof(*variant));
    return S_OK;
}
