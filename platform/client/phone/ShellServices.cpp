// Sounds and ring tones, camera capture, the picture picker and the power status.
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/DeviceDirectory.h"
#include "kernel/DevicePath.h"
#include "phone/PhoneLink.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// The predefined HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE handle values, passed as numbers to the
// registry readers.
constexpr uint32_t kHkcu = 0x80000001;
constexpr uint32_t kHklm = 0x80000002;
// Values under this key stand in for the user's choice in the camera and the file picker below.
constexpr char16_t kShellChoices[] = u"Software\\Handset\\Shell";

void CopyTo(WCHAR* dst, size_t chars, std::u16string_view src) {
    if (!chars)
        return;
    // At most chars-1 units are copied and the result is always terminated: with chars 4,
    // "Vibrate" becomes "Vib", and chars 0 writes nothing.
    size_t n = std::min(src.size(), chars - 1);
    std::memcpy(dst, src.data(), n * sizeof(WCHAR));
    dst[n] = 0;
}

// The display name of a sound: its file name without folder and extension.
std::u16string DisplayName(std::u16string_view path) {
    size_t slash = path.find_last_of(u"\\/");
    std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of(u'.');
    // "\windows\Ring.wav" gives "Ring" and "a.b.c" gives "a.b"; because dot must be above 0,
    // ".wav" stays whole.
    if (dot != std::u16string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::u16string(name);
}

bool IsSoundFile(const fs::path& p) {
    std::string ext = p.extension().string();
    // The extension is lowered first, so ".WAV" and ".Mp3" are accepted too.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".wav" || ext == ".wma" || ext == ".mid" || ext == ".mp3";
}

bool IsPicture(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".bmp";
}

bool LessNoCase(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
        // Names that differ only in case compare equal, so the stable sort keeps their collection
        // order.
        return std::towlower(x) < std::towlower(y);
    });
}

// Files of a device folder (host path under the device directory), in name order.
std::vector<fs::path> FilesOf(const std::string& folder, bool (*accept)(const fs::path&)) {
    std::vector<fs::path> files;
    // The error_code overloads turn a missing or unreadable folder into an empty list instead of
    // an exception; the sort compares host paths, case-sensitively.
    std::error_code ec;
    fs::path dir = fs::path(hs::DeviceDirectory()) / folder;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && accept(entry.path()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::u16string DevicePathOf(const std::string& folder, const fs::path& file) {
    // For example, "windows" and "ring.wav" give "\windows\ring.wav".
    return u"\\" + proto::Utf8ToUtf16(folder) + u"\\" + proto::Utf8ToUtf16(file.filename().string());
}

}  // namespace

HRESULT SndGetSound(SND_EVENT seSoundEvent, SNDFILEINFO* info) {
    if (!info)
        return E_POINTER;
    // Every accepted event reads the same RingTone0 value.
    if (seSoundEvent == SND_EVENT_ALL || seSoundEvent > SND_EVENT_RINGTONEVOIP)
        return E_INVALIDARG;
    std::u16string sound;
    if (!hs::phone::ReadRegistryString(kHkcu, u"ControlPanel\\Sounds\\RingTone0", u"Sound", &sound) ||
        sound.empty())
        return E_FAIL;
    std::memset(info, 0, sizeof *info);
    // The two marker values get a fixed type and display name, while szPathName still receives the
    // raw value.
    if (sound == u"*vibrate*") {
        info->sstType = SND_SOUNDTYPE_VIBRATE;
        CopyTo(info->szDisplayName, 260, u"Vibrate");
    } else if (sound == u"*none*") {
        info->sstType = SND_SOUNDTYPE_NONE;
        CopyTo(info->szDisplayName, 260, u"None");
    } else {
        info->sstType = SND_SOUNDTYPE_FILE;
        CopyTo(info->szDisplayName, 260, DisplayName(sound));
    }
    CopyTo(info->szPathName, 260, sound);
    return S_OK;
}

HRESULT SndGetSoundFileList(SND_EVENT seSoundEvent, DWORD grfLocations, SNDFILEINFO** list, int* count) {
    if (!list || !count)
        return E_POINTER;
    *list = nullptr;
    *count = 0;
    // The outputs are cleared first, so every error leaves a null list and a count of 0.
    if (seSoundEvent == SND_EVENT_ALL || seSoundEvent > SND_EVENT_RINGTONEVOIP)
        return E_INVALIDARG;
    struct Found {
        std::u16string path, name;
    };
    std::vector<Found> found;
    auto collect = [&](const std::string& folder) {
        for (const fs::path& p : FilesOf(folder, IsSoundFile)) {
            std::u16string device = DevicePathOf(folder, p);
            // Paths of 260 units or more are skipped, because with the terminator they would not
            // fit szPathName.
            if (device.size() < 260)
                found.push_back({device, DisplayName(device)});
        }
    };
    // ROM sounds are collected before user ones, so for equal names the stable sort lists the ROM
    // file first.
    if (grfLocations & SND_LOCATION_ROM)
        collect("windows");
    if (grfLocations & SND_LOCATION_USERDATA)
        collect("My Documents");
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return LessNoCase(a.name, b.name); });
    // With nothing found, S_OK is returned with a null list and no allocation.
    if (found.empty())
        return S_OK;
    // LPTR zero-fills the array, which is to be released with LocalFree.
    auto* out = static_cast<SNDFILEINFO*>(LocalAlloc(LPTR, found.size() * sizeof(SNDFILEINFO)));
    if (!out)
        return E_OUTOFMEMORY;
    for (size_t i = 0; i < found.size(); ++i) {
        CopyTo(out[i].szPathName, 260, found[i].path);
        CopyTo(out[i].szDisplayName, 260, found[i].name);
        out[i].sstType = SND_SOUNDTYPE_FILE;
    }
    *list = out;
    *count = static_cast<int>(found.size());
    return S_OK;
}

