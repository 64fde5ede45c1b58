// The ring-tone preview: the media player control without any interface, loaded with one file at a time
// and started and stopped on request. One per opening of the ring-tone screen.
#pragma once

#include <platform/ShellServices.h>

class CRingtonePlayer {
  public:
    static CRingtonePlayer* GetInstance();
    static void Destroy();

    CRingtonePlayer();
    ~CRingtonePlayer();
    CRingtonePlayer(const CRingtonePlayer&) = delete;
    CRingtonePlayer& operator=(const CRingtonePlayer&) = delete;

    // 0 when the file does not exist (the player is unloaded) or the player refuses it.
    int Load(LPCWSTR path);
    void Play();
    void Stop();

  private:
    IWMPPlayer* m_player;
    static CRingtonePlayer* s_instance;
};
