// Rows and times for the tests of the screens a history row opens.
#pragma once

#include <string>

#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "contacts/history/CallLogEntry.h"
#include "contacts/history/SmsEntry.h"

namespace historyscreens {

// A local time (the test device's zone) as the UTC FILETIME the store and the call log hold.
inline FILETIME Utc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second = 0) {
    SYSTEMTIME local = {};
    local.wYear = year;
    local.wMonth = month;
    local.wDay = day;
    local.wHour = hour;
    local.wMinute = minute;
    local.wSecond = second;
    FILETIME localTime = {}, utc = {};
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    return utc;
}

struct Call {
    IOM iom = IOM_INCOMING;
    const char16_t* number = nullptr;
    const char16_t* name = nullptr;
    const char16_t* nameType = nullptr;
    bool connected = true;
    bool ended = true;
    bool roaming = false;
    int seconds = 65;
};

// A call row of a call that began on 2 March 2009 at 13:07 local time.
inline CCallLogEntry* CallRow(const Call& call) {
    std::u16string number = call.number ? call.number : u"";
    std::u16string name = call.name ? call.name : u"";
    std::u16string nameType = call.nameType ? call.nameType : u"";
    CALLLOGENTRY entry = {};
    entry.cbSize = sizeof entry;
    entry.iom = call.iom;
    entry.fOutgoing = call.iom == IOM_OUTGOING;
    entry.fConnected = call.connected;
    entry.fEnded = call.ended;
    entry.fRoam = call.roaming;
    entry.pszNumber = call.number ? number.data() : nullptr;
    entry.pszName = call.name ? name.data() : nullptr;
    entry.pszNameType = call.nameType ? nameType.data() : nullptr;
    entry.ftStartTime = Utc(2009, 3, 2, 13, 7);
    const unsigned long long end =
        ((static_cast<unsigned long long>(entry.ftStartTime.dwHighDateTime) << 32) |
         entry.ftStartTime.dwLowDateTime) +
        static_cast<unsigned long long>(call.seconds) * 10000000ULL;
    entry.ftEndTime.dwLowDateTime = static_cast<DWORD>(end);
    entry.ftEndTime.dwHighDateTime = static_cast<DWORD>(end >> 32);
    return new CCallLogEntry(&entry, TRUE);
}

// number: the number the store keeps beside the name, or none.
inline SmsRecord* Message(const char16_t* name, const char16_t* text, bool incoming, bool read,
                          FILETIME delivery = Utc(2009, 3, 2, 9, 5), const char16_t* number = nullptr) {
    auto* record = new SmsRecord();
    CVekString* strings = CVekString::Instance();
    record->name = name != nullptr ? strings->Duplicate(name) : nullptr;
    record->number = number != nullptr ? strings->Duplicate(number) : nullptr;
    record->text = text != nullptr ? strings->Duplicate(text) : nullptr;
    record->deliveryTime = delivery;
    record->incoming = incoming ? 1 : 0;
    record->read = read ? 1 : 0;
    return record;
}

// A contact's file-as name as the contacts access gives it ("(none)" when it has none).
inline std::u16string FileAsOf(DWORD oid) {
    LPWSTR fileAs = CVekPoom::GetInstance()->GetFieldByOid(CF_FILEAS, oid);
    const std::u16string name = fileAs != nullptr ? fileAs : u"(none)";
    CVekString::Instance()->Free(&fileAs);
    return name;
}

inline std::u16string Text(LPCWSTR text) {
    return text != nullptr ? std::u16string(text) : u"(null)";
}

}  // namespace historyscreens
