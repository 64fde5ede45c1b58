/*
 * Makes a history row from one phone call-log record, and the row owns copies of its texts. A
 * missing record, name or number gets placeholder text. The kind of number is kept only when the
 * record has a name or the caller asks for it. Clone duplicates every string, the destructor frees
 * them, and Draw adds the time and number lines to the base row.
 */
#include "contacts/history/CallLogEntry.h"

#include "common/data/VekString.h"
#include "common/gfx/VekOneLineText.h"

namespace {

BOOL HasText(LPCWSTR text) {
    return text != nullptr && text[0] != 0;
}

// Strings are duplicated through the shared string helper, and the destructor frees each one
// through the same helper.
LPWSTR CopyOrNull(LPCWSTR text) {
    return text != nullptr ? CVekString::Instance()->Duplicate(text) : nullptr;
}

}  // namespace

CCallLogEntry::CCallLogEntry()
    : CHistoryEntry(kCall),
      m_incoming(0),
      m_missed(0),
      m_roaming(0),
      m_connected(0),
      m_ended(0),
      m_canAdd(0),
      m_start(),
      m_end(),
      m_name(nullptr),
      m_number(nullptr),
      m_nameType(nullptr),
      m_hasNumber(0) {}

// A null record leaves every flag 0 and both times zero, and shows the placeholders.
CCallLogEntry::CCallLogEntry(const CALLLOGENTRY* entry, BOOL nameTypeWithoutName) : CCallLogEntry() {
    if (entry == nullptr) {
        m_name = CopyOrNull(kUnknownCaller);
        m_number = CopyOrNull(kUnavailableNumber);
        return;
    }
    const BOOL named = HasText(entry->pszName);
    m_hasNumber = HasText(entry->pszNumber);
    m_incoming = entry->fOutgoing ? 0 : 1;
    m_missed = entry->iom == IOM_MISSED ? 1 : 0;
    m_roaming = entry->fRoam;
    m_connected = entry->fConnected;
    m_ended = entry->fEnded;
    // A call is addable only with a number and no name: an unknown caller with a number gives 1, a
    // named caller 0.
    m_canAdd = !named && m_hasNumber ? 1 : 0;
    m_start = entry->ftStartTime;
    m_end = entry->ftEndTime;
    m_name = CopyOrNull(named ? entry->pszName : kUnknownCaller);
    m_number = CopyOrNull(m_hasNumber ? entry->pszNumber : kUnavailableNumber);
    if (HasText(entry->pszNameType) && (named || nameTypeWithoutName)) {
        m_nameType = CopyOrNull(entry->pszNameType);
    }
}

CCallLogEntry::~CCallLogEntry() {
    CVekString* strings = CVekString::Instance();
    strings->Free(&m_name);
    strings->Free(&m_number);
    strings->Free(&m_nameType);
}

int CCallLogEntry::IconIndex() const {
    if (m_missed) {
        return HISTORY_ICON_MISSED_CALL;
    }
    return m_incoming ? HISTORY_ICON_INCOMING_CALL : HISTORY_ICON_OUTGOING_CALL;
}

void CCallLogEntry::GetTime(FILETIME* time) const {
    if (time != nullptr) {
        *time = m_start;
    }
}

// The default constructor is private, so Clone starts from an empty row and copies each field.
// Every string is duplicated so each row frees its own.
CHistoryEntry* CCallLogEntry::Clone() const {
    auto* copy = new CCallLogEntry();
    copy->m_incoming = m_incoming;
    copy->m_missed = m_missed;
    copy->m_roaming = m_roaming;
    copy->m_connected = m_connected;
    copy->m_ended = m_ended;
    copy->m_canAdd = m_canAdd;
    copy->m_start = m_start;
    copy->m_end = m_end;
    copy->m_name = CopyOrNull(m_name);
    copy->m_number = CopyOrNull(m_number);
    copy->m_nameType = CopyOrNull(m_nameType);
    copy->m_hasNumber = m_hasNumber;
    return copy;
}

HRESULT CCallLogEntry::Draw(CVekSurface* target, CDrawingResources& resources, const RECT* rect,
                            BOOL selected, COLORREF textColor, BOOL drawName) {
    // The base row draws first, and if it fails the method returns before any text is drawn.
    const HRESULT drawn = CHistoryEntry::Draw(target, resources, rect, selected, textColor, drawName);
    if (FAILED(drawn)) {
        return drawn;
    }
    Lines lines = LayOut(resources.GetIconStrip(), rect);
    HDC dc = target->m_dc;
    if (drawName) {
        DrawName(dc, resources, m_name, &lines.name, textColor);
    }
    DrawTime(dc, resources, &lines.first, textColor);
    lines.second.left += GetSystemMetrics(SM_CXSMICON) / 4;
    WCHAR text[256];
    CVekString* strings = CVekString::Instance();
    // The second line is the number, followed by the kind of number after a space when there is
    // one, e.g. "555 0100 m". A null number shows as empty.
    if (!HasText(m_nameType)) {
        strings->Format(text, u"%s", m_number != nullptr ? m_number : u"");
    } else {
        strings->Format(text, u"%s %s", m_number != nullptr ? m_number : u"", m_nameType);
    }
    DrawOneLineText(dc, text, &lines.second, DT_VCENTER, resources.GetNormalFont(), textColor, TRANSPARENT);
    return S_OK;
}
