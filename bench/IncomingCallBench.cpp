// From the phone's change of "Status" to the call server's action: the End key pressed for a blocked
// caller, or the first paint of the incoming-call screen for an allowed one. Next to it, in the same run,
// the bare notification latency: a plain window watching the same value. The incoming-call window runs
// in this process on a device whose server runs in a thread; percentiles over every call of a run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchDevice.h"
#include "callwarden/CallServerMessages.h"
#include "callwarden/CallServerNotifications.h"
#include "callwarden/CheekGuard.h"
#include "callwarden/GeneralOptions.h"
#include "common/data/VekRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;

const WCHAR kPhone[] = u"System\\State\\Vuzez";
const UINT kBareMessage = WM_USER + 900;

// The incoming-call window with the moments of its actions noted.
class TimedCheekGuard : public CCheekGuard {
  public:
    bool armed = false;
    Clock::time_point acted;

    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override {
        int result = CCheekGuard::DrawContent(surface, client, clip);
        Note();
        return result;
    }

  protected:
    void PressKey(BYTE virtualKey) override {
        CCheekGuard::PressKey(virtualKey);
        if (virtualKey == kVkEnd) {
            Note();
        }
    }

  private:
    void Note() {
        if (armed) {
            acted = Clock::now();
            armed = false;
        }
    }
};

// A window that only hears the notification.
class BareWnd : public CVekWnd {
  public:
    bool armed = false;
    Clock::time_point heard;
    LRESULT OnUserMessage(HWND, UINT message, WPARAM, LPARAM) override {
        if (message == kBareMessage && armed) {
            heard = Clock::now();
            armed = false;
        }
        return 1;
    }
};

