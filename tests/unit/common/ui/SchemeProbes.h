// Image variants by program, scheme and resolution, checked on the display of the including executable.
#pragma once

#include <gtest/gtest.h>

#include "common/data/VekHelpers.h"
#include "common/ui/VekColorScheme.h"

namespace schemetest {

// One expectation: once program and scheme are set, GetSchemeImageId(id) must return normal on a
// normal display and hiRes on a hi-res one. Rows where all three numbers match show an id that
// comes back unchanged.
struct Probe {
    VekProgram program;
    int scheme;
    UINT id;
    UINT normal;
    UINT hiRes;
};

// Includes out-of-range schemes (-1 and 7), an id with no variants and ids of other programs, all
// of which come back as requested. Being inline constexpr, each test file that includes it uses
// one shared table.
inline constexpr Probe kProbes[] = {
    {VEK_PROGRAM_PEOPLEBOOK, 3, 176, 196, 197},
    {VEK_PROGRAM_PEOPLEBOOK, 7, 176, 176, 176},
    {VEK_PROGRAM_PEOPLEBOOK, -1, 176, 176, 176},
    {VEK_PROGRAM_PEOPLEBOOK, 0, 176, 176, 177},
    {VEK_PROGRAM_PEOPLEBOOK, 0, 999, 999, 999},
    {VEK_PROGRAM_PEOPLEBOOK, 1, 256, 251, 180},
    {VEK_PROGRAM_PEOPLEBOOK, 0, 146, 146, 306},
    {VEK_PROGRAM_PEOPLEBOOK, 5, 155, 225, 224},
    {VEK_PROGRAM_PEOPLEBOOK, 4, 136, 242, 243},
    {VEK_PROGRAM_PEOPLEBOOK, 2, 178, 203, 203},
    {VEK_PROGRAM_PEOPLEBOOK, 1, 254, 254, 254},  // a variant is no key
    {VEK_PROGRAM_CALLWARDEN, 0, 244, 244, 245},
    {VEK_PROGRAM_CALLWARDEN, 4, 244, 272, 273},
    {VEK_PROGRAM_CALLWARDEN, 1, 246, 246, 246},
    {VEK_PROGRAM_CALLWARDEN, 1, 176, 176, 176},  // Peoplebook's key
    {VEK_PROGRAM_RINGRULES, 3, 149, 170, 171},
    {VEK_PROGRAM_RINGRULES, 1, 147, 154, 155},
    {VEK_PROGRAM_RINGRULES, 2, 146, 160, 160},
    {VEK_PROGRAM_RINGRULES, 5, 144, 179, 180},
    {VEK_PROGRAM_ZONEFINDER, 2, 144, 158, 159},
    {VEK_PROGRAM_ZONEFINDER, 4, 146, 174, 174},
    {VEK_PROGRAM_ZONEFINDER, 1, 149, 149, 149},  // Ringrules' settings image is not Zonefinder's
};

// Puts the program and scheme back after each test.
class SchemeTest : public ::testing::Test {
  protected:
    // Saves the process-wide program and scheme, because the tests change them through setters
    // that every later test reads.
    void SetUp() override {
        m_program = GetVekProgram();
        m_scheme = GetColorScheme();
    }
    // Restores both values, which StartsAtZeroForPeoplebook depends on when it reads the global
    // directly.
    void TearDown() override {
        SetVekProgram(m_program);
        SetColorScheme(m_scheme);
    }

  private:
    // Overwritten in SetUp; the defaults match the starting values that StartsAtZeroForPeoplebook
    // expects.
    VekProgram m_program = VEK_PROGRAM_PEOPLEBOOK;
    int m_scheme = 0;
};

TEST_F(SchemeTest, ImageIdsFollowProgramSchemeAndResolution) {
    for (const Probe& p : kProbes) {
        SCOPED_TRACE("program " + std::to_string(p.program) + ", scheme " + std::to_string(p.scheme) +
                     ", id " + std::to_string(p.id));
        SetVekProgram(p.program);
        SetColorScheme(p.scheme);
        // IsHiRes picks the column, so the same table works on executables with either display.
        EXPECT_EQ(GetSchemeImageId(p.id), IsHiRes() ? p.hiRes : p.normal);
    }
}

TEST_F(SchemeTest, SkinImageAndTemplateBelongToTheProgram) {
    struct Expected {
        VekProgram program;
        UINT skinNormal;
        UINT skinHiRes;
        UINT dialogTemplate;
    };
    const Expected expected[] = {
        {VEK_PROGRAM_PEOPLEBOOK, 160, 161, 183},
        {VEK_PROGRAM_CALLWARDEN, 131, 132, 130},
        {VEK_PROGRAM_RINGRULES, 137, 138, 134},
        {VEK_PROGRAM_ZONEFINDER, 106, 107, 130},
    };
    // Setting the program changes the skin image, chosen by resolution, and the dialog template
    // together. Callwarden and Zonefinder share template 130.
    for (const Expected& e : expected) {
        SetVekProgram(e.program);
        EXPECT_EQ(GetVekProgram(), e.program);
        EXPECT_EQ(GetVekSkinImageId(), IsHiRes() ? e.skinHiRes : e.skinNormal);
        EXPECT_EQ(GetVekDialogTemplateId(), e.dialogTemplate);
    }
}

}  // namespace schemetest
