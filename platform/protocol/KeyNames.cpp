/*
 * Converts key names to virtual-key codes and back through one alias table, falling back to single
 * digits or letters and then to raw hex codes. Both directions scan the table in order, so KeyName
 * returns whichever alias for a code comes first.
 */
#include "protocol/KeyNames.h"

#include <cstdio>

#include "protocol/TextCase.h"

namespace proto {

namespace {

struct NamedKey {
    const char* name;
    uint32_t vk;
};

// The first name of a key is its canonical one.
constexpr NamedKey kKeys[] = {
    {"softleft", 0x70}, {"left", 0x70}, {"softright", 0x71}, {"right", 0x71},      {"talk", 0x72},
    {"end", 0x73},      {"up", 0x26},   {"down", 0x28},      {"left-arrow", 0x25}, {"right-arrow", 0x27},
    {"enter", 0x0D},    {"back", 0x1B}, {"star", 0x77},      {"hash", 0x78},
};

}  // namespace

// Aliases are tried before anything else, so "left" yields 0x70, never the left-arrow code.
bool ParseKeyName(std::string_view name, uint32_t* vk) {
    for (const NamedKey& k : kKeys) {
        if (hs::SameIgnoringAsciiCase(name, k.name)) {
            *vk = k.vk;
            return true;
        }
    }
    // A lone character maps to its ASCII code: "7" gives 0x37, "q" or "Q" gives 0x51.
    if (name.size() == 1) {
        char c = hs::LowerAscii(name[0]);
        if (c >= '0' && c <= '9') {
            *vk = 0x30 + uint32_t(c - '0');
            return true;
        }
        if (c >= 'a' && c <= 'z') {
            *vk = 0x41 + uint32_t(c - 'a');
            return true;
        }
        return false;
    }
    // Only one or two hex digits follow the prefix: "0x7" gives 7, while "0xFF" parses but is
    // refused below.
    if (name.size() >= 3 && name.size() <= 4 && name[0] == '0' && hs::LowerAscii(name[1]) == 'x') {
        uint32_t v = 0;
        for (char c : name.substr(2)) {
            c = hs::LowerAscii(c);
            if (c >= '0' && c <= '9') {
                v = v * 16 + uint32_t(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                v = v * 16 + uint32_t(c - 'a' + 10);
            } else {
                return false;
            }
        }
        if (v == 0 || v > 0xFE)
            return false;
        *vk = v;
        return true;
    }
    return false;
}

std::string KeyName(uint32_t vk) {
    for (const NamedKey& k : kKeys) {
        if (k.vk == vk)
            return k.name;
    }
    if (vk >= 0x30 && vk <= 0x39)
        return std::string(1, char('0' + (vk - 0x30)));
    if (vk >= 0x41 && vk <= 0x5A)
        return std::string(1, char('a' + (vk - 0x41)));
    char buf[16];
    // Masking to 16 bits keeps the text short; a code with no name, such as 8, prints as "0x08".
    std::snprintf(buf, sizeof buf, "0x%02X", vk & 0xFFFFu);
    return buf;
}

}  // namespace proto
