#include "common/data/VekPictureLoader.h"

#include <algorithm>
#include <utility>

#include "common/data/VekPoom.h"
#include "common/gfx/VekSurface.h"

namespace {
// A step reads for no longer than this, so that the input between steps is taken at once.
const DWORD kReadBudgetMs = 8;
const UINT kStepMs = 10;
// Pictures read ahead of the worker: their bytes are held until decoded, so only a few at a time.
const size_t kMaxInFlight = 2;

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
    : m_cache(cacheCapacity),
      m_nextTicket(0),
      m_inFlight(0),
      m_timer(0),
      m_factory(nullptr),
      m_workerRunning(FALSE),
      m_stopping(FALSE),
      m_worker(nullptr) {
    InitializeCriticalSection(&m_lock);
    Loaders().push_back(this);
}

CVekPictureLoader::~CVekPictureLoader() {
    EnterCriticalSection(&m_lock);
    m_stopping = TRUE;
    LeaveCriticalSection(&m_lock);
    if (m_worker != nullptr) {
        WaitForSingleObject(m_worker, INFINITE);
        CloseHandle(m_worker);
    }
    if (m_timer != 0) {
        KillTimer(nullptr, m_timer);
    }
    for (Job& job : m_decoded) {
        if (job.picture != nullptr) {
            job.picture->Release();
        }
    }
    if (m_factory != nullptr) {
        m_factory->Release();
    }
    DeleteCriticalSection(&m_lock);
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
        *kept = nullptr;
        if (boxWidth <= 0 || boxHeight <= 0 || !Read(&job)) {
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
    if (kept != nullptr) {
        Dispatch(&job);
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
    std::vector<Job> decoded;
    EnterCriticalSection(&m_lock);
    decoded.swap(m_decoded);
    LeaveCriticalSection(&m_lock);
    // Decoded work is kept even when its request was cancelled: the next request takes it.
    for (Job& job : decoded) {
        --m_inFlight;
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
        Job job = std::move(m_toRead.front());
        m_toRead.pop_front();
        if (ClientOf(job.ticket) == nullptr) {
            continue;
        }
        if (job.key.boxWidth <= 0 || job.key.boxHeight <= 0 || !Read(&job)) {
            Answer(job.ticket, nullptr);
            continue;
        }
        Dispatch(&job);
    }
    StopTimerWhenIdle();
}

BOOL CVekPictureLoader::Read(Job* job) {
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr || !poom->ReadPictureBytes(job->key.oid, &job->bytes)) {
        return FALSE;
    }
    job->key.bytes = job->bytes.size();
    job->key.digest = VekPictureKey::Digest(job->bytes.data(), job->bytes.size());
    return TRUE;
}

void CVekPictureLoader::Dispatch(Job* job) {
    CVekSurface* kept = m_cache.Get(job->key);
    if (kept != nullptr) {
        Answer(job->ticket, kept);
        return;
    }
    if (m_factory == nullptr &&
        (FAILED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                 reinterpret_cast<void**>(&m_factory))) ||
         m_factory == nullptr)) {
        m_factory = nullptr;
        // Answered with none at the next step, never from inside a request.
        ++m_inFlight;
        EnterCriticalSection(&m_lock);
        m_decoded.push_back(std::move(*job));
        LeaveCriticalSection(&m_lock);
        return;
    }
    ++m_inFlight;
    EnterCriticalSection(&m_lock);
    m_toDecode.push_back(std::move(*job));
    LeaveCriticalSection(&m_lock);
    StartWorker();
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

void CVekPictureLoader::StartWorker() {
    EnterCriticalSection(&m_lock);
    const BOOL running = m_workerRunning;
    m_workerRunning = TRUE;
    LeaveCriticalSection(&m_lock);
    if (running) {
        return;
    }
    // The last worker has said it is done: its end is near, and its handle is closed.
    if (m_worker != nullptr) {
        WaitForSingleObject(m_worker, INFINITE);
        CloseHandle(m_worker);
    }
    m_worker = CreateThread(nullptr, 0, WorkerMain, this, 0, nullptr);
    if (m_worker == nullptr) {
        // No thread to be had: the pictures are decoded here, one a step, rather than never.
        EnterCriticalSection(&m_lock);
        m_workerRunning = FALSE;
        std::deque<Job> jobs;
        jobs.swap(m_toDecode);
        LeaveCriticalSection(&m_lock);
        for (Job& job : jobs) {
            Decode(&job);
            EnterCriticalSection(&m_lock);
            m_decoded.push_back(std::move(job));
            LeaveCriticalSection(&m_lock);
        }
    }
}

DWORD WINAPI CVekPictureLoader::WorkerMain(LPVOID self) {
    static_cast<CVekPictureLoader*>(self)->Work();
    return 0;
}

void CVekPictureLoader::Work() {
    for (;;) {
        EnterCriticalSection(&m_lock);
        if (m_toDecode.empty() || m_stopping) {
            m_workerRunning = FALSE;
            LeaveCriticalSection(&m_lock);
            return;
        }
        Job job = std::move(m_toDecode.front());
        m_toDecode.pop_front();
        LeaveCriticalSection(&m_lock);
        Decode(&job);
        EnterCriticalSection(&m_lock);
        m_decoded.push_back(std::move(job));
        LeaveCriticalSection(&m_lock);
    }
}

void CVekPictureLoader::Decode(Job* job) {
    IImage* image = nullptr;
    if (SUCCEEDED(m_factory->CreateImageFromBuffer(job->bytes.data(), static_cast<UINT>(job->bytes.size()),
                                                   BufferDisposalFlagNone, &image)) &&
        image != nullptr) {
        job->picture = FitImage(image, job->key.boxWidth, job->key.boxHeight, job->key.fill);
        image->Release();
    }
    std::vector<uint8_t>().swap(job->bytes);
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
    EnterCriticalSection(&m_lock);
    const BOOL decoding = m_workerRunning || !m_decoded.empty();
    LeaveCriticalSection(&m_lock);
    if (m_live.empty() && m_toRead.empty() && !decoding && m_timer != 0) {
        KillTimer(nullptr, m_timer);
        m_timer = 0;
    }
}
