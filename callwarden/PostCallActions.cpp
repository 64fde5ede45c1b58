// What the post-call window offers after a call: the options list, the SMS replies, calling back,
// adding the caller to the contacts and the call's details.
#include <platform/Phone.h>

#include "callwarden/PostCall.h"
#include "common/data/VekCommandLine.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"

namespace {

const int kMinimumDigits = 10;
const int kNumberChars = 64;

struct SmsReply {
    UINT command;
    const WCHAR* label;
    const WCHAR* body;
};

const SmsReply kSmsReplies[] = {
    {1224, u"\"I'm busy, I'll call you back.\"", u"I'm busy, I'll call you back."},
    {1225, u"\"I'm busy, try calling later.\"", u"I'm busy, try calling later."},
    {1226, u"\"I'm in a meeting.\"", u"I'm in a meeting."},
    {1227, u"\"I'm in the car.\"", u"I'm in the car."},
    {1228, u"Custom...", u""},
};

bool IsDigit(WCHAR c) {
    return c >= u'0' && c <= u'9';
}

// The first character that is not a blank.
WCHAR FirstMark(LPCWSTR text) {
    while (*text == u' ' || *text == u'\t') {
        ++text;
    }
    return *text;
}

}  // namespace

// Copies only the digits of text into buffer and returns 1, or returns 0 with nothing copied when
// an argument is missing or text is shorter than kMinimumDigits characters. The length test counts
// every character, so "555-1234" (8) fails, while "(55) 12-34" (10 characters, 6 digits) passes. A
// return of 1 means only that the digits fit, even if none were found.
int CPostCall::ExtractDigits(LPCWSTR text, LPWSTR buffer, int chars, BOOL skipLeadingOne) {
    if (text == nullptr || buffer == nullptr || chars < 1 ||
        CVekString::Instance()->GetLength(text) < kMinimumDigits) {
        return 0;
    }
    int at = 0;
    for (; *text != 0; ++text) {
        if (!IsDigit(*text)) {
            continue;
        }
        // While nothing is kept yet, every '1' is dropped: "+1 (555) 123-4567" gives "5551234567".
        if (skipLeadingOne && at == 0 && *text == u'1') {
            continue;
        }
        // Cut digits would be another number.
        if (at >= chars - 1) {
            // chars - 1 keeps room for the terminator, so a 64-char buffer takes at most 63
            // digits; the buffer is emptied so no caller reads a partial number.
            buffer[0] = 0;
            return 0;
        }
        buffer[at++] = *text;
    }
    buffer[at] = 0;
    return 1;
}

// A stored number of 63 or more characters fills kNumberChars with its terminator and is treated
// as cut.
BOOL CPostCall::IsNumberCut() const {
    return m_string->GetLength(m_number) >= kNumberChars - 1;
}

// Needs both 10 characters and 10 digits: "555-123-456" has 11 characters but only 9 digits and
// fails. This gates the Call Back row, Enter, the slider and the options list.
BOOL CPostCall::HasFullNumber() const {
    if (m_string->GetLength(m_number) < kMinimumDigits) {
        return FALSE;
    }
    int digits = 0;
    for (const WCHAR* p = m_number; *p != 0; ++p) {
        digits += IsDigit(*p) ? 1 : 0;
    }
    return digits >= kMinimumDigits;
}

// Offered only for a call with no connected time and a known contact oid. It holds only when the
// caller's digits equal those of the contact's field 2, both with leading ones dropped, so "+1 555
// 123 4567" matches "5551234567".
BOOL CPostCall::CanSendSms() const {
    if (m_durationSeconds >= 1 || m_oid == -1) {
        return FALSE;
    }
    CVekPoom* contacts = CVekPoom::GetInstance();
    if (contacts == nullptr) {
        return FALSE;
    }
    LPWSTR mobile = contacts->GetFieldByOid(2, static_cast<DWORD>(m_oid));
    BOOL same = FALSE;
    if (!m_string->IsEmpty(mobile)) {
        WCHAR caller[kNumberChars] = {};
        WCHAR stored[kNumberChars] = {};
        if (ExtractDigits(m_number, caller, kNumberChars, TRUE) &&
            ExtractDigits(mobile, stored, kNumberChars, TRUE)) {
            same = m_string->Compare(caller, stored) == 0;
        }
    }
    // Freed on every path after it is fetched, whether or not the comparison ran.
    m_string->Free(&mobile);
    return same;
}

// Each option row owns one int allocated in ShowOptions; the list calls this as it removes a row.
void CPostCall::FreeRowCode(void* data) {
    delete static_cast<int*>(data);
}

// Rebuilds the list on every call. The delete callback is set before RemoveAllItems so that the
// previous rows' ints are freed. Rows are added in the order Add to Contacts, SMS, Call Back, each
// only when its condition holds. The selection index therefore refers to whichever rows are
// present, plus the header in portrait.
void CPostCall::ShowOptions(int selection) {
    m_options.Initialize(m_window, m_window, m_moduleInstance, VLS_WRAP, FALSE);
    m_options.SetDrawItemCallback(DrawOptionRowCallback, this);
    m_options.SetDeleteItemCallback(FreeRowCode);
    m_options.SetSelectionImage(0);
    m_options.RemoveAllItems();
    if (GetSystemMetrics(SM_CXSCREEN) < GetSystemMetrics(SM_CYSCREEN)) {
        m_options.AddHeader(u"Options");
    }
    if (m_oid == -1) {
        m_options.AddOwnerDrawItem(new int(PC_ROW_ADD_CONTACT), PC_CMD_ADD_CONTACT, 0, 0);
    }
    if (m_smsOffered) {
        m_options.AddOwnerDrawItem(new int(PC_ROW_SMS), PC_CMD_SMS, 0, 0);
    }
    if (HasFullNumber()) {
        m_options.AddOwnerDrawItem(new int(PC_ROW_CALL_BACK), PC_CMD_CALL_BACK, 0, 0);
    }
    // Rows are 7/8 of a large icon: 32 pixels gives 28.
    const int height = GetSystemMetrics(SM_CXICON) * 7 / 8;
    m_options.SetItemHeights(height, height);
    m_options.SetSelection(selection, TRUE);
}

