/*
 * Holds the calling rules as records the list owns on the heap, loaded from the call-option record
 * file or from memory, and turns them into ring flags for one caller. Rules are walked in list
 * order, starting from RING_FLAG_RING, and each match sets or clears flags, so a later rule can
 * undo an earlier one. Add copies a record, refuses duplicates, places it by kind and saves the
 * whole list; if the save fails, the record is taken out again. Remove deletes a record and then
 * saves. The categories a rule compares against come from m_categoryReader, which by default asks
 * the contacts store.
 */
#include "callwarden/CallOptionList.h"

#include <cstring>
#include <vector>

#include "callwarden/CallerState.h"
#include "common/data/ReadWholeText.h"
#include "common/data/VekListSave.h"
#include "common/data/VekPoom.h"
#include "common/data/VekRecordFile.h"
#include "common/data/VekRegistry.h"

namespace {

// The default category reader gives 0 when the contacts store has no instance; otherwise it passes
// on the result of GetContactCategories for the oid.
int ReadCategoriesFromContacts(INT oid, LPWSTR buffer, int chars) {
    CVekPoom* contacts = CVekPoom::GetInstance();
    if (contacts == nullptr) {
        return 0;
    }
    return contacts->GetContactCategories(static_cast<DWORD>(oid), buffer, chars);
}

bool IsHourOfDay(INT hour) {
    return hour >= 0 && hour <= 23;
}

// A record the settings program could not have written.
bool IsDamaged(const CallOption& option) {
    // Only ringer-off-time records are checked: any hour outside 0-23 drops the record, while
    // other kinds keep whatever their hour fields hold.
    return option.kind == CO_RingerOffTime &&
           (!IsHourOfDay(option.startHour) || !IsHourOfDay(option.endHour));
}

}  // namespace

void InitCallOption(CallOption* option) {
    memset(option, 0, sizeof(*option));
    // A zeroed record defaults to the busy rule (kind 1), not to kind 0.
    option->kind = CO_VuzezOffBusy;
}

void CopyCallOption(CallOption* destination, const CallOption* source) {
    destination->kind = source->kind;
    destination->oid = source->oid;
    destination->startHour = source->startHour;
    destination->endHour = source->endHour;
    memcpy(destination->text, source->text, sizeof(destination->text));
    // Forcing the last character to 0 bounds the text even when the source has no terminator
    // within its 256 characters.
    destination->text[255] = 0;
}

CCallOptionList::CCallOptionList()
    : m_string(CVekString::Instance()), m_items(0, 8), m_categoryReader(ReadCategoriesFromContacts) {}

CCallOptionList::~CCallOptionList() {
    Clear();
}

void CCallOptionList::Clear() {
    // The list owns every record, so each one is freed before the pointers are dropped.
    for (int i = 0; i < m_items.m_count; ++i) {
        delete static_cast<CallOption*>(m_items.m_items[i]);
    }
    m_items.RemoveAll();
}

BOOL CCallOptionList::Load() {
    Clear();
    std::vector<BYTE> data;
    if (!CVekRecordFile::ReadWholeRecords(kCallOptionListPath, sizeof(CallOption), &data)) {
        return 0;
    }
    return LoadFromMemory(data.data(), static_cast<DWORD>(data.size()));
}

BOOL CCallOptionList::LoadFromMemory(const BYTE* data, DWORD size) {
    Clear();
    // The size must be a whole number of 528-byte records: 1056 bytes gives two, while 1000 is
    // refused and leaves the list empty.
    if (data == nullptr || size == 0 || size % sizeof(CallOption) != 0) {
        return 0;
    }
    // Room for every record at once: growing by a few at a time copies the list again and again.
    m_items.Reserve(static_cast<int>(size / sizeof(CallOption)));
    for (DWORD offset = 0; offset < size; offset += sizeof(CallOption)) {
        CallOption* option = new CallOption;
        memcpy(option, data + offset, sizeof(*option));
        option->text[255] = 0;
        // A damaged record, or one the list cannot take, is freed and skipped; the load still
        // returns 1.
        if (IsDamaged(*option) || FAILED(m_items.Add(option))) {
            delete option;
        }
    }
    return 1;
}

void CCallOptionList::Apply(const CallerInfo* caller, int* flags) const {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    ApplyAt(caller, flags, now.wHour);
}

void CCallOptionList::ApplyAt(const CallerInfo* caller, int* flags, int hour) const {
    *flags |= RING_FLAG_RING;
    // The caller's categories are read once per decision, not once per category rule.
    std::vector<WCHAR> categories;
    bool categoriesRead = false;
    bool isContact = false;
    // The first category rule that is reached reads the categories; later category rules reuse
    // them, and a decision with no category rule never reads them.
    auto inCategory = [&](const CallOption* option) {
        if (!categoriesRead) {
            isContact = ReadCategories(caller, &categories);
            categoriesRead = true;
        }
        return isContact && m_string->Find(categories.data(), option->text) >= 0;
    };
    for (int i = 0; i < m_items.m_count; ++i) {
        const CallOption* option = GetAt(i);
        switch (option->kind) {
            case CO_RingerOffTime:
                if (IsInHourWindow(hour, option)) {
                    *flags |= RING_FLAG_RINGER_OFF;
                }
                break;
            case CO_VuzezOffBusy:
                // Zeroing clears the ringer-off flag too, but a later always rule can set RING
                // again.
                if (IsBusyAppointment()) {
                    *flags = 0;
                }
                break;
            case CO_AllowContactNever:
                if (caller != nullptr && option->oid == caller->oid) {
                    *flags = 0;
                    // Returning at once means no later always rule can restore the ring.
                    return;
                }
                break;
            case CO_AllowCategoryNever:
                if (inCategory(option)) {
                    *flags = 0;
                }
                break;
            case CO_AllowContactAlways:
                if (caller != nullptr && option->oid == caller->oid) {
                    *flags |= RING_FLAG_RING;
                }
                break;
            case CO_AllowCategoryAlways:
                if (inCategory(option)) {
                    *flags |= RING_FLAG_RING;
                }
                break;
            default:
                break;
        }
    }
}

