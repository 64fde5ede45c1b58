// reg get|set|delete|list: the device registry.
#include <cstdio>
#include <cstring>

#include "Command.h"
#include "DeviceClient.h"

namespace handset {

namespace {

constexpr uint32_t kHkcu = 0x80000001;
constexpr uint32_t kHklm = 0x80000002;
constexpr uint32_t kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4, kRegMultiSz = 7;
constexpr uint32_t kErrorFileNotFound = 2, kErrorNotSupported = 50, kErrorNoMoreItems = 259;

// A key as the server takes it: a root value and a UTF-16 path below that root.
struct KeyPath {
    uint32_t root;
    std::u16string path;
    std::string text;  // as the user wrote it, for messages
};

// The root is the text before the first backslash, matched in short or long form regardless of
// case. Trailing backslashes are cut from the rest, so "hkcu\Software\App\" gives HKCU and
// "Software\App", and a bare "HKLM" names the root itself.
KeyPath ParseKeyPath(const std::string& text) {
    static const struct {
        const char* name;
        uint32_t root;
    } roots[] = {
        {"HKCU", kHkcu}, {"HKEY_CURRENT_USER", kHkcu}, {"HKLM", kHklm}, {"HKEY_LOCAL_MACHINE", kHklm}};
    size_t sep = text.find('\\');
    std::string root = text.substr(0, sep);
    for (const auto& r : roots) {
        if (strcasecmp(root.c_str(), r.name) == 0) {
            std::string rest = sep == std::string::npos ? "" : text.substr(sep + 1);
            while (!rest.empty() && rest.back() == '\\')
                rest.pop_back();
            return {r.root, proto::Utf8ToUtf16(rest), text};
        }
    }
    throw UsageError("the key must start with HKCU\\ or HKLM\\: '" + text + "'");
}

// Status 0 returns; any other status becomes a Failure naming what, with not-found and
// not-supported put into words.
void Check(uint32_t status, const std::string& what) {
    if (status == 0)
        return;
    if (status == kErrorFileNotFound)
        throw Failure(what + " not found");
    if (status == kErrorNotSupported)
        throw Failure("the registry is not available on this device");
    throw Failure(what + ": error " + std::to_string(status));
}

// A dword needs exactly 4 bytes and prints unsigned. String types are read as UTF-16 with trailing
// nulls cut and an odd last byte dropped, and a multi-string's inner nulls become newlines.
// Anything else prints as lowercase hex, so a 3-byte dword 01 00 00 prints "010000".
std::string FormatValue(uint32_t type, const std::vector<uint8_t>& data) {
    if (type == kRegDword && data.size() == 4) {
        uint32_t v;
        // The bytes are read in the host's byte order.
        std::memcpy(&v, data.data(), 4);
        return std::to_string(v);
    }
    if (type == kRegSz || type == kRegExpandSz || type == kRegMultiSz) {
        std::u16string s(data.size() / 2, u'\0');
        if (!s.empty())
            std::memcpy(s.data(), data.data(), s.size() * 2);
        while (!s.empty() && s.back() == u'\0')
            s.pop_back();
        if (type == kRegMultiSz) {
            for (char16_t& c : s) {
                if (c == u'\0')
                    c = u'\n';
            }
        }
        return proto::Utf16ToUtf8(s);
    }
    std::string hex;
    // Room for two hex digits and the terminator.
    char b[4];
    for (uint8_t v : data) {
        std::snprintf(b, sizeof b, "%02x", v);
        hex += b;
    }
    return hex;
}

const char* TypeName(uint32_t type) {
    switch (type) {
        case kRegSz:
            return "string";
        case kRegExpandSz:
            return "expand";
        case kRegBinary:
            return "binary";
        case kRegDword:
            return "dword";
        case kRegMultiSz:
            return "multi";
        default:
            return "other";
    }
}

// Each pair of digits goes to ParseInt with a 0x prefix, so "0aff" gives 0x0a and 0xff; an empty
// string gives no bytes.
std::vector<uint8_t> ParseHex(const std::string& hex) {
    if (hex.size() % 2)
        throw UsageError("--binary wants an even number of hex digits");
    std::vector<uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        out.push_back(uint8_t(ParseInt("0x" + hex.substr(i, 2), "hex byte", 0, 255)));
    }
    return out;
}

// A key with no subkeys answers its first enumeration with "no more items"; a missing one, "not found".
bool KeyExists(DeviceClient& c, const KeyPath& key) {
    proto::Writer w;
    w.U32(key.root).Str(key.path).U32(0);
    // Enumerates from index 0; any status other than not-found, errors included, counts as the key
    // existing.
    return c.Call(proto::MsgType::kRegEnumKey, w).U32() != kErrorFileNotFound;
}

int Get(DeviceClient& c, const KeyPath& key, const std::string& name) {
    proto::Writer w;
    w.U32(key.root).Str(key.path).Str8(name);
    proto::Reader r = c.Call(proto::MsgType::kRegQueryValue, w);
    uint32_t status = r.U32();
    uint32_t type = r.U32();
    std::vector<uint8_t> data;
    r.Bytes(data);
    // A not-found status can mean either the key or the value, so the key is probed to say which
    // one is missing.
    if (status == kErrorFileNotFound && !KeyExists(c, key))
        throw Failure("key '" + key.text + "' not found");
    Check(status, "value '" + name + "' of key '" + key.text + "'");
    std::printf("%s\n", FormatValue(type, data).c_str());
    return 0;
}

// A type code and the bytes the server stores for it.
struct NewValue {
    uint32_t type;
    std::vector<uint8_t> data;
};

NewValue ParseNewValue(Context& ctx) {
    auto dword = ctx.TakeOption("--dword");
    auto str = ctx.TakeOption("--string");
    auto bin = ctx.TakeOption("--binary");
    ctx.ExpectNoMoreArgs();
    if (int(dword.has_value()) + int(str.has_value()) + int(bin.has_value()) != 1) {
        throw UsageError("give exactly one of --dword, --string, --binary");
    }
    NewValue v;
    if (dword) {
        v.type = kRegDword;
        // Negatives down to -2147483648 keep their 32-bit pattern, so -1 is stored as 4294967295;
        // the bytes are copied in host order.
        auto n = uint32_t(ParseInt(*dword, "dword", -2147483648LL, 4294967295LL));
        v.data.resize(4);
        std::memcpy(v.data.data(), &n, 4);
    } else if (str) {
        v.type = kRegSz;
        std::u16string s = proto::Utf8ToUtf16(*str);
        // The string is stored with its terminating null, so "ab" takes 6 bytes.
        s.push_back(u'\0');
        v.data.resize(s.size() * 2);
        std::memcpy(v.data.data(), s.data(), v.data.size());
    } else {
        v.type = kRegBinary;
        v.data = ParseHex(*bin);
    }
    return v;
}

// The key is created before the value is written, and a failing status at either step ends the
// command through Check.
int Set(DeviceClient& c, const KeyPath& key, const std::string& name, const NewValue& value) {
    proto::Writer create;
    create.U32(key.root).Str(key.path).U8(1);
    Check(c.Call(proto::MsgType::kRegCreateKey, create).U32(), "key");
    proto::Writer w;
    w.U32(key.root).Str(key.path).Str8(name).U32(value.type).Bytes(value.data.data(), value.data.size());
    Check(c.Call(proto::MsgType::kRegSetValue, w).U32(), "value '" + name + "'");
    return 0;
}

// Lists the subkeys, then the values, each by rising index until "no more items". Any other
// failure goes to Check, such as a missing key on the first call.
int List(DeviceClient& c, const KeyPath& key) {
    for (uint32_t i = 0;; ++i) {
        proto::Writer w;
        w.U32(key.root).Str(key.path).U32(i);
        proto::Reader r = c.Call(proto::MsgType::kRegEnumKey, w);
        uint32_t status = r.U32();
        if (status == kErrorNoMoreItems)
            break;
        Check(status, "key '" + key.text + "'");
        std::printf("key\t%s\n", r.Str8().c_str());
    }
    for (uint32_t i = 0;; ++i) {
        proto::Writer w;
        w.U32(key.root).Str(key.path).U32(i);
        proto::Reader r = c.Call(proto::MsgType::kRegEnumValue, w);
        uint32_t status = r.U32();
        if (status == kErrorNoMoreItems)
            break;
        Check(status, "key '" + key.text + "'");
        std::string name = r.Str8();
        uint32_t type = r.U32();
        std::vector<uint8_t> data;
        r.Bytes(data);
        // An empty value name is the key's default value.
        std::printf("%s\t%s\t%s\n", TypeName(type), name.empty() ? "(default)" : name.c_str(),
                    FormatValue(type, data).c_str());
    }
    return 0;
}

}  // namespace

