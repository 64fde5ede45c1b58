// What the incoming-call window knows of the caller and the phone: the state values, the caller's place
// from the dialling-code table and the caller's picture.
#include <platform/ShellServices.h>

#include "callwarden/CallerState.h"
#include "callwarden/CheekGuard.h"
#include "callwarden/NanpNumber.h"
#include "callwarden/PhoneStatusBar.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekFramedPicture.h"

namespace {

const WCHAR kUnknown[] = u"Unknown";
const COLORREF kPictureBackground = RGB(50, 50, 50);

int Digits(LPCWSTR text) {
    int count = 0;
    for (; *text != 0; ++text) {
        ++count;
    }
    return count;
}

// A value from the incoming-caller values or the caller values, in the order asked, from those that
// describe the call.
template <class ReadIncoming, class ReadCaller>
bool ReadInOrder(bool callerFirst, bool incomingIsCall, bool callerIsCall, ReadIncoming incoming,
                 ReadCaller caller) {
    return callerFirst ? ((callerIsCall && caller()) || (incomingIsCall && incoming()))
                       : ((incomingIsCall && incoming()) || (callerIsCall && caller()));
}

}  // namespace

DWORD CCheekGuard::CallIdOf(int (*readCallId)(DWORD* id)) {
    DWORD callId = 0;
    return readCallId(&callId) ? callId : 0;
}

bool CCheekGuard::DescribesThisCall(int (*readCallId)(DWORD* id)) const {
    if (m_callerUnknown) {
        // Which call is followed is not told yet: no caller's values are taken for it.
        return false;
    }
    DWORD callId = 0;
    return m_callId == 0 || !readCallId(&callId) || callId == m_callId;
}

int CCheekGuard::ReadCallerOid(INT* oid) {
    DWORD value = 0;
    const bool read = ReadInOrder(
        m_callerValuesFirst != FALSE, DescribesThisCall(GetIncomingCallId),
        DescribesThisCall(GetCallerCallId), [&] { return GetIncomingCallerOid(&value) != 0; },
        [&] { return ::GetCallerOid(&value) != 0; });
    if (!read) {
        return 0;
    }
    *oid = static_cast<INT>(value);
    return 1;
}

int CCheekGuard::ReadCallerOidIntoDecision() {
    INT oid = -1;
    if (!ReadCallerOid(&oid)) {
        return 0;
    }
    if (oid != -1) {
        m_decision.SetCallerOid(oid);
    }
    return 1;
}

int CCheekGuard::ReadCallerText(StateTextReader incoming, StateTextReader caller, LPWSTR buffer, int chars) {
    return ReadInOrder(
        m_callerValuesFirst != FALSE, DescribesThisCall(GetIncomingCallId),
        DescribesThisCall(GetCallerCallId), [&] { return incoming(buffer, chars) != 0; },
        [&] { return caller(buffer, chars) != 0; });
}

void CCheekGuard::ReadCallerName() {
    if (!ReadCallerText(GetIncomingCallerName, GetCallerName, m_name, 256)) {
        m_string->Copy(m_name, kUnknown);
        m_numberType[0] = 0;
    }
    Invalidate(m_layout.name);
    m_rules.SetCallerName(m_name);
}

void CCheekGuard::ReadCallerNumber() {
    // Read whole and trimmed before it is cut to the screen's size: blanks in front of a long number
    // must not push its digits out.
    WCHAR number[256] = {};
    if (ReadCallerText(GetIncomingCallerNumber, GetCallerNumber, number, 256)) {
        m_string->Trim(number);
        m_string->Copy(m_number, 64, number);
    }
    Invalidate(m_layout.number);
}

void CCheekGuard::ReadNumberType() {
    // It is the incoming-caller values' own: while they are another call's, what was read stays.
    if (!DescribesThisCall(GetIncomingCallId)) {
        return;
    }
    if (!GetLastIncomingCallerPropName(m_numberType, 8)) {
        m_numberType[0] = 0;
    }
    Invalidate(m_layout.number);
}

