#include "contacts/history/MessageAddress.h"

#include "common/data/VekPoom.h"
#include "common/data/VekString.h"

LPCWSTR CMessageAddress::NumberOf(LPCWSTR address, const ContactSummary& contact) {
    LPCWSTR mobile = contact.MobilePhone();
    if (!CVekString::Instance()->IsEmpty(mobile)) {
        return mobile;
    }
    return address != nullptr ? address : u"";
}

void CMessageAddress::NumberOf(LPCWSTR address, LPWSTR number, int chars) {
    if (number == nullptr || chars <= 0) {
        return;
    }
    CVekString* strings = CVekString::Instance();
    ContactSummary contact;
    CVekPoom* contacts = CVekPoom::GetInstance();
    const int index =
        contacts != nullptr && !strings->IsEmpty(address) ? contacts->FindByFileAs(address) : -1;
    IContact* found = index != -1 ? contacts->GetItem(index) : nullptr;
    if (found != nullptr) {
        contacts->FillSummary(found, &contact, 0, 0, 0, RGB(255, 255, 255));
        found->Release();
    }
    strings->Copy(number, chars, NumberOf(address, contact));
}
