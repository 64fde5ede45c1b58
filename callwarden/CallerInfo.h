// The caller as the call-rules engine sees it, and the engine's answers.
#pragma once

#include <platform/WinTypes.h>

struct CallerInfo {
    WCHAR number[256];
    WCHAR name[256];
    INT oid;  // the contact's object identifier; -1, 0 and 1 mean no contact
};

// -1, 0 and 1 stand for no contact.
inline bool IsContactOid(INT oid) {
    return static_cast<UINT>(oid) + 1u > 2u;
}

enum CallDecision { DECISION_RING = 0, DECISION_BLOCKED = 1, DECISION_IGNORED = 2, DECISION_NONE = 3 };

enum RingFlags { RING_FLAG_RING = 1, RING_FLAG_RINGER_OFF = 2, RING_FLAG_SILENT = 4 };