void CCheekGuard::UpdateOperator() {
    if (!GetOperatorName(m_operator, 64)) {
        m_operator[0] = 0;
    }
    Invalidate(m_layout.statusBar);
}

void CCheekGuard::UpdateBattery() {
    if (ReadBatteryLevel(&m_batteryLevel)) {
        Invalidate(m_layout.statusBar);
    }
}

void CCheekGuard::UpdateSignal() {
    ReadSignalLevel(&m_signalLevel);
    Invalidate(m_layout.statusBar);
}

// Where the country code starts in a number's digits: after a '+', the home exit code or the
// international "00" (no North American number begins with 0); -1 for a number dialled as at home.
int CCheekGuard::CountryCodeStart(LPCWSTR number, LPCWSTR digits) const {
    LPCWSTR text = number;
    while (*text == u' ' || *text == u'\t') {
        ++text;
    }
    if (*text == u'+') {
        return 0;
    }
    LPCWSTR exitCode = m_locations.GetHomeExitCode();
    const int exitLength = m_string->GetLength(exitCode);
    if (exitLength > 0 && wcsncmp(digits, exitCode, size_t(exitLength)) == 0) {
        return exitLength;
    }
    return digits[0] == u'0' && digits[1] == u'0' ? 2 : -1;
}

void CCheekGuard::PlaceNumber(LPWSTR number, int numberChars, LPWSTR location, int locationChars) {
    m_string->Copy(location, locationChars, kUnknown);
    WCHAR digits[64] = {};
    m_string->Copy(digits, number);
    StripNonDigits(digits);
    int count = Digits(digits);
    if (count < 7) {
        m_locations.Select(0, FALSE);
        return;
    }
    const int countryStart = CountryCodeStart(number, digits);
    // Only a number dialled as at home, or one with country code 1, is a North American number.
    const bool northAmerican = countryStart < 0
                                   ? (count == 10 || (count == 11 && digits[0] == u'1'))
                                   : (digits[countryStart] == u'1' && count - countryStart == 11);
    bool placed = false;
    if (northAmerican) {
        WCHAR formatted[64] = {};
        m_string->Copy(formatted, countryStart < 0 ? digits : digits + countryStart);
        int areaCode = 0;
        if (FormatNanpNumber(formatted, 64, &areaCode) && m_locations.Select(areaCode, FALSE)) {
            m_string->Copy(number, numberChars, formatted);
            placed = true;
        } else if (countryStart < 0) {
            m_string->Copy(number, numberChars, digits);
            // A phone at home in North America reads a number of that shape as one of its own country,
            // even when the table does not know the area.
            bool homeInNorthAmerica = m_locations.GetHomeIsCountry() ? m_locations.GetHomeCode() == 1
                                                                     : m_locations.GetHomeCode() < 1000;
            placed = homeInNorthAmerica && m_locations.Select(1, TRUE);
        }
    }
    if (!placed) {
        int code = 0;
        BOOL isCountry = FALSE;
        BOOL found = countryStart < 0
                         ? m_locations.Classify(digits, &code, &isCountry)
                         : m_locations.ClassifyInternational(digits + countryStart, &code, &isCountry);
        if (found) {
            m_locations.Select(code, isCountry);
        } else {
            m_locations.Select(0, FALSE);
        }
    }
    const LocationEntry* place = m_locations.GetSelected();
    if (place != nullptr) {
        LPCWSTR text = place->region != nullptr && place->region[0] != 0 ? place->region : place->country;
        if (text != nullptr) {
            m_string->Copy(location, locationChars, text);
        }
    }
}

void CCheekGuard::LocateCaller() {
    PlaceNumber(m_number, 64, m_location, 256);
    if (m_locations.GetSelected() != nullptr) {
        UpdateLocalTime();
    }
    Invalidate(m_layout.number);
    Invalidate(m_layout.locationPanel);
}

