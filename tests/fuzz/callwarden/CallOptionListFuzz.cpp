// Feeds arbitrary bytes to the call-option loader, then applies the rules to callers at every hour.
#include <cstddef>
#include <cstdint>

#include "FuzzDevice.h"
#include "callwarden/CallOptionList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdevice::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CCallOptionList list;
    list.SetCategoryReader([](INT oid, LPWSTR buffer, int chars) {
        CVekString().Copy(buffer, chars, oid % 2 == 0 ? u"Work, Friends" : u"");
        return 1;
    });
    list.LoadFromMemory(data, static_cast<DWORD>(size));
    CallerInfo caller = {};
    for (int hour = 0; hour < 24; hour += 5) {
        caller.oid = list.GetCount() > 0 ? list.GetAt(0)->oid : hour;
        int flags = 0;
        list.ApplyAt(&caller, &flags, hour);
    }
    return 0;
}
