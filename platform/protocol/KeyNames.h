// Names of the handset's keys, as `handset key` takes them and the journal writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace proto {

// softleft/left F1, softright/right F2, talk F3, end F4, up, down, left-arrow, right-arrow, enter, back,
// star, hash, 0-9, a-z, or a raw 0xNN (1 to 0xFE). Without regard to case.
bool ParseKeyName(std::string_view name, uint32_t* vk);
// The canonical name of a key ("talk", "5", "a"), or 0xNN for others.
std::string KeyName(uint32_t vk);

}  // namespace proto
