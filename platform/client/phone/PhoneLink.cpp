/*
 * Sends the phone's requests, journal lines and registry reads to the device server as framed
 * messages. Each request finds a link through Link() and writes its fields with proto::Writer.
 * Calls that await a reply read a status and payload with proto::Reader. A missing link, a failed
 * call or a malformed reply turns into a failure result rather than an error.
 */
#include "phone/PhoneLink.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "ipc/ServerLink.h"
#include "kernel/DeviceDirectory.h"
#include "kernel/LinkAccess.h"

namespace hs::phone {

namespace {

constexpr uint32_t kNoServer = ~0u;

// The program's link; without one open, the device's link when its server is up (the socket exists),
// so that a process with no server (a unit test) never starts one.
ServerLink* Link() {
    if (ServerLink* link = ConnectedServerLink())
        return link;
    struct stat st = {};
    if (::stat(proto::SocketPath(DeviceDirectory()).c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        return ServerLink::Get();
    return nullptr;
}

bool ReadRegistry(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t* type,
                  std::vector<uint8_t>* data) {
    ServerLink* link = Link();
    if (!link)
        return false;
    proto::Writer w;
    w.U32(root).Str(path).Str(name);
    std::vector<uint8_t> reply;
    if (!link->Call(proto::MsgType::kRegQueryValue, w, &reply))
        return false;
    proto::Reader r(reply);
    // The reply holds a status (0 ok), the value's type, then its bytes.
    uint32_t status = r.U32();
    *type = r.U32();
    r.Bytes(*data);
    return r.Ok() && status == 0;
}

}  // namespace

uint32_t PhoneCall(proto::phone::Op op, const proto::Writer& fields, std::vector<uint8_t>* result) {
    ServerLink* link = Link();
    if (!link)
        return kNoServer;
    proto::Writer w;
    w.U32(static_cast<uint32_t>(op));
    // The op code goes first, then the caller's fields copied unchanged.
    w.Raw(fields.Data().data(), fields.Data().size());
    std::vector<uint8_t> reply;
    if (!link->Call(proto::MsgType::kPhoneCall, w, &reply))
        return kNoServer;
    proto::Reader r(reply);
    uint32_t status = r.U32();
    std::vector<uint8_t> bytes;
    r.Bytes(bytes);
    // A reply too short for its fields counts as no server, and result is left untouched.
    if (!r.Ok())
        return kNoServer;
    if (result)
        *result = std::move(bytes);
    return status;
}

void Journal(std::string_view kind, std::string_view text) {
    ServerLink* link = Link();
    if (!link)
        return;
    proto::Writer w;
    w.Str8(kind).Str8(text);
    // Sent without reading any reply; with no link the text is dropped.
    link->Send(proto::MsgType::kJournal, w);
}

bool ReadRegistryString(uint32_t root, std::u16string_view path, std::u16string_view name,
                        std::u16string* value) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // Types 1 and 2 are REG_SZ and REG_EXPAND_SZ; both come back as the same UTF-16 text.
    if (!ReadRegistry(root, path, name, &type, &data) || (type != 1 && type != 2))
        return false;
    std::u16string s(data.size() / 2, u'\0');
    if (!s.empty())
        std::memcpy(s.data(), data.data(), s.size() * 2);
    // The bytes are UTF-16 units; an odd last byte is dropped and the text ends at the first null.
    // Example: 10 bytes holding "ab" and three nulls make 5 units, find gives 2, and the value is
    // "ab"; with no null find gives npos and nothing is cut.
    s.resize(std::min(s.size(), s.find(u'\0')));
    *value = s;
    return true;
}

bool ReadRegistryDword(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t* value) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!ReadRegistry(root, path, name, &type, &data) || type != 4 || data.size() != 4)
        return false;
    // REG_DWORD must be exactly 4 bytes, copied in host byte order.
    std::memcpy(value, data.data(), 4);
    return true;
}

}  // namespace hs::phone
