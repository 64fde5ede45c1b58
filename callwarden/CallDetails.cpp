#include "callwarden/CallDetails.h"

#include "callwarden/CallDuration.h"
#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const UINT kLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

bool Meets(const RECT* clip, const RECT& rect) {
    return clip == nullptr || (clip->left < rect.right && rect.left < clip->right &&
                               clip->top < rect.bottom && rect.top < clip->bottom);
}

struct NumberType {
    const WCHAR* code;
    const WCHAR* label;
};

const NumberType kNumberTypes[] = {
    {u"w", u"Work"},    {u"wfx", u"Work Fax"}, {u"m", u"Mobile"},     {u"h", u"Home"},
    {u"pgr", u"Pager"}, {u"car", u"Car"},      {u"hfx", u"Home Fax"}, {u"co", u"Company"},
    {u"w2", u"Work 2"}, {u"h2", u"Home 2"},    {u"rdo", u"Radio"},    {u"ast", u"Assistant"},
};

}  // namespace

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
    strings->Free(&m_number);
    strings->Free(&m_numberType);
    strings->Free(&m_location);
}

void CCallDetails::SetData(LPCWSTR name, LPCWSTR number, LPCWSTR numberType, LPCWSTR location, BOOL missed,
                           BOOL incoming, int seconds, const SYSTEMTIME* startTime, INT oid, BOOL connected) {
    CVekString* strings = CVekString::Instance();
    strings->Free(&m_number);
    strings->Free(&m_numberType);
    strings->Free(&m_location);
    SetName(nullptr);
    SetName(name);
    m_number = number != nullptr ? strings->Duplicate(number) : nullptr;
    m_numberType = numberType != nullptr ? strings->Duplicate(numberType) : nullptr;
    m_location = location != nullptr ? strings->Duplicate(location) : nullptr;
    m_missed = missed;
    m_incoming = incoming;
    m_connected = connected;
    m_duration = seconds;
    m_startTime = FILETIME();
    if (startTime != nullptr) {
        SystemTimeToFileTime(startTime, &m_startTime);
    }
    int index = -1;
    CVekPoom* contacts = oid != -1 ? CVekPoom::GetInstance() : nullptr;
    if (contacts != nullptr) {
        index = contacts->IndexFromOid(static_cast<DWORD>(oid));
    }
    SetContactIndex(index);
    LoadPicture();
}

LPCWSTR CCallDetails::NumberTypeLabel(LPCWSTR code) {
    CVekString* strings = CVekString::Instance();
    if (code != nullptr) {
        for (const NumberType& type : kNumberTypes) {
            if (strings->Compare(code, type.code) == 0) {
                return type.label;
            }
        }
    }
    return u"Unknown";
}

void CCallDetails::GetRowTexts(int row, LPCWSTR* label, LPWSTR value, int chars) const {
    CVekString* strings = CVekString::Instance();
    value[0] = 0;
    switch (row) {
        case 0:
            *label = u"Type:";
            strings->Copy(value, chars,
                          m_missed     ? u"Missed call"
                          : m_incoming ? u"Incoming call"
                                       : u"Outgoing call");
            break;
        case 1:
            *label = u"Vuzez:";
            strings->Copy(value, chars, NumberTypeLabel(m_numberType));
            break;
        case 2:
            *label = u"Duration:";
            FormatCallDuration(value, chars, m_duration);
            break;
        case 3:
            *label = u"Call status:";
            strings->Copy(value, chars, m_missed || !m_connected ? u"None" : u"Completed");
            break;
        case 4:
            *label = u"Location:";
            strings->Copy(value, chars, strings->IsEmpty(m_location) ? u"Unknown" : m_location);
            break;
        default:
            *label = u"";
            break;
    }
}

void CCallDetails::FormatStartTime(LPWSTR buffer, int chars) const {
    SYSTEMTIME time = {};
    FileTimeToSystemTime(&m_startTime, &time);
    int hour = time.wHour % 12;
    if (hour == 0) {
        hour = 12;
    }
    CVekString::Instance()->Format(buffer, chars, u"%d:%02d %s - %02d/%02d/%04d", hour, time.wMinute,
                                   time.wHour < 12 ? u"AM" : u"PM", time.wMonth, time.wDay, time.wYear);
}

