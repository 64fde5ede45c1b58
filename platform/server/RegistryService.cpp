/*
 * Serves the registry messages from clients. Values under the state key go to an in-memory
 * database and all others go to registry.db, chosen by Holder. Every write and key delete reads
 * the old value for the watches on it, performs the change, and only after it succeeds posts each
 * watch's message through the device. A watch whose window cannot be reached is removed. Open must
 * succeed before any message is handled.
 */
#include "RegistryService.h"

#include <cstdio>

#include "RegistryNames.h"
#include "platform/WinError.h"

namespace hs::server {

using proto::MsgType;

// Relies on the registry message numbers forming one range, kRegCreateKey through kRegCloseNotify.
bool RegistryService::Handles(MsgType type) const {
    auto number = static_cast<uint16_t>(type);
    return number >= static_cast<uint16_t>(MsgType::kRegCreateKey) &&
           number <= static_cast<uint16_t>(MsgType::kRegCloseNotify);
}

bool RegistryService::Open(const std::string& file) {
    if (!m_database.Open(file)) {
        m_error = m_database.Error();
        return false;
    }
    if (!m_state.OpenInMemory(kMostStateBytes)) {
        m_error = m_state.Error();
        return false;
    }
    // The file's copy of each root's state key is emptied, and the in-memory copy is made, so
    // reads of the state find the key in both databases.
    for (const uint32_t root : {0x80000001u, 0x80000002u}) {
        KeepStateKeyOnly(root);
        m_state.CreateKey(root, kStateKey, true, nullptr);
    }
    return true;
}

// Leaves the on-disk state key present and empty: it is removed with its contents when it holds
// any value or subkey, then opened or created.
void RegistryService::KeepStateKeyOnly(uint32_t root) {
    // What an older server stored of the state is stale and never read: a failure to drop it (a full
    // store) changes nothing that is read.
    std::u16string name;
    if (m_database.EnumValue(root, kStateKey, 0, &name, nullptr) == ERROR_SUCCESS ||
        m_database.EnumKey(root, kStateKey, 0, &name) == ERROR_SUCCESS) {
        m_database.DeleteKey(root, kStateKey);
    }
    if (m_database.CreateKey(root, kStateKey, false, nullptr) != ERROR_SUCCESS)
        m_database.CreateKey(root, kStateKey, true, nullptr);
}

// Any failure, not only a missing value, counts as absent.
std::optional<RegistryValue> RegistryService::Current(uint32_t root, std::u16string_view path,
                                                      std::u16string_view name) {
    RegistryValue value;
    if (Holder(path).GetValue(root, path, name, &value) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void RegistryService::Notify(const RegistryWatch& watch, const std::optional<RegistryValue>& old,
                             const std::optional<RegistryValue>& now) {
    if (!ShouldNotify(watch.condition, old, now))
        return;
    // A delete posts 0; otherwise the message carries the new value's Dword().
    uint64_t wParam = now ? now->Dword() : 0;
    if (!m_device.PostToWindowOf(watch.client, watch.hwnd, watch.msg, wParam,
                                 static_cast<int64_t>(watch.userData))) {
        // Posting failed, so this watch can no longer deliver and is dropped.
        m_watches.RemoveId(watch.id);
    }
}

uint32_t RegistryService::Write(uint32_t root, std::u16string_view path, std::u16string_view name,
                                const std::optional<RegistryValue>& now) {
    // The old value is read only when some watch covers this value.
    auto watches = m_watches.On(root, path, name);
    std::optional<RegistryValue> old;
    if (!watches.empty())
        old = Current(root, path, name);
    RegistryDatabase& holder = Holder(path);
    uint32_t status = now ? holder.SetValue(root, path, name, *now) : holder.DeleteValue(root, path, name);
    if (status != ERROR_SUCCESS)
        return status;
    // Watches fire only after the write succeeded; a failed write posts nothing.
    for (const auto& watch : watches)
        Notify(watch, old, now);
    return status;
}

uint32_t RegistryService::SetValue(uint32_t root, std::u16string_view path, std::u16string_view name,
                                   uint32_t type, const std::vector<uint8_t>& data) {
    return Write(root, path, name, RegistryValue{type, data});
}

uint32_t RegistryService::GetValue(uint32_t root, std::u16string_view path, std::u16string_view name,
                                   uint32_t* type, std::vector<uint8_t>* data) {
    RegistryValue value;
    uint32_t status = Holder(path).GetValue(root, path, name, &value);
    if (status != ERROR_SUCCESS)
        return status;
    if (type)
        *type = value.type;
    if (data)
        *data = std::move(value.data);
    return status;
}

uint32_t RegistryService::DeleteValue(uint32_t root, std::u16string_view path, std::u16string_view name) {
    return Write(root, path, name, std::nullopt);
}

uint32_t RegistryService::DeleteKey(uint32_t root, std::u16string_view path) {
    // Only watched values that exist now can change, so a watch whose value is already missing is
    // left out.
    std::vector<std::pair<RegistryWatch, RegistryValue>> affected;
    for (auto& watch : m_watches.Under(root, path)) {
        if (auto old = Current(watch.root, watch.path, watch.name))
            affected.emplace_back(std::move(watch), *old);
    }
    uint32_t status = Holder(path).DeleteKey(root, path);
    // A key above the state holds it too: the state goes with the key's tree.
    if (status == ERROR_SUCCESS && !IsStatePath(path) && HoldsStatePath(path)) {
        // A missing in-memory state key is not an error; any other failure there replaces the
        // success.
        const uint32_t state = m_state.DeleteKey(root, kStateKey);
        if (state != ERROR_FILE_NOT_FOUND)
            status = state;
    }
    if (status != ERROR_SUCCESS)
        return status;
    for (const auto& [watch, old] : affected)
        Notify(watch, old, std::nullopt);
    return status;
}

// Returns false only when the request cannot be read; a bad watch still gets a reply with a status
// and id 0.
bool RegistryService::HandleNotify(ClientId client, proto::Reader& request, proto::Writer& reply) {
    RegistryWatch watch;
    watch.client = client;
    uint8_t hasCondition = 0, targetIsString = 0;
    request.U32(watch.root);
    request.Str(watch.path);
    request.Str(watch.name);
    request.U64(watch.hwnd);
    request.U32(watch.msg);
    request.U32(watch.userData);
    request.U8(hasCondition);
    request.U32(watch.condition.comparison);
    request.U32(watch.condition.mask);
    request.U8(targetIsString);
    request.U32(watch.condition.targetDword);
    request.Str(watch.condition.targetString);
    // Every field is read before one check, so a short request fails here whatever field ran out.
    if (!request.Ok())
        return false;
    watch.condition.present = hasCondition != 0;
    watch.condition.targetIsString = targetIsString != 0;

    uint32_t status = ERROR_SUCCESS;
    // Checks run in order and the first one that fails sets the status: root, window, name length
    // and comparison, then each key path part.
    if (!RegistryDatabase::IsRoot(watch.root)) {
        status = ERROR_INVALID_HANDLE;
    } else if (watch.hwnd == 0) {
        status = ERROR_INVALID_WINDOW_HANDLE;
    } else if (watch.name.size() > kMaxValueNameLength ||
               (watch.condition.present &&
                !RegistryCondition::IsKnownComparison(watch.condition.comparison))) {
        status = ERROR_INVALID_PARAMETER;
    } else {
        for (const auto& part : SplitKeyPath(watch.path)) {
            if (part.size() > kMaxKeyNameLength)
                status = ERROR_INVALID_PARAMETER;
        }
    }
    uint64_t id = status == ERROR_SUCCESS ? m_watches.Add(std::move(watch)) : 0;
    reply.U32(status).U64(id);
    return true;
}

bool RegistryService::Handle(ClientId client, MsgType type, proto::Reader& request, proto::Writer& reply) {
    if (type == MsgType::kRegNotify)
        return HandleNotify(client, request, reply);
    if (type == MsgType::kRegCloseNotify) {
        uint64_t id = 0;
        if (!request.U64(id))
            return false;
        // Remove is given the client along with the id; a false result is reported as an invalid
        // handle.
        reply.U32(m_watches.Remove(id, client) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
        return true;
    }

    uint32_t root = 0;
    std::u16string path;
    request.U32(root);
    request.Str(path);
    switch (type) {
        case MsgType::kRegCreateKey: {
            uint8_t create = 0;
            if (!request.U8(create))
                return false;
            bool created = false;
            // Goes straight to the database, so creating a key notifies no watch.
            uint32_t status = Holder(path).CreateKey(root, path, create != 0, &created);
            reply.U32(status).U8(created ? 1 : 0);
            return true;
        }
        case MsgType::kRegDeleteKey:
            if (!request.Ok())
                return false;
            reply.U32(DeleteKey(root, path));
            return true;
        case MsgType::kRegFlush: {
            if (!request.Ok())
                return false;
            // Every write is in registry.db (or the state in memory) when it returns; flushing only confirms
            // the key is there.
            reply.U32(Holder(path).CreateKey(root, path, false, nullptr));
            return true;
        }
        case MsgType::kRegQueryValue: {
            std::u16string name;
            if (!request.Str(name))
                return false;
            RegistryValue value;
            uint32_t status = Holder(path).GetValue(root, path, name, &value);
            // On failure the reply still carries the type and data of the unread value.
            reply.U32(status).U32(value.type).Bytes(value.data.data(), value.data.size());
            return true;
        }
        case MsgType::kRegSetValue: {
            std::u16string name;
            RegistryValue value;
            request.Str(name);
            request.U32(value.type);
            if (!request.Bytes(value.data))
                return false;
            reply.U32(Write(root, path, name, value));
            return true;
        }
        case MsgType::kRegDeleteValue: {
            std::u16string name;
            if (!request.Str(name))
                return false;
            reply.U32(Write(root, path, name, std::nullopt));
            return true;
        }
        case MsgType::kRegEnumValue: {
            uint32_t index = 0;
            if (!request.U32(index))
                return false;
            std::u16string name;
            RegistryValue value;
            uint32_t status = Holder(path).EnumValue(root, path, index, &name, &value);
            // On any failure the reply still has every field, with an empty name and an unset
            // value.
            reply.U32(status).Str(name).U32(value.type).Bytes(value.data.data(), value.data.size());
            return true;
        }
        case MsgType::kRegEnumKey: {
            uint32_t index = 0;
            if (!request.U32(index))
                return false;
            std::u16string name;
            uint32_t status = Holder(path).EnumKey(root, path, index, &name);
            reply.U32(status).Str(name);
            return true;
        }
        default:
            return false;
    }
}

// The service is also handed out as the RegistryStore; on failure store is set to null and the
// reason goes to stderr.
std::unique_ptr<Service> MakeRegistryService(Device& device, RegistryStore** store) {
    auto service = std::make_unique<RegistryService>(device);
    std::string file = device.DeviceDir() + "/registry.db";
    if (!service->Open(file)) {
        std::fprintf(stderr, "registry: %s\n", service->Error().c_str());
        if (store)
            *store = nullptr;
        return nullptr;
    }
    if (store)
        *store = service.get();
    return service;
}

}  // namespace hs::server
