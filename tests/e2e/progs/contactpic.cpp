// Test program for a contact's ring tone and picture across programs. Each run does one verb and writes
// what it found to HKEY_CURRENT_USER "Test\ContactPic":
//   tp_contactpic ringtone OID PATH    a ring tone of its own      "Result": SetRingtone's answer
//   tp_contactpic noringtone OID       a record of sound type none "Result"
//   tp_contactpic clearringtone OID                                "Result"
//   tp_contactpic camera OID           a picture from the camera   "Result": the HRESULT ("Taken": the
//                                                                  camera's file, deleted after use)
//   tp_contactpic pick OID             a picture from the picker   "Result": SetPictureFromFile's answer
//   tp_contactpic picture OID PATH     a picture from a file       "Result": the HRESULT
//   tp_contactpic read OID W H         "Ringtone": "result|type|display name|path";
//                                      "Picture": "WxH" or "none"; "Pixels": RRGGBB per pixel, row by row,
//                                      of the picture fitted into W x H on white
// The exit code is 0 when the verb ran, 1 for a bad command line, 2 without contacts access.
#include <cstdio>
#include <string>
#include <vector>

#include <platform/Platform.h>

#include "common/data/VekPoom.h"
#include "common/gfx/VekSurface.h"

namespace {

const WCHAR kOut[] = u"Test\\ContactPic";

std::vector<std::u16string> Split(const std::u16string& text) {
    std::vector<std::u16string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == u' ')
            ++pos;
        if (pos >= text.size())
            break;
        if (text[pos] == u'"') {
            size_t end = text.find(u'"', pos + 1);
            end = end == std::u16string::npos ? text.size() : end;
            words.push_back(text.substr(pos + 1, end - pos - 1));
            pos = end + 1;
            continue;
        }
        size_t end = text.find(u' ', pos);
        end = end == std::u16string::npos ? text.size() : end;
        words.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

DWORD Number(const std::u16string& text) {
    std::string narrow(text.begin(), text.end());
    return static_cast<DWORD>(std::stoul(narrow, nullptr, 0));
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

void Put(LPCWSTR name, DWORD value) {
    (void)RegistrySetDWORD(HKEY_CURRENT_USER, kOut, name, value);
}

void Put(LPCWSTR name, const std::u16string& value) {
    (void)RegistrySetString(HKEY_CURRENT_USER, kOut, name, value.c_str());
}

void CopyText(WCHAR* target, size_t chars, const std::u16string& text) {
    size_t n = text.size() < chars - 1 ? text.size() : chars - 1;
    text.copy(target, n);
    target[n] = 0;
}

int WithContact(CVekPoom* poom, DWORD oid, int (*act)(CVekPoom*, IContact*, const std::u16string&),
                const std::u16string& argument) {
    IContact* contact = poom->GetContact(oid);
    int result = act(poom, contact, argument);
    if (contact)
        contact->Release();
    return result;
}

int SetTone(CVekPoom* poom, IContact* contact, const std::u16string& path) {
    SNDFILEINFO info = {};
    CopyText(info.szPathName, 260, path);
    info.sstType = SND_SOUNDTYPE_FILE;
    return poom->SetRingtone(contact, &info);
}

int SetNoTone(CVekPoom* poom, IContact* contact, const std::u16string&) {
    SNDFILEINFO info = {};
    CopyText(info.szPathName, 260, u"\\windows\\ignored.wav");
    info.sstType = SND_SOUNDTYPE_NONE;
    return poom->SetRingtone(contact, &info);
}

int ClearTone(CVekPoom* poom, IContact* contact, const std::u16string&) {
    return poom->ClearRingtone(contact);
}

HRESULT FromCamera(CVekPoom* poom, DWORD oid) {
    SHCAMERACAPTURE capture = {};
    capture.cbSize = sizeof capture;
    capture.pszTitle = u"Contact picture";
    capture.StillQuality = CAMERACAPTURE_STILLQUALITY_HIGH;
    capture.VideoTypes = CAMERACAPTURE_VIDEOTYPE_STANDARD;
    capture.Mode = CAMERACAPTURE_MODE_STILL;
    HRESULT hr = SHCameraCapture(&capture);
    if (hr != S_OK || capture.szFile[0] == 0)
        return hr == S_OK ? E_FAIL : hr;
    Put(u"Taken", std::u16string(capture.szFile));
    hr = poom->SetPicture(oid, capture.szFile);
    (void)DeleteFileW(capture.szFile);
    return hr;
}

void Read(CVekPoom* poom, DWORD oid, int width, int height) {
    IContact* contact = poom->GetContact(oid);
    SNDFILEINFO info = {};
    CopyText(info.szDisplayName, 260, u"(unset)");
    int result = poom->GetRingtone(contact, &info);
    Put(u"Ringtone", Wide(std::to_string(result) + "|" + std::to_string(info.sstType) + "|") +
                         info.szDisplayName + u"|" + info.szPathName);
    CVekSurface* picture = poom->GetContactPicture(contact, width, height, RGB(255, 255, 255), 0);
    if (contact)
        contact->Release();
    if (!picture) {
        Put(u"Picture", u"none");
        Put(u"Pixels", u"");
        return;
    }
    Put(u"Picture", Wide(std::to_string(picture->Width()) + "x" + std::to_string(picture->Height())));
    std::string pixels;
    char hex[8];
    for (int y = 0; y < picture->Height(); ++y) {
        for (int x = 0; x < picture->Width(); ++x) {
            COLORREF c = picture->GetPixel(x, y);
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
            pixels += hex;
        }
    }
    Put(u"Pixels", Wide(pixels));
    DeleteContactPicture(picture);
}

int Run(const std::vector<std::u16string>& words) {
    if (words.size() < 2)
        return 1;
    CVekPoom* poom = CVekPoom::GetInstance();
    if (!poom || !poom->IsLoggedOn())
        return 2;
    const std::u16string& verb = words[0];
    DWORD oid = Number(words[1]);
    if (verb == u"ringtone" && words.size() == 3)
        Put(u"Result", static_cast<DWORD>(WithContact(poom, oid, SetTone, words[2])));
    else if (verb == u"noringtone")
        Put(u"Result", static_cast<DWORD>(WithContact(poom, oid, SetNoTone, u"")));
    else if (verb == u"clearringtone")
        Put(u"Result", static_cast<DWORD>(WithContact(poom, oid, ClearTone, u"")));
    else if (verb == u"camera")
        Put(u"Result", static_cast<DWORD>(FromCamera(poom, oid)));
    else if (verb == u"pick")
        Put(u"Result", static_cast<DWORD>(poom->SetPictureFromFile(oid)));
    else if (verb == u"picture" && words.size() == 3)
        Put(u"Result", static_cast<DWORD>(poom->SetPicture(oid, words[2].c_str())));
    else if (verb == u"read" && words.size() == 4)
        Read(poom, oid, static_cast<int>(Number(words[2])), static_cast<int>(Number(words[3])));
    else
        return 1;
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    int code = Run(Split(commandLine ? commandLine : u""));
    CVekPoom::Destroy();
    return code;
}
