// Where a reply or a call to an SMS message goes: the number it came from (or went to) where the store
// keeps one beside the name; else, for a contact's message, whose address is her file-as name, one of her
// numbers, the mobile first; else the address itself when it is a number. A name is never messaged or
// dialled: without a number there is nowhere to go.
#pragma once

#include <platform/WinTypes.h>

#include "common/data/ContactSummary.h"
#include "common/data/SmsStore.h"

class CMessageAddress {
  public:
    static constexpr int kChars = 256;

    // Whether a text is a number that can be dialled or messaged: at least one digit, and besides digits
    // only '+', '*', '#', blanks and the separators '-', '.', '/', '(' and ')'.
    static BOOL IsNumber(LPCWSTR text);
    // The message's number with the contact of its address already found (an empty summary for none);
    // null when no number is known.
    static LPCWSTR NumberOf(const SmsRecord& message, const ContactSummary& contact);
    // The same, the contact found by the message's address; FALSE, and "", when no number is known or
    // it does not fit the buffer.
    static BOOL NumberOf(const SmsRecord& message, LPWSTR number, int chars);
};
