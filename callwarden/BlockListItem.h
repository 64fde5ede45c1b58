// One record of the block list, as it lies in its file.
#pragma once

#include <platform/WinTypes.h>

enum BlockKind { BLOCK_CONTACT = 0, BLOCK_NUMBER = 1, BLOCK_PREFIX = 2, BLOCK_AREA_CODE = 3 };

struct BlockListItem {
    INT kind;
    WCHAR text[256];  // kind 0: the contact's display name; kinds 1-3: number, prefix or area code
    INT oid;          // kind 0: the contact's object identifier; else 0
};
static_assert(sizeof(BlockListItem) == 520);
static_assert(offsetof(BlockListItem, text) == 4 && offsetof(BlockListItem, oid) == 516);

void InitBlockListItem(BlockListItem* item);
