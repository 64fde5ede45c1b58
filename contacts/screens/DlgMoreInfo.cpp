/*
 * Shows a contact's further fields. Populate reads the job title and each field in kInfoRows
 * through CVekPoom for m_summary.m_oid, keeps every string in a member, and adds an owner-drawn
 * row holding a heap int code for each non-empty field, with a separator after each row. DrawRow
 * finds a row's label and value by that code, and the header shows the company and job title. The
 * dialog owns the strings and frees them on repopulating and on destruction. DeleteRowCallback
 * frees the row codes. All sizes are in Icon32 units, so they scale with the icon size.
 */
#include "contacts/screens/DlgMoreInfo.h"

#include <initializer_list>
#include <new>

#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekOneLineText.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kTitleColour = RGB(51, 51, 51);
const UINT kSelectionImage = 162;
const UINT kRowCommand = 5000;
// The largest piece of a value line that is drawn, including the terminator; longer lines are cut
// to 255 characters before the ellipsis is applied.
const int kPieceChars = 256;

struct InfoRow {
    int code;
    const WCHAR* label;
};
// The table's order is the row order. The web page has no label, so its row shows only the value.
const InfoRow kInfoRows[] = {{CF_CATEGORIES, u"Category:"},
                             {CF_BIRTHDAY, u"Birthday:"},
                             {CF_HOMEADDRESS, u"Home address:"},
                             {CF_DEPARTMENT, u"Department:"},
                             {CF_BUSINESSADDRESS, u"Business address:"},
                             {CF_WEBPAGE, nullptr}};

// Scales a size designed for 32-pixel icons to the device's icon size. For example, with SM_CXICON
// = 64, Icon32(14) = 28.
int Icon32(int n) {
    return GetSystemMetrics(SM_CXICON) * n / 32;
}
}  // namespace

// The base class's title font is deleted and replaced with a bold Tahoma font Icon32(13) high,
// which is used for every text on this page.
CDlgMoreInfo::CDlgMoreInfo(DWORD oid)
    : m_jobTitle(nullptr),
      m_birthday(nullptr),
      m_department(nullptr),
      m_categories(nullptr),
      m_webPage(nullptr),
      m_homeAddress(nullptr),
      m_businessAddress(nullptr) {
    SetContact(oid);
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_titleFont));
    m_titleFont = MakeFont(Icon32(13), FW_BOLD, TRUE, u"Tahoma", 0, 0, 0);
}

CDlgMoreInfo::~CDlgMoreInfo() {
    FreeStrings();
}

void CDlgMoreInfo::FreeStrings() {
    CVekString* string = CVekString::Instance();
    for (LPWSTR* text : {&m_jobTitle, &m_birthday, &m_department, &m_categories, &m_webPage, &m_homeAddress,
                         &m_businessAddress}) {
        string->Free(text);
    }
}

LPCWSTR CDlgMoreInfo::ValueOf(int code) const {
    switch (code) {
        case CF_CATEGORIES:
            return m_categories;
        case CF_BIRTHDAY:
            return m_birthday;
        case CF_HOMEADDRESS:
            return m_homeAddress;
        case CF_DEPARTMENT:
            return m_department;
        case CF_BUSINESSADDRESS:
            return m_businessAddress;
        case CF_WEBPAGE:
            return m_webPage;
        default:
            return nullptr;
    }
}

// Counts the lines a row needs. The web page takes two. An address takes its label line plus one
// line per value line, where a break at index 0 is not counted but a break at the end is. For
// example, "1 Main St\nTown" has one break and needs 3 lines, and a null address needs 2. Every
// other field takes one line, with its value beside the label.
int CDlgMoreInfo::LineCount(int code, LPCWSTR value) {
    if (code == CF_WEBPAGE) {
        return 2;
    }
    if (code != CF_HOMEADDRESS && code != CF_BUSINESSADDRESS) {
        return 1;
    }
    int breaks = 0;
    for (int i = 1; value != nullptr && value[i - 1] != 0 && value[i] != 0; ++i) {
        breaks += value[i] == u'\n' ? 1 : 0;
    }
    return breaks + 2;
}

// Frees the int code that Populate allocated for the row.
void CDlgMoreInfo::DeleteRowCallback(void* data) {
    delete static_cast<int*>(data);
}

// Strings from a previous run are freed before the fields are read again. With no CVekPoom, the
// list stays empty and every string stays null.
void CDlgMoreInfo::Populate() {
    CVekKineticList& list = GetList();
    list.Initialize(m_window, m_window, m_instance, 0, FALSE);
    list.SetSelectionImage(kSelectionImage);
    list.SetDrawItemCallback(DrawRowCallback, this);
    list.SetDeleteItemCallback(DeleteRowCallback);
    list.LoadImages(m_window, m_instance);
    list.RemoveAllItems();
    FreeStrings();
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr) {
        return;
    }
    const DWORD oid = m_summary.m_oid;
    m_jobTitle = poom->GetFieldByOid(CF_JOBTITLE, oid);
    for (const InfoRow& row : kInfoRows) {
        LPWSTR value = poom->GetFieldByOid(row.code, oid);
        // Any code that is not in the earlier tests lands in m_webPage; in kInfoRows, that is only
        // CF_WEBPAGE.
        LPWSTR* slot = row.code == CF_CATEGORIES        ? &m_categories
                       : row.code == CF_BIRTHDAY        ? &m_birthday
                       : row.code == CF_HOMEADDRESS     ? &m_homeAddress
                       : row.code == CF_DEPARTMENT      ? &m_department
                       : row.code == CF_BUSINESSADDRESS ? &m_businessAddress
                                                        : &m_webPage;
        *slot = value;
        // An empty string is still stored in its slot, so FreeStrings frees it later, but it gets
        // no row.
        if (value == nullptr || value[0] == 0) {
            continue;
        }
        int* code = new (std::nothrow) int(row.code);
        if (code == nullptr || FAILED(list.AddOwnerDrawItem(code, kRowCommand, 0, 0))) {
            delete code;
            // When allocation or adding fails, rows stop there, and the fields after it are not
            // read.
            break;
        }
        VekListItem* item = list.GetItem(list.GetCount() - 1);
        // Lines times Icon32(14), plus Icon32(3) padding above and below. At 32-pixel icons, an
        // address with one break is 3 × 14 + 6 = 48 high.
        item->height = item->selectedHeight = LineCount(row.code, value) * Icon32(14) + 2 * Icon32(3);
        list.AddSeparator();
    }
}

