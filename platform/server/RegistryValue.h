// One registry value as the server keeps it: its type and its bytes exactly as they were written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hs::server {

struct RegistryValue {
    uint32_t type = 0;
    std::vector<uint8_t> data;

    bool operator==(const RegistryValue&) const = default;

    // A REG_DWORD of exactly four bytes; anything else is not read as a number.
    bool IsDword() const;
    uint32_t Dword() const;
    // REG_SZ or REG_EXPAND_SZ; the text ends at the first terminator or at the last whole character.
    bool IsString() const;
    std::u16string String() const;

    static RegistryValue FromDword(uint32_t value);
    static RegistryValue FromString(std::u16string_view text);
};

}  // namespace hs::server
