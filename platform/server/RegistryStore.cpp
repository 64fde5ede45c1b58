/*
 * Typed helpers built only on the three virtual calls, so every store gets them: setters encode a
 * number or text as a RegistryValue and pass its type and bytes to SetValue, and getters read back
 * through GetValue and check the type before decoding.
 */
#include "RegistryStore.h"

#include "RegistryValue.h"
#include "platform/WinError.h"

namespace hs::server {

uint32_t RegistryStore::SetDword(uint32_t root, std::u16string_view path, std::u16string_view name,
                                 uint32_t value) {
    auto v = RegistryValue::FromDword(value);
    return SetValue(root, path, name, v.type, v.data);
}

uint32_t RegistryStore::SetString(uint32_t root, std::u16string_view path, std::u16string_view name,
                                  std::u16string_view value) {
    auto v = RegistryValue::FromString(value);
    return SetValue(root, path, name, v.type, v.data);
}

bool RegistryStore::GetDword(uint32_t root, std::u16string_view path, std::u16string_view name,
                             uint32_t* value) {
    RegistryValue v;
    // A store error and a value of another type or size both give false, so a missing value and a
    // wrong one look alike; value may be null just to test.
    if (GetValue(root, path, name, &v.type, &v.data) != ERROR_SUCCESS || !v.IsDword())
        return false;
    if (value)
        *value = v.Dword();
    return true;
}

bool RegistryStore::GetString(uint32_t root, std::u16string_view path, std::u16string_view name,
                              std::u16string* value) {
    RegistryValue v;
    if (GetValue(root, path, name, &v.type, &v.data) != ERROR_SUCCESS || !v.IsString())
        return false;
    if (value)
        *value = v.String();
    return true;
}

}  // namespace hs::server
