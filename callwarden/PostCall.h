// The post-call window: after each call a full-screen, topmost window shows how the call went, how long
// it lasted and who it was with, and offers what to do next (reply by SMS, call back, add to contacts,
// the call's details, and a slider that blocks or unblocks the caller). It is a plain top-level window
// (never modal), made once at start-up by the incoming-call window, which fills and shows it after each
// call; it hides itself 20 s after the last input.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "callwarden/CallDetails.h"
#include "common/data/ContactSummary.h"
#include "common/data/VekPictureRequest.h"
#include "common/gfx/VekNineGrid.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekDlg.h"
#include "common/ui/VekKineticList.h"
#include "common/ui/VekMenu.h"

class CBlockList;

// How a call went, as the post-call window shows it.
enum CallKind {
    CALL_KIND_ANSWERED = 0,
    CALL_KIND_MISSED = 1,
    CALL_KIND_OUTGOING_CONNECTED = 3,
    CALL_KIND_DIALLING = 4,
    CALL_KIND_ENDED = 5
};

// One finished call; the window copies what it keeps and frees nothing of it.
struct CallRecord {
    LPCWSTR name;
    LPCWSTR number;
    LPCWSTR numberType;
    LPCWSTR location;
    INT oid;
    SYSTEMTIME startTime;
    INT seconds;
    CBlockList* blockList;
    INT kind;
};

enum PostCallTimer : UINT {
    PC_TIMER_AUTO_HIDE = 1,   // 20,000 ms after the last input
    PC_TIMER_FULL_SCREEN = 2  // 350 ms, four ticks: full-screen mode asserted again
};

// Row codes of the options list and the commands they post.
enum PostCallRow { PC_ROW_SMS = 0, PC_ROW_ADD_CONTACT = 1, PC_ROW_CALL_BACK = 2 };
enum PostCallCommand : UINT {
    PC_CMD_CALL_BACK = 1124,
    PC_CMD_SMS = 1125,
    PC_CMD_ADD_CONTACT = 1126,
    PC_CMD_SMS_FIRST = 1224,  // the four canned replies, then "Custom..." (1228)
    PC_CMD_SMS_CUSTOM = 1228
};

class CPostCall : public CVekDlg {
  public:
    static constexpr UINT kAutoHideMs = 20000;
    static constexpr UINT kFullScreenMs = 350;
    static constexpr const WCHAR* kNotBlockedText =
        u"The caller was not blocked: the block list could not be saved.";

    CPostCall();
    ~CPostCall() override;

    HRESULT LoadImages(HWND window, HINSTANCE instance);
    int Create(HWND parent);
    void SetCall(const CallRecord* record);
    int Show(BOOL reassert);
    void Hide();
    void RestartAutoHide();
    void UpdateBattery();
    void UpdateSignal();
    void UpdateOperator();

