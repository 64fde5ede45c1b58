// A contact of the contacts database: its fields (IContact) and its properties (IItem). Values read
// come from the database when first asked; values written wait for Save.
#pragma once

#include <atomic>
#include <memory>

#include "phone/ContactStore.h"

namespace hs::phone {

class PoomContact final : public IContact, public IItem {
  public:
    // oid 0: a new contact, created in the database at its first Save.
    explicit PoomContact(CEOID oid);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IContact and IItem
    HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) override;
    HRESULT STDMETHODCALLTYPE Save() override;
    HRESULT STDMETHODCALLTYPE Delete() override;

    // IContact
    HRESULT STDMETHODCALLTYPE GetText(CEPROPID propId, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE PutText(CEPROPID propId, LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE GetDate(CEPROPID propId, DATE* value) override;
    HRESULT STDMETHODCALLTYPE PutDate(CEPROPID propId, DATE value) override;
    HRESULT STDMETHODCALLTYPE Display() override;

    // IItem
    HRESULT STDMETHODCALLTYPE GetProps(const CEPROPID* rgPropID, ULONG ulFlags, WORD cProps,
                                       CEPROPVAL** prgVals, ULONG* pcbBuffer, HANDLE hHeap) override;
    HRESULT STDMETHODCALLTYPE SetProps(ULONG ulFlags, WORD cProps, CEPROPVAL* rgVals) override;
    HRESULT STDMETHODCALLTYPE OpenProperty(CEPROPID propId, DWORD dwMode, IStream** stream) override;
    HRESULT STDMETHODCALLTYPE Display(HWND hwnd) override;
    HRESULT STDMETHODCALLTYPE Edit(HWND hwnd) override;

    // The value as the item holds it now (a pending change, else the stored one).
    std::optional<PimValue> Value(CEPROPID prop);
    void SetValue(CEPROPID prop, std::optional<PimValue> value) { m_changes[prop] = std::move(value); }

  private:
    ~PoomContact() = default;
    bool EnsureLoaded();
    std::optional<PimValue> StoredOrPending(CEPROPID prop);
    HRESULT ShowCard(HWND owner, LPCWSTR caption);

    std::atomic<ULONG> m_refs{1};
    CEOID m_oid;
    bool m_loaded = false;
    bool m_deleted = false;
    std::shared_ptr<const PimProps> m_stored;  // null until loaded, and for a new contact
    PimChanges m_changes;
};

}  // namespace hs::phone
