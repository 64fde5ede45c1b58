// A program's resource manifest, parsed: one entry per resource, with its bytes.
//
//     # comment
//     TYPE NAME SOURCE                       (SOURCE: a file relative to the manifest, or hex:0A0B...)
//     DIALOG NAME key=value ...              (an in-memory dialog template without controls)
//     STRING ID "text"                       (a string for LoadStringW)
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace rescomp {

// A type or a name: an integer id, or a string (id 0).
struct Key {
    uint16_t id = 0;
    std::string text;
    bool operator<(const Key& other) const { return id != other.id ? id < other.id : text < other.text; }
    bool operator==(const Key& other) const = default;
};

struct Resource {
    Key type;
    Key name;
    std::vector<uint8_t> data;
    int line = 0;
};

struct Manifest {
    std::vector<Resource> resources;  // in manifest order, the string tables last
    std::vector<std::string> inputs;  // the files the resources were read from
};

class ManifestError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses the manifest text; path names it in messages and is the base of relative sources. Throws
// ManifestError ("path:line: what") at the first fault.
Manifest ParseManifest(const std::string& text, const std::string& path);

}  // namespace rescomp
