// The contacts program's options: six int32 values stored as they lie in memory in the REG_BINARY value
// "ContactOptions" under the contacts key.
#pragma once

#include <platform/WinTypes.h>

#include <cstdint>

struct ContactOptions {
    int32_t showSliderBar;
    int32_t sortBy;
    int32_t smsHistory;
    int32_t callHistory;
    int32_t historyRange;
    int32_t alwaysShowName;
};
static_assert(sizeof(ContactOptions) == 24, "the stored record is 24 bytes");

inline constexpr const WCHAR* kContactOptionsValue = u"ContactOptions";
inline constexpr ContactOptions kDefaultContactOptions = {1, 1, 0, 0, 0, 0};

// The stored record, or the defaults when it cannot be read as 24 bytes.
ContactOptions ReadContactOptions();
