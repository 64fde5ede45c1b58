/*
 * Decodes queued picture jobs on one worker thread at a time. Give queues a job under m_lock and
 * starts a thread only when m_running was FALSE. Work drains m_toDecode, Decode fits each image to
 * its box, and Done moves the result to m_decoded, which TakeDecoded swaps out. Work clears
 * m_running under the same lock in which it finds the queue empty, so a job queued after that
 * always sees FALSE and starts a new thread.
 */
#include "common/data/VekPictureWorker.h"

#include <utility>

#include "common/data/VekPoom.h"

CVekPictureWorker::CVekPictureWorker()
    : m_factory(nullptr), m_thread(nullptr), m_running(FALSE), m_stopping(FALSE) {
    InitializeCriticalSection(&m_lock);
}

CVekPictureWorker::~CVekPictureWorker() {
    EnterCriticalSection(&m_lock);
    // Work checks m_stopping between jobs, so this wait lasts at most until the job under way
    // ends. Jobs still queued are destroyed undecoded.
    m_stopping = TRUE;
    LeaveCriticalSection(&m_lock);
    if (m_thread != nullptr) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    for (VekPictureJob& job : m_decoded) {
        if (job.picture != nullptr) {
            job.picture->Release();
        }
    }
    if (m_factory != nullptr) {
        m_factory->Release();
    }
    DeleteCriticalSection(&m_lock);
}

void CVekPictureWorker::Give(VekPictureJob job) {
    // The imaging factory is made on first use. When it cannot be made, the job goes straight to
    // m_decoded with a null picture and its bytes untouched.
    if (m_factory == nullptr &&
        (FAILED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                 reinterpret_cast<void**>(&m_factory))) ||
         m_factory == nullptr)) {
        m_factory = nullptr;
        Done(std::move(job));
        return;
    }
    EnterCriticalSection(&m_lock);
    m_toDecode.push_back(std::move(job));
    const BOOL running = m_running;
    m_running = TRUE;
    LeaveCriticalSection(&m_lock);
    if (running) {
        return;
    }
    // The last thread has said it is done: its end is near, and its handle is closed.
    if (m_thread != nullptr) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    m_thread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    if (m_thread != nullptr) {
        // Decoding gives way to the UI thread, whose screens and input come first.
        SetThreadPriority(m_thread, THREAD_PRIORITY_BELOW_NORMAL);
    }
    if (m_thread == nullptr) {
        // No thread to be had: decoded here rather than never.
        Work();
    }
}

std::vector<VekPictureJob> CVekPictureWorker::TakeDecoded() {
    std::vector<VekPictureJob> decoded;
    EnterCriticalSection(&m_lock);
    decoded.swap(m_decoded);
    LeaveCriticalSection(&m_lock);
    return decoded;
}

BOOL CVekPictureWorker::Busy() {
    EnterCriticalSection(&m_lock);
    // True also while results wait in m_decoded, not only while a thread runs.
    const BOOL busy = m_running || !m_decoded.empty();
    LeaveCriticalSection(&m_lock);
    return busy;
}

DWORD WINAPI CVekPictureWorker::ThreadMain(LPVOID self) {
    static_cast<CVekPictureWorker*>(self)->Work();
    return 0;
}

void CVekPictureWorker::Work() {
    for (;;) {
        EnterCriticalSection(&m_lock);
        if (m_toDecode.empty() || m_stopping) {
            m_running = FALSE;
            LeaveCriticalSection(&m_lock);
            return;
        }
        VekPictureJob job = std::move(m_toDecode.front());
        m_toDecode.pop_front();
        LeaveCriticalSection(&m_lock);
        Decode(&job);
        Done(std::move(job));
    }
}

void CVekPictureWorker::Decode(VekPictureJob* job) {
    IImage* image = nullptr;
    if (SUCCEEDED(m_factory->CreateImageFromBuffer(job->bytes.data(), static_cast<UINT>(job->bytes.size()),
                                                   BufferDisposalFlagNone, &image)) &&
        image != nullptr) {
        job->picture = FitImage(image, job->key.boxWidth, job->key.boxHeight, job->key.fill);
        image->Release();
    }
    // Swapping with an empty vector releases the bytes' memory, which clear alone would keep.
    std::vector<uint8_t>().swap(job->bytes);
}

void CVekPictureWorker::Done(VekPictureJob job) {
    EnterCriticalSection(&m_lock);
    m_decoded.push_back(std::move(job));
    LeaveCriticalSection(&m_lock);
}
