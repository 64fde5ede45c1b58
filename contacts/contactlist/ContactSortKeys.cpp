/*
 * Turns a contact summary into what the list shows and orders by for sort fields 0 to 3: the row
 * text, a three-part sort key and a section header text. CompareItems is the list's sort callback;
 * it receives addresses of item pointers and compares two items part by part without regard to
 * case. It reads the field from s_sortField, so callers must set it through SetSortField before
 * each sort. A header keys on its own text followed by empty parts, so it sits just before its
 * section's contacts.
 */
#include "contacts/contactlist/ContactSortKeys.h"

#include "common/data/VekString.h"

// Starts at 1, the last-name sort, until a sort sets it.
int CContactSortKeys::s_sortField = 1;

namespace {

BOOL HasText(LPCWSTR s) {
    return s != nullptr && s[0] != 0;
}

// Drops the separator when first is empty, so ("", ", ", "Ann") gives "Ann" while ("Lee", ", ",
// "") gives "Lee, ".
void Join(LPWSTR buffer, int chars, LPCWSTR first, LPCWSTR separator, LPCWSTR second) {
    CVekString* string = CVekString::Instance();
    string->Copy(buffer, chars, HasText(first) ? first : u"");
    if (HasText(first)) {
        string->Append(buffer, chars, separator);
    }
    string->Append(buffer, chars, HasText(second) ? second : u"");
}

void SetOrBar(LPWSTR buffer, int chars, LPCWSTR text) {
    CVekString::Instance()->Copy(buffer, chars, HasText(text) ? text : u"|");
}

}  // namespace

// For "Ann Lee", field 0 gives "Ann Lee" and fields 1 and 3 give "Lee, Ann". Field 2 shows the
// first e-mail address, or the last-name form when there is none, and any other field leaves the
// buffer empty.
void CContactSortKeys::RowText(const ContactSummary* summary, int sortField, LPWSTR buffer, int chars) {
    buffer[0] = 0;
    switch (sortField) {
        case 0:
            Join(buffer, chars, summary->FirstName(), u" ", summary->LastName());
            break;
        case 2:
            if (HasText(summary->Email1())) {
                CVekString::Instance()->Copy(buffer, chars, summary->Email1());
                break;
            }
            [[fallthrough]];
        case 1:
        case 3:
            Join(buffer, chars, summary->LastName(), u", ", summary->FirstName());
            break;
        default:
            break;
    }
}

LPCWSTR CContactSortKeys::FirstNumberOrAddress(const ContactSummary* summary) {
    static const int kOrder[] = {CST_HOMEPHONE,  CST_MOBILEPHONE,    CST_BUSINESSPHONE, CST_EMAIL1,
                                 CST_HOME2PHONE, CST_BUSINESS2PHONE, CST_CARPHONE,      CST_PAGER,
                                 CST_HOMEFAX,    CST_BUSINESSFAX,    CST_EMAIL2,        CST_EMAIL3};
    // The first non-empty text in kOrder is returned.
    for (int position : kOrder) {
        if (HasText(summary->Text(position))) {
            return summary->Text(position);
        }
    }
    return nullptr;
}

// For the last-name sort, "Ann Lee" gives the parts "Lee", "Ann", "Ann", and with no first name
// gives "Lee", "|", "|". Fields 2 and 3 key on their own field first, then last name and first
// name.
void CContactSortKeys::KeyPart(const ContactSummary* summary, int sortField, int part, LPWSTR buffer,
                               int chars) {
    LPCWSTR text = nullptr;
    switch (sortField) {
        case 0:
            text = part == 0 ? summary->FirstName() : summary->LastName();
            break;
        case 1:
            text = part == 0 ? summary->LastName() : summary->FirstName();
            break;
        case 2:
            text = part == 0 ? summary->Email1() : part == 1 ? summary->LastName() : summary->FirstName();
            break;
        case 3:
            if (part == 0) {
                if (!HasText(summary->Company())) {
                    break;
                }
                // Upper-cased with a suffix, so that a company's contacts follow its header.
                CVekString::Instance()->Copy(buffer, chars, summary->Company());
                // For company "acme" the key becomes "ACME a", which a case-insensitive comparison
                // puts after the header "acme" because the header text is a prefix of it.
                for (LPWSTR c = buffer; *c != 0; ++c) {
                    *c = UpperAscii(*c);
                }
                CVekString::Instance()->Append(buffer, chars, u" a");
                return;
            }
            text = part == 1 ? summary->LastName() : summary->FirstName();
            break;
        default:
            break;
    }
    SetOrBar(buffer, chars, text);
}

