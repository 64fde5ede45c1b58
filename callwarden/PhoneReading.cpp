/*
 * Takes a consistent snapshot of the phone's call values by reading them all repeatedly until two
 * consecutive readings match byte for byte. After eight readings it gives up and keeps the last
 * one. ReadOnce fills one snapshot, and ReadCaller fills one party's number, name and contact
 * identifier.
 */
#include "callwarden/PhoneReading.h"

#include <cstring>

#include "callwarden/CallerState.h"
#include "common/data/VekString.h"

namespace {

// Enough for a phone that writes one event's values at a time; past it the last reading is taken.
const int kMostReadings = 8;

using TextReader = int (*)(LPWSTR buffer, int chars);

void ReadCaller(PhoneCaller* caller, TextReader readNumber, TextReader readName, int (*readOid)(DWORD* oid)) {
    WCHAR number[256] = {};
    // The number is read into a larger buffer and trimmed before it is cut to the 64 characters
    // kept.
    if (readNumber(number, 256)) {
        CVekString::Instance()->Trim(number);
        CVekString::Instance()->Copy(caller->number, 64, number);
    }
    readName(caller->name, 256);
    DWORD oid = 0;
    // -1 stands for no identifier.
    caller->oid = readOid(&oid) ? static_cast<INT>(oid) : -1;
}

bool ReadOnce(PhoneCallValues* values) {
    // Zeroing the whole struct, padding included, lets memcmp compare two readings reliably.
    std::memset(values, 0, sizeof(*values));
    if (!GetActiveCallCount(&values->count)) {
        return false;
    }
    values->statusKnown = GetPhoneStatus(&values->status) != 0;
    GetIncomingCallId(&values->incomingId);
    GetCallerCallId(&values->callerId);
    ReadCaller(&values->incoming, GetIncomingCallerNumber, GetIncomingCallerName, GetIncomingCallerOid);
    GetLastIncomingCallerPropName(values->incoming.numberType, 8);
    ReadCaller(&values->caller, GetCallerNumber, GetCallerName, GetCallerOid);
    return true;
}

}  // namespace

bool ReadPhoneCallValues(PhoneCallValues* values) {
    PhoneCallValues before = {};
    if (!ReadOnce(&before)) {
        return false;
    }
    for (int reading = 1; reading < kMostReadings; ++reading) {
        if (!ReadOnce(values)) {
            return false;
        }
        // Two equal readings in a row mean nothing changed in between, so this one is kept.
        if (std::memcmp(values, &before, sizeof(before)) == 0) {
            return true;
        }
        before = *values;
    }
    return true;
}
