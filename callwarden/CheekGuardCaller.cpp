// What the incoming-call window knows of the caller and the phone: the state values, the caller's place
// from the dialling-code table and the caller's picture.
#include <platform/ShellServices.h>

#include "callwarden/CallerState.h"
#include "callwarden/CheekGuard.h"
#include "callwarden/NanpNumber.h"
#include "common/data/VekPoom.h"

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

}  // namespace

int CCheekGuard::ReadCallerOid(INT* oid) {
    DWORD value = 0;
    if (!GetIncomingCallerOid(&value) && !::GetCallerOid(&value)) {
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

void CCheekGuard::ReadCallerName() {
    if (!GetIncomingCallerName(m_name, 256) && !GetCallerName(m_name, 256)) {
        m_string->Copy(m_name, kUnknown);
        m_numberType[0] = 0;
    }
    Invalidate(m_layout.name);
    m_rules.SetCallerName(m_name);
}

void CCheekGuard::ReadCallerNumber() {
    if (!GetIncomingCallerNumber(m_number, 64)) {
        GetCallerNumber(m_number, 64);
    }
    Invalidate(m_layout.number);
}

void CCheekGuard::ReadNumberType() {
    m_numberType[0] = 0;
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
    SYSTEM_POWER_STATUS_EX2 status = {};
    if (GetSystemPowerStatusEx2(&status, sizeof(status), TRUE) == 0) {
        return;
    }
    int level = status.BatteryLifePercent / 10;
    m_batteryLevel = level > 9 ? 9 : level;
    Invalidate(m_layout.statusBar);
}

void CCheekGuard::UpdateSignal() {
    DWORD raw = 0;
    if (GetSignalStrength(&raw)) {
        DWORD level = raw / 10;
        m_signalLevel = level > 9 ? 9 : static_cast<int>(level);
    }
    Invalidate(m_layout.statusBar);
}

void CCheekGuard::LocateCaller() {
    m_string->Copy(m_location, kUnknown);
    WCHAR digits[64] = {};
    m_string->Copy(digits, m_number);
    StripNonDigits(digits);
    int count = Digits(digits);
    if (count < 7) {
        m_locations.Select(0, FALSE);
        return;
    }
    bool placed = false;
    if (count == 10 || (count == 11 && digits[0] == u'1')) {
        WCHAR formatted[64] = {};
        m_string->Copy(formatted, m_number);
        int areaCode = 0;
        if (FormatNanpNumber(formatted, 64, &areaCode) && m_locations.Select(areaCode, FALSE)) {
            m_string->Copy(m_number, formatted);
            placed = true;
        } else {
            m_string->Copy(m_number, digits);
            // A phone at home in North America reads a number of that shape as one of its own country,
            // even when the table does not know the area.
            bool homeInNorthAmerica = m_locations.GetHomeIsCountry() ? m_locations.GetHomeCode() == 1
                                                                     : m_locations.GetHomeCode() < 1000;
            placed = homeInNorthAmerica && m_locations.Select(1, TRUE);
        }
        Invalidate(m_layout.number);
    }
    if (!placed) {
        int code = 0;
        BOOL isCountry = FALSE;
        if (m_locations.Classify(digits, &code, &isCountry)) {
            m_locations.Select(code, isCountry);
        } else {
            m_locations.Select(0, FALSE);
        }
    }
    const LocationEntry* place = m_locations.GetSelected();
    if (place != nullptr) {
        LPCWSTR text = place->region != nullptr && place->region[0] != 0 ? place->region : place->country;
        if (text != nullptr) {
            m_string->Copy(m_location, text);
        }
        UpdateLocalTime();
    }
    Invalidate(m_layout.locationPanel);
}

void CCheekGuard::UpdateLocalTime() {
    SYSTEMTIME time = {};
    m_locations.LocalTimeAt(&time);
    m_string->Format(m_localTime, u"Local Time: %.2i:%.2i", static_cast<int>(time.wHour),
                     static_cast<int>(time.wMinute));
    Invalidate(m_layout.localTime);
}

int CCheekGuard::LoadPicture() {
    ReadCallerOidIntoDecision();
    INT oid = m_decision.GetCallerOid();
    int result = 0;
    bool composed = false;
    if (oid != -1) {
        CVekPoom* poom = CVekPoom::GetInstance();
        if (poom == nullptr) {
            return 0;
        }
        IContact* contact = poom->GetContact(static_cast<DWORD>(oid));
        if (contact != nullptr) {
            const int s = GetSystemMetrics(SM_CXSMICON);
            m_summary.Free();
            result = poom->FillSummary(contact, &m_summary, 1, 6 * s, 9 * s, kPictureBackground);
            contact->Release();
            if (m_summary.m_picture != nullptr) {
                BuildComposite(m_summary.m_picture);
                DeleteContactPicture(m_summary.m_picture);
                m_summary.m_picture = nullptr;
                composed = !m_composite.IsEmpty();
            }
        }
    }
    if (!composed) {
        BuildDefaultComposite();
    }
    m_reflection.Release();
    if (!m_composite.IsEmpty()) {
        m_reflection.CreateReflection(&m_composite);
    }
    Invalidate(m_layout.picture);
    return result;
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
    const int w = picture->Width();
    const int h = picture->Height();
    if (FAILED(m_composite.CreateWithSize(picture->m_dc, w, h, FALSE, TRUE, FALSE, 0))) {
        m_composite.Release();
        return;
    }
    m_composite.Draw(0, 0, w, h, picture, 0, 0, VEK_DRAW_COPY, 255);
    if (m_pictureMask.IsLoaded() && SUCCEEDED(m_pictureMask.SetSize(w, h))) {
        m_composite.SetAlphaFromMask(&m_pictureMask.m_rendered);
    } else {
        m_composite.CreateAlpha(FALSE);
    }
    if (m_pictureFrame.IsLoaded() && SUCCEEDED(m_pictureFrame.SetSize(w, h))) {
        m_pictureFrame.Draw(&m_composite, 0, 0, VEK_DRAW_BLEND_MASK);
    }
}

void CCheekGuard::Invalidate(const RECT& rect) {
    if (m_window != nullptr && rect.right > rect.left && rect.bottom > rect.top) {
        InvalidateRect(m_window, &rect, FALSE);
    }
}
