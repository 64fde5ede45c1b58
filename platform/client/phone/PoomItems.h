// The contacts of the folder in file-as order, by 1-based index (IPOlItems2). A collection answers
// Item and GetItemIndexFromOid from the folder as it stood when the collection was last counted
// (get_Count), or, before its first count, as it stands: a count and the walk after it see one version
// of the folder, whatever other programs change meanwhile.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace hs::phone {

struct FolderReading;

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
    // The reading of the last count, else the folder as it stands; null without a store.
    std::shared_ptr<const FolderReading> Counted();

    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<const FolderReading> m_counted;
};

}  // namespace hs::phone
