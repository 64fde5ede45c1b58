// The phone keys that `handset view` sends for the host's keys.
#pragma once

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <cstdint>

namespace handset {

// The phone key of a host key, by the names `handset key` takes, and Shift, pressed and released with
// the host's so that letters typed while it is held come out in capitals; false for keys the phone lacks.
bool PhoneKey(const SDL_Keysym& key, uint32_t* vk);

}  // namespace handset

#endif
