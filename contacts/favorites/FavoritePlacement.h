// Stored placement of one tile: REG_BINARY value "c%X" (the OID) under the page's key.
#pragma once

#include <cstdint>

struct FavoritePlacement {
    uint32_t oid;
    int32_t column;
    int32_t row;
};
static_assert(sizeof(FavoritePlacement) == 12, "the stored placement is 12 bytes");
