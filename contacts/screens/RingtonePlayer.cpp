/*
 * Wraps a windowless media player object for ring-tone previews as a process-wide single instance.
 * GetInstance creates it on first use, and the constructor itself registers the instance; Destroy
 * deletes it and clears the pointer. Load points the player at a file, with autostart off and
 * volume at 100, and Play and Stop act through the player's controls. Every call does nothing
 * while the player could not be created.
 */
#include "contacts/screens/RingtonePlayer.h"

#include <platform/Com.h>
#include <platform/WinBase.h>
#include <platform/WinUser.h>

CRingtonePlayer* CRingtonePlayer::s_instance = nullptr;

namespace {
// Sets a string property of the player through a BSTR made for the call.
HRESULT PutUrl(IWMPPlayer* player, LPCWSTR text) {
    // A null text gives a null BSTR, which Load uses to unload the player.
    BSTR value = text != nullptr ? SysAllocString(text) : nullptr;
    const HRESULT result = player->put_URL(value);
    SysFreeString(value);
    return result;
}
}  // namespace

CRingtonePlayer* CRingtonePlayer::GetInstance() {
    if (s_instance == nullptr) {
        // The result is not kept because the constructor already stores this in s_instance.
        new CRingtonePlayer();
    }
    return s_instance;
}

void CRingtonePlayer::Destroy() {
    delete s_instance;
    s_instance = nullptr;
}

CRingtonePlayer::CRingtonePlayer() : m_player(nullptr) {
    s_instance = this;
    // The wait cursor covers COM start-up and player creation, then the previous cursor is
    // restored.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    CoInitializeEx(nullptr, 0);
    void* player = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_WindowsMediaPlayer, nullptr, CLSCTX_INPROC_SERVER, IID_IWMPPlayer,
                                   &player)) &&
        player != nullptr) {
        m_player = static_cast<IWMPPlayer*>(player);
        BSTR mode = SysAllocString(u"invisible");
        m_player->put_uiMode(mode);
        SysFreeString(mode);
    }
    SetCursor(previous);
}

CRingtonePlayer::~CRingtonePlayer() {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (m_player != nullptr) {
        m_player->Release();
        m_player = nullptr;
    }
    CoUninitialize();
    SetCursor(previous);
    // s_instance is cleared only if it still points to this object, so deleting some other object
    // leaves the registered instance alone.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

int CRingtonePlayer::Load(LPCWSTR path) {
    if (m_player == nullptr) {
        return 0;
    }
    // A missing file also unloads whatever was loaded before, so Play afterwards has nothing to
    // play.
    if (path == nullptr || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        PutUrl(m_player, nullptr);
        return 0;
    }
    IWMPSettings* settings = nullptr;
    if (SUCCEEDED(m_player->get_settings(&settings)) && settings != nullptr) {
        // With autostart off, loading does not start playback; only Play does.
        settings->put_autoStart(VARIANT_FALSE);
        settings->put_volume(100);
        settings->Release();
    }
    return SUCCEEDED(PutUrl(m_player, path)) ? 1 : 0;
}

void CRingtonePlayer::Play() {
    IWMPControls* controls = nullptr;
    if (m_player != nullptr && SUCCEEDED(m_player->get_controls(&controls)) && controls != nullptr) {
        controls->play();
        controls->Release();
    }
}

void CRingtonePlayer::Stop() {
    IWMPControls* controls = nullptr;
    if (m_player != nullptr && SUCCEEDED(m_player->get_controls(&controls)) && controls != nullptr) {
        controls->stop();
        controls->Release();
    }
}
