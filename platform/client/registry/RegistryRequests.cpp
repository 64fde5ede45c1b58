/*
 * Encodes each registry request, sends it through Call and decodes the reply. Every request that
 * names a key starts with its root and path. Every reply starts with a status, which Exchange
 * reads in its constructor, and the request function then reads the fields that follow from
 * Exchange's reader. Because Status() is asked only after those reads, a reply cut short shows up
 * as ERROR_BADDB instead of being taken for success. The caller's outputs are written only when
 * the status is ERROR_SUCCESS.
 */
#include "RegistryRequests.h"

#include "RegistryChannel.h"
#include "platform/WinError.h"

namespace hs::registry {
namespace {

using proto::MsgType;

proto::Writer KeyRequest(const KeyPath& key) {
    proto::Writer w;
    // The server reads the root first and then the path, so every key request keeps this order.
    w.U32(key.root).Str(key.path);
    return w;
}

// Sends the request and reads the reply's status; reader then holds the rest of the reply.
class Exchange {
  public:
    // When Call fails, no status is read, and Status() gives ERROR_CANTOPEN whatever the reader
    // holds.
    Exchange(MsgType type, const proto::Writer& request) {
        m_sent = Call(type, request, &m_reply);
        m_reader = proto::Reader(m_reply);
        if (m_sent)
            m_reader.U32(m_status);
    }
    proto::Reader& Reader() { return m_reader; }
    // The status, or the failure of the exchange itself.
    uint32_t Status() const {
        if (!m_sent)
            return ERROR_CANTOPEN;
        return m_reader.Ok() ? m_status : ERROR_BADDB;
    }

  private:
    std::vector<uint8_t> m_reply;
    proto::Reader m_reader{nullptr, 0};
    bool m_sent = false;
    uint32_t m_status = 0;
};

}  // namespace

uint32_t RequestOpenKey(const KeyPath& key, bool create, bool* created) {
    proto::Writer w = KeyRequest(key);
    // Reply: status, then one byte that is nonzero when the key was newly created.
    w.U8(create ? 1 : 0);
    Exchange x(MsgType::kRegCreateKey, w);
    // It stays 0 if the byte is missing, and the failed read then makes Status() return
    // ERROR_BADDB.
    uint8_t isNew = 0;
    x.Reader().U8(isNew);
    if (created)
        *created = isNew != 0;
    return x.Status();
}

uint32_t RequestDeleteKey(const KeyPath& key) {
    return Exchange(MsgType::kRegDeleteKey, KeyRequest(key)).Status();
}

uint32_t RequestFlush(const KeyPath& key) {
    return Exchange(MsgType::kRegFlush, KeyRequest(key)).Status();
}

// Reply: status, a 32-bit type and the data bytes. type and data may each be null. A null data is
// what existence checks pass.
uint32_t RequestQueryValue(const KeyPath& key, const std::u16string& name, uint32_t* type,
                           std::vector<uint8_t>* data) {
    proto::Writer w = KeyRequest(key);
    w.Str(name);
    Exchange x(MsgType::kRegQueryValue, w);
    uint32_t t = 0;
    std::vector<uint8_t> bytes;
    x.Reader().U32(t);
    x.Reader().Bytes(bytes);
    uint32_t status = x.Status();
    if (status == ERROR_SUCCESS) {
        if (type)
            *type = t;
        if (data)
            *data = std::move(bytes);
    }
    return status;
}

uint32_t RequestSetValue(const KeyPath& key, const std::u16string& name, uint32_t type, const void* data,
                         size_t size) {
    proto::Writer w = KeyRequest(key);
    // The field order (name, type, bytes) must match what the server reads.
    w.Str(name).U32(type).Bytes(data, size);
    return Exchange(MsgType::kRegSetValue, w).Status();
}

uint32_t RequestDeleteValue(const KeyPath& key, const std::u16string& name) {
    proto::Writer w = KeyRequest(key);
    w.Str(name);
    return Exchange(MsgType::kRegDeleteValue, w).Status();
}

uint32_t RequestEnumValue(const KeyPath& key, uint32_t index, std::u16string* name, uint32_t* type,
                          std::vector<uint8_t>* data) {
    // Reply: status, name, type, data. The index counts values of the key from the server's point
    // of view.
    proto::Writer w = KeyRequest(key);
    w.U32(index);
    Exchange x(MsgType::kRegEnumValue, w);
    std::u16string n;
    uint32_t t = 0;
    std::vector<uint8_t> bytes;
    x.Reader().Str(n);
    x.Reader().U32(t);
    x.Reader().Bytes(bytes);
    uint32_t status = x.Status();
    if (status == ERROR_SUCCESS) {
        if (name)
            *name = std::move(n);
        if (type)
            *type = t;
        if (data)
            *data = std::move(bytes);
    }
    return status;
}

uint32_t RequestEnumKey(const KeyPath& key, uint32_t index, std::u16string* name) {
    proto::Writer w = KeyRequest(key);
    w.U32(index);
    Exchange x(MsgType::kRegEnumKey, w);
    std::u16string n;
    x.Reader().Str(n);
    uint32_t status = x.Status();
    if (status == ERROR_SUCCESS && name)
        *name = std::move(n);
    return status;
}

uint32_t RequestNotify(const NotifyRequest& r, uint64_t* id) {
    proto::Writer w = KeyRequest(r.key);
    // Every field is written whether or not a condition is present, so the server reads a single
    // fixed layout and ignores what does not apply.
    w.Str(r.name)
        .U64(r.hwnd)
        .U32(r.msg)
        .U32(r.userData)
        .U8(r.hasCondition ? 1 : 0)
        .U32(r.comparison)
        .U32(r.mask);
    w.U8(r.targetIsString ? 1 : 0).U32(r.targetDword).Str(r.targetString);
    Exchange x(MsgType::kRegNotify, w);
    uint64_t notifyId = 0;
    x.Reader().U64(notifyId);
    uint32_t status = x.Status();
    if (status == ERROR_SUCCESS && id)
        *id = notifyId;
    return status;
}

uint32_t RequestCloseNotify(uint64_t id) {
    // Only the id is sent. It is the value that RequestNotify returned.
    proto::Writer w;
    w.U64(id);
    return Exchange(MsgType::kRegCloseNotify, w).Status();
}

}  // namespace hs::registry
