/*
 * Shows one call-log row in full. SetEntry copies the row's texts and flags so they outlive the
 * row. Populate fills the list through CCallDetailsRows and works out the duration.
 * DrawRowCallback asks GetRowTexts for each row's label and value. The menu's add-contact and
 * call-back items depend on the copied flags.
 */
#include "contacts/history/DlgCallDetails.h"

#include "common/data/CallDuration.h"
#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/ui/CallDetailsRows.h"
#include "contacts/history/CallLogEntry.h"

namespace {

// Seconds between two UTC times, 0 when the end is missing or earlier.
int SecondsBetween(const FILETIME& start, const FILETIME& end) {
    const auto ticks = [](const FILETIME& t) {
        return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                      t.dwLowDateTime);
    };
    // FILETIME counts 100-nanosecond ticks, and its two halves join into one 64-bit count. The
    // difference divided by 10,000,000 is seconds, e.g. 600,000,000 ticks give 60.
    const long long seconds = (ticks(end) - ticks(start)) / 10000000LL;
    // An end before or equal to the start gives 0, as does an all-zero end against a real start,
    // since the difference is negative.
    return seconds > 0 && seconds < 0x7FFFFFFF ? static_cast<int>(seconds) : 0;
}

}  // namespace

CDlgCallDetails::CDlgCallDetails(int detailsAllowed, CContactDetailsOpener* detailsScreen)
    : CDlgHistoryScreen(detailsAllowed, detailsScreen),
      m_duration(0),
      m_name(nullptr),
      m_number(nullptr),
      m_nameType(nullptr),
      m_start(),
      m_end(),
      m_roaming(0),
      m_missed(0),
      m_connected(0),
      m_ended(0),
      m_incoming(0),
      m_canAdd(0),
      m_hasNumber(0) {}

CDlgCallDetails::~CDlgCallDetails() {
    FreeTexts();
}

void CDlgCallDetails::FreeTexts() {
    CVekString* strings = CVekString::Instance();
    strings->Free(&m_name);
    strings->Free(&m_number);
    strings->Free(&m_nameType);
}

void CDlgCallDetails::SetEntry(const CCallLogEntry* row) {
    // Old strings are freed and every field cleared first, so a null row leaves the dialog empty
    // rather than still showing the previous call.
    FreeTexts();
    m_start = FILETIME();
    m_end = FILETIME();
    m_roaming = m_missed = m_connected = m_ended = m_incoming = m_canAdd = m_hasNumber = 0;
    if (row == nullptr) {
        return;
    }
    CVekString* strings = CVekString::Instance();
    // The dialog owns these duplicates; FreeTexts releases them on the next SetEntry or in the
    // destructor.
    m_name = row->GetName() != nullptr ? strings->Duplicate(row->GetName()) : nullptr;
    m_number = row->GetNumber() != nullptr ? strings->Duplicate(row->GetNumber()) : nullptr;
    m_nameType = row->GetNameType() != nullptr ? strings->Duplicate(row->GetNameType()) : nullptr;
    m_start = row->GetStart();
    m_end = row->GetEnd();
    m_roaming = row->IsRoaming();
    m_missed = row->IsMissed();
    m_connected = row->IsConnected();
    m_ended = row->IsEnded();
    m_incoming = row->IsIncoming();
    m_canAdd = row->CanAdd();
    m_hasNumber = row->HasNumber();
}

BOOL CDlgCallDetails::CanCallBack() const {
    // A row built with placeholder number text has m_hasNumber 0, so it can't be called back.
    return m_hasNumber && !CVekString::Instance()->IsEmpty(m_number);
}

void CDlgCallDetails::Populate() {
    // The kind-of-number row is requested only when a kind of number was copied. This dialog is
    // the context passed back to DrawRowCallback.
    CCallDetailsRows::Fill(GetList(), m_window, m_instance, !CVekString::Instance()->IsEmpty(m_nameType),
                           DrawRowCallback, this);
    FindContact(m_name);
    // From the UTC times: local times would gain or lose an hour over a daylight-saving change.
    m_duration = SecondsBetween(m_start, m_end);
}

