/*
 * Sends a ringer start or stop for a named sound category to the phone link as one string; a null
 * or empty name is refused, and the reserved flag is ignored.
 */
#include "phone/Ringer.h"

#include "phone/PhoneLink.h"

namespace hs::phone {

namespace {

HRESULT Send(proto::phone::Op op, LPCWSTR category) {
    if (!category || !*category)
        return E_INVALIDARG;
    proto::Writer w;
    w.Str(category);
    return PhoneCall(op, w) == 0 ? S_OK : E_FAIL;
}

}  // namespace

HRESULT WINAPI RingerStart(LPCWSTR category, DWORD) {
    return Send(proto::phone::Op::kSoundStart, category);
}

HRESULT WINAPI RingerStop(LPCWSTR category) {
    return Send(proto::phone::Op::kSoundStop, category);
}

}  // namespace hs::phone