LRESULT CPostCall::OnCommand(HWND, WPARAM wParam, LPARAM) {
    const UINT command = LOWORD(wParam);
    switch (command) {
        case 1:
            // Enter reaches the list only while it is shown.
            if (HasFullNumber()) {
                m_options.OnKeyDown(VK_RETURN);
            }
            return 1;
        case PC_CMD_CALL_BACK:
            return CallBack();
        case PC_CMD_SMS:
            return ShowSmsResponses();
        case PC_CMD_ADD_CONTACT:
            return AddToContacts();
        default:
            break;
    }
    // Reply commands are only reached when they match no case above, so their ids must differ from
    // 1 and the PC_CMD_ values.
    for (const SmsReply& reply : kSmsReplies) {
        if (reply.command == command) {
            return SendSms(reply.body);
        }
    }
    return kNotHandled;
}

// The '+' sits in digits[0] and the digits are written from digits[1], with 63 chars of room. The
// dialled address starts at digits[0] only when the stored number's first non-blank is '+'. "+44
// 20 1234 5678" dials "+442012345678", and "(555) 123-4567" dials "5551234567".
int CPostCall::CallBack() {
    // The digits alone would turn an international number into a national one: its "+" stays.
    WCHAR digits[kNumberChars] = {u'+'};
    if (IsNumberCut() || !ExtractDigits(m_number, digits + 1, kNumberChars - 1, FALSE)) {
        // A cut number is someone else's. Hiding would look as if it had been dialled.
        MessageBeep(MB_ICONHAND);
        // The command counts as handled even though nothing was dialled.
        return 1;
    }
    PHONEMAKECALLINFO info = {};
    info.cbSize = sizeof(info);
    info.dwFlags = PMCF_DEFAULT;
    info.pszDestAddress = FirstMark(m_number) == u'+' ? digits : digits + 1;
    VuzezMakeCall(&info);
    Hide();
    return 1;
}

// Each reply label becomes a menu item carrying its command, and a choice returns through
// OnCommand to SendSms.
int CPostCall::ShowSmsResponses() {
    m_menu.RemoveAllItems();
    for (const SmsReply& reply : kSmsReplies) {
        m_menu.AddItem(reply.label, reply.command, 0, 0);
    }
    RECT window = {};
    GetWindowRect(m_window, &window);
    m_menu.Popup(m_window, m_moduleInstance, VLS_WRAP | VLS_SELECTION, window.left, window.top,
                 window.right - window.left, window.bottom - window.top, window.left, window.bottom,
                 window.right / 2 - window.left, 0, VEK_MENU_FIT_BOTTOM);
    return 1;
}

// The recipient is field 2 of m_summary, which LoadPicture fills. The fixed text takes 26
// characters; with at most 159 and 639 quoted characters that comes to 824 of the 900.
int CPostCall::SendSms(LPCWSTR body) {
    // Each text is quoted as one argument: a number or text holding quotation marks cannot add options.
    WCHAR to[160] = {};
    WCHAR text[640] = {};
    WCHAR commandLine[900] = {};
    if (!QuoteArgument(to, 160, m_summary.FieldText(2)) || !QuoteArgument(text, 640, body)) {
        // If either argument does not fit or cannot be quoted, no program is started and the
        // window stays.
        MessageBeep(MB_ICONHAND);
        return 1;
    }
    m_string->Format(commandLine, u"-service \"SMS\" -to %s -body %s", to, text);
    StartProgram(u"tmail.exe", commandLine);
    Hide();
    return 1;
}

// Acts only for a caller with no contact oid, the same case in which ShowOptions adds the row.
int CPostCall::AddToContacts() {
    if (m_oid != -1) {
        return 1;
    }
    Hide();
    CVekPoom* contacts = CVekPoom::GetInstance();
    if (contacts != nullptr) {
        // The editor tells of a contact it could not store; the window is gone either way.
        (void)contacts->NewContact(m_window, m_number);
    }
    return 1;
}

// Both timers are stopped so that the window neither hides nor changes mode behind the modal
// details dialog. The flags passed are missed, not outgoing-connected-or-dialling, and connected
// for answered or connected outgoing calls.
int CPostCall::ShowDetails() {
    KillTimer(m_window, PC_TIMER_AUTO_HIDE);
    KillTimer(m_window, PC_TIMER_FULL_SCREEN);
    m_details.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    const BOOL connected = m_callKind == CALL_KIND_ANSWERED || m_callKind == CALL_KIND_OUTGOING_CONNECTED;
    m_details.SetData(m_name, m_number, m_numberType, m_location, m_callKind == CALL_KIND_MISSED,
                      m_callKind != CALL_KIND_OUTGOING_CONNECTED && m_callKind != CALL_KIND_DIALLING,
                      m_durationSeconds, &m_startTime, m_oid, connected);
    CDlgContactBase::InitShared(m_window, m_moduleInstance, m_backBuffer, &m_menu);
    m_details.DoModal(m_window, m_moduleInstance, TRUE);
    // A window hidden meanwhile (the next call came) stays hidden.
    if (IsWindowVisible(m_window)) {
        Show(FALSE);
        RestartAutoHide();
    }
    return 1;
}
