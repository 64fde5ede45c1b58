// post and send: a window message from another program, as any program could post or send it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Command.h"
#include "DeviceClient.h"
#include "protocol/MessageRules.h"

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

// HWND MESSAGE [WPARAM [LPARAM]], as on the command line or on a line of a batch.
Message ParseMessage(const std::vector<std::string>& fields) {
    if (fields.size() < 2)
        throw UsageError(fields.empty() ? "missing window" : "missing message");
    if (fields.size() > 4)
        throw UsageError("unexpected argument '" + fields[4] + "'");
    Message m;
    m.hwnd = uint64_t(ParseInt(fields[0], "window", 1, INT64_MAX));
    m.msg = uint32_t(ParseInt(fields[1], "message", 0, 0xFFFFFFFF));
    if (fields.size() > 2)
        m.wParam = uint64_t(ParseInt(fields[2], "wparam", INT64_MIN, INT64_MAX));
    if (fields.size() > 3)
        m.lParam = ParseInt(fields[3], "lparam", INT64_MIN, INT64_MAX);
    return m;
}

Message TakeMessage(Context& ctx) {
    std::vector<std::string> fields;
    fields.push_back(ctx.TakeArg("window"));
    fields.push_back(ctx.TakeArg("message"));
    for (int i = 0; i < 2 && !ctx.args.empty(); ++i)
        fields.push_back(ctx.TakeArg("wparam"));
    ctx.ExpectNoMoreArgs();
    return ParseMessage(fields);
}