HRESULT SHCameraCapture(PSHCAMERACAPTURE pshcc) {
    if (!pshcc || pshcc->cbSize != sizeof(SHCAMERACAPTURE))
        return E_INVALIDARG;
    // szFile is emptied before any further check, so every later failure returns an empty file
    // name.
    pshcc->szFile[0] = 0;
    if (pshcc->Mode != CAMERACAPTURE_MODE_STILL)
        return E_INVALIDARG;
    std::u16string choice;
    fs::path source;
    // When CameraChoice exists, it alone decides, and a non-empty value must map to an existing
    // host file; without it, the first picture of the camera folder in path order is taken.
    if (hs::phone::ReadRegistryString(kHkcu, kShellChoices, u"CameraChoice", &choice)) {
        if (choice.empty())
            return S_FALSE;  // cancel chosen
        hs::MappedPath mapped;
        if (hs::MapDevicePath(choice.c_str(), &mapped) != ERROR_SUCCESS || !mapped.exists)
            return E_FAIL;
        source = mapped.host;
    } else {
        std::vector<fs::path> pictures = FilesOf("camera", IsPicture);
        if (pictures.empty())
            return S_FALSE;
        source = pictures.front();
    }
    std::error_code ec;
    fs::path folder = fs::path(hs::DeviceDirectory()) / "My Documents";
    fs::create_directories(folder, ec);
    // The first free name is taken, keeping the source extension: with Camera_1.jpg and
    // Camera_2.jpg present, the copy becomes Camera_3.jpg. After 9999 names it gives up.
    for (int n = 1; n < 10000; ++n) {
        std::string name = "Camera_" + std::to_string(n) + source.extension().string();
        if (fs::exists(folder / name, ec))
            continue;
        // copy_file without overwrite options fails on an existing target, which the exists check
        // above avoids.
        if (!fs::copy_file(source, folder / name, ec))
            return E_FAIL;
        std::u16string device = u"\\My Documents\\" + proto::Utf8ToUtf16(name);
        CopyTo(pshcc->szFile, 260, device);
        hs::phone::Journal("phone", "camera " + proto::Utf16ToUtf8(device));
        return S_OK;
    }
    return E_FAIL;
}

BOOL GetOpenFileNameEx(LPOPENFILENAMEEX ofn) {
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEEX) || !ofn->lpstrFile || ofn->nMaxFile == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string choice;
    // A missing or empty OpenFileChoice value is reported as a cancelled dialog.
    if (!hs::phone::ReadRegistryString(kHkcu, kShellChoices, u"OpenFileChoice", &choice) || choice.empty()) {
        SetLastError(ERROR_CANCELLED);
        return FALSE;
    }
    // Room for the terminator is required: a 10-unit choice needs nMaxFile of at least 11.
    if (choice.size() + 1 > ofn->nMaxFile) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    CopyTo(ofn->lpstrFile, ofn->nMaxFile, choice);
    size_t slash = choice.find_last_of(u'\\');
    // For "\My Documents\a.jpg", the last backslash is at 13, so nFileOffset is 14 and the dot at
    // 15 gives nFileExtension 16; a dot only inside a folder name gives 0.
    ofn->nFileOffset = static_cast<WORD>(slash == std::u16string::npos ? 0 : slash + 1);
    size_t dot = choice.find_last_of(u'.');
    ofn->nFileExtension =
        static_cast<WORD>(dot == std::u16string::npos || dot < ofn->nFileOffset ? 0 : dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle)
        CopyTo(ofn->lpstrFileTitle, ofn->nMaxFileTitle, std::u16string_view(choice).substr(ofn->nFileOffset));
    return TRUE;
}

DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 status, DWORD dwLen, BOOL) {
    // 0 means failure and the struct size means success; the third argument is ignored.
    if (!status || dwLen < sizeof(SYSTEM_POWER_STATUS_EX2))
        return 0;
    uint32_t main = 0;
    if (!hs::phone::ReadRegistryDword(kHklm, u"System\\State\\Battery", u"Main", &main))
        return 0;
    std::memset(status, 0, sizeof *status);
    // The low byte of Main holds the battery flags and bits 16 and up hold the percent, capped at
    // 100: 0x00500008 gives flags 0x08 (charging, so AC online) and 80 percent.
    BYTE flags = static_cast<BYTE>(main & 0xFF);
    status->ACLineStatus = (flags & BATTERY_FLAG_CHARGING) ? AC_LINE_ONLINE : AC_LINE_OFFLINE;
    status->BatteryFlag = flags;
    status->BatteryLifePercent = static_cast<BYTE>(std::min<uint32_t>(main >> 16, 100));
    status->BatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    status->BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    status->BackupBatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
    status->BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    status->BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    status->BatteryChemistry = 0x04;  // lithium ion
    return sizeof(SYSTEM_POWER_STATUS_EX2);
}
