// How the contact list names, orders and groups a contact for each sort field (0 first name, 1 last
// name, 2 e-mail, 3 company): the row's text, the three key parts and the section header.
#pragma once

#include <platform/WinTypes.h>

#include "common/data/ContactSummary.h"
#include "common/ui/VekKineticList.h"

inline constexpr const WCHAR* kTrailingHeader = u"...";

class CContactSortKeys {
  public:
    static constexpr int kTextChars = 256;

    static void RowText(const ContactSummary* summary, int sortField, LPWSTR buffer, int chars);
    // The first number or e-mail address of the contact (home, mobile and business telephone and e-mail
    // address 1 before the others), or null: the selected row's second line, and the row of a contact
    // that has no name to show.
    static LPCWSTR FirstNumberOrAddress(const ContactSummary* summary);
    // A part that comes out empty is "|", so that it sorts after every letter and the "..." header.
    static void KeyPart(const ContactSummary* summary, int sortField, int part, LPWSTR buffer, int chars);
    // "..." for a contact without a value in the sort field; empty for a sort field that has no
    // sections.
    static void HeaderText(const ContactSummary* summary, int sortField, LPWSTR buffer, int chars);
    // The key part of a list item: a header's text ("{" for "..."), a contact's own key.
    static void ItemKeyPart(const VekListItem* item, int sortField, int part, LPWSTR buffer, int chars);
    // Whether a field of the contact (a ContactSummary text position) is in one of the key parts: a
    // change of it may move the row.
    static BOOL IsKeyField(int sortField, int position);
    static WCHAR UpperAscii(WCHAR c) { return c >= u'a' && c <= u'z' ? WCHAR(c - u'a' + u'A') : c; }

    // The sort callback of the list (arguments are addresses of VekListItem*), by the field set here.
    static void SetSortField(int sortField) { s_sortField = sortField; }
    static int CompareItems(const void* a, const void* b);

  private:
    static int s_sortField;
};
