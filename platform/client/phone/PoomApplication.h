// The application object of the contacts database (class CLSID_Application): log-on with a window,
// the contacts folder, items by identifier, and date conversion.
#pragma once

#include <atomic>

#include <string>

#include "platform/Platform.h"

namespace hs::phone {

class PoomApplication final : public IPOutlookApp2 {
  public:
    static HRESULT Create(REFIID iid, void** object);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Logon(LONG_PTR hwnd) override;
    HRESULT STDMETHODCALLTYPE Logoff() override;
    HRESULT STDMETHODCALLTYPE GetDefaultFolder(int olFolder, IFolder** folder) override;
    HRESULT STDMETHODCALLTYPE GetItemFromOid(CEOID oid, IContact** contact) override;
    HRESULT STDMETHODCALLTYPE VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) override;
    HRESULT STDMETHODCALLTYPE SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date) override;
    HRESULT STDMETHODCALLTYPE GetItemFromOidEx(CEOID oid, DWORD flags, IItem** item) override;

  private:
    PoomApplication() = default;
    ~PoomApplication();

    std::atomic<ULONG> m_refs{1};
    bool m_loggedOn = false;
    HWND m_window = nullptr;
};

}  // namespace hs::phone
