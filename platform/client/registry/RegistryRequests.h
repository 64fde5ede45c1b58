// One function per registry request of the device server; each returns the server's error number,
// ERROR_CANTOPEN when no server answers and ERROR_BADDB for a reply that does not parse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KeyHandles.h"

namespace hs::registry {

struct NotifyRequest {
    KeyPath key;
    std::u16string name;
    uint64_t hwnd = 0;
    uint32_t msg = 0;
    uint32_t userData = 0;
    bool hasCondition = false;
    uint32_t comparison = 0;
    uint32_t mask = 0;
    bool targetIsString = false;
    uint32_t targetDword = 0;
    std::u16string targetString;
};

uint32_t RequestOpenKey(const KeyPath& key, bool create, bool* created);
uint32_t RequestDeleteKey(const KeyPath& key);
uint32_t RequestFlush(const KeyPath& key);
uint32_t RequestQueryValue(const KeyPath& key, const std::u16string& name, uint32_t* type,
                           std::vector<uint8_t>* data);
uint32_t RequestSetValue(const KeyPath& key, const std::u16string& name, uint32_t type, const void* data,
                         size_t size);
uint32_t RequestDeleteValue(const KeyPath& key, const std::u16string& name);
uint32_t RequestEnumValue(const KeyPath& key, uint32_t index, std::u16string* name, uint32_t* type,
                          std::vector<uint8_t>* data);
uint32_t RequestEnumKey(const KeyPath& key, uint32_t index, std::u16string* name);
uint32_t RequestNotify(const NotifyRequest& request, uint64_t* id);
uint32_t RequestCloseNotify(uint64_t id);

}  // namespace hs::registry