template <typename Done>
bool PumpUntil(Done done, int timeoutMs = 3000) {
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    MSG message = {};
    while (!done()) {
        if (Clock::now() > until) {
            return false;
        }
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

void Pump(int milliseconds) {
    auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    PumpUntil([&] { return Clock::now() >= until; }, milliseconds + 100);
}

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    size_t index = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
    return samples[index];
}

// The server's windows and the plain watcher, as Callwarden's main window would set them up.
struct Rig {
    CVekChrome chrome;
    CVekSurface backBuffer;
    TimedCheekGuard guard;
    BareWnd bare;
    HREGNOTIFY bareNotify = nullptr;

    bool Open() {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        if (!bare.Create(u"Bare", nullptr, instance, u"ClassBenchBare", 0, 0, 1, 1, 0, 0)) {
            return false;
        }
        guard.Init(&backBuffer, &chrome, FALSE, FALSE);
        guard.LoadImages(bare.GetWindow(), instance);
        if (guard.Create(nullptr) != 1) {
            return false;
        }
        NOTIFICATIONCONDITION any = {};
        any.ctComparisonType = REG_CT_ANYCHANGE;
        any.dwMask = kStatusIncoming;
        RegistryNotifyWindow(HKEY_LOCAL_MACHINE, kPhone, u"Status", bare.GetWindow(), kBareMessage, 0, &any,
                             &bareNotify);
        RegisterStateNotifications(guard.GetWindow());
        Pump(200);
        return true;
    }
    ~Rig() {
        CloseCallServerNotifications();
        if (bareNotify != nullptr) {
            RegistryCloseNotification(bareNotify);
        }
    }

    // The phone has no call left, and the window is idle again.
    void EndCalls() {
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Active Call Count", 0);
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", 0);
        PumpUntil([&] { return guard.GetState() == CALL_IDLE && !IsWindowVisible(guard.GetWindow()); });
        KillTimer(guard.GetWindow(), CG_TIMER_REASSERT);
        Pump(5);
    }

    // One call: the phone's caller values, then the change of "Status"; the call then ends.
    bool Call(DWORD oid, double* bareUs, double* actionUs) {
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Call ID", ++callId);
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Active Call Count", 1);
        (void)RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Number", u"4255550100");
        (void)RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", u"Bench");
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", oid);
        Pump(2);
        guard.armed = true;
        bare.armed = true;
        auto start = Clock::now();
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", kStatusIncoming);
        bool done = PumpUntil([&] { return !guard.armed && !bare.armed; });
        *bareUs = std::chrono::duration<double, std::micro>(bare.heard - start).count();
        *actionUs = std::chrono::duration<double, std::micro>(guard.acted - start).count();
        guard.armed = false;
        bare.armed = false;

        EndCalls();
        return done;
    }

    // One call that rings beside a connected one, which then ends: from that end to the action, as for
    // a call that rang alone.
    bool CallBeside(DWORD oid, double* bareUs, double* actionUs) {
        const DWORD first = ++callId;
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Call ID", first);
        (void)RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Number", u"2065550111");
        (void)RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", u"First");
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", 0xFFFFFFFF);
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Active Call Count", 1);
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", kStatusIncoming);
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Caller Call ID", first);
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", kStatusTalking);
        PumpUntil([&] { return guard.GetState() == CALL_CONNECTED; });
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Call ID", ++callId);
        (void)RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Number", u"4255550100");
        (void)RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller Name", u"Bench");
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Incoming Caller OID", oid);
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Active Call Count", 2);
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", kStatusTalking | kStatusIncoming);
        Pump(20);
        // The ring bit does not change: the plain watcher hears nothing of this end.
        guard.armed = true;
        auto start = Clock::now();
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Active Call Count", 1);
        (void)RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Status", kStatusIncoming);
        bool done = PumpUntil([&] { return !guard.armed; });
        *bareUs = 0;
        *actionUs = std::chrono::duration<double, std::micro>(guard.acted - start).count();
        guard.armed = false;
        bare.armed = false;

        EndCalls();
        return done;
    }

    DWORD callId = 0;
};

void RunCalls(benchmark::State& state, bool blocked, bool beside = false) {
    if (!hs::bench::BenchDevice::Get().Ok()) {
        state.SkipWithError(hs::bench::BenchDevice::Get().Error().c_str());
        return;
    }
    // No post-call step between the calls.
    (void)RegWriteDword(kVekSettingsKey, u"GeneralOptions", OPT_INCOMING_SCREEN | OPT_CHEEK_GUARD);
    auto rig = std::make_unique<Rig>();
    if (!rig->Open()) {
        state.SkipWithError("the windows could not be made");
        return;
    }
    if (blocked) {
        auto* item = new BlockListItem;
        InitBlockListItem(item);
        item->kind = BLOCK_NUMBER;
        CVekString().Copy(item->text, u"4255550100");
        (void)rig->guard.GetRules().GetBlockList()->Add(item);
    }
    std::vector<double> bare;
    std::vector<double> action;
    for (auto _ : state) {
        double bareUs = 0;
        double actionUs = 0;
        const bool acted = beside ? rig->CallBeside(0x10001, &bareUs, &actionUs)
                                  : rig->Call(0x10001, &bareUs, &actionUs);
        if (!acted) {
            state.SkipWithError("the server did not act");
            break;
        }
        bare.push_back(bareUs);
        action.push_back(actionUs);
    }
    if (blocked) {
        BlockListItem* item = rig->guard.GetRules().GetBlockList()->GetAt(0);
        (void)rig->guard.GetRules().GetBlockList()->Remove(item);
    }
    (void)RegRemoveValue(kVekSettingsKey, u"GeneralOptions");
    state.counters["action_p50_us"] = Percentile(action, 0.50);
    state.counters["action_p99_us"] = Percentile(action, 0.99);
    state.counters["bare_p50_us"] = Percentile(bare, 0.50);
    state.counters["bare_p99_us"] = Percentile(bare, 0.99);
}

void BM_IncomingCallBlockedToEndKey(benchmark::State& state) {
    RunCalls(state, true);
}

void BM_IncomingCallAllowedToFirstPaint(benchmark::State& state) {
    RunCalls(state, false);
}

// The same with a second call up that ends, leaving the call to ring alone.
void BM_IncomingCallBesideBlockedToEndKey(benchmark::State& state) {
    RunCalls(state, true, true);
}

void BM_IncomingCallBesideAllowedToFirstPaint(benchmark::State& state) {
    RunCalls(state, false, true);
}

BENCHMARK(BM_IncomingCallBlockedToEndKey)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomingCallBesideBlockedToEndKey)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomingCallBesideAllowedToFirstPaint)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomingCallAllowedToFirstPaint)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
