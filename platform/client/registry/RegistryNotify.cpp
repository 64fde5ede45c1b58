// RegistryNotifyWindow and RegistryCloseNotification: the server watches the value and posts the
// window's message on each change that meets the condition.
#include "KeyHandles.h"
#include "ReadableText.h"
#include "RegistryRequests.h"
#include "platform/WinError.h"
#include "platform/WinReg.h"

using namespace hs::registry;

namespace {

constexpr size_t kMaxTargetLength = 4096;

bool IsStringType(uint32_t type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// The target of a comparison is a union whose meaning follows the watched value's type: a string for a
// string value, a DWORD otherwise. A value that does not exist yet takes a string target when the union
// holds a readable text, a DWORD target when it does not.
HRESULT ChooseTarget(const NOTIFICATIONCONDITION& condition, NotifyRequest* request) {
    uint32_t type = 0;
    bool exists = RequestQueryValue(request->key, request->name, &type, nullptr) == ERROR_SUCCESS;
    std::u16string text;
    bool readable = ReadTextSafely(condition.TargetValue.psz, kMaxTargetLength, &text);
    if (exists && IsStringType(type) && !readable)
        return E_INVALIDARG;
    if ((exists && IsStringType(type)) || (!exists && readable)) {
        request->targetIsString = true;
        request->targetString = std::move(text);
    } else {
        request->targetDword = condition.TargetValue.dw;
    }
    return S_OK;
}

}  // namespace

HRESULT WINAPI RegistryNotifyWindow(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, HWND hWnd, UINT msg,
                                    DWORD dwUserData, NOTIFICATIONCONDITION* pCondition,
                                    HREGNOTIFY* phNotify) {
    if (!hWnd || !phNotify)
        return E_INVALIDARG;
    KeyPath base;
    if (!ResolveKey(hKey, &base))
        return HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
    NotifyRequest request;
    request.key = KeyPath{base.root, JoinKeyPath(base.path, pszSubKey)};
    request.name = ValueName(pszValueName);
    request.hwnd = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(hWnd));
    request.msg = msg;
    request.userData = dwUserData;
    if (pCondition) {
        request.hasCondition = true;
        request.comparison = static_cast<uint32_t>(pCondition->ctComparisonType);
        request.mask = pCondition->dwMask;
        if (pCondition->ctComparisonType != REG_CT_ANYCHANGE) {
            HRESULT hr = ChooseTarget(*pCondition, &request);
            if (FAILED(hr))
                return hr;
        }
    }
    uint64_t id = 0;
    uint32_t status = RequestNotify(request, &id);
    if (status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(static_cast<LONG>(status));
    *phNotify = reinterpret_cast<HREGNOTIFY>(static_cast<uintptr_t>(id));
    return S_OK;
}

HRESULT WINAPI RegistryCloseNotification(HREGNOTIFY hNotify) {
    if (!hNotify)
        return E_INVALIDARG;
    uint32_t status = RequestCloseNotify(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(hNotify)));
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<LONG>(status));
}
