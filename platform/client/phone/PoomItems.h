// The contacts of the folder in file-as order, by 1-based index (IPOlItems2).
#pragma once

#include <atomic>

#include <string>

#include "platform/Platform.h"

namespace hs::phone {

class PoomItems final : public IPOlItems2 {
  public:
    PoomItems() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE get_Count(int* count) override;
    HRESULT STDMETHODCALLTYPE Item(int index, IContact** contact) override;
    HRESULT STDMETHODCALLTYPE Add(IContact** contact) override;
    HRESULT STDMETHODCALLTYPE GetItemIndexFromOid(CEOID oid, int* index) override;
    HRESULT STDMETHODCALLTYPE FindMatchingContact(LPCWSTR name, ULONG flags, IItem** item,
                                                  CEPROPID* propFound) override;

  private:
    ~PoomItems() = default;

    std::atomic<ULONG> m_refs{1};
};

}  // namespace hs::phone
