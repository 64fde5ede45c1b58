// The registry part of the device server: answers the kReg... requests, is the RegistryStore of the
// server's other parts, and posts the change notifications of both.
#pragma once

#include <optional>

#include "RegistryDatabase.h"
#include "RegistryNames.h"
#include "RegistryStore.h"
#include "RegistryWatches.h"
#include "Service.h"

namespace hs::server {

class RegistryService : public Service, public RegistryStore {
  public:
    explicit RegistryService(Device& device) : m_device(device) {}

    // registry.db, and the phone's state in memory beside it.
    bool Open(const std::string& file);
    const std::string& Error() const { return m_error; }

    bool Handles(proto::MsgType type) const override;
    bool Handle(ClientId client, proto::MsgType type, proto::Reader& request, proto::Writer& reply) override;
    void ClientGone(ClientId client) override { m_watches.RemoveClient(client); }
    void WindowGone(uint64_t hwnd) override { m_watches.RemoveWindow(hwnd); }
    bool Reserves(ClientId client, uint32_t msg) const override {
        return m_watches.Brings(client, msg);
    }

    uint32_t SetValue(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t type,
                      const std::vector<uint8_t>& data) override;
    uint32_t GetValue(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t* type,
                      std::vector<uint8_t>* data) override;
    uint32_t DeleteValue(uint32_t root, std::u16string_view path, std::u16string_view name) override;
    uint32_t DeleteKey(uint32_t root, std::u16string_view path);

    const RegistryWatches& Watches() const { return m_watches; }

  private:
    // Most bytes the phone's state may take in memory.
    static constexpr size_t kMostStateBytes = 16u << 20;

    // Where a key's values and subkeys are kept: the state in memory, the rest in registry.db.
    RegistryDatabase& Holder(std::u16string_view path) { return IsStatePath(path) ? m_state : m_database; }
    // registry.db keeps the state's key, so that walking its parent finds it, and nothing below it.
    void KeepStateKeyOnly(uint32_t root);
    std::optional<RegistryValue> Current(uint32_t root, std::u16string_view path, std::u16string_view name);
    void Notify(const RegistryWatch& watch, const std::optional<RegistryValue>& old,
                const std::optional<RegistryValue>& now);
    uint32_t Write(uint32_t root, std::u16string_view path, std::u16string_view name,
                   const std::optional<RegistryValue>& now);
    bool HandleNotify(ClientId client, proto::Reader& request, proto::Writer& reply);

    Device& m_device;
    RegistryDatabase m_database;
    RegistryDatabase m_state;
    RegistryWatches m_watches;
    std::string m_error;
};

}  // namespace hs::server