// With end after start the window is [start, end); with end before start it wraps midnight, so
// start 22 and end 6 covers 22, 23 and 0-5. Equal hours cover no hour.
BOOL CCallOptionList::IsInHourWindow(int hour, const CallOption* option) {
    UINT h = static_cast<UINT>(hour);
    UINT start = static_cast<UINT>(option->startHour);
    UINT end = static_cast<UINT>(option->endHour);
    if (end > start) {
        return start <= h && h < end;
    }
    if (end < start) {
        return h >= start || h < end;
    }
    return 0;
}

BOOL CCallOptionList::IsContactInCategory(const CallerInfo* caller, const CallOption* option) const {
    std::vector<WCHAR> categories;
    return ReadCategories(caller, &categories) && m_string->Find(categories.data(), option->text) >= 0 ? 1
                                                                                                       : 0;
}

bool CCallOptionList::ReadCategories(const CallerInfo* caller, std::vector<WCHAR>* categories) const {
    categories->assign(1, 0);
    // A caller that is not a contact leaves categories as a single terminator and counts as
    // matching no category.
    if (caller == nullptr || !IsContactOid(caller->oid)) {
        return false;
    }
    // Read whole: a category past the first 255 characters of a long list must still match.
    const INT oid = caller->oid;
    // The result is true for any contact oid, whatever the reader returns.
    ReadWholeText(
        [&](LPWSTR buffer, int chars) { return m_categoryReader && m_categoryReader(oid, buffer, chars); },
        categories);
    return true;
}

bool CCallOptionList::IsDuplicate(const CallOption* option) const {
    for (int i = 0; i < m_items.m_count; ++i) {
        const CallOption* other = GetAt(i);
        if (other->kind != option->kind) {
            continue;
        }
        switch (option->kind) {
            case CO_RingerOffTime:
                if (other->startHour == option->startHour && other->endHour == option->endHour) {
                    return true;
                }
                break;
            case CO_VuzezOffBusy:
                // At most one busy rule is kept, whatever its other fields hold.
                return true;
            case CO_AllowContactNever:
            case CO_AllowContactAlways:
                if (other->oid == option->oid) {
                    return true;
                }
                break;
            case CO_AllowCategoryNever:
            case CO_AllowCategoryAlways:
                if (m_string->Compare(other->text, option->text) == 0) {
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return false;
}

BOOL CCallOptionList::Add(const CallOption* option) {
    if (option == nullptr || IsDuplicate(option)) {
        return 0;
    }
    CallOption* copy = new CallOption;
    CopyCallOption(copy, option);
    if (!InsertByKind(copy)) {
        delete copy;
        return 0;
    }
    return 1;
}

BOOL CCallOptionList::InsertByKind(CallOption* option) {
    if (option == nullptr) {
        return 0;
    }
    // Kind 5 goes last. Any other kind goes before the first record of the next kind: in [0, 2, 4,
    // 5], kind 3 lands at index 2. With no record of the next kind, it goes to the front.
    if (option->kind == CO_AllowCategoryAlways) {
        return InsertAt(option, m_items.m_count);
    }
    for (int i = 0; i < m_items.m_count; ++i) {
        if (GetAt(i)->kind == option->kind + 1) {
            return InsertAt(option, i);
        }
    }
    return InsertAt(option, 0);
}

BOOL CCallOptionList::InsertAt(CallOption* option, int index) {
    if (option == nullptr || index < 0 || index > m_items.m_count || IsFull()) {
        return 0;
    }
    if (FAILED(m_items.Add(option))) {
        return 0;
    }
    // Add appends the record, and Move then shifts it from the end to index.
    m_items.Move(m_items.m_count - 1, index);
    if (!Save()) {
        // The caller keeps a record the list could not store.
        m_items.Remove(option);
        return 0;
    }
    return 1;
}

BOOL CCallOptionList::IsFull() const {
    // A record past what a load reads would be set aside at the next load.
    return m_items.m_count >= static_cast<int>(CVekRecordFile::kMostRecords);
}

BOOL CCallOptionList::Remove(CallOption* option) {
    int index = m_items.Find(option, 0);
    if (option == nullptr || index < 0) {
        return 0;
    }
    m_items.RemoveAt(index);
    // The record is freed before the save, so it is gone from memory even when Save fails and the
    // function returns 0.
    delete option;
    return Save();
}

BOOL CCallOptionList::Save() {
    // The whole list is written with every save, under kCallOptionCounter.
    return CVekListSave::Run(kCallOptionListPath, m_items.m_items, m_items.m_count, sizeof(CallOption),
                             kCallOptionCounter);
}

HRESULT BumpCallOptionCounter() {
    return BumpChangeCounter(kCallOptionCounter);
}
