// The phone keys the live viewer sends for the host's keys.
#include "ViewKeys.h"

#include <gtest/gtest.h>

namespace handset {
namespace {

struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    bool sent;
    uint32_t vk;
};

TEST(ViewKeys, HostKeysBecomeThePhonesKeysShiftIncluded) {
    const KeyCase cases[] = {
        {"left Shift", SDLK_LSHIFT, KMOD_LSHIFT, true, 0x10},
        {"right Shift", SDLK_RSHIFT, KMOD_RSHIFT, true, 0x10},
        {"a", SDLK_a, KMOD_NONE, true, 0x41},
        {"A (Shift held)", SDLK_a, KMOD_LSHIFT, true, 0x41},
        {"* (Shift 8)", SDLK_8, KMOD_LSHIFT, true, 0x77},
        {"# (Shift 3)", SDLK_3, KMOD_RSHIFT, true, 0x78},
        {"7", SDLK_7, KMOD_NONE, true, 0x37},
        {"F1", SDLK_F1, KMOD_NONE, true, 0x70},
        {"Escape is the phone's Back", SDLK_ESCAPE, KMOD_NONE, true, 0x1B},
        {"Space types a space", SDLK_SPACE, KMOD_NONE, true, 0x20},
        {"Space with Shift held", SDLK_SPACE, KMOD_LSHIFT, true, 0x20},
        {"Backspace deletes, as handset key 0x08", SDLK_BACKSPACE, KMOD_NONE, true, 0x08},
        {"Caps Lock", SDLK_CAPSLOCK, KMOD_NONE, false, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Keysym key = {};
        key.sym = c.sym;
        key.mod = c.mod;
        uint32_t vk = 0;
        EXPECT_EQ(PhoneKey(key, &vk), c.sent);
        if (c.sent) {
            EXPECT_EQ(vk, c.vk);
        }
    }
}

}  // namespace
}  // namespace handset
