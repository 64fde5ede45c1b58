// When a change of a watched value posts its registration's message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "RegistryValue.h"

namespace hs::server {

struct RegistryCondition {
    bool present = false;
    uint32_t comparison = 0;  // REG_CT_...
    uint32_t mask = 0;
    bool targetIsString = false;
    uint32_t targetDword = 0;
    std::u16string targetString;

    static bool IsKnownComparison(uint32_t comparison);
};

// old and now are the value before and after a write or delete (nullopt: missing). Nothing is posted
// when the value did not change. Without a condition every change posts. REG_CT_ANYCHANGE compares
// (old xor now) & mask when neither side is anything but a DWORD (a missing value counts as 0) and takes
// every other change as a change. The comparisons test the new value: a DWORD masked with mask against a
// DWORD target, a string (without regard to case) against a string target; a deleted value, or one whose
// kind differs from the target's, fails them.
bool ShouldNotify(const RegistryCondition& condition, const std::optional<RegistryValue>& old,
                  const std::optional<RegistryValue>& now);

}  // namespace hs::server
