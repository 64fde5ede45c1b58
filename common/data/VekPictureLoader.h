// Contact pictures that never hold up a screen: a picture is known by its stored size and change, without
// reading it; its bytes are read on the UI thread a few at a step of the message loop, only to be decoded
// by the worker (CVekPictureWorker) at the size they are drawn, kept, and handed to the client from the
// message loop when ready. A picture kept from before is neither read nor decoded again. What waits for
// the worker is bounded: two pictures, and beside one already there only small ones.
#pragma once

#include <platform/Platform.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "common/data/VekPictureCache.h"
#include "common/data/VekPictureWorker.h"

class CVekSurface;

class IVekPictureClient {
  public:
    // The answer to a request: a surface the client now owns, or null when the contact has no picture
    // or it does not decode. Comes from the message loop, never from inside Request.
    virtual void OnPictureReady(DWORD ticket, CVekSurface* picture) = 0;

  protected:
    ~IVekPictureClient() = default;
};

class CVekPictureLoader {
  public:
    // The program's loader.
    static CVekPictureLoader* Instance();

    explicit CVekPictureLoader(size_t cacheCapacity = 48);
    ~CVekPictureLoader();
    CVekPictureLoader(const CVekPictureLoader&) = delete;
    CVekPictureLoader& operator=(const CVekPictureLoader&) = delete;

    // Asks for a contact's picture fitted to a box as CVekPoom::GetPicture makes it; returns the ticket
    // that names the answer. With `kept`, the picture is identified at once: a picture kept from before,
    // or none at all, is the answer in *kept and the ticket is 0 (no answer follows); any other is read
    // before the requests without `kept`.
    DWORD Request(IVekPictureClient* client, DWORD oid, int boxWidth, int boxHeight, COLORREF background,
                  int fill, CVekSurface** kept = nullptr);
    // The answer of a ticket, or of every ticket of a client, will not come.
    void Cancel(DWORD ticket);
    void CancelAll(IVekPictureClient* client);

    // One step of the message loop's work: answers that are decoded, then bytes read for a few requests.
    void Step();
    // Whether requests are still unanswered.
    BOOL Busy() const { return !m_live.empty(); }
    size_t KeptCount() const { return m_cache.Count(); }
    // Pictures given to the worker and not yet taken back, and their bytes.
    size_t InFlight() const { return m_inFlight; }
    uint64_t BytesInFlight() const { return m_bytesInFlight; }

  private:
    typedef VekPictureJob Job;
    struct Live {
        DWORD ticket;
        IVekPictureClient* client;
    };

    static void CALLBACK TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
    // Fills the key's picture size and change; FALSE when the contact has no picture.
    BOOL Identify(VekPictureKey* key);
    // Reads the job's bytes and keys it by what was read; FALSE when the contact has no picture to read.
    BOOL Read(Job* job);
    // A job read: answered from the kept pictures, or given to the worker.
    void Dispatch(Job* job);
    void Answer(DWORD ticket, CVekSurface* picture);
    IVekPictureClient* ClientOf(DWORD ticket) const;
    void Forget(DWORD ticket);
    void StartTimer();
    void StopTimerWhenIdle();

    CVekPictureCache m_cache;
    std::vector<Live> m_live;
    std::deque<Job> m_toRead;
    DWORD m_nextTicket;
    size_t m_inFlight;  // given to the worker and not yet taken back
    uint64_t m_bytesInFlight;
    UINT_PTR m_timer;
    // Last, so that it is the first destroyed: a decode under way ends before the rest goes.
    CVekPictureWorker m_worker;
};
