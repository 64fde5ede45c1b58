// device.conf: the device's display, clock offset, time zone and own number, one key=value per line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hs::server {

struct DeviceConfig {
    uint32_t width = 240;
    uint32_t height = 320;
    uint32_t depth = 16;
    uint32_t iconSize = 32;
    int64_t clockOffsetMs = 0;
    int32_t tzBias = 0;
    std::string tzName = "UTC";
    std::string ownNumber = "+14255550100";
    // Lines with keys this version does not know, kept so that a rewrite does not lose them.
    std::vector<std::pair<std::string, std::string>> otherKeys;

    static std::string PathIn(const std::string& deviceDir) { return deviceDir + "/device.conf"; }
    // Parses the text; values that are out of range keep their defaults. False only for a missing file.
    bool Load(const std::string& path);
    void Parse(const std::string& text);
    std::string Format() const;
    // Writes the whole file through a temporary file and a rename, owner-only.
    bool Save(const std::string& path) const;
};

}  // namespace hs::server
