// tap, drag, key and type: input as the user would give it.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Command.h"
#include "DeviceClient.h"
#include "protocol/KeyNames.h"
#include "protocol/KeyboardLayout.h"

namespace handset {

namespace {

constexpr uint32_t kPenDown = 0, kPenMove = 1, kPenUp = 2;

void Pen(DeviceClient& c, uint32_t kind, int32_t x, int32_t y) {
    proto::Writer w;
    w.U32(kind).I32(x).I32(y);
    c.Call(proto::MsgType::kPenEvent, w);
}

int32_t Coordinate(Context& ctx, const char* what) {
    return int32_t(ParseInt(ctx.TakeArg(what), what, -32768, 32767));
}

void Key(DeviceClient& c, uint32_t vk, bool release) {
    proto::Writer w;
    w.U32(vk).U32(release ? 2 : 0).U8(0);
    c.Call(proto::MsgType::kKeyEvent, w);
}

constexpr uint32_t kShift = 0x10;

// A point off the screen would reach no window: say so rather than seem to have put the pen there.
void RequireOnScreen(DeviceClient& c, const std::vector<std::pair<int32_t, int32_t>>& points) {
    const int32_t width = int32_t(c.Hello().width), height = int32_t(c.Hello().height);
    for (auto [x, y] : points) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            throw Failure("the point " + std::to_string(x) + " " + std::to_string(y) + " is outside the " +
                          std::to_string(width) + "x" + std::to_string(height) + " screen (0 0 to " +
                          std::to_string(width - 1) + " " + std::to_string(height - 1) + ")");
    }
}

// The character of UTF-8 text that starts at text[*i] (moving *i past it), for naming it in an error:
// the character itself, or its bytes in hex where they are no UTF-8.
std::string CharacterAt(const std::string& text, size_t* i) {
    const auto lead = static_cast<unsigned char>(text[*i]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    bool valid = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4 && *i + length <= text.size());
    for (size_t k = 1; valid && k < length; ++k)
        valid = (static_cast<unsigned char>(text[*i + k]) & 0xC0) == 0x80;
    if (!valid) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", lead);
        ++*i;
        return std::string(hex) + "' (not UTF-8)";
    }
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[*i + k]) & 0x3F);
    char point[16];
    std::snprintf(point, sizeof point, "' (U+%04X)", code);
    std::string shown = code < 0x20 || code == 0x7F ? "" : text.substr(*i, length);
    *i += length;
    return shown + point;
}

}  // namespace

int CmdTap(Context& ctx) {
    // Several points are tapped back to back, faster than separate calls could: a second tap can land
    // while the program is still busy with the first.
    std::vector<std::pair<int32_t, int32_t>> points;
    do {
        int32_t x = Coordinate(ctx, "x");
        int32_t y = Coordinate(ctx, "y");
        points.emplace_back(x, y);
    } while (ctx.args.size() >= 2);
    ctx.ExpectNoMoreArgs();
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    RequireOnScreen(c, points);
    for (auto [x, y] : points) {
        Pen(c, kPenDown, x, y);
        Pen(c, kPenUp, x, y);
    }
    return 0;
}

int CmdDrag(Context& ctx) {
    int64_t steps = 10, ms = 200;
    // A drag may stop with the pen still down (--hold) and go on from there in the next call (--held).
    bool hold = ctx.TakeFlag("--hold");
    bool held = ctx.TakeFlag("--held");
    if (auto s = ctx.TakeOption("--steps"))
        steps = ParseInt(*s, "steps", 1, 10000);
    if (auto m = ctx.TakeOption("--ms"))
        ms = ParseInt(*m, "duration", 0, 600000);
    int32_t x1 = Coordinate(ctx, "x1"), y1 = Coordinate(ctx, "y1");
    int32_t x2 = Coordinate(ctx, "x2"), y2 = Coordinate(ctx, "y2");
    ctx.ExpectNoMoreArgs();
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    // The pen moves on the line between the two, so both on the screen keep it there all the way.
    RequireOnScreen(c, {{x1, y1}, {x2, y2}});
    auto start = std::chrono::steady_clock::now();
    if (!held)
        Pen(c, kPenDown, x1, y1);
    for (int64_t i = 1; i <= steps; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(ms * i / steps));
        Pen(c, kPenMove, int32_t(x1 + (x2 - x1) * i / steps), int32_t(y1 + (y2 - y1) * i / steps));
    }
    if (!hold)
        Pen(c, kPenUp, x2, y2);
    return 0;
}

int CmdKey(Context& ctx) {
    bool down = ctx.TakeFlag("--down");
    bool up = ctx.TakeFlag("--up");
    std::string name = ctx.TakeArg("key name");
    ctx.ExpectNoMoreArgs();
    if (down && up)
        throw UsageError("--down and --up exclude each other");
    uint32_t vk = 0;
    if (!proto::ParseKeyName(name, &vk))
        throw UsageError("unknown key '" + name + "'");
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    if (!up)
        Key(c, vk, false);
    if (!down)
        Key(c, vk, true);
    return 0;
}

int CmdType(Context& ctx) {
    std::string text = ctx.TakeArg("text");
    ctx.ExpectNoMoreArgs();
    std::vector<std::pair<uint32_t, bool>> keys;
    for (size_t i = 0; i < text.size();) {
        uint32_t vk = 0;
        bool shift = false;
        const char ch = text[i];
        const size_t at = i;
        if (!proto::KeyOfCharacter(ch, &vk, &shift))
            throw UsageError("no key types '" + CharacterAt(text, &i) + " at character " +
                             std::to_string(at + 1) + ": type takes printable ASCII");
        keys.emplace_back(vk, shift);
        ++i;
    }
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    for (auto [vk, shift] : keys) {
        if (shift)
            Key(c, kShift, false);
        Key(c, vk, false);
        Key(c, vk, true);
        if (shift)
            Key(c, kShift, true);
    }
    return 0;
}

}  // namespace handset
