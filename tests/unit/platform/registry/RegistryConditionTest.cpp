/*
 * Table-driven checks of ShouldNotify, which takes a watch's condition, the value before a write
 * and the value after it, and decides whether a post is due. Each Case row holds a condition built
 * by one of the helpers below, the old and new values, with nullopt meaning the value is missing,
 * and the expected answer. The single parameterised test runs every row and prints the row's label
 * when it fails. The rows show that a value that did not change never posts, whatever the
 * condition.
 */
#include "RegistryCondition.h"

#include <gtest/gtest.h>

#include "platform/WinReg.h"

namespace hs::server {
namespace {

// Builds a four-byte REG_DWORD value, the only shape the mask and number rows treat as a number.
std::optional<RegistryValue> Dword(uint32_t v) {
    return RegistryValue::FromDword(v);
}
std::optional<RegistryValue> Text(std::u16string_view s) {
    return RegistryValue::FromString(s);
}
// An empty optional that stands for a value that does not exist, before it is created or after it
// is deleted.
const std::optional<RegistryValue> kMissing;

// A default condition: any real change posts, as the "none" rows show.
RegistryCondition None() {
    return {};
}
// Posts when (old xor new) & mask is non-zero. A missing side counts as 0, so missing to 0x20000
// under mask 0x10000 gives 0x20000 & 0x10000 = 0 and posts nothing. When either side is not a
// four-byte DWORD, any change posts.
RegistryCondition AnyChange(uint32_t mask) {
    return {true, REG_CT_ANYCHANGE, mask, false, 0, {}};
}
// The mask defaults to all ones, so the whole DWORD is compared. In "dword equal masked", 0x101 &
// 0x1 = 1 matches target 1.
RegistryCondition Number(uint32_t comparison, uint32_t target, uint32_t mask = 0xFFFFFFFF) {
    return {true, comparison, mask, false, target, {}};
}
// String targets compare without regard to case. "ring" equals "Ring", and "b" is less than "C". A
// missing or non-string new value never satisfies these conditions.
RegistryCondition String(uint32_t comparison, std::u16string target) {
    return {true, comparison, 0, true, 0, std::move(target)};
}

// One row: a label for failure output, the watch's condition, the old and new value, and whether a
// post is expected.
struct Case {
    const char* what;
    RegistryCondition condition;
    std::optional<RegistryValue> old;
    std::optional<RegistryValue> now;
    bool posts;
};

class ConditionTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConditionTest, PostsOnlyWhenTheValueChangedAndTheConditionHolds) {
    const Case& c = GetParam();
    EXPECT_EQ(ShouldNotify(c.condition, c.old, c.now), c.posts) << c.what;
}

// Apart from AnyChange, comparisons look only at the new value, and the value must also have
// changed ("dword equal, unchanged" posts nothing). Comparisons are unsigned, so 0xFFFFFFFF is not
// less than 3. An REG_SZ with no bytes reads as empty, so NOT_EQUAL "" rejects it. A REG_DWORD of
// two bytes is not a number, so under a mask its creation posts as a plain change.
const Case kCases[] = {
    // Without a condition: every change, and nothing else.
    {"none: created", None(), kMissing, Dword(0), true},
    {"none: changed", None(), Dword(1), Dword(2), true},
    {"none: deleted", None(), Dword(1), kMissing, true},
    {"none: rewritten unchanged", None(), Dword(5), Dword(5), false},
    {"none: type changed", None(), Dword(0x61), RegistryValue{REG_BINARY, {0x61, 0, 0, 0}}, true},
    {"none: string changed", None(), Text(u"a"), Text(u"b"), true},
    {"none: string rewritten", None(), Text(u"a"), Text(u"a"), false},
    {"none: missing stays missing", None(), kMissing, kMissing, false},

    // Any change under a mask: (old xor new) & mask.
    {"mask: incoming bit set", AnyChange(0x10000), Dword(0x20000000), Dword(0x20010000), true},
    {"mask: other bit only", AnyChange(0x10000), Dword(0), Dword(0x20000000), false},
    {"mask: incoming bit cleared", AnyChange(0x10000), Dword(0x10000), Dword(0), true},
    {"mask: created with bit", AnyChange(0x10000), kMissing, Dword(0x10000), true},
    {"mask: created without bit", AnyChange(0x10000), kMissing, Dword(0x20000), false},
    {"mask: deleted with bit", AnyChange(0x10000), Dword(0x10000), kMissing, true},
    {"mask: deleted without bit", AnyChange(0x10000), Dword(0x4), kMissing, false},
    {"mask: counter wraps", AnyChange(0xF), Dword(15), Dword(0), true},
    {"mask: counter high bits only", AnyChange(0xF), Dword(0x13), Dword(0x23), false},
    {"mask: battery high word", AnyChange(0xFFFF0000), Dword(0x00640001), Dword(0x00630001), true},
    {"mask: string changes", AnyChange(0x1), Text(u"a"), Text(u"b"), true},
    {"mask: string rewritten", AnyChange(0x1), Text(u"a"), Text(u"a"), false},
    {"mask: string to dword", AnyChange(0x1), Text(u"a"), Dword(0), true},
    {"mask: short binary is not a number", AnyChange(0x1), kMissing, RegistryValue{REG_DWORD, {0, 0}}, true},

    // Not equal to the empty string (the incoming caller's name).
    {"name: set", String(REG_CT_NOT_EQUAL, u""), Text(u""), Text(u"Ann"), true},
    {"name: created", String(REG_CT_NOT_EQUAL, u""), kMissing, Text(u"Ann"), true},
    {"name: cleared", String(REG_CT_NOT_EQUAL, u""), Text(u"Ann"), Text(u""), false},
    {"name: deleted", String(REG_CT_NOT_EQUAL, u""), Text(u"Ann"), kMissing, false},
    {"name: unterminated empty", String(REG_CT_NOT_EQUAL, u""), Text(u"Ann"), RegistryValue{REG_SZ, {}},
     false},
    {"name: changed", String(REG_CT_NOT_EQUAL, u""), Text(u"Ann"), Text(u"Bob"), true},
    {"name: a dword is no string", String(REG_CT_NOT_EQUAL, u""), kMissing, Dword(1), false},
    {"name: case only differs", String(REG_CT_NOT_EQUAL, u"ann"), Text(u""), Text(u"ANN"), false},

    // The other comparisons test the new value.
    {"string equal", String(REG_CT_EQUAL, u"ring"), Text(u"x"), Text(u"Ring"), true},
    {"string greater", String(REG_CT_GREATER, u"b"), Text(u"x"), Text(u"C"), true},
    {"string less", String(REG_CT_LESS, u"b"), Text(u"x"), Text(u"C"), false},
    {"dword equal", Number(REG_CT_EQUAL, 3), Dword(2), Dword(3), true},
    {"dword equal masked", Number(REG_CT_EQUAL, 1, 0x1), Dword(2), Dword(0x101), true},
    {"dword not equal", Number(REG_CT_NOT_EQUAL, 3), Dword(2), Dword(3), false},
    {"dword greater", Number(REG_CT_GREATER, 3), Dword(2), Dword(4), true},
    {"dword greater, equal", Number(REG_CT_GREATER, 3), Dword(2), Dword(3), false},
    {"dword greater or equal", Number(REG_CT_GREATER_OR_EQUAL, 3), Dword(2), Dword(3), true},
    {"dword less", Number(REG_CT_LESS, 3), Dword(5), Dword(2), true},
    {"dword less is unsigned", Number(REG_CT_LESS, 3), Dword(5), Dword(0xFFFFFFFF), false},
    {"dword less or equal", Number(REG_CT_LESS_OR_EQUAL, 3), Dword(5), Dword(3), true},
    {"dword equal, unchanged", Number(REG_CT_EQUAL, 3), Dword(3), Dword(3), false},
    {"dword target, deleted", Number(REG_CT_LESS, 3), Dword(1), kMissing, false},
    {"dword target, string value", Number(REG_CT_NOT_EQUAL, 3), Dword(1), Text(u"x"), false},
};

// Runs the test body once per row of kCases.
INSTANTIATE_TEST_SUITE_P(Cases, ConditionTest, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace hs::server