void CContactSortKeys::HeaderText(const ContactSummary* summary, int sortField, LPWSTR buffer, int chars) {
    buffer[0] = 0;
    // For example, the first-name sort turns "ann" into "a" as typed, the e-mail sort turns "bob"
    // into "B", and the company sort gives the whole company name.
    LPCWSTR text = sortField == 0   ? summary->FirstName()
                   : sortField == 1 ? summary->LastName()
                   : sortField == 2 ? summary->Email1()
                   : sortField == 3 ? summary->Company()
                                    : nullptr;
    if (chars < 2 || sortField < 0 || sortField > 3) {
        return;
    }
    if (!HasText(text)) {
        // Contacts without a value gather under the trailing header.
        CVekString::Instance()->Copy(buffer, chars, kTrailingHeader);
        return;
    }
    if (sortField == 3) {
        CVekString::Instance()->Copy(buffer, chars, text);
        return;
    }
    buffer[0] = sortField == 2 ? UpperAscii(text[0]) : text[0];
    buffer[1] = 0;
}

void CContactSortKeys::ItemKeyPart(const VekListItem* item, int sortField, int part, LPWSTR buffer,
                                   int chars) {
    CVekString* string = CVekString::Instance();
    if (item->type == VLIT_HEADER) {
        // Beyond its text a header's key is empty, so that it comes before every contact of its section:
        // a contact's parts are never empty, and one whose first part is the header's whole text (a
        // one-letter name) would otherwise sort by its second part around it.
        LPCWSTR text = item->text != nullptr ? item->text : u"";
        string->Copy(buffer, chars,
                     part != 0                                     ? u""
                     : string->Compare(text, kTrailingHeader) == 0 ? u"{"
                                                                   : text);
        return;
    }
    // A contact row without a summary keys as "|" in every part.
    if (item->data == nullptr) {
        SetOrBar(buffer, chars, nullptr);
        return;
    }
    KeyPart(static_cast<const ContactSummary*>(item->data), sortField, part, buffer, chars);
}

BOOL CContactSortKeys::IsKeyField(int sortField, int position) {
    if (sortField < 0 || sortField > 3) {
        return FALSE;
    }
    // Every sort field orders by both names after its own.
    return position == CST_FIRSTNAME || position == CST_LASTNAME ||
           (sortField == 2 && position == CST_EMAIL1) || (sortField == 3 && position == CST_COMPANY);
}

// The three parts are compared in order, and items equal in all three return 0, leaving their
// relative order to the sort.
int CContactSortKeys::CompareItems(const void* a, const void* b) {
    const VekListItem* first = *static_cast<const VekListItem* const*>(a);
    const VekListItem* second = *static_cast<const VekListItem* const*>(b);
    WCHAR keyA[kTextChars];
    WCHAR keyB[kTextChars];
    for (int part = 0; part < 3; ++part) {
        ItemKeyPart(first, s_sortField, part, keyA, kTextChars);
        ItemKeyPart(second, s_sortField, part, keyB, kTextChars);
        const int order = CVekString::Instance()->CompareNoCase(keyA, keyB);
        if (order != 0) {
            return order;
        }
    }
    return 0;
}
