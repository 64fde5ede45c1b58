// Shell services: sounds and ring tones, camera capture, the picture picker, power status, and the
// media player control.
#pragma once

#include "platform/Com.h"
#include "platform/WinTypes.h"

// ---- Sounds -------------------------------------------------------------------------------------

typedef enum {
    SND_SOUNDTYPE_ON = 0,
    SND_SOUNDTYPE_FILE = 1,
    SND_SOUNDTYPE_VIBRATE = 2,
    SND_SOUNDTYPE_NONE = 3
} SND_SOUNDTYPE;

typedef enum {
    SND_EVENT_ALL = 0,
    SND_EVENT_RINGTONELINE1 = 1,
    SND_EVENT_RINGTONELINE2 = 2,
    SND_EVENT_KNOWNCALLERRINGTONELINE1 = 3,
    SND_EVENT_ROAMINGRINGTONELINE1 = 4,
    SND_EVENT_RINGTONEVOIP = 5
} SND_EVENT;

// Where SndGetSoundFileList looks: the device's \windows folder and "My Documents".
#define SND_LOCATION_ROM 0x00000001
#define SND_LOCATION_STORAGECARD 0x00000002
#define SND_LOCATION_USERDATA 0x00000004
#define SND_LOCATION_ALL 0x0000000F

struct SNDFILEINFO {
    WCHAR szPathName[260];
    WCHAR szDisplayName[260];
    SND_SOUNDTYPE sstType;
};
static_assert(sizeof(SNDFILEINFO) == 1044);

// The sound of the event: the ring tone of line 1 is HKCU "ControlPanel\Sounds\RingTone0" "Sound"
// (a path, "*vibrate*" or "*none*"). E_FAIL when it is not set.
HRESULT SndGetSound(SND_EVENT seSoundEvent, SNDFILEINFO* pSoundFileInfo);
// The ring tones of the device (the .wav, .wma, .mid and .mp3 files of the locations), sorted by display
// name, as an array allocated with LocalAlloc (free with LocalFree); an empty list is S_OK with null.
HRESULT SndGetSoundFileList(SND_EVENT seSoundEvent, DWORD grfLocations, SNDFILEINFO** ppSoundFileList,
                            int* pcSoundFileList);

// ---- Camera capture -----------------------------------------------------------------------------

typedef enum {
    CAMERACAPTURE_MODE_STILL = 0,
    CAMERACAPTURE_MODE_VIDEOONLY = 1,
    CAMERACAPTURE_MODE_VIDEOWITHAUDIO = 2
} CAMERACAPTURE_MODE;
typedef enum {
    CAMERACAPTURE_STILLQUALITY_DEFAULT = 0,
    CAMERACAPTURE_STILLQUALITY_LOW = 1,
    CAMERACAPTURE_STILLQUALITY_NORMAL = 2,
    CAMERACAPTURE_STILLQUALITY_HIGH = 3
} CAMERACAPTURE_STILLQUALITY;
typedef enum {
    CAMERACAPTURE_VIDEOTYPE_ALL = 0xFFFF,
    CAMERACAPTURE_VIDEOTYPE_STANDARD = 1
} CAMERACAPTURE_VIDEOTYPES;

typedef struct {
    DWORD cbSize;  // sizeof(SHCAMERACAPTURE)
    HWND hwndOwner;
    WCHAR szFile[260];  // out: the device path of the picture taken
    LPCWSTR pszInitialDir;
    LPCWSTR pszDefaultFileName;
    LPCWSTR pszTitle;
    CAMERACAPTURE_STILLQUALITY StillQuality;
    CAMERACAPTURE_VIDEOTYPES VideoTypes;
    DWORD nResolutionWidth;
    DWORD nResolutionHeight;
    DWORD nVideoTimeLimit;
    CAMERACAPTURE_MODE Mode;
} SHCAMERACAPTURE, *PSHCAMERACAPTURE;

// "Takes" a picture: copies the device's camera/ picture chosen by `handset` (the first picture of the
// folder, in name order, when none is chosen) to a new file in "My Documents" and names it in szFile
// (the caller may delete it). S_FALSE when the user cancels (no picture, or cancel chosen).
HRESULT SHCameraCapture(PSHCAMERACAPTURE pshcc);

