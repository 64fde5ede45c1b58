/*
 * Implements a growable COM IStream over a byte vector held through a shared pointer, so a stream
 * and every clone made from it read and write the same bytes while each keeps its own position.
 * CreateMemoryStream copies the caller's bytes into a new vector and returns the stream with one
 * reference. GetMemoryStreamBytes recognises such a stream by dynamic cast and copies its current
 * contents out. Read, Write, Seek and CopyTo all work from the stream's position, which may lie
 * past the end: reads there return nothing, and a write there first grows the vector, zero-filling
 * the gap.
 */
#include "com/MemoryStream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace hs {
namespace {

class MemoryStream final : public IStream {
  public:
    // Takes shared ownership of the vector. Clone passes the same pointer, so both streams see
    // each other's writes and size changes.
    explicit MemoryStream(std::shared_ptr<std::vector<uint8_t>> bytes) : m_bytes(std::move(bytes)) {}
    virtual ~MemoryStream() = default;

    const std::vector<uint8_t>& Bytes() const { return *m_bytes; }

    // Every supported interface is answered with the same pointer, since IStream extends
    // ISequentialStream, which extends IUnknown. The added reference is the caller's to release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // The count starts at 1 in the member initialiser, so the creator's reference takes one
    // Release to destroy the stream. The value read after the decrement is returned because the
    // object may already be gone.
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG refs = --m_refs;
        if (refs == 0) {
            delete this;
        }
        return refs;
    }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
        if (buffer == nullptr && size != 0) {
            return STG_E_INVALIDPOINTER;
        }
        // A position past the end, which Seek can produce, leaves nothing available rather than a
        // wrapped-around count. Example: 10 bytes, position 8 and size 4 copy 2 bytes, move the
        // position to 10 and return S_FALSE.
        size_t available = m_position < m_bytes->size() ? m_bytes->size() - m_position : 0;
        size_t count = std::min<size_t>(size, available);
        if (count != 0) {
            std::memcpy(buffer, m_bytes->data() + m_position, count);
        }
        m_position += count;
        if (read != nullptr) {
            *read = ULONG(count);
        }
        return count == size ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* written) override {
        if (buffer == nullptr && size != 0) {
            return STG_E_INVALIDPOINTER;
        }
        // Growing before the copy lets a write start past the end. With 4 bytes and the position
        // at 6, writing 2 bytes resizes to 8, leaves bytes 4 and 5 as zeros and copies into 6 and
        // 7.
        if (m_position + size > m_bytes->size()) {
            m_bytes->resize(m_position + size);
        }
        if (size != 0) {
            std::memcpy(m_bytes->data() + m_position, buffer, size);
        }
        m_position += size;
        if (written != nullptr) {
            *written = size;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        int64_t base = 0;
        switch (origin) {
            case STREAM_SEEK_SET:
                base = 0;
                break;
            case STREAM_SEEK_CUR:
                base = int64_t(m_position);
                break;
            case STREAM_SEEK_END:
                base = int64_t(m_bytes->size());
                break;
            default:
                return STG_E_INVALIDFUNCTION;
        }
        // A target before the start is refused and leaves the position unchanged. A target past
        // the end is accepted.
        int64_t target = base + move.QuadPart;
        if (target < 0) {
            return STG_E_INVALIDFUNCTION;
        }
        m_position = size_t(target);
        if (position != nullptr) {
            position->QuadPart = uint64_t(target);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
        // Sizes above 2^31 bytes are refused. The position is not moved, so shrinking can leave it
        // past the end.
        if (size.QuadPart > (uint64_t(1) << 31)) {
            return STG_E_MEDIUMFULL;
        }
        m_bytes->resize(size_t(size.QuadPart));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override {
        if (target == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        size_t available = m_position < m_bytes->size() ? m_bytes->size() - m_position : 0;
        // Copies at most what lies between the position and the end, in one Write to the target.
        // The position advances by the amount offered even if the target writes fewer, and read
        // and written report the two counts separately.
        size_t count = size_t(std::min<uint64_t>(size.QuadPart, available));
        ULONG done = 0;
        HRESULT hr = target->Write(m_bytes->data() + m_position, ULONG(count), &done);
        m_position += count;
        if (read != nullptr) {
            read->QuadPart = count;
        }
        if (written != nullptr) {
            written->QuadPart = done;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (stat == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        // Zeroing the whole structure leaves the name pointer null, so the caller has nothing to
        // free.
        std::memset(stat, 0, sizeof(*stat));
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_bytes->size();
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override {
        if (clone == nullptr) {
            return STG_E_INVALIDPOINTER;
        }
        // The clone shares the byte vector and starts at the same position but moves
        // independently. It gets its own reference count of 1.
        auto* copy = new MemoryStream(m_bytes);
        copy->m_position = m_position;
        *clone = copy;
        return S_OK;
    }

  private:
    std::shared_ptr<std::vector<uint8_t>> m_bytes;
    size_t m_position = 0;
    std::atomic<ULONG> m_refs{1};
};

}  // namespace

IStream* CreateMemoryStream(const void* data, size_t size) {
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (size != 0 && data != nullptr) {
        bytes->assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    return new MemoryStream(std::move(bytes));
}

bool GetMemoryStreamBytes(IStream* stream, std::vector<uint8_t>* bytes) {
    // Only streams made by CreateMemoryStream pass the cast. Any other IStream, or a null output,
    // yields false and leaves bytes untouched.
    auto* memory = dynamic_cast<MemoryStream*>(stream);
    if (memory == nullptr || bytes == nullptr) {
        return false;
    }
    *bytes = memory->Bytes();
    return true;
}

}  // namespace hs