void CDlgMoreInfo::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                   void* context) {
    static_cast<CDlgMoreInfo*>(context)->DrawRow(target, rect, item, selected);
}

// The label sits top-left and the value is right-aligned. A one-line value shares the label's
// line, while an address starts one line lower at full width.
void CDlgMoreInfo::DrawRow(CVekSurface* target, RECT* rect, VekListItem* item, BOOL) {
    if (item == nullptr || item->data == nullptr) {
        return;
    }
    const int code = *static_cast<const int*>(item->data);
    const int side = Icon32(3) + GetSystemMetrics(SM_CXSMICON) / 8;
    const int line = Icon32(14);
    RECT r = {rect->left + side, rect->top + Icon32(3), rect->right - side, rect->bottom - Icon32(3)};
    RECT value = r;
    for (const InfoRow& row : kInfoRows) {
        if (row.code == code && row.label != nullptr) {
            RECT label = r;
            DrawTextShadow(target->m_dc, row.label, &label, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX,
                           m_titleFont, kWhite, kBlack, TRANSPARENT);
            // A one-line value keeps to the right of its label.
            value.left += LabelWidth(target->m_dc, row.label) + GetSystemMetrics(SM_CXSMICON) / 4;
        }
    }
    if (code == CF_HOMEADDRESS || code == CF_BUSINESSADDRESS) {
        value.left = r.left;
        value.top += line;
    }
    LPCWSTR text = ValueOf(code);
    if (text == nullptr) {
        return;
    }
    // Each line of the value on a line of its own, cut with "..." when too long; a break at the very start
    // is not a line.
    if (text[0] == u'\n') {
        ++text;
    }
    // The lines that fit below value.top. At 32-pixel icons, an address row 48 high leaves r 42
    // high, and value.top sits 14 lower, so 28 / 14 = 2 lines. Value lines beyond that are not
    // drawn.
    const int lines = line > 0 ? (r.bottom - value.top) / line : 0;
    for (int shown = 0; shown < lines && text != nullptr && text[0] != 0; ++shown) {
        int length = 0;
        while (text[length] != 0 && text[length] != u'\n') {
            ++length;
        }
        WCHAR piece[kPieceChars] = {};
        CVekString::Instance()->Left(piece, kPieceChars, text,
                                     length < kPieceChars ? length : kPieceChars - 1);
        RECT place = {value.left, value.top + shown * line, value.right, value.top + (shown + 1) * line};
        DrawTextShadow(target->m_dc, piece, &place,
                       DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_VEK_END_ELLIPSIS, m_titleFont,
                       kWhite, kBlack, TRANSPARENT);
        // Steps past the break to the next line, or ends the loop after the last line.
        text = text[length] == u'\n' ? text + length + 1 : nullptr;
    }
}

// Measures the label in the title font, which is also the font it is drawn in, and then restores
// the DC's previous object.
int CDlgMoreInfo::LabelWidth(HDC dc, LPCWSTR label) const {
    HGDIOBJ previous = SelectObject(dc, m_titleFont);
    SIZE size = {};
    GetTextExtentPoint32W(dc, label, CVekString::Instance()->GetLength(label), &size);
    SelectObject(dc, previous);
    return size.cx;
}

// The company goes in the upper half and the job title in the lower half; each is drawn only when
// non-empty, so a missing one leaves its half blank.
void CDlgMoreInfo::DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) {
    const int middle = (top + bottom) / 2;
    RECT upper = {left, top, right, middle};
    RECT lower = {left, middle, right, bottom};
    const UINT flags = DT_LEFT | DT_VCENTER | DT_VEK_END_ELLIPSIS;
    if (m_summary.Company() != nullptr && m_summary.Company()[0] != 0) {
        DrawOneLineText(surface->m_dc, m_summary.Company(), &upper, flags, m_titleFont, kWhite, TRANSPARENT);
    }
    if (m_jobTitle != nullptr && m_jobTitle[0] != 0) {
        DrawOneLineText(surface->m_dc, m_jobTitle, &lower, flags, m_titleFont, kWhite, TRANSPARENT);
    }
}

void CDlgMoreInfo::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    RECT title = m_titleRect;
    title.left += GetSystemMetrics(SM_CXSMICON) / 4;
    DrawTextEllipsis(surface->m_dc, u"More Info", &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                     m_titleFont, kTitleColour, TRANSPARENT);
}

// Only Back is drawn, in the left half up to the client's centre, and only when there is no clip
// or the clip meets that half.
void CDlgMoreInfo::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    const RECT& bar = GetSoftKeyRect();
    RECT left = {bar.left, bar.top, client->right / 2, bar.bottom};
    RECT meet = {};
    if (clip == nullptr || IntersectRect(&meet, clip, &left)) {
        DrawSoftKey(surface, left, u"Back", TRUE);
    }
}
