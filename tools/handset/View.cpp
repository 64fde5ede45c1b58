// `handset view`: the composed screen of a device live in an SDL2 window; the mouse taps and drags,
// the keyboard presses the phone's keys.
#include "View.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Command.h"
#include "DeviceClient.h"
#include "PngFile.h"
#include "ViewKeys.h"
#include "protocol/KeyNames.h"

#if __has_include(<SDL.h>)
#include <SDL.h>
// Defined only when the SDL header can be included. Without it RunView prints that the build has
// no SDL2 and returns 1.
#define HANDSET_VIEW_SDL 1
#endif

namespace handset {
namespace {

// Printed by --help or -h, after which the command returns 0 without connecting.
const char kViewHelp[] =
    "usage: handset view [--scale N]\n"
    "\n"
    "Shows the device's screen live and follows its size and rotation.\n"
    "  --scale N   draw each device pixel N x N (1 to 4; default 1)\n"
    "\n"
    "Mouse: left button down, move, up  -> pen down, drag, up (in device pixels)\n"
    "Keys:  F1 left soft key   F2 right soft key   F3 Talk   F4 End\n"
    "       arrows -> up/down/left/right   Enter -> action   Escape -> back\n"
    "       0-9, a-z, Space, * and #  -> the phone's keys; Shift is held with the host's (capitals)\n"
    "       . , - = ; ' / \\ ` [ ]     -> punctuation; with Shift, theirs and the digit row's (@ on 2)\n"
    "       Backspace -> 0x08 (deletes the character before the caret)\n"
    "       F9 rotates the display   Ctrl+Q or closing the window quits\n"
    "       Held down, the keys that type or move (letters, digits, punctuation, Space, Backspace,\n"
    "       * and #, arrows) repeat at the host's repeat rate, as further key-downs; the others act once\n"
    "\n"
    "Needs a display (DISPLAY or WAYLAND_DISPLAY); without one it fails at once.\n";

#ifdef HANDSET_VIEW_SDL

// The last frame that was composed. rgb is uploaded with a pitch of width*3, so it is read as
// packed 3-byte pixels.
struct Screen {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Does the same work as CmdShot's composing step but returns false instead of throwing. It also
// refuses a zero width or height, which would leave the texture and window with no size.
bool ReadScreen(DeviceClient& client, Screen* screen) {
    proto::Reader r = client.Call(proto::MsgType::kComposeScreen);
    std::string path = r.Str8();
    uint32_t width = r.U32(), height = r.U32(), depth = r.U32(), stride = r.U32();
    if (!r.Ok() || path.empty() || width == 0 || height == 0) {
        return false;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    // Widened to size_t before multiplying, so a large stride times height does not wrap in 32
    // bits.
    size_t bytes = size_t(stride) * height;
    if (::fstat(fd, &st) != 0 || size_t(st.st_size) < bytes) {
        ::close(fd);
        return false;
    }
    // The descriptor can go once the mapping exists, so it is closed on both the success and the
    // failure path.
    void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        return false;
    }
    screen->rgb = ToRgb(static_cast<const uint8_t*>(map), width, height, depth, stride);
    ::munmap(map, bytes);
    // The size is stored only after the pixels are in place, so a failed read leaves the previous
    // frame whole and consistent.
    screen->width = width;
    screen->height = height;
    return true;
}

// kind is 0 for pen down, 1 for a drag and 2 for pen up, as RunWindow uses it. x and y are already
// in device pixels.
void SendPen(DeviceClient& client, uint32_t kind, int x, int y) {
    proto::Writer w;
    w.U32(kind).I32(x).I32(y);
    client.Call(proto::MsgType::kPenEvent, w);
}

void SendKey(DeviceClient& client, uint32_t vk, bool up) {
    proto::Writer w;
    // Sends the key code, then 2 for a key-up or 0 for a key-down, then a zero byte.
    w.U32(vk).U32(up ? 2 : 0).U8(0);
    client.Call(proto::MsgType::kKeyEvent, w);
}

// Without a display SDL falls back on a driver whose windows nobody sees, and the viewer would run on
// unseen; such a driver is taken only when asked for by name.
bool ShowsNothing(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool hidden =
        driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // If SDL chose "offscreen" and SDL_VIDEODRIVER is unset or empty, the result is true and the
    // viewer stops. With SDL_VIDEODRIVER=offscreen the result is false, so the hidden driver is
    // used as asked.
    return hidden && (asked == nullptr || *asked == 0);
}

// Why no display could be had: none named, or the one named could not be opened.
std::string NoDisplayReason() {
    std::string named;
    // With only DISPLAY set to :0, the message ends "(DISPLAY=:0)". With both variables set, the
    // two are joined by " or ".
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != 0)
            named += std::string(named.empty() ? "" : " or ") + variable + "=" + value;
    }
    if (named.empty())
        return "no display to show the screen on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return "the display could not be opened (" + named + ")";
}

// Starts SDL, refuses a hidden driver, and reads a first frame to size the window at scale. It
// then loops: it drains and forwards input events, composes a fresh frame, uploads and presents
// it, and waits 33 ms, which is about 30 frames a second. Every return after SDL_Init calls
// SDL_Quit.
int RunWindow(DeviceClient& client, int scale) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "handset view: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
        std::fprintf(stderr,
                     "handset view: %s; run it in a desktop session, or take shots with `handset shot "
                     "FILE.png`\n",
                     NoDisplayReason().c_str());
        SDL_Quit();
        return 1;
    }
    Screen screen;
    if (!ReadScreen(client, &screen)) {
        std::fprintf(stderr, "handset view: the server could not compose the screen\n");
        SDL_Quit();
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("handset", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          int(screen.width) * scale, int(screen.height) * scale, 0);
    // The renderer is tried only if the window exists, so one null check covers both failures.
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "handset view: cannot open a window: %s\n", SDL_GetError());
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return 1;
    }
    // Nearest-pixel scaling, so each device pixel is drawn as a sharp N x N block. The textures
    // are created later, inside the loop.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Texture* texture = nullptr;
    uint32_t textureWidth = 0, textureHeight = 0;
    // Set by a left-button down and cleared by its up. Motion with the button not pressed is not
    // sent, and neither is an up with no down before it.
    bool penDown = false;
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        penDown = true;
                        // Window coordinates become device pixels by integer division. At scale 2,
                        // a click at (101, 50) goes as (50, 25).
                        SendPen(client, 0, event.button.x / scale, event.button.y / scale);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (penDown) {
                        SendPen(client, 1, event.motion.x / scale, event.motion.y / scale);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT && penDown) {
                        penDown = false;
                        SendPen(client, 2, event.button.x / scale, event.button.y / scale);
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    bool up = event.type == SDL_KEYUP;
                    // Acts on the key-down or key-up of Ctrl+Q. The break leaves only the switch,
                    // so the remaining queued events are still drained and one more frame is drawn
                    // before the loop ends.
                    if (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL)) {
                        running = false;
                        break;
                    }
                    if (event.key.keysym.sym == SDLK_F9) {
                        // Acts once per press. It asks for the last read size with its sides
                        // swapped, so 240x320 is sent as 320, 240. The new size arrives with the
                        // next ReadScreen, and the texture check below then resizes the window.
                        if (!up && !event.key.repeat) {
                            proto::Writer w;
                            w.U32(screen.height).U32(screen.width);
                            client.Call(proto::MsgType::kSetDisplay, w);
                        }
                        break;
                    }
                    uint32_t vk = 0;
                    bool keyUp = false;
                    // PhoneKeyEvent picks the phone key and drops the host's repeats of keys that
                    // act once. Host keys the phone lacks send nothing.
                    if (PhoneKeyEvent(event.key, &vk, &keyUp)) {
                        SendKey(client, vk, keyUp);
                    }
                    break;
                }
                default:
                    break;
            }
        }
        // A compose that fails ends the loop and closes down normally with exit code 0.
        if (!ReadScreen(client, &screen)) {
            break;
        }
        // The texture is rebuilt whenever the frame size changes, as after a rotation, and the
        // window is resized to the new size times scale.
        if (texture == nullptr || textureWidth != screen.width || textureHeight != screen.height) {
            if (texture != nullptr) {
                SDL_DestroyTexture(texture);
            }
            textureWidth = screen.width;
            textureHeight = screen.height;
            // If creation fails, texture stays null, nothing is drawn this frame, and the check
            // above tries again on the next pass.
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                        int(textureWidth), int(textureHeight));
            SDL_SetWindowSize(window, int(textureWidth) * scale, int(textureHeight) * scale);
        }
        if (texture != nullptr) {
            // The pitch is width*3 because the texture is RGB24, three bytes per pixel.
            SDL_UpdateTexture(texture, nullptr, screen.rgb.data(), int(screen.width) * 3);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
        SDL_Delay(33);
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

#endif

}  // namespace

