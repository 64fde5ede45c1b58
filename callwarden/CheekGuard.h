// The call server's working window: it follows each call from ringing to its end, has the call-rules
// engine decide it, rejects blocked and ignored calls, shows the full-screen incoming-call screen with
// the caller's number, name, picture and place, answers or ignores on the user's choice, stays up as the
// cheek guard while the call is connected, and hands the finished call to the post-call window. It is a
// plain top-level window (never modal) that exists for the whole run and is hidden between calls.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "callwarden/CallDecision.h"
#include "callwarden/CallLedger.h"
#include "callwarden/CallRules.h"
#include "common/data/VekPictureRequest.h"
#include "callwarden/CheekGuardLayout.h"
#include "callwarden/PostCall.h"
#include "common/data/ContactSummary.h"
#include "common/data/LocationTable.h"
#include "common/gfx/VekNineGrid.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekDlg.h"

enum CallState { CALL_IDLE = 0, CALL_RINGING = 1, CALL_ANSWERING = 2, CALL_CONNECTED = 3 };

enum CheekGuardTimer : UINT {
    CG_TIMER_DURATION = 1,      // 1000 ms: the call's duration
    CG_TIMER_GLOBE = 2,         // 33 ms: the globe turns to the caller's place
    CG_TIMER_LOCAL_TIME = 3,    // started by nothing; refreshes the local time
    CG_TIMER_PHONE_DIALOG = 4,  // 100 ms: hides the phone's own incoming-call dialog
    CG_TIMER_POST_CALL = 6,     // 300 ms: a ring stopped without connection
    CG_TIMER_REASSERT = 7,      // 250 ms: shows the window once more
    CG_TIMER_RETRY = 8,         // 600 ms: the deferred decision
    CG_TIMER_CALL_ENDS = 9,     // 100 ms: which call ended, once the phone's status has followed its count
};

inline constexpr int kCheekGuardTalkHotKey = 7;
inline constexpr UINT kCheekGuardHotKeyModifiers = 0x2001;
inline constexpr BYTE kVkTalk = 0x72;
inline constexpr BYTE kVkEnd = 0x73;
inline constexpr BYTE kSyntheticKeyScanCode = 69;
// Frames of the globe strip: 0-30.
inline constexpr int kGlobeFrames = 31;

class CCheekGuard : public CVekDlg, private ICallDecisionHost {
  public:
    CCheekGuard();
    ~CCheekGuard() override;

    void LoadImages(HWND window, HINSTANCE instance);
    int Create(HWND parent);
    void ApplyRules(BOOL retryAllowed);
    int Show(BOOL reassert);
    void Answer();
    void Reject();
    void KillTimers();
    // True when a call was still active and took over as the connected call.
    bool ShowPostCall();

