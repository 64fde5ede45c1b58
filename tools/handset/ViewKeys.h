// The phone keys that `handset view` sends for the host's keys.
#pragma once

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <cstdint>

namespace handset {

// The phone key of a host key, by the names `handset key` takes, and Shift, pressed and released with
// the host's so that letters typed while it is held come out in capitals; false for keys the phone lacks.
bool PhoneKey(const SDL_Keysym& key, uint32_t* vk);

// What the viewer sends for a host key event: the phone key and whether it goes up; false for nothing.
// A key held down repeats as a phone's does: the host's repeats of a key that types or moves (letters,
// digits, Space, Backspace, * and #, the arrows) go as further key-downs without an up between them;
// the keys that act once (soft keys, Talk, End, Enter, Back, Shift) go down once however long held.
bool PhoneKeyEvent(const SDL_KeyboardEvent& event, uint32_t* vk, bool* up);

}  // namespace handset

#endif
