/*
 * Decides whether a change to a registry value should reach a watcher holding a RegistryCondition.
 * An unchanged value never notifies, and a watcher without a condition hears every change.
 * REG_CT_ANYCHANGE compares masked bits of number values. The other comparisons test only the new
 * value against the target, strings after FoldName and numbers after masking.
 */
#include "RegistryCondition.h"

#include "RegistryNames.h"
#include "platform/WinReg.h"

namespace hs::server {
namespace {

bool NumberOrMissing(const std::optional<RegistryValue>& value) {
    return !value || value->IsDword();
}

// A missing value counts as the number 0 for the bit test.
uint32_t NumberOf(const std::optional<RegistryValue>& value) {
    return value ? value->Dword() : 0;
}

// -1, 0 or 1 as left is below, equal to or above right.
template <typename T>
int Order(const T& left, const T& right) {
    return left < right ? -1 : (right < left ? 1 : 0);
}

bool Holds(uint32_t comparison, int order) {
    switch (comparison) {
        case REG_CT_EQUAL:
            return order == 0;
        case REG_CT_NOT_EQUAL:
            return order != 0;
        case REG_CT_GREATER:
            return order > 0;
        case REG_CT_GREATER_OR_EQUAL:
            return order >= 0;
        case REG_CT_LESS:
            return order < 0;
        case REG_CT_LESS_OR_EQUAL:
            return order <= 0;
        default:
            // Unknown comparisons never hold.
            return false;
    }
}

}  // namespace

bool RegistryCondition::IsKnownComparison(uint32_t comparison) {
    switch (comparison) {
        case REG_CT_EQUAL:
        case REG_CT_NOT_EQUAL:
        case REG_CT_GREATER:
        case REG_CT_GREATER_OR_EQUAL:
        case REG_CT_LESS:
        case REG_CT_LESS_OR_EQUAL:
        case REG_CT_ANYCHANGE:
            return true;
        default:
            return false;
    }
}

bool ShouldNotify(const RegistryCondition& condition, const std::optional<RegistryValue>& old,
                  const std::optional<RegistryValue>& now) {
    if (old == now)
        return false;
    if (!condition.present)
        return true;
    if (condition.comparison == REG_CT_ANYCHANGE) {
        if (NumberOrMissing(old) && NumberOrMissing(now)) {
            // Old 0x05, new 0x04, mask 0x02: the xor 0x01 shares no bit with the mask, so no
            // notification.
            return ((NumberOf(old) ^ NumberOf(now)) & condition.mask) != 0;
        }
        // A string on either side counts as a change.
        return true;
    }
    // A deleted value never satisfies a comparison.
    if (!now)
        return false;
    if (condition.targetIsString) {
        if (!now->IsString())
            return false;
        return Holds(condition.comparison, Order(FoldName(now->String()), FoldName(condition.targetString)));
    }
    if (!now->IsDword())
        return false;
    // The mask applies to the value only, not to the target.
    return Holds(condition.comparison, Order(now->Dword() & condition.mask, condition.targetDword));
}

}  // namespace hs::server
