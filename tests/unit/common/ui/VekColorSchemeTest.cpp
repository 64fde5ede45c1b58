// The colour schemes on this executable's hi-res display, and the stored "ColorScheme" value.
#include <gtest/gtest.h>

#include <string>

#include "common/data/VekRegistry.h"
#include "unit/common/ui/SchemeProbes.h"

namespace schemetest {
namespace {

// Scheme i, from 0 to kVekSchemeCount - 1, is checked against schemes[i], so the table needs at
// least kVekSchemeCount rows. Each accent is checked both by index and as the current scheme.
TEST_F(SchemeTest, NamesAndAccentColours) {
    struct Scheme {
        const char16_t* name;
        COLORREF accent;
    };
    const Scheme schemes[] = {
        {u"Green", RGB(119, 175, 57)}, {u"Blue", RGB(34, 96, 139)},    {u"Orange", RGB(142, 94, 31)},
        {u"Pink", RGB(142, 31, 88)},   {u"Purple", RGB(106, 34, 139)}, {u"Red", RGB(160, 13, 13)},
    };
    for (int i = 0; i < kVekSchemeCount; ++i) {
        SCOPED_TRACE("scheme " + std::to_string(i));
        ASSERT_NE(GetSchemeName(i), nullptr);
        EXPECT_EQ(std::u16string(GetSchemeName(i)), schemes[i].name);
        EXPECT_EQ(GetSchemeColorOf(i), schemes[i].accent);
        SetColorScheme(i);
        EXPECT_EQ(GetSchemeColor(), schemes[i].accent);
    }
    // Out-of-range values are stored as given. They have no name and use the accent of scheme 0.
    for (int outside : {-1, 6, 7, 1000}) {
        SCOPED_TRACE("scheme " + std::to_string(outside));
        SetColorScheme(outside);
        EXPECT_EQ(GetColorScheme(), outside);
        EXPECT_EQ(GetSchemeColor(), RGB(119, 175, 57));
        EXPECT_EQ(GetSchemeName(outside), nullptr);
    }
}

// Reads the global ColorScheme directly; this holds only while every test that changes the scheme
// restores it.
TEST_F(SchemeTest, StartsAtZeroForPeoplebook) {
    // Nothing in this executable changes them outside a SchemeTest, which puts them back.
    EXPECT_EQ(ColorScheme, 0);
    EXPECT_EQ(GetVekProgram(), VEK_PROGRAM_PEOPLEBOOK);
}

TEST_F(SchemeTest, StoredValueBecomesCurrentOnlyWhenItCanBeRead) {
    (void)RegRemoveValue(kVekContactsKey, kVekColorSchemeValue);
    SetColorScheme(4);
    // With no stored value the read fails and the current scheme 4 is kept.
    EXPECT_TRUE(FAILED(ReadColorScheme()));
    EXPECT_EQ(GetColorScheme(), 4) << "a missing value leaves the scheme as it was";

    // A string under the same name is refused, so only a DWORD is taken as the stored scheme.
    ASSERT_EQ(RegWriteString(kVekContactsKey, kVekColorSchemeValue, u"3"), S_OK);
    EXPECT_TRUE(FAILED(ReadColorScheme()));
    EXPECT_EQ(GetColorScheme(), 4) << "a value of another type is unreadable";

    ASSERT_EQ(RegWriteDword(kVekContactsKey, kVekColorSchemeValue, 3), S_OK);
    EXPECT_EQ(ReadColorScheme(), S_OK);
    EXPECT_EQ(GetColorScheme(), 3);
    // The stored 3 takes effect at once: on this hi-res display id 176 maps to 197, as in the
    // first probe row, and the accent is scheme 3's.
    EXPECT_EQ(GetSchemeImageId(176), 197u);
    EXPECT_EQ(GetSchemeColor(), RGB(142, 31, 88));

    // An out-of-range stored value is taken as it is and maps nothing.
    ASSERT_EQ(RegWriteDword(kVekContactsKey, kVekColorSchemeValue, 7), S_OK);
    EXPECT_EQ(ReadColorScheme(), S_OK);
    EXPECT_EQ(GetColorScheme(), 7);
    EXPECT_EQ(GetSchemeImageId(176), 176u);
    EXPECT_EQ(GetSchemeColor(), RGB(119, 175, 57));
}

// Writes a 4-byte REG_DWORD holding 5. Resetting the scheme to 0 before reading back shows that
// the stored value, not the current one, is what ReadColorScheme brings back.
TEST_F(SchemeTest, WriteStoresTheCurrentSchemeAsADword) {
    SetColorScheme(5);
    ASSERT_EQ(WriteColorScheme(), S_OK);
    DWORD stored = 0;
    DWORD type = 0;
    DWORD size = sizeof(stored);
    ASSERT_EQ(RegReadValue(kVekContactsKey, kVekColorSchemeValue, &stored, &size, &type), S_OK);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(size, sizeof(DWORD));
    EXPECT_EQ(stored, 5u);
    SetColorScheme(0);
    ASSERT_EQ(ReadColorScheme(), S_OK);
    EXPECT_EQ(GetColorScheme(), 5);
}

}  // namespace
}  // namespace schemetest
