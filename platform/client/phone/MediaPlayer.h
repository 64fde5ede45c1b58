// The media player control (CLSID_WindowsMediaPlayer) without a user interface: a URL, play and stop,
// journaled as "sound" entries.
#pragma once

#include <atomic>
#include <string>

#include "platform/Platform.h"

namespace hs::phone {

// One object serves all three interfaces; the static_casts in QueryInterface pick the matching
// base pointer for each.
class MediaPlayer final : public IWMPPlayer, public IWMPSettings, public IWMPControls {
  public:
    static HRESULT Create(REFIID iid, void** object);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE put_uiMode(BSTR mode) override;
    HRESULT STDMETHODCALLTYPE get_settings(IWMPSettings** settings) override;
    HRESULT STDMETHODCALLTYPE put_URL(BSTR url) override;
    HRESULT STDMETHODCALLTYPE get_controls(IWMPControls** controls) override;
    HRESULT STDMETHODCALLTYPE put_autoStart(VARIANT_BOOL autoStart) override;
    HRESULT STDMETHODCALLTYPE put_volume(LONG volume) override;
    HRESULT STDMETHODCALLTYPE play() override;
    HRESULT STDMETHODCALLTYPE stop() override;

    const std::u16string& Url() const { return m_url; }
    bool Playing() const { return m_playing; }

  private:
    // Private construction and destruction: only Create makes one, and only Release deletes it
    // when the count reaches 0.
    MediaPlayer() = default;
    ~MediaPlayer() = default;

    // Starts at 1 for the reference Create holds until QueryInterface has added the caller's.
    std::atomic<ULONG> m_refs{1};
    std::u16string m_url;
    std::u16string m_uiMode = u"full";
    // On by default, so setting a non-empty URL starts playing at once.
    bool m_autoStart = true;
    // Kept within 0..100 by put_volume and written into each play journal entry.
    LONG m_volume = 50;
    bool m_playing = false;
};

}  // namespace hs::phone
