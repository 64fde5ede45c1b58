// The contact picker's first open over the benchmark device's 5,000 contacts, as the user feels it:
// from the key press that opens it to the end of its first paint. Each iteration opens a picker
// without a cache (as the settings program always does) and closes it once it has painted; in the
// second figure a contact has changed before each open, so the folder is read again, as after a sync or
// at the settings program's first open.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BenchDevice.h"
#include "common/data/VekPoom.h"
#include "common/ui/DlgSelectContact.h"
#include "common/ui/VekColorScheme.h"

namespace {

using Clock = std::chrono::steady_clock;

// Records the end of its first paint and then cancels itself.
class CTimedPicker : public CDlgSelectContact {
  public:
    CTimedPicker() : CDlgSelectContact(nullptr, nullptr) {}

    LRESULT Draw(HWND window, HDC dc, RECT* client) override {
        LRESULT result = CDlgSelectContact::Draw(window, dc, client);
        if (!m_painted) {
            m_painted = true;
            m_firstPaint = Clock::now();
            PostMessageW(window, WM_COMMAND, 32774, 0);
        }
        return result;
    }

    bool m_painted = false;
    Clock::time_point m_firstPaint;
};

// The window that has the focus: the digit 3 opens a picker.
class CHomeWnd : public CVekWnd {
  public:
    LRESULT OnChar(HWND window, WPARAM wParam, LPARAM) override {
        if (wParam != u'3') {
            return kNotHandled;
        }
        CDlgSelectContact::ResetCache();
        CTimedPicker picker;
        picker.Init(m_backBuffer, m_chrome, TRUE, TRUE);
        picker.DoModal(window, GetModuleHandleW(nullptr), FALSE);
        m_firstPaint = picker.m_firstPaint;
        m_listed = CDlgSelectContact::GetList()->GetCount();
        m_done = picker.m_painted;
        return 1;
    }

    CVekSurface* m_backBuffer = nullptr;
    CVekChrome* m_chrome = nullptr;
    Clock::time_point m_firstPaint;
    int m_listed = 0;
    bool m_done = false;
};

// Gives the first contact another job title: pim.db has changed.
void ChangeAContact() {
    static int turn = 0;
    CVekPoom* poom = CVekPoom::GetInstance();
    IContact* contact = poom != nullptr ? poom->GetItem(1) : nullptr;
    if (contact == nullptr) {
        return;
    }
    contact->PutText(PIMPR_JOB_TITLE, ++turn % 2 != 0 ? u"Surveyor" : u"Assessor");
    contact->Save();
    contact->Release();
}

void OpenPickers(benchmark::State& state, bool changeFirst) {
    if (!hs::bench::BenchDevice::Get().Ok()) {
        state.SkipWithError(hs::bench::BenchDevice::Get().Error().c_str());
        return;
    }
    HINSTANCE module = GetModuleHandleW(nullptr);
    // The chrome is built from the call server's skin, which the benchmark resources carry; the
    // picker then runs as the contacts program, whose list images they carry too.
    SetVekProgram(VEK_PROGRAM_CALLWARDEN);
    CVekChrome chrome;
    CVekSurface backBuffer;
    chrome.SetWindow(GetDesktopWindow(), module);
    chrome.Build();
    SetVekProgram(VEK_PROGRAM_PEOPLEBOOK);
    CHomeWnd home;
    home.m_backBuffer = &backBuffer;
    home.m_chrome = &chrome;
    if (!home.Create(u"bench home", nullptr, module, u"ClassBenchHome", 0, 0, hs::bench::BenchDevice::kWidth,
                     hs::bench::BenchDevice::kHeight, 0, WS_VISIBLE)) {
        state.SkipWithError("the home window could not be made");
        return;
    }
    SetForegroundWindow(home.GetWindow());
    SetFocus(home.GetWindow());
    for (auto _ : state) {
        if (changeFirst) {
            ChangeAContact();
        }
        home.m_done = false;
        const Clock::time_point pressed = Clock::now();
        keybd_event('3', 0, 0, 0);
        keybd_event('3', 0, KEYEVENTF_KEYUP, 0);
        MSG message{};
        while (!home.m_done && GetMessageW(&message, nullptr, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!home.m_done) {
            state.SkipWithError("the picker never painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(home.m_firstPaint - pressed).count());
    }
    if (home.m_listed != 5000) {
        state.SkipWithError("the picker did not list the device's 5,000 contacts");
    }
    state.counters["listed"] = home.m_listed;
    CDlgSelectContact::ResetCache();
    home.Destroy();
}
void BM_ContactPickerFirstOpen(benchmark::State& state) {
    OpenPickers(state, false);
}
BENCHMARK(BM_ContactPickerFirstOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ContactPickerFirstOpenAfterAChange(benchmark::State& state) {
    OpenPickers(state, true);
}
BENCHMARK(BM_ContactPickerFirstOpenAfterAChange)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
