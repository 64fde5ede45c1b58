// post and send: a window message from another program, as any program could post or send it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Command.h"
#include "DeviceClient.h"

namespace handset {

namespace {

constexpr uint32_t kCopyData = 0x004A;
constexpr uint32_t kGetText = 0x000D;

struct Message {
    uint64_t hwnd = 0;
    uint32_t msg = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

Message TakeMessage(Context& ctx) {
    Message m;
    m.hwnd = uint64_t(ParseInt(ctx.TakeArg("window"), "window", 1, INT64_MAX));
    m.msg = uint32_t(ParseInt(ctx.TakeArg("message"), "message", 0, 0xFFFFFFFF));
    if (!ctx.args.empty())
        m.wParam = uint64_t(ParseInt(ctx.TakeArg("wparam"), "wparam", 0, INT64_MAX));
    if (!ctx.args.empty())
        m.lParam = ParseInt(ctx.TakeArg("lparam"), "lparam", INT64_MIN, INT64_MAX);
    return m;
}

}  // namespace

int CmdPost(Context& ctx) {
    Message m = TakeMessage(ctx);
    ctx.ExpectNoMoreArgs();
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    proto::Writer w;
    w.U64(m.hwnd).U32(m.msg).U64(m.wParam).I64(m.lParam);
    if (c.Call(proto::MsgType::kPostMessage, w).U8() == 0)
        throw Failure("refused (no such window, or a message that cannot be posted from another program)");
    return 0;
}

int CmdSend(Context& ctx) {
    auto text = ctx.TakeOption("--text");
    Message m = TakeMessage(ctx);
    ctx.ExpectNoMoreArgs();
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    // The data the platform copies for the receiver: the text itself, or for WM_COPYDATA a COPYDATASTRUCT's
    // dwData (0) and the text as its bytes.
    std::u16string units = proto::Utf8ToUtf16(text.value_or(""));
    std::vector<uint8_t> data(m.msg == kCopyData ? 8 : 0, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(units.data());
    data.insert(data.end(), bytes, bytes + units.size() * sizeof(char16_t));
    proto::Writer w;
    w.U64(m.hwnd).U32(m.msg).U64(m.wParam).I64(m.lParam).Bytes(data.data(), data.size());
    proto::Reader r = c.Call(proto::MsgType::kSendMessage, w);
    int64_t result = r.I64();
    if (r.U8() == 0)
        throw Failure("refused (no such window, or a message that cannot be sent from another program)");
    std::printf("%lld\n", static_cast<long long>(result));
    std::vector<uint8_t> reply;
    if (m.msg == kGetText && r.Bytes(reply)) {
        std::u16string got(reply.size() / 2, u'\0');
        if (!got.empty())
            std::memcpy(got.data(), reply.data(), got.size() * 2);
        std::printf("%s\n", proto::Utf16ToUtf8(got).c_str());
    }
    return 0;
}

}  // namespace handset
