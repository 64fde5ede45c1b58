/*
 * Converts between the stored type-and-bytes form and numbers or UTF-16 text; numbers are copied
 * in host byte order and text is stored with one terminating zero character.
 */
#include "RegistryValue.h"

#include <cstring>

#include "platform/WinReg.h"

namespace hs::server {

bool RegistryValue::IsDword() const {
    return type == REG_DWORD && data.size() == 4;
}

uint32_t RegistryValue::Dword() const {
    if (!IsDword())
        return 0;
    uint32_t value = 0;
    std::memcpy(&value, data.data(), 4);
    return value;
}

bool RegistryValue::IsString() const {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

std::u16string RegistryValue::String() const {
    // An odd byte count drops the last byte: 5 bytes give 2 characters, and the text then stops at
    // the first zero character if there is one.
    std::u16string text(data.size() / 2, u'\0');
    if (!text.empty())
        std::memcpy(text.data(), data.data(), text.size() * 2);
    size_t end = text.find(u'\0');
    if (end != std::u16string::npos)
        text.resize(end);
    return text;
}

RegistryValue RegistryValue::FromDword(uint32_t value) {
    RegistryValue v;
    v.type = REG_DWORD;
    v.data.resize(4);
    std::memcpy(v.data.data(), &value, 4);
    return v;
}

RegistryValue RegistryValue::FromString(std::u16string_view text) {
    RegistryValue v;
    v.type = REG_SZ;
    // Two bytes per character plus the terminator, already zero from resize: "ab" becomes 6 bytes.
    v.data.resize((text.size() + 1) * 2, 0);
    if (!text.empty())
        std::memcpy(v.data.data(), text.data(), text.size() * 2);
    return v;
}

}  // namespace hs::server