    // Slots of the window and screen base.
    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnChar(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnMouseMove(HWND window, POINT* point) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnHotKey(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;

    CCallRules& GetRules() { return m_rules; }
    CLocationTable& GetLocationTable() { return m_locations; }
    CPostCall& GetPostCall() { return m_postCall; }
    const CheekGuardLayout& GetLayout() const { return m_layout; }
    int GetState() const { return m_state; }
    int GetDecision() const { return m_decision.GetDecision(); }
    int GetCallKind() const { return m_callKind; }
    INT GetCallerOid() const { return m_decision.GetCallerOid(); }
    int GetFocus() const { return m_focus; }
    int GetKnobOffset() const { return m_knobOffset; }
    int GetDurationSeconds() const { return m_durationSeconds; }
    // The connected call's duration as the guard draws it.
    void GetDurationText(LPWSTR text, int chars) const;
    BOOL IsCheekGuardUp() const { return m_cheekGuard; }
    BOOL IsDragging() const { return m_dragging; }
    LPCWSTR GetOwnNumber() const { return m_ownNumber; }
    LPCWSTR GetName() const { return m_name; }
    LPCWSTR GetNumber() const { return m_number; }
    LPCWSTR GetLocation() const { return m_location; }
    LPCWSTR GetLocalTimeText() const { return m_localTime; }
    // "Local Time: hh:mm" on a 24-hour clock, as the screen writes the time at the caller's place.
    static void FormatLocalTime(LPWSTR text, int chars, const SYSTEMTIME& time);
    LPCWSTR GetNumberType() const { return m_numberType; }
    LPCWSTR GetOperator() const { return m_operator; }
    int GetBatteryLevel() const { return m_batteryLevel; }
    int GetSignalLevel() const { return m_signalLevel; }
    int GetGlobeFrame() const { return m_globeFrame; }
    const CVekSurface& GetComposite() const { return m_composite; }

  protected:
    // The synthetic press and release of a phone key; the tests watch it.
    virtual void PressKey(BYTE virtualKey);
    // The caller's picture and its composite; the tests watch when it is read.
    virtual int LoadPicture();
    // The tick count the call's duration is counted by; the tests set it.
    virtual DWORD TickNow() const { return GetTickCount(); }

  private:
    // Call flow.
    void OnIncomingCall();
    void OnRingStop();
    void OnConnected();
    // The followed call is connected: its duration counts and the guard comes up.
    void ConnectGuarded();
    void OnCallEnd();
    void OnOutgoingCall();
    void OnCallerNameChanged();
    void OnCallerOidChanged();
    void ResetCall();
    // The guarded call ended or may have, and another remains: the call known to be up becomes the
    // guarded call (null: none is known, and no caller is shown).
    void TakeOverRemainingCall(const LedgerCall* remaining);
    void OnActiveCallsChanged();
    // The ledger reconciled with the phone's values, and what they told acted on: the calls that ended,
    // the guarded one followed, a call that rings alone decided. True when another call took over.
    bool ReconcileCalls(DWORD status, bool statusKnown, bool callerChanged = false);
    bool CallEnded(const LedgerEnd& end, DWORD active, std::vector<LedgerEnd>* windows);
    const LedgerCall* NextGuardedCall();
    // The guard shows a call known to be up, or none; true when it changed the call shown.
    bool FollowGuardedCall();
    bool RingAloneIfDue(DWORD status, DWORD active);
    bool GuardAloneIfDue(DWORD status);
    // A call that rang beside another and is now the only one (null: not told which yet).
    void RingAlone(const LedgerCall* call);
    void TakeCaller(const LedgerCall& call);
    void TakeNoCaller();
    // The guarded call may be another's: it stays followed, showing no caller.
    void ShowNoCaller();
    // The decided call gets its screen, or the window hides.
    void ShowDecided();
    // Calls other than the guarded one are up or may be.
    bool OthersFollowed() const;
    // Whole seconds since the guarded call connected, counted from the tick so that a call taken over
    // keeps its fraction of a second.
    int ConnectedSeconds() const;
    void ArmDurationTimer();
    // The phone's count of calls and its "Status" as its notifications told them, in their order: a slow
    // reader must not take the state after a later change for the one a message was about.
    bool KnownActiveCalls(DWORD* count) const;
    void TakePhoneStatus(WPARAM status);
    // A call that was answered beside the guarded one ended (or one that is not told yet): its own
    // post-call window above the guard.
    void WaitingCallEnded(const LedgerEnd& end);
    // Whether the picture is worth reading: the call is followed and was not rejected.
    bool WantsPicture() const;
    // The guard of the connected call comes back after a waiting call, unless the user unlocked it.
    void GuardAgain(BOOL reassert);
    void ShowIncomingScreen();
    void FinishCall();
    void StopRinging();
    void Hide();
    void HidePhoneDialog();
    void FrontAndFullScreen(BOOL repaint);

    // Caller information. The phone names the call that its incoming-caller values and its caller values
    // describe; a set that names another call than the one followed is not read for it (a phone that names
    // none is taken at its word).
    bool DescribesThisCall(int (*readCallId)(DWORD* id)) const;
    // The identifier of the call a set of caller values describes, 0 when the phone names none.
    static DWORD CallIdOf(int (*readCallId)(DWORD* id));
    int ReadCallerOidIntoDecision();
    using StateTextReader = int (*)(LPWSTR buffer, int chars);
    // The incoming-caller value, else the caller value; the other way round for a call taken over.
    int ReadCallerText(StateTextReader incoming, StateTextReader caller, LPWSTR buffer, int chars);
    void ReadCallerName();
    void ReadCallerNumber();
    void ReadNumberType();
    void UpdateOperator();
    void UpdateBattery();
    void UpdateSignal();
    int CountryCodeStart(LPCWSTR number, LPCWSTR digits) const;
    // Places a number in the dialling-code table (its place becomes the selection), rewrites it as the
    // screens show it and names its place ("Unknown" when none).
    void PlaceNumber(LPWSTR number, int numberChars, LPWSTR location, int locationChars);
    void LocateCaller();
    // Another call's number as the screens show it and its place, the guarded call's place staying
    // selected.
    void PlaceOtherNumber(LPCWSTR number, LPWSTR shown, int shownChars, LPWSTR location, int locationChars);
    void UpdateLocalTime();
    void BuildDefaultComposite();
    void BuildComposite(CVekSurface* picture);
    // The composite and its reflection from the caller's picture, or the default one without it.
    void ShowCallerPicture(CVekSurface* picture);
    void Invalidate(const RECT& rect);

    // Screen.
    void CreateFonts();
    void DeleteFonts();
    void LoadScreenImages(HWND window);
    void LoadSliderImages();
    void SizeImages();
    void DrawTexts(CVekSurface* surface, const RECT& clip);
    void DrawPicture(CVekSurface* surface, const RECT& clip);
    // The picture's box and the reflection under the composite, which may reach below the box.
    RECT PictureArea() const;
    void DrawGlobe(CVekSurface* surface, const RECT& clip);
    void DrawButtons(CVekSurface* surface, const RECT& clip);
    void DrawButton(CVekSurface* surface, const RECT& rect, CVekNineGrid* face, LPCWSTR caption, int icon);
    void DrawSlider(CVekSurface* surface, const RECT& clip);
    void RedrawNow(const RECT& rect);
    // The screen shows its call ringing alone: only then do its buttons and the Talk key answer or ignore
    // it. A call beside another is the phone's, and so is a call on a screen not shown.
    bool ButtonsShown() const;
    void BeginSliderDrag(const POINT& point);
    void EndSliderDrag();
    void AnimateSliderBack();

    // ICallDecisionHost
    void StartRetryTimer() override;
    void StopRetryTimer() override;
    int ReadCallerOid(INT* oid) override;
    void RejectCall() override;

    CLocationTable m_locations;
    CCallRules m_rules;
    CPostCall m_postCall;
    ContactSummary m_summary;
    SYSTEMTIME m_callStart;

    CVekNineGrid m_infoPanel;
    CVekNineGrid m_locationPanel;
    CVekNineGrid m_pictureMask;
    CVekNineGrid m_pictureFrame;
    CVekNineGrid m_button;
    CVekNineGrid m_answerFocused;
    CVekNineGrid m_ignoreFocused;
    CVekNineGrid m_sliderTrack;
    CVekNineGrid m_sliderKnob;
    CVekSurface m_globe;
    CVekSurface m_buttonIcons;
    CVekSurface m_knobArrow;
    CVekSurface m_battery;
    CVekSurface m_signal;
    CVekSurface m_statusCaps;
    CVekSurface m_defaultPicture;
    CVekSurface m_composite;
    CVekSurface m_reflection;
    CVekPictureRequest m_callerPicture;
    HFONT m_stateFont;
    HFONT m_textFont;
    HFONT m_smallFont;
    HFONT m_buttonFont;

    WCHAR m_sliderCaption[64];
    WCHAR m_name[256];
    WCHAR m_location[256];
    WCHAR m_localTime[64];
    WCHAR m_number[64];
    WCHAR m_operator[64];
    WCHAR m_numberType[8];
    WCHAR m_ownNumber[64];

    CheekGuardLayout m_layout;
    CCallDecision m_decision;
    HINSTANCE m_moduleInstance;
    int m_globeFrame;
    int m_focus;
    int m_knobOffset;
    int m_dragStartX;
    int m_batteryLevel;
    int m_signalLevel;
    int m_state;
    int m_callKind;
    int m_durationSeconds;
    BOOL m_dragging;
    BOOL m_cheekGuard;
    BOOL m_screenEnabled;
    BOOL m_decisionPending;
    // A connected call that remained after another ended: the phone's caller values describe it.
    BOOL m_callerValuesFirst;
    // The user unlocked the guard: it stays away for the rest of the call.
    BOOL m_guardUnlocked;
    // The guarded call may be another than the one the values named: no caller is shown for it.
    BOOL m_callerUnknown;
    // The screen of a ringing call not told apart yet has come.
    BOOL m_unknownRingShown;
    CCallLedger m_ledger;
    // The phone's identifier of the call followed (0 when it names none).
    DWORD m_callId;
    DWORD m_connectTick;
    // The post-call window of a ring that stopped is still to come; a new call cancels it.
    BOOL m_postCallDue;
    DWORD m_activeCalls;
    BOOL m_activeCallsKnown;
    DWORD m_phoneStatus;
};