// Accepts --help or -h and --scale N with N from 1 to 4. Anything else is a usage error, and a
// trailing --scale with no value reports "--scale needs a value". The device directory comes from
// HANDSET_DEVICE, or "./device" when that is unset.
int RunView(int argc, char** argv) {
    int scale = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kViewHelp, stdout);
            return 0;
        }
        if (arg == "--scale" && i + 1 < argc) {
            scale = int(ParseInt(argv[++i], "scale", 1, 4));
            continue;
        }
        throw UsageError(
            (arg == "--scale" ? std::string("--scale needs a value") : "unknown argument '" + arg + "'") +
            " (see handset view --help)");
    }
#ifdef HANDSET_VIEW_SDL
    const char* device = std::getenv("HANDSET_DEVICE");
    DeviceClient client = DeviceClient::ConnectOrFail(device != nullptr ? device : "./device");
    try {
        // A Failure thrown out of RunWindow is reported as the server having stopped, and the
        // command still exits with 0.
        return RunWindow(client, scale);
    } catch (const Failure&) {
        std::fprintf(stderr, "handset view: the device server has stopped\n");
        return 0;
    }
#else
    (void)scale;
    std::fprintf(stderr, "handset view: this build has no SDL2\n");
    return 1;
#endif
}

}  // namespace handset
