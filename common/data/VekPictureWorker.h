// The worker thread that decodes contact pictures at the size they are drawn: given a picture's bytes from
// the UI thread, it hands back the decoded picture, which the UI thread takes from its message loop. The
// thread runs while there is work and ends when there is none.
#pragma once

#include <platform/Platform.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "common/data/VekPictureCache.h"

class IImagingFactory;

// One picture: what it is keyed by, its bytes, and once decoded, the picture fitted to its box (or null).
struct VekPictureJob {
    DWORD ticket = 0;
    VekPictureKey key;
    std::vector<uint8_t> bytes;
    IImage* picture = nullptr;
};

class CVekPictureWorker {
  public:
    CVekPictureWorker();
    // Waits for a decode under way to end.
    ~CVekPictureWorker();
    CVekPictureWorker(const CVekPictureWorker&) = delete;
    CVekPictureWorker& operator=(const CVekPictureWorker&) = delete;

    // Without a thread to be had the picture is decoded here; without a decoder it comes back undecoded.
    void Give(VekPictureJob job);
    // What was decoded since the last call; the caller owns the pictures.
    std::vector<VekPictureJob> TakeDecoded();
    // Whether pictures are being decoded or wait to be taken.
    BOOL Busy();

  private:
    static DWORD WINAPI ThreadMain(LPVOID self);
    void Work();
    void Decode(VekPictureJob* job);
    void Done(VekPictureJob job);

    IImagingFactory* m_factory;
    HANDLE m_thread;
    // Shared with the thread.
    CRITICAL_SECTION m_lock;
    std::deque<VekPictureJob> m_toDecode;
    std::vector<VekPictureJob> m_decoded;
    BOOL m_running;
    BOOL m_stopping;
};
