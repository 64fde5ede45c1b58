// Key and value names of the registry: compared without regard to case, stored as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hs::server {

constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
constexpr size_t kMaxValueSize = 1u << 20;

// The form two names are compared in: each character in upper case.
std::u16string FoldName(std::u16string_view name);

// The parts of a key path such as "SOFTWARE\Tessaly"; empty parts (doubled or outer backslashes) are
// dropped, so "" and "\" name the root itself.
std::vector<std::u16string> SplitKeyPath(std::u16string_view path);

// The folded path with single backslashes, the form watches are indexed by.
std::u16string FoldKeyPath(std::u16string_view path);

// The phone's state, "System\State" and the keys below it (under either root), lives in the server's
// memory: whether a key path is there, and whether it holds that key (so that deleting it deletes the
// state too).
bool IsStatePath(std::u16string_view path);
bool HoldsStatePath(std::u16string_view path);
constexpr char16_t kStateKey[] = u"System\\State";

}  // namespace hs::server
