// Where the device lives on the host, and what its device.conf says.
#pragma once

#include <cstdint>
#include <string>

namespace hs {

// The absolute host path of the device directory, without a trailing slash: the open link's, else
// HANDSET_DEVICE, else ./device.
std::string DeviceDirectory();

// A value of <device>/device.conf ("key=value" lines, '#' starts a comment), or fallback. The file is
// read again when it changes.
std::string DeviceConfigValue(const std::string& key, const std::string& fallback = "");
int64_t DeviceConfigNumber(const std::string& key, int64_t fallback);

}  // namespace hs