int CmdReg(Context& ctx) {
    std::string verb = ctx.TakeArg("get, set, delete or list");
    // The verb is checked before the key, so a wrong verb is reported first.
    if (verb != "get" && verb != "set" && verb != "delete" && verb != "list") {
        throw UsageError("unknown reg command '" + verb + "'");
    }
    KeyPath key = ParseKeyPath(ctx.TakeArg("key (ROOT\\PATH)"));
    ctx.RequireDevice();
    if (verb == "list") {
        ctx.ExpectNoMoreArgs();
        DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
        return List(c, key);
    }
    if (verb == "delete") {
        std::optional<std::string> name;
        if (!ctx.args.empty())
            name = ctx.TakeArg("value name");
        ctx.ExpectNoMoreArgs();
        DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
        proto::Writer w;
        w.U32(key.root).Str(key.path);
        // With a value name, that value is deleted; without one, the key itself is deleted.
        if (name) {
            w.Str8(*name);
            Check(c.Call(proto::MsgType::kRegDeleteValue, w).U32(),
                  "value '" + *name + "' of key '" + key.text + "'");
        } else {
            Check(c.Call(proto::MsgType::kRegDeleteKey, w).U32(), "key '" + key.text + "'");
        }
        return 0;
    }
    // A value name is taken only when the next argument is not an option, so "set HKCU\X --dword
    // 1" writes the unnamed default value.
    std::string name = ctx.args.empty() || ctx.args[0].rfind("--", 0) == 0 ? "" : ctx.TakeArg("value name");
    if (verb == "get") {
        ctx.ExpectNoMoreArgs();
        DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
        return Get(c, key, name);
    }
    // Options are parsed before connecting, so a usage error never needs a server.
    NewValue value = ParseNewValue(ctx);
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    return Set(c, key, name, value);
}

}  // namespace handset
