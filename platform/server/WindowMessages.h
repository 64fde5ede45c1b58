// The window messages the server itself sends.
#pragma once

#include <cstdint>

namespace hs::server::wm {

// Fixed message numbers for what the server sends to windows, then constant values that travel
// with some of them.
constexpr uint32_t kActivate = 0x0006;
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLButtonDown = 0x0201;
constexpr uint32_t kLButtonUp = 0x0202;
constexpr uint32_t kHotKey = 0x0312;

constexpr uint64_t kMkLButton = 1;
constexpr uint64_t kWaInactive = 0;
constexpr uint64_t kWaActive = 1;

}  // namespace hs::server::wm