void CCheekGuard::PlaceOtherNumber(LPCWSTR number, LPWSTR shown, int shownChars, LPWSTR location,
                                   int locationChars) {
    const LocationEntry* guarded = m_locations.GetSelected();
    const BOOL guardedIsCountry = m_locations.IsSelectionCountry();
    const int guardedCode = guarded == nullptr ? 0
                            : guardedIsCountry ? guarded->countryCode
                                               : guarded->areaNumber;
    m_string->Copy(shown, shownChars, number);
    PlaceNumber(shown, shownChars, location, locationChars);
    m_locations.Select(guardedCode, guardedIsCountry);
}

void CCheekGuard::UpdateLocalTime() {
    SYSTEMTIME time = {};
    m_locations.LocalTimeAt(&time);
    FormatLocalTime(m_localTime, 64, time);
    Invalidate(m_layout.localTime);
}

void CCheekGuard::FormatLocalTime(LPWSTR text, int chars, const SYSTEMTIME& time) {
    CVekString::Instance()->Format(text, chars, u"Local Time: %.2i:%.2i", static_cast<int>(time.wHour),
                                   static_cast<int>(time.wMinute));
}

int CCheekGuard::LoadPicture() {
    // The old composite's reflection may reach further down than the new one's: both are repainted.
    Invalidate(PictureArea());
    ReadCallerOidIntoDecision();
    INT oid = m_decision.GetCallerOid();
    int result = 0;
    CVekSurface* picture = nullptr;
    if (oid != -1) {
        CVekPoom* poom = CVekPoom::GetInstance();
        if (poom == nullptr) {
            return 0;
        }
        IContact* contact = poom->GetContact(static_cast<DWORD>(oid));
        m_callerPicture.Cancel();
        if (contact != nullptr) {
            const int s = GetSystemMetrics(SM_CXSMICON);
            m_summary.Free();
            result = poom->FillSummary(contact, &m_summary, 0, 0, 0, 0);
            contact->Release();
            // A picture not decoded before comes later: the screen shows the default one till then.
            picture = m_callerPicture.Request(static_cast<DWORD>(oid), 6 * s, 9 * s, kPictureBackground,
                                              [this](CVekSurface* arrived) {
                                                  ShowCallerPicture(arrived);
                                                  DeleteContactPicture(arrived);
                                              });
        }
    } else {
        m_callerPicture.Cancel();
    }
    ShowCallerPicture(picture);
    DeleteContactPicture(picture);
    return result;
}

void CCheekGuard::ShowCallerPicture(CVekSurface* picture) {
    Invalidate(PictureArea());
    bool composed = false;
    if (picture != nullptr) {
        BuildComposite(picture);
        composed = !m_composite.IsEmpty();
    }
    if (!composed) {
        BuildDefaultComposite();
    }
    m_reflection.Release();
    if (!m_composite.IsEmpty()) {
        m_reflection.CreateReflection(&m_composite);
    }
    Invalidate(PictureArea());
}

void CCheekGuard::BuildDefaultComposite() {
    m_composite.Release();
    if (!m_defaultPicture.IsEmpty()) {
        BuildComposite(&m_defaultPicture);
    }
    m_reflection.Release();
    if (!m_composite.IsEmpty()) {
        m_reflection.CreateReflection(&m_composite);
    }
}

void CCheekGuard::BuildComposite(CVekSurface* picture) {
    m_composite.Release();
    if (picture == nullptr || picture->IsEmpty()) {
        return;
    }
    MakeFramedPicture(&m_composite, picture, picture->Width(), picture->Height(), &m_pictureMask,
                      &m_pictureFrame);
}

void CCheekGuard::Invalidate(const RECT& rect) {
    if (m_window != nullptr && rect.right > rect.left && rect.bottom > rect.top) {
        InvalidateRect(m_window, &rect, FALSE);
    }
}
