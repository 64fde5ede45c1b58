#include "ViewKeys.h"

#if __has_include(<SDL.h>)

#include "protocol/KeyNames.h"
#include "protocol/KeyboardLayout.h"

namespace handset {

namespace {

constexpr uint32_t kShift = 0x10;  // VK_SHIFT: held, letters come out in capitals

// The phone keys that repeat while held: those that type a character or move the selection.
bool Repeats(uint32_t vk) {
    const bool character = vk == 0x08 || proto::CharacterOfKey(vk, false) != 0;  // Backspace, or it types
    const bool arrow = vk >= 0x25 && vk <= 0x28;  // VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN
    return character || arrow;
}

}  // namespace

bool PhoneKeyEvent(const SDL_KeyboardEvent& event, uint32_t* vk, bool* up) {
    if (!PhoneKey(event.keysym, vk)) {
        return false;
    }
    *up = event.type == SDL_KEYUP;
    return *up || event.repeat == 0 || Repeats(*vk);
}

bool PhoneKey(const SDL_Keysym& key, uint32_t* vk) {
    const char* name = nullptr;
    char single[2] = {0, 0};
    switch (key.sym) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            *vk = kShift;
            return true;
        case SDLK_F1:
            name = "softleft";
            break;
        case SDLK_F2:
            name = "softright";
            break;
        case SDLK_F3:
            name = "talk";
            break;
        case SDLK_F4:
            name = "end";
            break;
        case SDLK_UP:
            name = "up";
            break;
        case SDLK_DOWN:
            name = "down";
            break;
        case SDLK_LEFT:
            name = "left-arrow";
            break;
        case SDLK_RIGHT:
            name = "right-arrow";
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            name = "enter";
            break;
        case SDLK_SPACE:
            name = "0x20";  // VK_SPACE: typed as a space
            break;
        case SDLK_BACKSPACE:
            name = "0x08";  // VK_BACK, as `handset key 0x08`: deletes the character before the caret
            break;
        case SDLK_ESCAPE:
            name = "back";  // the phone's Back key, which closes a screen
            break;
        case SDLK_ASTERISK:
        case SDLK_KP_MULTIPLY:
            name = "star";
            break;
        case SDLK_HASH:
            name = "hash";
            break;
        case SDLK_PERIOD:
        case SDLK_COMMA:
        case SDLK_MINUS:
        case SDLK_EQUALS:
        case SDLK_SEMICOLON:
        case SDLK_SLASH:
        case SDLK_BACKSLASH:
        case SDLK_BACKQUOTE:
        case SDLK_LEFTBRACKET:
        case SDLK_RIGHTBRACKET:
        case SDLK_QUOTE: {
            // The punctuation keys by what they type unshifted; Shift, sent as its own key, does the rest.
            bool shift = false;
            return proto::KeyOfCharacter(char(key.sym), vk, &shift) && !shift;
        }
        default:
            if ((key.sym >= SDLK_0 && key.sym <= SDLK_9) || (key.sym >= SDLK_a && key.sym <= SDLK_z)) {
                if (key.sym == SDLK_8 && (key.mod & KMOD_SHIFT)) {
                    name = "star";
                } else if (key.sym == SDLK_3 && (key.mod & KMOD_SHIFT)) {
                    name = "hash";
                } else {
                    single[0] = char(key.sym);
                    name = single;
                }
            }
            break;
    }
    return name != nullptr && proto::ParseKeyName(name, vk);
}

}  // namespace handset

#endif
