/*
 * Gives a program an IStream over one property of a PoomContact, in one of two modes. In memory,
 * Write and SetSize change only m_bytes, Commit hands them to the contact with SetValue, and
 * Revert goes back to the last committed copy. In stored mode, Read and CopyTo fetch bytes from
 * ContactStore at the current position, and writing is refused. Each stream holds a reference on
 * its contact until its last Release, and the count starts at 1 for the creator.
 */
#include "phone/PropertyStream.h"

#include <algorithm>
#include <cstring>

#include "phone/PoomContact.h"

namespace hs::phone {

PropertyStream::PropertyStream(PoomContact* contact, CEPROPID prop, std::vector<uint8_t> bytes, bool writable)
    : m_contact(contact), m_prop(prop), m_bytes(std::move(bytes)), m_writable(writable) {
    // Only what can be written needs the bytes it would go back to.
    if (m_writable)
        m_original = m_bytes;
    // The contact must not be null; the destructor releases this reference.
    m_contact->AddRef();
}

PropertyStream::PropertyStream(PoomContact* contact, CEPROPID prop, const PimStreamInfo& stored)
    : m_contact(contact), m_prop(prop), m_writable(false), m_stored(stored) {
    m_contact->AddRef();
}

PropertyStream::~PropertyStream() {
    m_contact->Release();
}

HRESULT PropertyStream::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IStream || iid == IID_ISequentialStream) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG PropertyStream::AddRef() {
    return ++m_refs;
}

ULONG PropertyStream::Release() {
    // The local is returned because the object may already be deleted.
    ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT PropertyStream::Read(void* buffer, ULONG size, ULONG* read) {
    if (!buffer && size)
        return STG_E_INVALIDPOINTER;
    // Seek may put the position past the end, which leaves nothing available: size 10 with
    // position 12 reads 0 bytes.
    uint64_t available = m_position < Size() ? Size() - m_position : 0;
    ULONG n = static_cast<ULONG>(std::min<uint64_t>(size, available));
    if (n && m_stored) {
        ContactStore* store = ContactStore::Get();
        if (!store || !store->ReadStream(m_stored->row, m_position, buffer, n)) {
            if (read)
                *read = 0;
            return STG_E_READFAULT;
        }
    } else if (n) {
        std::memcpy(buffer, m_bytes.data() + m_position, n);
    }
    m_position += n;
    if (read)
        *read = n;
    // A short read is S_FALSE: asking for 100 with 40 left gives 40 bytes and S_FALSE.
    return n < size ? S_FALSE : S_OK;
}

HRESULT PropertyStream::Write(const void* buffer, ULONG size, ULONG* written) {
    if (written)
        *written = 0;
    if (!m_writable)
        return STG_E_ACCESSDENIED;
    if (!buffer && size)
        return STG_E_INVALIDPOINTER;
    // Writing past the end zero-fills the gap: size 4, position 10, then 2 bytes written gives
    // size 12 with bytes 4 to 9 zero.
    uint64_t end = m_position + size;
    if (end > (64u << 20))
        return STG_E_MEDIUMFULL;  // a picture, not a film
    if (end > m_bytes.size())
        m_bytes.resize(end);
    if (size)
        std::memcpy(m_bytes.data() + m_position, buffer, size);
    m_position = end;
    if (written)
        *written = size;
    return S_OK;
}

HRESULT PropertyStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    int64_t base = origin == STREAM_SEEK_SET   ? 0
                   : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(m_position)
                   : origin == STREAM_SEEK_END ? static_cast<int64_t>(Size())
                                               : -1;
    // An unknown origin maps to -1. Only a negative target is refused, such as END with -5 on size
    // 3; a target past the end is kept.
    if (base < 0)
        return STG_E_INVALIDFUNCTION;
    int64_t target = base + move.QuadPart;
    if (target < 0)
        return STG_E_INVALIDFUNCTION;
    m_position = static_cast<uint64_t>(target);
    if (position)
        position->QuadPart = m_position;
    return S_OK;
}

HRESULT PropertyStream::SetSize(ULARGE_INTEGER size) {
    if (!m_writable)
        return STG_E_ACCESSDENIED;
    if (size.QuadPart > (64u << 20))
        return STG_E_MEDIUMFULL;
    // The position is not moved, so shrinking can leave it past the end, where reads return
    // nothing.
    m_bytes.resize(size.QuadPart);
    return S_OK;
}

HRESULT PropertyStream::CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                               ULARGE_INTEGER* written) {
    if (!target)
        return STG_E_INVALIDPOINTER;
    uint64_t available = m_position < Size() ? Size() - m_position : 0;
    ULONG n = static_cast<ULONG>(std::min<uint64_t>({size.QuadPart, available, 0xFFFFFFFFu}));
    // A stored stream's bytes are read for the copy alone.
    std::vector<uint8_t> stored;
    const uint8_t* from = m_bytes.data() + (m_stored ? 0 : m_position);
    if (m_stored) {
        stored.resize(n);
        ContactStore* store = ContactStore::Get();
        if (!store || !store->ReadStream(m_stored->row, m_position, stored.data(), n))
            return STG_E_READFAULT;
        from = stored.data();
    }
    ULONG done = 0;
    HRESULT hr = target->Write(from, n, &done);
    // The position advances by the bytes read. read reports those, written reports what the target
    // accepted, and the result is the target's.
    m_position += n;
    if (read)
        read->QuadPart = n;
    if (written)
        written->QuadPart = done;
    return hr;
}

HRESULT PropertyStream::Commit(DWORD) {
    if (!m_writable)
        return STG_E_ACCESSDENIED;
    m_contact->SetValue(m_prop, PimValue::Blob(m_bytes));
    m_original = m_bytes;
    return S_OK;
}

HRESULT PropertyStream::Revert() {
    if (!m_writable)
        return S_OK;
    m_bytes = m_original;
    // The position is clamped to the restored size: with 8 bytes committed, 20 written and the
    // position at 20, Revert leaves it at 8.
    m_position = std::min<uint64_t>(m_position, m_bytes.size());
    return S_OK;
}

HRESULT PropertyStream::Stat(STATSTG* stat, DWORD) {
    if (!stat)
        return STG_E_INVALIDPOINTER;
    // Zeroing leaves no name and zero times. mtime is set only for a stored stream, from its
    // changed value split into two 32-bit halves.
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = Size();
    if (m_stored) {
        stat->mtime.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(m_stored->changed));
        stat->mtime.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(m_stored->changed) >> 32);
    }
    stat->grfMode = m_writable ? STGM_READWRITE : STGM_READ;
    return S_OK;
}

HRESULT PropertyStream::Clone(IStream** clone) {
    if (!clone)
        return STG_E_INVALIDPOINTER;
    // A clone keeps the mode and the position. An in-memory clone takes the current bytes,
    // uncommitted writes included, as both its value and its revert point.
    auto* copy = m_stored ? new PropertyStream(m_contact, m_prop, *m_stored)
                          : new PropertyStream(m_contact, m_prop, m_bytes, m_writable);
    copy->m_position = m_position;
    *clone = copy;
    return S_OK;
}

}  // namespace hs::phone
