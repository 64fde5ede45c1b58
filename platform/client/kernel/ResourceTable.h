// The program's resource table, filled by the code that the resource compiler generates from the
// program's manifest and read by FindResourceW, LoadResource and LoadStringW.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hs {

// A type or a name: an integer id (text null) or a string compared without regard to case.
struct ResourceKey {
    uint16_t id;
    const char16_t* text;
};

struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    const uint8_t* data;  // never null, also for an empty resource
    uint32_t size;
};

// Adds entries to the table; the entries must live as long as the program (static data).
void RegisterProgramResources(const ResourceEntry* entries, size_t count);

// Finds an entry; null when there is none.
const ResourceEntry* FindProgramResource(ResourceKey type, ResourceKey name);

}  // namespace hs
