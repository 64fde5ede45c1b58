// The handset keyboard's printable characters: which key, with or without Shift, types each. The
// client's TranslateMessage reads it one way, and `handset type` and the viewer the other, so that a
// character typed at the console reaches the program as the same character.
#pragma once

#include <cstdint>

namespace proto {

// The printable character the key types (Shift held or not), or 0 when it types none. Letters are
// lower case unless Shift is held; with Shift the digit row gives its symbols ("@" on 2, "#" on 3).
char16_t CharacterOfKey(uint32_t vk, bool shift);
// The key and Shift state that type the printable ASCII character ch; false when no key does.
bool KeyOfCharacter(char ch, uint32_t* vk, bool* shift);

}  // namespace proto
