// The user's colour scheme (one of six accents) and the program's table of image variants per scheme
// and resolution. The library serves four programs; each tells it at start-up which one it is
// (SetVekProgram), which picks the scheme table, the chrome's skin image and the screens' template.
#pragma once

#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

enum VekProgram {
    VEK_PROGRAM_PEOPLEBOOK = 0,
    VEK_PROGRAM_CALLWARDEN = 1,
    VEK_PROGRAM_RINGRULES = 2,
    VEK_PROGRAM_ZONEFINDER = 3,
};

// The program this process is; Peoplebook until SetVekProgram says otherwise.
void SetVekProgram(VekProgram program);
VekProgram GetVekProgram();

// The chrome's nine-grid skin of the current program at the current resolution (Peoplebook 160 / 161,
// Callwarden 131 / 132, Ringrules 137 / 138, Zonefinder 106 / 107).
UINT GetVekSkinImageId();
// The empty dialog template every screen of the current program runs on (183, 130, 134, 130).
UINT GetVekDialogTemplateId();

inline constexpr int kVekSchemeCount = 6;

// One image's variants: the normal-resolution and the hi-res resource id of each scheme. The key of a
// row is its scheme-0 normal id.
struct VekSchemeImage {
    UINT normal;
    UINT hiRes;
};
struct VekSchemeRow {
    VekSchemeImage schemes[kVekSchemeCount];
};
struct VekSchemeTable {
    const VekSchemeRow* rows;
    int count;
};
VekSchemeTable GetVekSchemeTable(VekProgram program);

// The process-wide current scheme (0 at start). Values outside 0-5 are kept as they are; they give
// scheme 0's colour and unmapped image ids.
extern int ColorScheme;
int GetColorScheme();
void SetColorScheme(int scheme);

// The variant of an image for the current scheme and resolution; an id no row holds comes back as is.
UINT GetSchemeImageId(UINT id);
// The accent colour of the current scheme (scheme 0's outside 0-5).
COLORREF GetSchemeColor();
// "Green", "Blue", "Orange", "Pink", "Purple", "Red"; null outside 0-5.
const WCHAR* GetSchemeName(int scheme);
COLORREF GetSchemeColorOf(int scheme);

// "ColorScheme" (REG_DWORD) under HKEY_CURRENT_USER\SOFTWARE\Tessaly\VuzezOstrel\Contacts.
inline constexpr const WCHAR* kVekContactsKey = u"SOFTWARE\\Tessaly\\VuzezOstrel\\Contacts";
inline constexpr const WCHAR* kVekColorSchemeValue = u"ColorScheme";
// Makes the stored scheme current; a missing or unreadable value leaves the current scheme as it was
// and returns the read's failure.
HRESULT ReadColorScheme();
// Stores the current scheme.
[[nodiscard]] HRESULT WriteColorScheme();
