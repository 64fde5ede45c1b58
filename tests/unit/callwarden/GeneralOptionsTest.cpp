// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include "callwarden/GeneralOptions.h"
#include "common/data/VekRegistry.h"

namespace {

// Bit 0x1 switches on the incoming screen, 0x2 the post-call screen, 0x4 the cheek guard and 0x8
// ring-tone handling. A stored zero switches all four off, and 0xFFFFFFF0 shows that the higher
// bits switch none on; only a missing value means all on.
TEST(GeneralOptionsTest, EachBitSwitchesItsFeatureAndAMissingValueMeansAllOn) {
    const struct {
        bool present;
        DWORD value;
        bool incoming, postCall, cheekGuard, ringtones;
    } cases[] = {{false, 0, true, true, true, true},
                 {true, 0, false, false, false, false},
                 {true, 0x1, true, false, false, false},
                 {true, 0x2, false, true, false, false},
                 {true, 0x4, false, false, true, false},
                 {true, 0x8, false, false, false, true},
                 {true, 0xFFFFFFF0, false, false, false, false}};
    // Each row writes or removes the value first, so no row depends on the one before.
    for (const auto& c : cases) {
        if (c.present) {
            EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"GeneralOptions", c.value)));
        } else {
            (void)RegRemoveValue(kVekSettingsKey, u"GeneralOptions");
        }
        EXPECT_EQ(IsIncomingScreenEnabled() != 0, c.incoming) << std::hex << c.value;
        EXPECT_EQ(IsPostCallScreenEnabled() != 0, c.postCall) << std::hex << c.value;
        EXPECT_EQ(IsCheekGuardEnabled() != 0, c.cheekGuard) << std::hex << c.value;
        EXPECT_EQ(IsRingtoneHandlingEnabled() != 0, c.ringtones) << std::hex << c.value;
    }
    // A value of the wrong type counts as unreadable.
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kVekSettingsKey, u"GeneralOptions", u"0")));
    // A string value is read like a missing one, so the incoming screen counts as on.
    EXPECT_TRUE(IsIncomingScreenEnabled());
    (void)RegRemoveValue(kVekSettingsKey, u"GeneralOptions");
}

}  // namespace
