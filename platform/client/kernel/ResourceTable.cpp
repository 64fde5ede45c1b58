// The program's resources, and the calls that find and load them.
#include "kernel/ResourceTable.h"

#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "kernel/ProgramInstance.h"
#include "platform/WideString.h"
#include "platform/WinBase.h"

namespace hs {

namespace {

// Holds pointers into static entry arrays in registration order, so Find returns the first
// registered match. m_known lets a handle be checked before it is read as an entry.
class ResourceTable {
  public:
    static ResourceTable& Instance() {
        static ResourceTable* table = new ResourceTable;
        return *table;
    }

    // Only addresses are stored, so the entries must outlive the table.
    void Add(const ResourceEntry* entries, size_t count) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < count; ++i) {
            m_entries.push_back(&entries[i]);
            m_known.insert(&entries[i]);
        }
    }

    // The entry, or null with the platform's error: type first, then name.
    const ResourceEntry* Find(ResourceKey type, ResourceKey name, DWORD* error) {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool typeSeen = false;
        for (const ResourceEntry* entry : m_entries) {
            if (!Same(entry->type, type)) {
                continue;
            }
            typeSeen = true;
            if (Same(entry->name, name)) {
                return entry;
            }
        }
        *error = typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
        return nullptr;
    }

    bool Knows(const void* entry) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_known.count(static_cast<const ResourceEntry*>(entry)) != 0;
    }

  private:
    // An id never matches a string. Two ids compare by value, two strings without regard to case.
    static bool Same(const ResourceKey& a, const ResourceKey& b) {
        if (!a.text || !b.text) {
            return !a.text && !b.text && a.id == b.id;
        }
        return _wcsicmp(a.text, b.text) == 0;
    }

    std::mutex m_mutex;
    std::vector<const ResourceEntry*> m_entries;
    std::unordered_set<const ResourceEntry*> m_known;
};

// A key from an LPCWSTR: MAKEINTRESOURCE(id), "#123", or a name.
ResourceKey KeyOf(LPCWSTR value) {
    if (IS_INTRESOURCE(value)) {
        return ResourceKey{WORD(uintptr_t(value)), nullptr};
    }
    // "#42" becomes id 42. "#4x" stays a string because the loop stops on x. "#70000" stays a
    // string because the id passes 0xFFFF. A lone "#" is a string.
    if (value[0] == '#' && value[1]) {
        unsigned id = 0;
        const WCHAR* p = value + 1;
        for (; *p >= '0' && *p <= '9' && id <= 0xFFFF; ++p) {
            id = id * 10 + unsigned(*p - '0');
        }
        if (!*p && id <= 0xFFFF) {
            return ResourceKey{WORD(id), nullptr};
        }
    }
    return ResourceKey{0, value};
}

bool IsProgram(HMODULE module) {
    return !module || module == ProgramInstance();
}

const ResourceEntry* EntryOf(HRSRC resource) {
    // Only an address the table registered is read as an entry. Anything else sets
    // ERROR_INVALID_HANDLE.
    if (!resource || !ResourceTable::Instance().Knows(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<const ResourceEntry*>(resource);
}

}  // namespace

void RegisterProgramResources(const ResourceEntry* entries, size_t count) {
    ResourceTable::Instance().Add(entries, count);
}

const ResourceEntry* FindProgramResource(ResourceKey type, ResourceKey name) {
    // The error code is dropped; null alone tells the caller.
    DWORD error = 0;
    return ResourceTable::Instance().Find(type, name, &error);
}

}  // namespace hs

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only the program's own module has resources. A null module means the program.
    if (!hs::IsProgram(module)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    DWORD error = 0;
    const hs::ResourceEntry* entry =
        hs::ResourceTable::Instance().Find(hs::KeyOf(type), hs::KeyOf(name), &error);
    if (!entry) {
        SetLastError(error);
        return nullptr;
    }
    // The HRSRC is the entry's own address, which EntryOf later checks.
    return reinterpret_cast<HRSRC>(const_cast<hs::ResourceEntry*>(entry));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    const hs::ResourceEntry* entry = hs::EntryOf(resource);
    // The entry's data is returned as is. LockResource passes it through, and FreeResource has
    // nothing to release.
    return entry ? const_cast<uint8_t*>(entry->data) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    const hs::ResourceEntry* entry = hs::EntryOf(resource);
    return entry ? entry->size : 0;
}

LPVOID LockResource(HGLOBAL loaded) {
    return loaded;
}

BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

// A string table block holds 16 strings, string n of block (n / 16 + 1) at position n % 16, each a
// WORD count of UTF-16 units followed by the units, without terminator.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    if (!buffer || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto fail = [&](DWORD error) {
        if (size > 0) {
            buffer[0] = 0;
        }
        SetLastError(error);
        return 0;
    };
    // Ids above 0xFFFF cannot name a block.
    if (!hs::IsProgram(instance) || id > 0xFFFF) {
        return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    // For id 35 this is block 35 / 16 + 1 = 3, and the string at position 35 % 16 = 3 within it.
    const hs::ResourceEntry* block =
        hs::FindProgramResource(hs::ResourceKey{6, nullptr}, hs::ResourceKey{WORD(id / 16 + 1), nullptr});
    if (!block) {
        return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    size_t offset = 0;
    WORD length = 0;
    // Walks the length-prefixed strings up to position id % 16. Each prefix and each text must lie
    // inside the block, so a truncated block fails with ERROR_RESOURCE_DATA_NOT_FOUND.
    for (UINT index = 0;; ++index) {
        if (offset + 2 > block->size) {
            return fail(ERROR_RESOURCE_DATA_NOT_FOUND);
        }
        memcpy(&length, block->data + offset, 2);
        offset += 2;
        if (offset + size_t(length) * 2 > block->size) {
            return fail(ERROR_RESOURCE_DATA_NOT_FOUND);
        }
        if (index == id % 16) {
            break;
        }
        offset += size_t(length) * 2;
    }
    // An empty slot counts as a missing string.
    if (length == 0) {
        return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    const uint8_t* text = block->data + offset;
    // With size 0 the buffer receives a pointer to the text itself, which has no terminator, and
    // the length is returned.
    if (size == 0) {
        // The block is aligned by the resource compiler, so the text is a valid WCHAR pointer.
        *reinterpret_cast<const WCHAR**>(buffer) = reinterpret_cast<const WCHAR*>(text);
        return length;
    }
    // Otherwise the copy is cut to size - 1 units and terminated. Length 10 with size 4 copies 3
    // units and returns 3.
    int copied = length < size ? length : size - 1;
    memcpy(buffer, text, size_t(copied) * 2);
    buffer[copied] = 0;
    return copied;
}
