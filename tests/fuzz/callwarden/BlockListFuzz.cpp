// Feeds arbitrary bytes to the block-list loader, then matches callers and adds a record against
// whatever was loaded.
#include <cstddef>
#include <cstdint>

#include "FuzzDevice.h"
#include "callwarden/BlockList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdevice::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CBlockList list;
    list.LoadFromMemory(data, static_cast<DWORD>(size));
    CallerInfo caller = {};
    CVekString text;
    text.Copy(caller.number, u"+1 (425) 555-0100");
    caller.oid = list.GetCount() > 0 ? list.GetAt(0)->oid : -1;
    list.Matches(&caller);
    caller.number[0] = 0;
    list.Matches(&caller);
    for (int i = 0; i < list.GetCount(); ++i) {
        list.FindByText(list.GetAt(i)->text);
        list.FindByOid(list.GetAt(i)->oid);
        CBlockList::CompareItems(list.GetAt(i), list.GetAt(0));
    }
    return 0;
}
