// FIXME: temporary stand-in until the TAPI line wrapper is built: no line is ever found, so the radio is
// not switched and the own number stays empty, as on a phone without "Cellular Line".
#include "callwarden/VekTapi.h"

CVekTapi::CVekTapi() : m_open(false) {}

CVekTapi::~CVekTapi() {
    Shutdown();
}

HRESULT CVekTapi::Initialize(HINSTANCE, DWORD) {
    Shutdown();
    return E_INVALIDARG;
}

HRESULT CVekTapi::Shutdown() {
    m_open = false;
    return S_OK;
}

int CVekTapi::SetRadio(BOOL) {
    return m_open ? 1 : 0;
}

HRESULT GetOwnNumber(LPWSTR buffer, int chars, DWORD) {
    if (buffer != nullptr && chars > 0) {
        buffer[0] = 0;
    }
    return E_FAIL;
}
