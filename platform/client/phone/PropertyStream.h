// A stream over a stream property of a contact (the picture): reads the value as it stands; what is
// written reaches the contact at Commit, and the database at the contact's Save. A stream opened only to
// read what is stored holds none of its bytes: each Read takes them from the database into the reader's
// buffer, so a picture of megabytes is held once, by its reader; it reads the version it was opened on,
// and fails once that is written again.
#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include <string>

#include "phone/ContactStore.h"
#include "platform/Platform.h"

namespace hs::phone {

class PoomContact;

class PropertyStream final : public IStream {
  public:
    PropertyStream(PoomContact* contact, CEPROPID prop, std::vector<uint8_t> bytes, bool writable);
    // Reads the stored stream; read-only.
    PropertyStream(PoomContact* contact, CEPROPID prop, const PimStreamInfo& stored);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override;

  private:
    ~PropertyStream();
    uint64_t Size() const { return m_stored ? m_stored->size : m_bytes.size(); }

    std::atomic<ULONG> m_refs{1};
    PoomContact* m_contact;
    CEPROPID m_prop;
    std::vector<uint8_t> m_bytes;
    std::vector<uint8_t> m_original;
    bool m_writable;
    std::optional<PimStreamInfo> m_stored;  // set: the bytes are read from the database as asked
    uint64_t m_position = 0;
};

}  // namespace hs::phone
