// phone VERB ARGS... (and its aliases call, answer, sms ...): events for the device's phone; view.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Command.h"
#include "DeviceClient.h"
#include "View.h"

namespace handset {

int CmdPhone(Context& ctx) {
    if (ctx.args.empty())
        throw UsageError("missing phone verb");
    std::string verb = ctx.args[0];
    std::vector<std::string> args(ctx.args.begin() + 1, ctx.args.end());
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    proto::Writer w;
    w.Str8(verb).U32(uint32_t(args.size()));
    for (const std::string& a : args)
        w.Str8(a);
    proto::Reader r = c.Call(proto::MsgType::kPhoneCommand, w);
    uint32_t status = r.U32();
    std::string message = r.Str8();
    if (!r.Ok())
        throw Failure("bad answer from the phone");
    // Errors name the verb as it was typed: `handset sms` or `handset phone sms`.
    ctx.shownName = ctx.shownName == "phone" ? "phone " + verb : verb;
    // The phone's usage errors (ERROR_INVALID_PARAMETER) carry the fault and the verb's usage line.
    constexpr uint32_t kInvalidParameter = 87, kBusy = 170;
    if (status == kInvalidParameter || status == kBusy) {
        std::fprintf(stderr, "handset %s: %s\n", ctx.shownName.c_str(), message.c_str());
        return status == kBusy ? 3 : 2;
    }
    if (status != 0)
        throw Failure(message.empty() ? "error " + std::to_string(status) : message);
    if (!message.empty())
        std::printf("%s\n", message.c_str());
    return 0;
}

int CmdView(Context& ctx) {
    bool help = std::find(ctx.args.begin(), ctx.args.end(), "--help") != ctx.args.end() ||
                std::find(ctx.args.begin(), ctx.args.end(), "-h") != ctx.args.end();
    if (!help) {
        ctx.RequireDevice();
        ::setenv("HANDSET_DEVICE", ctx.deviceDir.c_str(), 1);
    }
    std::vector<char*> argv;
    std::string name = "view";
    argv.push_back(name.data());
    for (std::string& a : ctx.args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunView(int(argv.size() - 1), argv.data());
}

}  // namespace handset