// value is cleared first, so an unknown row code yields an empty label and an empty value.
void CDlgCallDetails::GetRowTexts(int row, LPCWSTR* label, LPWSTR value, int chars) const {
    CVekString* strings = CVekString::Instance();
    value[0] = 0;
    switch (row) {
        case CCallDetailsRows::kRowType:
            *label = u"Type:";
            strings->Copy(value, chars, CCallDetailsRows::CallTypeLabel(m_missed, m_incoming));
            break;
        case CCallDetailsRows::kRowNumberType:
            *label = u"Vuzez:";
            strings->Copy(value, chars, CCallDetailsRows::NumberTypeLabel(m_nameType));
            break;
        case CCallDetailsRows::kRowDuration:
            *label = u"Duration:";
            FormatCallDuration(value, chars, m_duration);
            break;
        case CCallDetailsRows::kRowStatus:
            *label = u"Call status:";
            strings->Copy(value, chars, CCallDetailsRows::CallStatusLabel(m_missed, m_connected, m_ended));
            break;
        case CCallDetailsRows::kRowLast:
            *label = u"In-call roaming:";
            strings->Copy(value, chars, m_roaming ? u"Yes" : u"No");
            break;
        default:
            *label = u"";
            break;
    }
}

void CDlgCallDetails::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL,
                                      void* context) {
    const int code = CCallDetailsRows::RowCode(item);
    // Items with a negative row code, or calls without a context or rect, draw nothing.
    if (context == nullptr || rect == nullptr || code < 0) {
        return;
    }
    CDlgCallDetails* screen = static_cast<CDlgCallDetails*>(context);
    LPCWSTR label = u"";
    WCHAR value[64] = {};
    screen->GetRowTexts(code, &label, value, 64);
    CCallDetailsRows::DrawRow(target, *rect, label, value, screen->m_titleFont);
}

void CDlgCallDetails::DrawTitle(CVekSurface* surface, RECT*, RECT* clip) {
    DrawTitleText(surface, clip, u"Call Details");
}

void CDlgCallDetails::FormatStartTime(LPWSTR buffer, int chars) const {
    // The start is kept in UTC and turned into local time only for display.
    CCallDetailsRows::FormatStartTime(buffer, chars, LocalTime(m_start));
}

void CDlgCallDetails::DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) {
    WCHAR when[64] = {};
    FormatStartTime(when, 64);
    CCallDetailsRows::DrawNumberAndTime(surface, left, top, right, bottom, m_number, when, m_titleFont);
}

void CDlgCallDetails::ShowMenu() {
    CVekMenu* menu = BeginMenu();
    if (menu == nullptr) {
        return;
    }
    // Add to contacts is listed only for a nameless call that has a number. Call and Contact
    // details are always listed, with CanCallBack() and CanShowDetails() as their flag.
    if (m_canAdd) {
        AddMenuItem(u"Add to contacts", kMenuAddContact, TRUE);
    }
    AddMenuItem(u"Call", kMenuCall, CanCallBack());
    menu->AddSeparator();
    AddMenuItem(u"Contact details", kMenuDetails, CanShowDetails());
    PopupMenu();
}

void CDlgCallDetails::OnMenuCommand(int, VekListItem* item) {
    switch (ChosenValue(item)) {
        // The dialog and its parent are hidden while the contact editor runs and shown again
        // afterwards. The dialog then closes with kEndAction whatever the editor returned.
        case kMenuAddContact: {
            CVekPoom* contacts = CVekPoom::GetInstance();
            HWND parent = GetParent(m_window);
            ShowWindow(m_window, SW_HIDE);
            if (parent != nullptr) {
                ShowWindow(parent, SW_HIDE);
            }
            if (contacts != nullptr) {
                (void)contacts->NewContact(m_window, m_number);  // the editor tells of its failures
            }
            if (parent != nullptr) {
                ShowWindow(parent, SW_SHOW);
            }
            ShowWindow(m_window, SW_SHOW);
            Close(kEndAction);
            break;
        }
        case kMenuCall:
            // CanCallBack is checked again, so a call with no number never reaches CallAndClose.
            if (CanCallBack()) {
                CallAndClose(m_number);
            }
            break;
        case kMenuDetails:
            ShowContactDetails();
            break;
        default:
            break;
    }
}
