/*
 * Shows the details of one finished call in the contact-screen frame. SetData takes owned copies
 * of the call's texts and times, and the list rows, title, soft key and header are drawn from them
 * when the base class asks. Rows are drawn through a static callback that takes this object as its
 * context.
 */
#include "callwarden/CallDetails.h"

#include "common/data/CallDuration.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/ui/CallDetailsRows.h"

CCallDetails::CCallDetails()
    : m_duration(0),
      m_number(nullptr),
      m_numberType(nullptr),
      m_location(nullptr),
      m_startTime(),
      m_missed(0),
      m_incoming(0),
      m_connected(0) {}

CCallDetails::~CCallDetails() {
    CVekString* strings = CVekString::Instance();
    // The three texts are copies made by SetData and owned here.
    strings->Free(&m_number);
    strings->Free(&m_numberType);
    strings->Free(&m_location);
}

void CCallDetails::SetData(LPCWSTR name, LPCWSTR number, LPCWSTR numberType, LPCWSTR location, BOOL missed,
                           BOOL incoming, int seconds, const SYSTEMTIME* startTime, INT oid, BOOL connected) {
    CVekString* strings = CVekString::Instance();
    // Earlier copies are freed first, so SetData can be called again on the same object.
    strings->Free(&m_number);
    strings->Free(&m_numberType);
    strings->Free(&m_location);
    SetName(nullptr);
    SetName(name);
    // A null text is stored as null, not as an empty copy.
    m_number = number != nullptr ? strings->Duplicate(number) : nullptr;
    m_numberType = numberType != nullptr ? strings->Duplicate(numberType) : nullptr;
    m_location = location != nullptr ? strings->Duplicate(location) : nullptr;
    m_missed = missed;
    m_incoming = incoming;
    m_connected = connected;
    m_duration = seconds;
    // With no start time, the stored time stays zero.
    m_startTime = FILETIME();
    if (startTime != nullptr) {
        SystemTimeToFileTime(startTime, &m_startTime);
    }
    // An identifier of -1, meaning no contact, becomes 0.
    SetContact(oid != -1 ? static_cast<DWORD>(oid) : 0);
    LoadPicture();
}

void CCallDetails::GetRowTexts(int row, LPCWSTR* label, LPWSTR value, int chars) const {
    CVekString* strings = CVekString::Instance();
    // Cleared first, so an unknown row yields an empty value with an empty label.
    value[0] = 0;
    switch (row) {
        case 0:
            *label = u"Type:";
            strings->Copy(value, chars, CCallDetailsRows::CallTypeLabel(m_missed, m_incoming));
            break;
        case 1:
            *label = u"Vuzez:";
            strings->Copy(value, chars, CCallDetailsRows::NumberTypeLabel(m_numberType));
            break;
        case 2:
            *label = u"Duration:";
            FormatCallDuration(value, chars, m_duration);
            break;
        case 3:
            *label = u"Call status:";
            // The call server cannot tell a dropped call from one that ended normally.
            strings->Copy(value, chars, CCallDetailsRows::CallStatusLabel(m_missed, m_connected, TRUE));
            break;
        case 4:
            *label = u"Location:";
            // An empty or null location shows as "Unknown".
            strings->Copy(value, chars, strings->IsEmpty(m_location) ? u"Unknown" : m_location);
            break;
        default:
            *label = u"";
            break;
    }
}

void CCallDetails::FormatStartTime(LPWSTR buffer, int chars) const {
    // Zeroed so that a failed conversion still leaves a defined time to format.
    SYSTEMTIME time = {};
    FileTimeToSystemTime(&m_startTime, &time);
    CCallDetailsRows::FormatStartTime(buffer, chars, time);
}

LRESULT CCallDetails::OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CDlgContactBase::OnInitDialog(window, wParam, lParam);
    // Its owner, the post-call window, is topmost: the screen has to stand above it.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return result;
}

void CCallDetails::Populate() {
    CCallDetailsRows::Fill(GetList(), m_window, m_instance, !CVekString::Instance()->IsEmpty(m_numberType),
                           DrawRowCallback, this);
}

void CCallDetails::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL, void* context) {
    // The list passes back the context it was handed in Populate, which is this object.
    if (context != nullptr && item != nullptr && item->data != nullptr) {
        static_cast<CCallDetails*>(context)->DrawRow(target, rect, item);
    }
}

void CCallDetails::DrawRow(CVekSurface* target, RECT* rect, VekListItem* item) {
    // Items with a negative row code are not drawn.
    if (target == nullptr || rect == nullptr || CCallDetailsRows::RowCode(item) < 0) {
        return;
    }
    LPCWSTR label = u"";
    WCHAR value[256] = {};
    GetRowTexts(CCallDetailsRows::RowCode(item), &label, value, 256);
    CCallDetailsRows::DrawRow(target, *rect, label, value, m_titleFont);
}

void CCallDetails::DrawTitle(CVekSurface* surface, RECT*, RECT* clip) {
    DrawTitleText(surface, clip, u"More Info");
}

void CCallDetails::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    const RECT& bar = GetSoftKeyRect();
    // Only the left half of the bar carries a key, "Back"; the right half stays empty.
    RECT left = {bar.left, bar.top, client->right / 2, bar.bottom};
    // Skipped when the key's rectangle misses the area being repainted.
    if (surface != nullptr && RectMeetsClip(left, clip)) {
        DrawSoftKey(surface, left, u"Back", FALSE);
    }
}

void CCallDetails::DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) {
    WCHAR when[64] = {};
    // 64 characters hold the formatted start time shown beside the number.
    FormatStartTime(when, 64);
    CCallDetailsRows::DrawNumberAndTime(surface, left, top, right, bottom, m_number, when, m_titleFont);
}

// The screen has no menu or row actions, so these handlers do nothing.
void CCallDetails::OnMenuCommand(int, VekListItem*) {}
void CCallDetails::OnRowActivated(int, VekListItem*) {}
void CCallDetails::ShowMenu() {}
