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
        {"@ (Shift 2): the digit, Shift sent as its own key", SDLK_2, KMOD_LSHIFT, true, 0x32},
        {". is the period key", SDLK_PERIOD, KMOD_NONE, true, 0xBE},
        {"> (Shift .)", SDLK_PERIOD, KMOD_LSHIFT, true, 0xBE},
        {"-", SDLK_MINUS, KMOD_NONE, true, 0xBD},
        {"/", SDLK_SLASH, KMOD_NONE, true, 0xBF},
        {"'", SDLK_QUOTE, KMOD_NONE, true, 0xDE},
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

// A key held down: the host repeats its key-down; the viewer passes on the repeats of the keys that type
// or move, as a phone's keys repeat, and never those of the keys that act once. A release always goes.
TEST(ViewKeys, HeldKeysThatTypeOrMoveRepeatTheOthersActOnce) {
    struct RepeatCase {
        const char* name;
        SDL_Keycode sym;
        bool repeated;
    };
    const RepeatCase cases[] = {
        {"Backspace", SDLK_BACKSPACE, true},
        {"a", SDLK_a, true},
        {"7", SDLK_7, true},
        {"Space", SDLK_SPACE, true},
        {"*", SDLK_ASTERISK, true},
        {"#", SDLK_HASH, true},
        {".", SDLK_PERIOD, true},
        {"up", SDLK_UP, true},
        {"down", SDLK_DOWN, true},
        {"left", SDLK_LEFT, true},
        {"right", SDLK_RIGHT, true},
        {"F1", SDLK_F1, false},
        {"F2", SDLK_F2, false},
        {"Talk", SDLK_F3, false},
        {"End", SDLK_F4, false},
        {"Enter", SDLK_RETURN, false},
        {"Back", SDLK_ESCAPE, false},
        {"Shift", SDLK_LSHIFT, false},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_KeyboardEvent event = {};
        event.keysym.sym = c.sym;
        uint32_t first = 0;
        uint32_t vk = 0;
        bool up = true;
        event.type = SDL_KEYDOWN;
        ASSERT_TRUE(PhoneKey(event.keysym, &first));
        EXPECT_TRUE(PhoneKeyEvent(event, &vk, &up)) << "the first press";
        EXPECT_EQ(vk, first);
        EXPECT_FALSE(up);
        event.repeat = 1;
        vk = 0;
        up = true;
        EXPECT_EQ(PhoneKeyEvent(event, &vk, &up), c.repeated) << "a repeat";
        if (c.repeated) {
            EXPECT_EQ(vk, first);
            EXPECT_FALSE(up) << "a repeat is a further key-down";
        }
        event.type = SDL_KEYUP;
        event.repeat = 0;
        EXPECT_TRUE(PhoneKeyEvent(event, &vk, &up)) << "the release";
        EXPECT_EQ(vk, first);
        EXPECT_TRUE(up);
    }
    SDL_KeyboardEvent capsLock = {};
    capsLock.type = SDL_KEYDOWN;
    capsLock.keysym.sym = SDLK_CAPSLOCK;
    uint32_t vk = 0;
    bool up = false;
    EXPECT_FALSE(PhoneKeyEvent(capsLock, &vk, &up)) << "a key the phone lacks sends nothing";
}

}  // namespace
}  // namespace handset
