// The device registry as the server's other parts use it in process (the phone sets its State values
// through it). Writes go to registry.db (the phone's state to memory) before they return and fire the
// registry notifications.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Service.h"

namespace hs::server {

class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    // root: 0x80000001 HKEY_CURRENT_USER, 0x80000002 HKEY_LOCAL_MACHINE. Results are error numbers (0 ok).
    virtual uint32_t SetValue(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t type,
                              const std::vector<uint8_t>& data) = 0;
    virtual uint32_t GetValue(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t* type,
                              std::vector<uint8_t>* data) = 0;
    virtual uint32_t DeleteValue(uint32_t root, std::u16string_view path, std::u16string_view name) = 0;
    uint32_t SetDword(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t value);
    uint32_t SetString(uint32_t root, std::u16string_view path, std::u16string_view name, std::u16string_view value);
    bool GetDword(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t* value);
    bool GetString(uint32_t root, std::u16string_view path, std::u16string_view name, std::u16string* value);
};

// The registry service: registry.db under the device directory, the kReg... requests and notifications.
// Returns null (with a message on stderr) when registry.db cannot be opened.
std::unique_ptr<Service> MakeRegistryService(Device& device, RegistryStore** store);

}  // namespace hs::server
