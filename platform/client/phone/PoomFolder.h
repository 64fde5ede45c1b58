// The contacts folder: its item collection (IFolder) and its own properties (IItem): the
// notifications wanted by the logged-on window and the folder's categories.
#pragma once

#include <atomic>

#include <string>

#include "platform/Platform.h"

namespace hs::phone {

class PoomFolder final : public IFolder, public IItem {
  public:
    explicit PoomFolder(HWND window) : m_window(window) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE get_Items(IPOutlookItemCollection** items) override;
    HRESULT STDMETHODCALLTYPE get_DefaultItemType(int* type) override;

    HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) override;
    HRESULT STDMETHODCALLTYPE GetProps(const CEPROPID* rgPropID, ULONG ulFlags, WORD cProps,
                                       CEPROPVAL** prgVals, ULONG* pcbBuffer, HANDLE hHeap) override;
    HRESULT STDMETHODCALLTYPE SetProps(ULONG ulFlags, WORD cProps, CEPROPVAL* rgVals) override;
    HRESULT STDMETHODCALLTYPE OpenProperty(CEPROPID, DWORD, IStream** stream) override;
    HRESULT STDMETHODCALLTYPE Save() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Delete() override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Display(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Edit(HWND) override { return E_NOTIMPL; }

    // The notifications the process's logged-on window asked for (PIMFOLDERNOTIFICATION_*).
    static DWORD Notifications();

  private:
    ~PoomFolder() = default;

    std::atomic<ULONG> m_refs{1};
    HWND m_window;
};

}  // namespace hs::phone