    // Slots of the window and screen base.
    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnChar(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnMouseMove(HWND window, POINT* point) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;

    // Actions.
    void ShowOptions(int selection);
    int CallBack();
    int ShowSmsResponses();
    int SendSms(LPCWSTR body);
    int AddToContacts();
    // The block the slider asked for could not be saved: the caller is told, and the slider stays off.
    void TellNotBlocked();
    int ShowDetails();

    // Number tests.
    // 0, and an empty buffer, when the digits do not fit in chars characters with the terminator.
    static int ExtractDigits(LPCWSTR text, LPWSTR buffer, int chars, BOOL skipLeadingOne);
    BOOL HasFullNumber() const;
    // The number may have been cut to the field: it filled it.
    BOOL IsNumberCut() const;
    BOOL CanSendSms() const;

    // Slider.
    void GetSliderKnobRect(RECT* rect) const;
    CVekNineGrid* GetSliderTrackImage();
    CVekNineGrid* GetSliderKnobImage();
    void DrawSlider(CVekSurface* surface);
    void DrawSliderKnob(CVekSurface* surface);
    void DrawSliderKnobIcon(CVekSurface* surface);
    void BeginSliderDrag(int x, int y);
    void EndSliderDrag(int x, int y);
    void AnimateSliderBack();
    int BlockCaller();
    int UnblockCaller();
    // The block state and the slider caption that offers its undoing.
    void SetBlocked(BOOL blocked);

    // Kept for the tests.
    int GetCallsShown() const { return m_callsShown; }
    int GetLastKind() const { return m_callKind; }
    int GetLastSeconds() const { return m_durationSeconds; }
    LPCWSTR GetLastName() const { return m_name; }
    LPCWSTR GetNumber() const { return m_number; }
    LPCWSTR GetNumberType() const { return m_numberType; }
    LPCWSTR GetLocation() const { return m_location; }
    INT GetOid() const { return m_oid; }
    LPCWSTR GetResultText() const { return m_resultText; }
    LPCWSTR GetDurationText() const { return m_durationText; }
    LPCWSTR GetSliderCaption() const { return m_sliderCaption; }
    LPCWSTR GetOperator() const { return m_operator; }
    BOOL IsSmsOffered() const { return m_smsOffered; }
    BOOL IsBlocked() const { return m_blocked; }
    BOOL IsDragging() const { return m_dragging; }
    int GetKnobOffset() const { return m_knobOffset; }
    int GetBatteryLevel() const { return m_batteryLevel; }
    int GetSignalLevel() const { return m_signalLevel; }
    const RECT& GetSliderTrackRect() const { return m_sliderTrackRect; }
    const RECT& GetInfoButtonRect() const { return m_infoButtonRect; }
    const RECT& GetStatusBarRect() const { return m_statusBarRect; }
    CVekKineticList& GetOptions() { return m_options; }
    CCallDetails& GetDetails() { return m_details; }

  private:
    static void DrawOptionRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                      void* context);
    static void FreeRowCode(void* data);
    void DrawOptionRow(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected);
    void DrawOptionRowBackground(CVekSurface* target, const RECT& rect, BOOL selected);
    void DrawStatusBar(CVekSurface* surface, const RECT& clip);
    void DrawTexts(CVekSurface* surface, const RECT& clip);
    void DrawInfoButton(CVekSurface* surface, const RECT& clip);
    void LoadPicture();
    void ShowPicture(CVekSurface* read);
    void BuildDefaultPicture();
    void Invalidate(const RECT& rect);
    void RedrawNow(const RECT& rect);
    BOOL MenuHoldsThePen() const;

    CVekKineticList m_options;
    ContactSummary m_summary;
    CBlockList* m_blockList;
    CVekMenu m_menu;
    CCallDetails m_details;
    int m_callKind;

    CVekNineGrid m_infoButton;
    CVekNineGrid m_optionRow;
    CVekNineGrid m_optionRowSelected;
    CVekNineGrid m_panel;
    CVekNineGrid m_pictureMask;
    CVekNineGrid m_pictureFrame;
    CVekNineGrid m_sliderKnob;
    CVekNineGrid m_sliderTrack;

    CVekSurface m_picture;
    CVekPictureRequest m_pictureRequest;
    CVekSurface m_battery;
    CVekSurface m_signal;
    CVekSurface m_statusIcons;
    CVekSurface m_arrowIcons;
    CVekSurface m_defaultPicture;

    SYSTEMTIME m_startTime;
    HFONT m_resultFont;
    HFONT m_durationFont;
    HFONT m_rowFont;
    HFONT m_operatorFont;

    WCHAR m_sliderCaption[64];
    WCHAR m_name[256];
    WCHAR m_location[256];
    WCHAR m_durationText[64];
    WCHAR m_number[64];
    WCHAR m_numberType[8];
    WCHAR m_operator[64];
    WCHAR m_resultText[32];
    INT m_oid;

    RECT m_statusBarRect;
    RECT m_sliderTrackRect;
    RECT m_nameRect;
    RECT m_numberRect;
    RECT m_pictureRect;
    RECT m_resultRect;
    RECT m_panelRect;
    RECT m_infoButtonRect;
    RECT m_optionsRect;

    BOOL m_dragging;
    BOOL m_smsOffered;
    BOOL m_blocked;
    int m_batteryLevel;
    int m_signalLevel;
    int m_knobOffset;
    int m_dragStartX;
    int m_durationSeconds;
    int m_fullScreenTicks;

    HINSTANCE m_moduleInstance;
    int m_callsShown;
};
