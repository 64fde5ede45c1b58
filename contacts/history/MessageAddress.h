// Where a reply or a call to an SMS message goes. A message from or to a contact carries her file-as
// name as its address, which can be neither dialled nor messaged: her mobile number stands for it.
#pragma once

#include <platform/WinTypes.h>

#include "common/data/ContactSummary.h"

class CMessageAddress {
  public:
    static constexpr int kChars = 256;

    // The number of a message's address: the mobile number of the contact whose file-as name it is,
    // when she has one, else the address as it stands ("" for none).
    static void NumberOf(LPCWSTR address, LPWSTR number, int chars);
    // The same with the address's contact already found (an empty summary for none).
    static LPCWSTR NumberOf(LPCWSTR address, const ContactSummary& contact);
};