// ---- Picture picker -----------------------------------------------------------------------------

#define OFN_EXFLAG_DETAILSVIEW 0x00000001
#define OFN_EXFLAG_THUMBNAILVIEW 0x00000002

typedef struct {
    DWORD lStructSize;  // sizeof(OPENFILENAMEEX)
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;  // out: the chosen file's device path
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPVOID lpfnHook;
    LPCWSTR lpTemplateName;
    DWORD dwSortOrder;
    DWORD ExFlags;
} OPENFILENAMEEX, *LPOPENFILENAMEEX;

// Answers with the choice set by `handset` (HKCU "Software\Handset\Shell" "OpenFileChoice": a device
// path; absent or empty means cancel). FALSE on cancel, with ERROR_CANCELLED as the last error.
BOOL GetOpenFileNameEx(LPOPENFILENAMEEX lpofnex);

// ---- Power status -------------------------------------------------------------------------------

#define AC_LINE_OFFLINE 0x00
#define AC_LINE_ONLINE 0x01
#define BATTERY_FLAG_HIGH 0x01
#define BATTERY_FLAG_LOW 0x02
#define BATTERY_FLAG_CRITICAL 0x04
#define BATTERY_FLAG_CHARGING 0x08
#define BATTERY_PERCENTAGE_UNKNOWN 0xFF
#define BATTERY_LIFE_UNKNOWN 0xFFFFFFFF

typedef struct {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;
    BYTE Reserved1;
    DWORD BatteryLifeTime;
    DWORD BatteryFullLifeTime;
    BYTE Reserved2;
    BYTE BackupBatteryFlag;
    BYTE BackupBatteryLifePercent;
    BYTE Reserved3;
    DWORD BackupBatteryLifeTime;
    DWORD BackupBatteryFullLifeTime;
    DWORD BatteryVoltage;
    DWORD BatteryCurrent;
    DWORD BatteryAverageCurrent;
    DWORD BatteryAverageInterval;
    DWORD BatterymAHourConsumed;
    DWORD BatteryTemperature;
    DWORD BackupBatteryVoltage;
    BYTE BatteryChemistry;
} SYSTEM_POWER_STATUS_EX2, *PSYSTEM_POWER_STATUS_EX2;

// From HKLM "System\State\Battery" "Main" (percent in the high word, as the phone keeps it). Returns the
// number of bytes filled, 0 on failure.
DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 pSystemPowerStatusEx2, DWORD dwLen, BOOL fUpdate);

// ---- Media player control -----------------------------------------------------------------------

// {6BF52A52-394A-11D3-B153-00C04F79FAA6}
inline constexpr CLSID CLSID_WindowsMediaPlayer = {
    0x6BF52A52, 0x394A, 0x11D3, {0xB1, 0x53, 0x00, 0xC0, 0x4F, 0x79, 0xFA, 0xA6}};
inline constexpr IID IID_IWMPPlayer = {
    0x7E9F2C02, 0x5A3B, 0x4C11, {0x9D, 0x20, 0x6B, 0x11, 0x70, 0x00, 0x00, 0x01}};
inline constexpr IID IID_IWMPSettings = {
    0x7E9F2C02, 0x5A3B, 0x4C11, {0x9D, 0x20, 0x6B, 0x11, 0x70, 0x00, 0x00, 0x02}};
inline constexpr IID IID_IWMPControls = {
    0x7E9F2C02, 0x5A3B, 0x4C11, {0x9D, 0x20, 0x6B, 0x11, 0x70, 0x00, 0x00, 0x03}};

// Play and stop are journaled as "sound" entries ("player play PATH", "player stop").
struct IWMPControls : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE play() = 0;
    virtual HRESULT STDMETHODCALLTYPE stop() = 0;
};

struct IWMPSettings : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE put_autoStart(VARIANT_BOOL autoStart) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_volume(LONG volume) = 0;
};

struct IWMPPlayer : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE put_uiMode(BSTR mode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_settings(IWMPSettings** settings) = 0;
    // A null or empty URL unloads; with autoStart the new URL starts playing.
    virtual HRESULT STDMETHODCALLTYPE put_URL(BSTR url) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_controls(IWMPControls** controls) = 0;
};