LRESULT CCallDetails::OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CDlgContactBase::OnInitDialog(window, wParam, lParam);
    // Its owner, the post-call window, is topmost: the screen has to stand above it.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return result;
}

void CCallDetails::Populate() {
    CVekKineticList& list = GetList();
    list.Initialize(m_window, m_window, m_instance, 0, FALSE);
    list.SetDrawItemCallback(DrawRowCallback, this);
    list.SetDeleteItemCallback(FreeRowData);
    list.SetSelectionImage(0);
    list.RemoveAllItems();
    const bool hasType = !CVekString::Instance()->IsEmpty(m_numberType);
    for (int row = 0; row < 5; ++row) {
        if (row == 1 && !hasType) {
            continue;
        }
        list.AddOwnerDrawItem(new int(row), kRowCommand, 0, 0);
        list.AddSeparator();
    }
    const int height = GetSystemMetrics(SM_CXICON) * 5 / 7;
    list.SetItemHeights(height, height);
    list.SetSelection(0, TRUE);
}

void CCallDetails::FreeRowData(void* data) {
    delete static_cast<int*>(data);
}

void CCallDetails::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL, void* context) {
    if (context != nullptr && item != nullptr && item->data != nullptr) {
        static_cast<CCallDetails*>(context)->DrawRow(target, rect, item);
    }
}

void CCallDetails::DrawRow(CVekSurface* target, RECT* rect, VekListItem* item) {
    if (target == nullptr || rect == nullptr || item == nullptr || item->data == nullptr) {
        return;
    }
    const int inset = GetSystemMetrics(SM_CXSMICON) / 8;
    LPCWSTR label = u"";
    WCHAR value[256] = {};
    GetRowTexts(*static_cast<int*>(item->data), &label, value, 256);
    RECT left = {rect->left + inset, rect->top, rect->right - inset, rect->bottom};
    RECT right = left;
    DrawTextShadow(target->m_dc, label, &left, DT_LEFT | kLine, m_titleFont, kWhite, kBlack, TRANSPARENT);
    DrawTextShadow(target->m_dc, value, &right, DT_RIGHT | kLine, m_titleFont, kWhite, kBlack, TRANSPARENT);
}

void CCallDetails::DrawTitle(CVekSurface* surface, RECT*, RECT* clip) {
    RECT title = GetTitleRect();
    if (surface == nullptr || !Meets(clip, title)) {
        return;
    }
    title.left += GetSystemMetrics(SM_CXSMICON) / 4;
    DrawTextEllipsis(surface->m_dc, u"More Info", &title, DT_LEFT | kLine, m_titleFont, RGB(51, 51, 51),
                     TRANSPARENT);
}

void CCallDetails::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    const RECT& bar = GetSoftKeyRect();
    RECT left = {bar.left, bar.top, client->right / 2, bar.bottom};
    if (surface != nullptr && Meets(clip, left)) {
        DrawSoftKey(surface, left, u"Back", FALSE);
    }
}

void CCallDetails::DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) {
    const int middle = top + (bottom - top) / 2;
    if (!CVekString::Instance()->IsEmpty(m_number)) {
        RECT upper = {left, top, right, middle};
        DrawTextShadow(surface->m_dc, m_number, &upper, DT_LEFT | kLine, m_titleFont, kWhite, kBlack,
                       TRANSPARENT);
    }
    WCHAR when[64] = {};
    FormatStartTime(when, 64);
    RECT lower = {left, middle, right, bottom};
    DrawTextShadow(surface->m_dc, when, &lower, DT_LEFT | kLine, m_titleFont, kWhite, kBlack, TRANSPARENT);
}

void CCallDetails::OnMenuCommand(int, VekListItem*) {}
void CCallDetails::OnRowActivated(int, VekListItem*) {}
void CCallDetails::ShowMenu() {}
