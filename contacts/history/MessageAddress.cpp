/*
 * Finds the number to reply to or call for an SMS message. IsNumber accepts text that has a digit
 * and otherwise only dialling punctuation; for example, "+1 (555) 010-2000" passes, while "" and
 * "--" fail. The summary-based NumberOf tries the message's own number, then the contact's phone
 * fields in kContactNumbers order, then the message's name. The buffer-based NumberOf first finds
 * that contact by file-as name, and copies a number only when it fits.
 */
#include "contacts/history/MessageAddress.h"

#include "common/data/VekPoom.h"
#include "common/data/VekString.h"

namespace {

// Her numbers that take a call or a message, in the order they are tried.
const int kContactNumbers[] = {CST_MOBILEPHONE, CST_BUSINESSPHONE, CST_BUSINESS2PHONE, CST_HOMEPHONE,
                               CST_HOME2PHONE,  CST_CARPHONE,      CST_PAGER};

}  // namespace

BOOL CMessageAddress::IsNumber(LPCWSTR text) {
    if (text == nullptr) {
        return FALSE;
    }
    BOOL digit = FALSE;
    for (LPCWSTR c = text; *c != 0; ++c) {
        if (*c >= u'0' && *c <= u'9') {
            digit = TRUE;
            continue;
        }
        switch (*c) {
            case u'+':
            case u'*':
            case u'#':
            case u' ':
            case u'-':
            case u'.':
            case u'/':
            case u'(':
            case u')':
                break;
            default:
                return FALSE;
        }
    }
    // TRUE only when at least one digit was seen.
    return digit;
}

LPCWSTR CMessageAddress::NumberOf(const SmsRecord& message, const ContactSummary& contact) {
    if (IsNumber(message.number)) {
        return message.number;
    }
    for (int position : kContactNumbers) {
        if (IsNumber(contact.Text(position))) {
            return contact.Text(position);
        }
    }
    return IsNumber(message.name) ? message.name : nullptr;
}

BOOL CMessageAddress::NumberOf(const SmsRecord& message, LPWSTR number, int chars) {
    if (number == nullptr || chars <= 0) {
        return FALSE;
    }
    CVekString* strings = CVekString::Instance();
    ContactSummary contact;
    // The contact lookup is skipped when the message's own number is usable, since NumberOf
    // returns that number first.
    CVekPoom* contacts = IsNumber(message.number) ? nullptr : CVekPoom::GetInstance();
    // An empty name, a missing contact store or a failed search gives -1, and the summary stays
    // empty.
    const int index =
        contacts != nullptr && !strings->IsEmpty(message.name) ? contacts->FindByFileAs(message.name) : -1;
    IContact* found = index != -1 ? contacts->GetItem(index) : nullptr;
    if (found != nullptr) {
        contacts->FillSummary(found, &contact, 0, 0, 0, RGB(255, 255, 255));
        // The contact is released once its summary is filled; the summary keeps the texts NumberOf
        // reads.
        found->Release();
    }
    LPCWSTR known = NumberOf(message, contact);
    // A number cut to the buffer would be someone else's.
    if (known == nullptr || strings->GetLength(known) >= chars) {
        number[0] = 0;
        return FALSE;
    }
    strings->Copy(number, chars, known);
    return TRUE;
}