// The messages of a batch file ("-": standard input), one a line; empty lines and lines from # on are
// skipped.
std::vector<Message> ReadBatch(const std::string& path) {
    std::ifstream file;
    if (path != "-") {
        file.open(path);
        if (!file)
            throw Failure("cannot read " + path);
    }
    std::istream& in = path == "-" ? std::cin : file;
    std::vector<Message> batch;
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        if (fields.empty())
            continue;
        try {
            batch.push_back(ParseMessage(fields));
        } catch (const UsageError& e) {
            throw UsageError("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return batch;
}

// As many requests as a connection keeps unanswered at once in a batch.
constexpr size_t kBatchWindow = 64;

proto::Writer SendRequest(const Message& m, const std::vector<uint8_t>& data) {
    proto::Writer w;
    w.U64(m.hwnd).U32(m.msg).U64(m.wParam).I64(m.lParam).Bytes(data.data(), data.size());
    return w;
}

// The server answers each of its access rules with ERROR_ACCESS_DENIED; the message tells which refused.
std::string SendRefusalText(uint32_t msg, uint32_t error, size_t dataBytes) {
    switch (error) {
        case proto::kErrorAccessDenied:
            if (proto::IsLifeCycle(msg))
                return "a window's life-cycle messages come only from its own program";
            if (msg == proto::msg::kSetText)
                return "a top-level window's title is its own program's alone (a program finds its running "
                       "instance by class and title); only a child window takes text from another program";
            return "the notifications a program asked for come only from their source";
        case proto::kErrorInvalidParameter:
            return "the message carries a pointer the platform does not copy between programs";
        case proto::kErrorMessageTooLarge:
            return "its data (" + std::to_string(dataBytes) +
                   " bytes) does not fit a message between programs";
        default:
            return "no such window";
    }
}

// Every message of a batch sent with no data, several under way at once; a message the receiver never
// answers holds the batch up, as it would hold up the program that sent it.
int SendBatch(Context& ctx, const std::vector<Message>& messages) {
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    std::vector<proto::Writer> requests;
    requests.reserve(messages.size());
    for (const Message& m : messages)
        requests.push_back(SendRequest(m, {}));
    size_t refused = 0;
    c.CallEach(proto::MsgType::kSendMessage, requests, kBatchWindow, [&](size_t, proto::Reader& r) {
        r.I64();
        refused += r.U8() == 0 ? 1 : 0;
    });
    std::printf("%zu sent, %zu refused\n", messages.size() - refused, refused);
    return 0;
}

// Returns once the program of each window has taken every message posted to it so far.
void WaitTaken(DeviceClient& c, const std::set<uint64_t>& windows) {
    std::vector<proto::Writer> requests;
    for (uint64_t hwnd : windows)
        requests.emplace_back().U64(hwnd);
    std::vector<uint64_t> order(windows.begin(), windows.end());
    std::vector<uint64_t> left;
    c.CallEach(proto::MsgType::kWaitTaken, requests, kBatchWindow, [&](size_t i, proto::Reader& r) {
        r.I64();
        if (r.U8() == 0)
            left.push_back(order[i]);
    });
    if (!left.empty()) {
        char hwnd[32];
        std::snprintf(hwnd, sizeof hwnd, "0x%llx", static_cast<unsigned long long>(left.front()));
        throw Failure(std::string("the program of window ") + hwnd + " left before it took its messages");
    }
}

}  // namespace

int CmdPost(Context& ctx) {
    auto batch = ctx.TakeOption("--batch");
    bool wait = ctx.TakeFlag("--wait");
    std::vector<Message> messages;
    if (batch) {
        ctx.ExpectNoMoreArgs();
        messages = ReadBatch(*batch);
    } else {
        messages.push_back(TakeMessage(ctx));
    }
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    std::vector<proto::Writer> requests(messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        const Message& m = messages[i];
        requests[i].U64(m.hwnd).U32(m.msg).U64(m.wParam).I64(m.lParam);
    }
    std::set<uint64_t> reached;  // windows that were posted to
    size_t refused = 0;
    c.CallEach(proto::MsgType::kPostMessage, requests, kBatchWindow, [&](size_t i, proto::Reader& r) {
        if (r.U8() == 0) {
            ++refused;
        } else {
            reached.insert(messages[i].hwnd);
        }
    });
    if (wait)
        WaitTaken(c, reached);
    if (batch) {
        std::printf("%zu posted, %zu refused\n", messages.size() - refused, refused);
        return 0;
    }
    if (refused)
        throw Failure("refused (no such window, or a message that cannot be posted from another program)");
    return 0;
}

// The text of --text, or of the file --text-file names (for data longer than an argument may be).
std::optional<std::string> TakeText(Context& ctx) {
    auto text = ctx.TakeOption("--text");
    auto file = ctx.TakeOption("--text-file");
    if (!file)
        return text;
    if (text)
        throw UsageError("--text and --text-file do not go together");
    std::ifstream in(*file, std::ios::binary);
    if (!in)
        throw Failure("cannot read " + *file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int CmdSend(Context& ctx) {
    auto text = TakeText(ctx);
    auto batch = ctx.TakeOption("--batch");
    if (batch) {
        if (text)
            throw UsageError("--text and --batch do not go together");
        ctx.ExpectNoMoreArgs();
        return SendBatch(ctx, ReadBatch(*batch));
    }
    Message m = TakeMessage(ctx);
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    // The data the platform copies for the receiver: the text itself, or for WM_COPYDATA a COPYDATASTRUCT's
    // dwData (0) and the text as its bytes.
    std::u16string units = proto::Utf8ToUtf16(text.value_or(""));
    std::vector<uint8_t> data(m.msg == kCopyData ? 8 : 0, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(units.data());
    data.insert(data.end(), bytes, bytes + units.size() * sizeof(char16_t));
    proto::Reader r = c.Call(proto::MsgType::kSendMessage, SendRequest(m, data));
    int64_t result = r.I64();
    bool ok = r.U8() != 0;
    std::vector<uint8_t> reply;
    bool answered = r.Bytes(reply);
    if (!ok)
        throw Failure("refused: " + SendRefusalText(m.msg, r.U32(), data.size()));
    std::printf("%lld\n", static_cast<long long>(result));
    if (m.msg == kGetText && answered) {
        std::u16string got(reply.size() / 2, u'\0');
        if (!got.empty())
            std::memcpy(got.data(), reply.data(), got.size() * 2);
        std::printf("%s\n", proto::Utf16ToUtf8(got).c_str());
    }
    return 0;
}

}  // namespace handset
