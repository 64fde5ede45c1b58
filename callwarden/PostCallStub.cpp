// FIXME: stand-in of the post-call window until it is built: it records the call it is handed and
// shows nothing.
#include "callwarden/PostCall.h"

#include "common/data/VekString.h"

CPostCall::CPostCall() : m_callsShown(0), m_lastKind(-1), m_lastSeconds(0), m_lastName() {}

CPostCall::~CPostCall() = default;

int CPostCall::Init(CVekSurface* backBuffer, CVekChrome* chrome, BOOL, BOOL) {
    return backBuffer != nullptr && chrome != nullptr ? 1 : 0;
}

HRESULT CPostCall::LoadImages(HWND, HINSTANCE) {
    return S_OK;
}

int CPostCall::Create(HWND) {
    return 1;
}

void CPostCall::SetCall(const CallRecord* record) {
    if (record == nullptr) {
        return;
    }
    m_lastKind = record->kind;
    m_lastSeconds = record->seconds;
    m_lastName[0] = 0;
    if (record->name != nullptr) {
        CVekString::Instance()->Copy(m_lastName, record->name);
    }
}

int CPostCall::Show(BOOL) {
    ++m_callsShown;
    return 0;
}

void CPostCall::Hide() {}
