#include "protocol/KeyboardLayout.h"

#include <initializer_list>

namespace proto {

namespace {

constexpr uint32_t kSpace = 0x20, kStar = 0x77, kHash = 0x78;

struct Key {
    uint32_t vk;
    char plain;
    char shifted;
};

// The punctuation keys of a US layout (VK_OEM_*), and the phone's own star and hash keys.
constexpr Key kKeys[] = {
    {0xBA, ';', ':'},  {0xBB, '=', '+'},   {0xBC, ',', '<'},  {0xBD, '-', '_'},  {0xBE, '.', '>'},
    {0xBF, '/', '?'},  {0xC0, '`', '~'},   {0xDB, '[', '{'},  {0xDC, '\\', '|'}, {0xDD, ']', '}'},
    {0xDE, '\'', '"'}, {kSpace, ' ', ' '}, {kStar, '*', '*'}, {kHash, '#', '#'},
};

constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

char16_t CharacterOfKey(uint32_t vk, bool shift) {
    if (vk >= '0' && vk <= '9')
        return char16_t(shift ? kShiftedDigits[vk - '0'] : char(vk));
    if (vk >= 'A' && vk <= 'Z')
        return char16_t(shift ? vk : vk - 'A' + 'a');
    for (const Key& k : kKeys) {
        if (k.vk == vk)
            return char16_t(shift ? k.shifted : k.plain);
    }
    return 0;
}

bool KeyOfCharacter(char ch, uint32_t* vk, bool* shift) {
    // The phone's own keys come first: "*" and "#" are its star and hash keys, not Shift 8 and 3.
    if (ch == '*' || ch == '#' || ch == ' ') {
        *vk = ch == '*' ? kStar : ch == '#' ? kHash : kSpace;
        *shift = false;
        return true;
    }
    if (ch == 0)
        return false;
    for (uint32_t key = 1; key <= 0xFE; ++key) {
        for (bool s : {false, true}) {
            if (CharacterOfKey(key, s) == char16_t(static_cast<unsigned char>(ch))) {
                *vk = key;
                *shift = s;
                return true;
            }
        }
    }
    return false;
}

}  // namespace proto
