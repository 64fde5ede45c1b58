/*
 * One SMS history row, drawn from a SmsRecord the row owns: the destructor deletes it and Clone
 * deep-copies it. Draw lets the base class paint first. It then adds the name (in kUnreadColour
 * until read), the time, and the message text. Unselected rows cut the text to one line; selected
 * rows show a two-icon-high block built by SelectedText. MarkShownRead finds a shown message's row
 * again in a list and sets its read flag.
 */
#include "contacts/history/SmsEntry.h"

#include "common/gfx/VekDraw.h"
#include "common/gfx/VekOneLineText.h"

namespace {

const WCHAR kDots[] = u"...";
// 77 characters plus the three dots make kSelectedChars (80).
constexpr int kShortenedChars = 77;
constexpr int kShortenStep = 8;
constexpr int kShortestToShorten = 16;

// With DT_CALCRECT and a fixed width, only the wrapped text's height in the DC's current font is
// computed; nothing is drawn.
int MeasureHeight(HDC dc, LPCWSTR text, int width) {
    RECT box = {0, 0, width, 0};
    DrawTextW(dc, text, -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return box.bottom - box.top;
}

}  // namespace

CSmsEntry::CSmsEntry(SmsRecord* record) : CHistoryEntry(kSms), m_record(record) {}

CSmsEntry::~CSmsEntry() {
    delete m_record;
    m_record = nullptr;
}

int CSmsEntry::IconIndex() const {
    return m_record != nullptr && m_record->incoming ? HISTORY_ICON_RECEIVED_SMS : HISTORY_ICON_SENT_SMS;
}

void CSmsEntry::GetTime(FILETIME* time) const {
    if (time != nullptr) {
        *time = m_record != nullptr ? m_record->deliveryTime : FILETIME{};
    }
}

LPCWSTR CSmsEntry::GetName() const {
    return m_record != nullptr ? m_record->name : nullptr;
}

LPCWSTR CSmsEntry::GetNumber() const {
    // The row's number is its address text, the same string as its name.
    return GetName();
}

BOOL CSmsEntry::HasNumber() const {
    const LPCWSTR name = GetName();
    return name != nullptr && name[0] != 0;
}

CHistoryEntry* CSmsEntry::Clone() const {
    SmsRecord* copy = nullptr;
    if (m_record != nullptr) {
        copy = new SmsRecord();
        copy->CopyFrom(*m_record);
    }
    return new CSmsEntry(copy);
}

void CSmsEntry::SelectedText(HDC dc, LPCWSTR text, int width, int maxHeight, LPWSTR out, int chars) {
    if (out == nullptr || chars <= 0) {
        return;
    }
    out[0] = 0;
    if (text == nullptr) {
        return;
    }
    CVekString* strings = CVekString::Instance();
    const int length = strings->GetLength(text);
    // A 120-character message keeps 77 characters and gets "..." (80 in all); an 80-character
    // message is kept whole with no dots.
    const int kept = length > kSelectedChars ? kShortenedChars : length;
    int copied = 0;
    // Stops at chars - 1 so the terminator always fits.
    for (; copied < kept && copied < chars - 1; ++copied) {
        out[copied] = text[copied];
    }
    out[copied] = 0;
    if (length > kSelectedChars) {
        strings->Append(out, chars, kDots);
    }
    // Each pass cuts 8 characters, counting any earlier dots, and appends "...", so the text
    // shrinks by 5. For example, 80 goes to 75, then 70. The loop ends once the text fits or is
    // shorter than 16 characters.
    while (MeasureHeight(dc, out, width) > maxHeight && strings->GetLength(out) >= kShortestToShorten) {
        out[strings->GetLength(out) - kShortenStep] = 0;
        strings->Append(out, chars, kDots);
    }
}

void CSmsEntry::MarkShownRead(const CVekKineticList* rows, const SmsRecord& message) {
    const int count = rows != nullptr ? rows->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        const VekListItem* item = rows->GetItem(i);
        const auto* row = item != nullptr && item->type == VLIT_OWNERDRAW
                              ? static_cast<const CHistoryEntry*>(item->data)
                              : nullptr;
        SmsRecord* record =
            row != nullptr && row->IsSms() ? static_cast<const CSmsEntry*>(row)->GetRecord() : nullptr;
        // Only the first unread row with the same message changes; later duplicates stay unread.
        if (record != nullptr && !record->read && record->IsSameMessage(message)) {
            record->read = 1;
            return;
        }
    }
}

HRESULT CSmsEntry::Draw(CVekSurface* target, CDrawingResources& resources, const RECT* rect, BOOL selected,
                        COLORREF textColor, BOOL drawName) {
    const HRESULT drawn = CHistoryEntry::Draw(target, resources, rect, selected, textColor, drawName);
    if (FAILED(drawn)) {
        return drawn;
    }
    // The base class has already drawn; a row without a record returns E_INVALIDARG after that.
    if (m_record == nullptr) {
        return E_INVALIDARG;
    }
    Lines lines = LayOut(resources.GetIconStrip(), rect);
    HDC dc = target->m_dc;
    if (drawName) {
        DrawName(dc, resources, m_record->name, &lines.name, m_record->read ? textColor : kUnreadColour);
    }
    DrawTime(dc, resources, &lines.first, textColor);
    const LPCWSTR text = m_record->text != nullptr ? m_record->text : u"";
    HFONT normal = resources.GetNormalFont();
    if (!selected) {
        // 4 × (small icon / 4) rounds the icon width down to a multiple of 4, for example 18 to
        // 16.
        lines.second.right -= 4 * (GetSystemMetrics(SM_CXSMICON) / 4);
        DrawOneLineText(dc, text, &lines.second, DT_VCENTER | DT_VEK_END_ELLIPSIS, normal, textColor,
                        TRANSPARENT);
        return S_OK;
    }
    RECT body = lines.second;
    // A selected row's text gets two icon heights, matching the "two lines" SelectedText fits.
    body.bottom = body.top + 2 * m_iconSize;
    // Holds the 80 selected characters plus the terminator, with room to spare.
    WCHAR shown[kSelectedChars + 8];
    // The normal font is selected while measuring, so SelectedText measures in the font the text
    // is drawn with. The previous font is restored afterwards.
    HGDIOBJ previous = normal != nullptr ? SelectObject(dc, normal) : nullptr;
    SelectedText(dc, text, body.right - body.left, body.bottom - body.top, shown, kSelectedChars + 8);
    if (normal != nullptr) {
        SelectObject(dc, previous);
    }
    DrawTextEllipsis(dc, shown, &body, DT_WORDBREAK | DT_NOPREFIX, normal, textColor, TRANSPARENT);
    return S_OK;
}
