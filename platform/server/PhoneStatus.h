// What the phone's requests and commands answer: Win32 error codes, as the programs expect them.
#pragma once

#include <cstdint>

namespace hs::server::phone_status {

constexpr uint32_t kOk = 0;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorNotReady = 21;
constexpr uint32_t kErrorInvalidParameter = 87;
// A call that comes in met a busy subscriber.
constexpr uint32_t kErrorBusy = 170;

}  // namespace hs::server::phone_status
