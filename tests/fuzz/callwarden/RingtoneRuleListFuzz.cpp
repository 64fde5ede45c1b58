// Feeds arbitrary bytes to the ring-tone rule loader, then chooses the rule for callers with and
// without a contact.
#include <cstddef>
#include <cstdint>

#include "FuzzDevice.h"
#include "common/data/RingtoneRuleList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdevice::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRingtoneRuleList list;
    list.LoadFromMemory(data, static_cast<DWORD>(size));
    RingtoneRule rule;
    list.FindRule(-1, &rule);
    if (list.GetCount() > 0) {
        list.FindRule(static_cast<INT>(list.GetAt(list.GetCount() - 1)->oid), &rule);
    }
    return 0;
}
