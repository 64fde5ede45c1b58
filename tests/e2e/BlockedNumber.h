// A block-list record on the device that blocks a number: kind 1 (a number), the number in 256 UTF-16
// characters, no contact.
#pragma once

#include <fstream>
#include <string>

namespace e2e {

inline void WriteBlockedNumber(const std::string& device, const char* number) {
    std::string record(520, '\0');
    record[0] = 1;
    for (size_t i = 0; number[i] != 0; ++i)
        record[4 + 2 * i] = number[i];
    std::ofstream(device + "/windows/kest_blocklist.dat", std::ios::binary) << record;
}

}  // namespace e2e
