/*
 * Holds two process-wide choices, the program this process is and the user's colour scheme, and
 * maps image resource ids through the program's scheme table. GetSchemeImageId scans the table for
 * a row whose scheme-0 normal id matches, and returns the current scheme's normal or hi-res
 * variant from it. Ids that no row holds come back unchanged. The scheme index itself is stored
 * unchecked, and each reader range-checks it with IsScheme.
 */
#include "common/ui/VekColorScheme.h"

#include <iterator>

#include "common/data/VekHelpers.h"
#include "common/data/VekRegistry.h"

// Any value is stored here as it stands: SetColorScheme does no check, and ReadColorScheme takes
// whatever the registry holds.
int ColorScheme = 0;

namespace {

VekProgram g_program = VEK_PROGRAM_PEOPLEBOOK;

// Each row is one image: six {normal, hi-res} pairs in scheme order, looked up by the first pair's
// normal id.
constexpr VekSchemeRow kPeoplebookRows[] = {
    {{{256, 254}, {251, 180}, {260, 258}, {265, 263}, {268, 266}, {273, 271}}},
    {{{255, 257}, {250, 252}, {259, 261}, {264, 262}, {267, 269}, {272, 270}}},
    {{{146, 306}, {231, 228}, {234, 235}, {240, 241}, {244, 245}, {248, 249}}},
    {{{136, 137}, {229, 230}, {232, 233}, {238, 239}, {242, 243}, {246, 247}}},
    {{{156, 227}, {210, 207}, {212, 211}, {217, 218}, {221, 222}, {226, 223}}},
    {{{155, 152}, {208, 209}, {213, 214}, {215, 216}, {219, 220}, {225, 224}}},
    {{{178, 178}, {202, 202}, {203, 203}, {204, 204}, {205, 205}, {206, 206}}},
    {{{176, 177}, {192, 193}, {194, 195}, {196, 197}, {198, 199}, {200, 201}}},
};

constexpr VekSchemeRow kCallwardenRows[] = {
    {{{244, 245}, {251, 252}, {258, 259}, {265, 266}, {272, 273}, {279, 280}}},
};

constexpr VekSchemeRow kRingrulesRows[] = {
    {{{149, 150}, {156, 157}, {163, 164}, {170, 171}, {177, 178}, {184, 185}}},
    {{{147, 148}, {154, 155}, {161, 162}, {168, 169}, {175, 176}, {182, 183}}},
    {{{146, 146}, {153, 153}, {160, 160}, {167, 167}, {174, 174}, {181, 181}}},
    {{{144, 145}, {151, 152}, {158, 159}, {165, 166}, {172, 173}, {179, 180}}},
};

// Zonefinder shares Ringrules' selection bar and list image strip.
constexpr const VekSchemeRow* kZonefinderRows = kRingrulesRows + 2;

struct SchemeInfo {
    const WCHAR* name;
    COLORREF accent;
};

constexpr SchemeInfo kSchemes[kVekSchemeCount] = {
    {u"Green", RGB(119, 175, 57)}, {u"Blue", RGB(34, 96, 139)},    {u"Orange", RGB(142, 94, 31)},
    {u"Pink", RGB(142, 31, 88)},   {u"Purple", RGB(106, 34, 139)}, {u"Red", RGB(160, 13, 13)},
};

struct ProgramInfo {
    UINT skinNormal;
    UINT skinHiRes;
    UINT dialogTemplate;
};

// Indexed by the VekProgram value, so the rows must stay in enum order; SetVekProgram keeps
// g_program within 0-3, which keeps the index in range.
constexpr ProgramInfo kPrograms[] = {
    {160, 161, 183},  // Peoplebook
    {131, 132, 130},  // Callwarden
    {137, 138, 134},  // Ringrules
    {106, 107, 130},  // Zonefinder
};

bool IsScheme(int scheme) {
    return scheme >= 0 && scheme < kVekSchemeCount;
}

const ProgramInfo& CurrentProgram() {
    return kPrograms[g_program];
}

}  // namespace

void SetVekProgram(VekProgram program) {
    if (program >= VEK_PROGRAM_PEOPLEBOOK && program <= VEK_PROGRAM_ZONEFINDER) {
        g_program = program;
    }
}

VekProgram GetVekProgram() {
    return g_program;
}

UINT GetVekSkinImageId() {
    return IsHiRes() ? CurrentProgram().skinHiRes : CurrentProgram().skinNormal;
}

UINT GetVekDialogTemplateId() {
    return CurrentProgram().dialogTemplate;
}

// An unknown program gets a null table with count 0, so GetSchemeImageId returns every id
// unchanged.
VekSchemeTable GetVekSchemeTable(VekProgram program) {
    switch (program) {
        case VEK_PROGRAM_PEOPLEBOOK:
            return {kPeoplebookRows, int(std::size(kPeoplebookRows))};
        case VEK_PROGRAM_CALLWARDEN:
            return {kCallwardenRows, int(std::size(kCallwardenRows))};
        case VEK_PROGRAM_RINGRULES:
            return {kRingrulesRows, int(std::size(kRingrulesRows))};
        case VEK_PROGRAM_ZONEFINDER:
            // Zonefinder's table is the last two Ringrules rows.
            return {kZonefinderRows, 2};
    }
    return {nullptr, 0};
}

int GetColorScheme() {
    return ColorScheme;
}

void SetColorScheme(int scheme) {
    ColorScheme = scheme;
}

UINT GetSchemeImageId(UINT id) {
    VekSchemeTable table = GetVekSchemeTable(g_program);
    for (int i = 0; i < table.count; ++i) {
        const VekSchemeRow& row = table.rows[i];
        // In Peoplebook, id 256 matches the first row; scheme 1 then gives 251 on a normal display
        // and 180 on a hi-res one.
        if (row.schemes[0].normal != id) {
            continue;
        }
        // An out-of-range scheme returns the id itself, but only after a row has matched; scheme 0
        // still maps to its own hi-res id on hi-res displays.
        if (!IsScheme(ColorScheme)) {
            return id;
        }
        const VekSchemeImage& image = row.schemes[ColorScheme];
        return IsHiRes() ? image.hiRes : image.normal;
    }
    return id;
}

COLORREF GetSchemeColor() {
    return GetSchemeColorOf(ColorScheme);
}

COLORREF GetSchemeColorOf(int scheme) {
    return kSchemes[IsScheme(scheme) ? scheme : 0].accent;
}

const WCHAR* GetSchemeName(int scheme) {
    return IsScheme(scheme) ? kSchemes[scheme].name : nullptr;
}

HRESULT ReadColorScheme() {
    DWORD value = 0;
    HRESULT hr = RegReadDword(kVekContactsKey, kVekColorSchemeValue, &value);
    if (SUCCEEDED(hr)) {
        // The DWORD is cast to int, so a stored 0xFFFFFFFF becomes -1, which IsScheme rejects
        // wherever the scheme is read.
        ColorScheme = int(value);
    }
    return hr;
}

HRESULT WriteColorScheme() {
    return RegWriteDword(kVekContactsKey, kVekColorSchemeValue, DWORD(ColorScheme));
}
