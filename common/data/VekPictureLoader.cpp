#include "common/data/VekPictureLoader.h"

#include <algorithm>
#include <utility>

#include "common/data/VekPoom.h"
#include "common/gfx/VekSurface.h"

namespace {
// A step reads for no longer than this, so that the input between steps is taken at once.
const DWORD kReadBudgetMs = 8;
const UINT kStepMs = 10;
// Pictures read ahead of the worker: their bytes are held until decoded, so only a few at a time, and
// beside one already there only while their bytes together stay small; a camera picture goes alone.
const size_t kMaxInFlight = 2;
const uint64_t kMaxBytesInFlight = 1u << 20;

std::vector<CVekPictureLoader*>& Loaders() {
    static std::vector<CVekPictureLoader*> loaders;
    return loaders;
}
}  // namespace

CVekPictureLoader* CVekPictureLoader::Instance() {
    // Never destroyed: a decode still under way at the program's end is not waited for.
    static CVekPictureLoader* loader = new CVekPictureLoader();
    return loader;
}

CVekPictureLoader::CVekPictureLoader(size_t cacheCapacity)
    : m_cache(cacheCapacity), m_nextTicket(0), m_inFlight(0), m_bytesInFlight(0), m_timer(0) {
    Loaders().push_back(this);
}

CVekPictureLoader::~CVekPictureLoader() {
    if (m_timer != 0) {
        KillTimer(nullptr, m_timer);
    }
    auto& loaders = Loaders();
    loaders.erase(std::remove(loaders.begin(), loaders.end(), this), loaders.end());
}

DWORD CVekPictureLoader::Request(IVekPictureClient* client, DWORD oid, int boxWidth, int boxHeight,
                                 COLORREF background, int fill, CVekSurface** kept) {
    Job job;
    job.key.oid = oid;
    job.key.boxWidth = boxWidth;
    job.key.boxHeight = boxHeight;
    job.key.background = background;
    job.key.fill = fill;
    if (kept != nullptr) {
        // Known from the picture's size and change alone: a kept picture shows without a byte read.
        *kept = nullptr;
        if (boxWidth <= 0 || boxHeight <= 0 || !Identify(&job.key)) {
            return 0;
        }
        *kept = m_cache.Get(job.key);
        if (*kept != nullptr) {
            return 0;
        }
    }
    if (++m_nextTicket == 0) {
        ++m_nextTicket;
    }
    job.ticket = m_nextTicket;
    m_live.push_back(Live{job.ticket, client});
    // A screen that waits for its picture is read first, within the same bound as the rest.
    if (kept != nullptr) {
        m_toRead.push_front(std::move(job));
    } else {
        m_toRead.push_back(std::move(job));
    }
    StartTimer();
    return m_nextTicket;
}

void CVekPictureLoader::Cancel(DWORD ticket) {
    Forget(ticket);
    m_toRead.erase(std::remove_if(m_toRead.begin(), m_toRead.end(),
                                  [ticket](const Job& job) { return job.ticket == ticket; }),
                   m_toRead.end());
}

void CVekPictureLoader::CancelAll(IVekPictureClient* client) {
    std::vector<DWORD> tickets;
    for (const Live& live : m_live) {
        if (live.client == client) {
            tickets.push_back(live.ticket);
        }
    }
    for (DWORD ticket : tickets) {
        Cancel(ticket);
    }
}

void CVekPictureLoader::Step() {
    std::vector<Job> decoded = m_worker.TakeDecoded();
    // Decoded work is kept even when its request was cancelled: the next request takes it.
    for (Job& job : decoded) {
        --m_inFlight;
        m_bytesInFlight -= job.key.bytes;
        if (job.picture != nullptr) {
            m_cache.Put(job.key, job.picture);
            job.picture = nullptr;
            Answer(job.ticket, ClientOf(job.ticket) != nullptr ? m_cache.Get(job.key) : nullptr);
        } else {
            Answer(job.ticket, nullptr);
        }
    }
    const DWORD start = GetTickCount();
    while (!m_toRead.empty() && m_inFlight < kMaxInFlight && GetTickCount() - start < kReadBudgetMs) {
        Job& next = m_toRead.front();
        if (ClientOf(next.ticket) == nullptr) {
            m_toRead.pop_front();
            continue;
        }
        // Identified once while it waits; what is read is keyed again by what it was.
        if (next.key.boxWidth <= 0 || next.key.boxHeight <= 0 ||
            (next.key.bytes == 0 && !Identify(&next.key))) {
            const DWORD ticket = next.ticket;
            m_toRead.pop_front();
            Answer(ticket, nullptr);
            continue;
        }
        if (m_inFlight != 0 && m_bytesInFlight + next.key.bytes > kMaxBytesInFlight) {
            break;
        }
        Job job = std::move(next);
        m_toRead.pop_front();
        // Kept meanwhile: answered without reading.
        CVekSurface* kept = m_cache.Get(job.key);
        if (kept != nullptr) {
            Answer(job.ticket, kept);
            continue;
        }
        if (!Read(&job)) {
            Answer(job.ticket, nullptr);
            continue;
        }
        Dispatch(&job);
    }
    StopTimerWhenIdle();
}

BOOL CVekPictureLoader::Identify(VekPictureKey* key) {
    CVekPoom* poom = CVekPoom::GetInstance();
    return poom != nullptr && poom->GetPictureIdentity(key->oid, &key->bytes, &key->changed);
}

BOOL CVekPictureLoader::Read(Job* job) {
    CVekPoom* poom = CVekPoom::GetInstance();
    // Keyed by what was read, should the picture have changed since it was identified.
    return poom != nullptr &&
           poom->ReadPictureBytes(job->key.oid, &job->bytes, &job->key.bytes, &job->key.changed);
}

void CVekPictureLoader::Dispatch(Job* job) {
    CVekSurface* kept = m_cache.Get(job->key);
    if (kept != nullptr) {
        Answer(job->ticket, kept);
        return;
    }
    ++m_inFlight;
    m_bytesInFlight += job->key.bytes;
    m_worker.Give(std::move(*job));
}

void CVekPictureLoader::Answer(DWORD ticket, CVekSurface* picture) {
    IVekPictureClient* client = ClientOf(ticket);
    Forget(ticket);
    if (client == nullptr) {
        delete picture;
        return;
    }
    client->OnPictureReady(ticket, picture);
}

IVekPictureClient* CVekPictureLoader::ClientOf(DWORD ticket) const {
    for (const Live& live : m_live) {
        if (live.ticket == ticket) {
            return live.client;
        }
    }
    return nullptr;
}

void CVekPictureLoader::Forget(DWORD ticket) {
    m_live.erase(std::remove_if(m_live.begin(), m_live.end(),
                                [ticket](const Live& live) { return live.ticket == ticket; }),
                 m_live.end());
}

void CALLBACK CVekPictureLoader::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    for (CVekPictureLoader* loader : Loaders()) {
        if (loader->m_timer == id) {
            loader->Step();
            return;
        }
    }
}

void CVekPictureLoader::StartTimer() {
    if (m_timer == 0) {
        m_timer = SetTimer(nullptr, 0, kStepMs, TimerProc);
    }
}

void CVekPictureLoader::StopTimerWhenIdle() {
    if (m_live.empty() && m_toRead.empty() && !m_worker.Busy() && m_timer != 0) {
        KillTimer(nullptr, m_timer);
        m_timer = 0;
    }
}
