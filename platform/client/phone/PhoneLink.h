// The phone's requests to the device server (kPhoneCall), the journal, and the few registry values the
// phone services read. Uses the program's open link only: without one (a process with no server, such
// as a unit test) requests fail quietly and nothing is journaled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/PhoneProtocol.h"
#include "protocol/Protocol.h"

namespace hs::phone {

// Sends the op with its fields; the server's status (0 ok), or ~0u when there is no server.
uint32_t PhoneCall(proto::phone::Op op, const proto::Writer& fields, std::vector<uint8_t>* result = nullptr);
void Journal(std::string_view kind, std::string_view text);
// A REG_SZ or REG_DWORD value from the device registry (root 0x80000001 HKCU, 0x80000002 HKLM).
bool ReadRegistryString(uint32_t root, std::u16string_view path, std::u16string_view name,
                        std::u16string* value);
bool ReadRegistryDword(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t* value);

}  // namespace hs::phone
