/*
 * Implements a COM media player object that plays no audio: setting a URL and calling play or stop
 * only records "sound" journal entries with the URL and volume. One object answers for the player,
 * settings and controls interfaces. They share one reference count and one state, so settings made
 * through one interface govern play through another.
 */
#include "phone/MediaPlayer.h"

#include "phone/PhoneLink.h"

namespace hs::phone {

HRESULT MediaPlayer::Create(REFIID iid, void** object) {
    auto* player = new MediaPlayer();
    // The object starts with one reference, a successful QueryInterface adds the caller's, and
    // this Release drops the creation one, leaving a count of 1. On E_NOINTERFACE the count
    // reaches 0 and the object is deleted before the error is returned.
    HRESULT hr = player->QueryInterface(iid, object);
    player->Release();
    return hr;
}

HRESULT MediaPlayer::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    // IUnknown always yields the IWMPPlayer pointer, so two IUnknown queries compare equal.
    if (iid == IID_IUnknown || iid == IID_IWMPPlayer)
        *object = static_cast<IWMPPlayer*>(this);
    else if (iid == IID_IWMPSettings)
        *object = static_cast<IWMPSettings*>(this);
    else if (iid == IID_IWMPControls)
        *object = static_cast<IWMPControls*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG MediaPlayer::AddRef() {
    return ++m_refs;
}

ULONG MediaPlayer::Release() {
    ULONG refs = --m_refs;
    if (refs == 0) {
        // A player released while playing journals its stop before it is deleted.
        if (m_playing)
            stop();
        delete this;
    }
    return refs;
}

HRESULT MediaPlayer::put_uiMode(BSTR mode) {
    m_uiMode = mode ? mode : u"";
    return S_OK;
}

HRESULT MediaPlayer::get_settings(IWMPSettings** settings) {
    if (!settings)
        return E_POINTER;
    *settings = this;
    AddRef();
    return S_OK;
}

HRESULT MediaPlayer::get_controls(IWMPControls** controls) {
    if (!controls)
        return E_POINTER;
    *controls = this;
    AddRef();
    return S_OK;
}

HRESULT MediaPlayer::put_autoStart(VARIANT_BOOL autoStart) {
    m_autoStart = autoStart != VARIANT_FALSE;
    return S_OK;
}

HRESULT MediaPlayer::put_volume(LONG volume) {
    if (volume < 0 || volume > 100)
        return E_INVALIDARG;
    m_volume = volume;
    return S_OK;
}

HRESULT MediaPlayer::put_URL(BSTR url) {
    if (m_playing)
        stop();
    // A null URL becomes empty, which stops playback and is never auto-played.
    m_url = url ? url : u"";
    if (m_autoStart && !m_url.empty())
        play();
    return S_OK;
}

HRESULT MediaPlayer::play() {
    // Without a URL nothing changes and S_FALSE tells the caller nothing started.
    if (m_url.empty())
        return S_FALSE;
    m_playing = true;
    Journal("sound", "player play " + proto::Utf16ToUtf8(m_url) + " volume " + std::to_string(m_volume));
    return S_OK;
}

HRESULT MediaPlayer::stop() {
    if (!m_playing)
        return S_OK;
    m_playing = false;
    Journal("sound", "player stop " + proto::Utf16ToUtf8(m_url));
    return S_OK;
}

}  // namespace hs::phone
