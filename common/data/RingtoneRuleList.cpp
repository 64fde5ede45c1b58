/*
 * Keeps the ring tone rules as heap RingtoneRule records that the list owns, read from the record
 * file with the default rule placed at index 0. Add, Insert and Remove change the list, then save
 * it, then (for contact rules) change the contact's own ring tone. Each undoes its earlier steps
 * when a later one fails, so the file, the list and the contact stay in step. FindRule picks a
 * caller's rule in this order: a category rule, the contact's rule, the contact's own ring tone,
 * then the default.
 */
#include "common/data/RingtoneRuleList.h"

#include <cstdio>

#include <cstring>
#include <vector>

#include "common/data/PhoneRingTone.h"
#include "common/data/ReadWholeText.h"
#include "common/data/VekListSave.h"
#include "common/data/VekPoom.h"
#include "common/data/VekRecordFile.h"
#include "common/data/VekRegistry.h"

namespace {

// The cast and the +1 wrap around so that -1 becomes 0 and 0 becomes 1. Only those two oids fail
// the test, and every other oid passes; for example, 5 gives 6 > 2.
bool IsRealContact(INT oid) {
    return static_cast<DWORD>(oid) + 1u > 2u;
}

// Sets the last place of the name and of both sound texts to zero. String calls on a record read
// from the file or passed in by a caller then stop inside the record.
void Terminate(RingtoneRule* rule) {
    rule->name[255] = 0;
    rule->sound.szPathName[259] = 0;
    rule->sound.szDisplayName[259] = 0;
}

// Only these kinds are ever stored; any other record is damaged.
bool IsStoredKind(DWORD kind) {
    return kind == RULE_CATEGORY || kind == RULE_CONTACT || kind == RULE_DEFAULT;
}

}  // namespace

CRingtoneRuleList::CRingtoneRuleList() : m_string(CVekString::Instance()), m_items(0, 8) {}

CRingtoneRuleList::~CRingtoneRuleList() {
    Clear();
}

// The list owns every rule, so each one is deleted before the pointers are dropped.
int CRingtoneRuleList::Clear() {
    for (int i = 0; i < m_items.m_count; ++i) {
        delete static_cast<RingtoneRule*>(m_items.m_items[i]);
    }
    m_items.RemoveAll();
    return 1;
}

// An unreadable file leaves the list empty, and EnsureDefault then builds the default. The result
// is therefore always 1.
BOOL CRingtoneRuleList::Load() {
    Clear();
    std::vector<BYTE> data;
    if (CVekRecordFile::ReadWholeRecords(kRingtoneRuleListPath, sizeof(RingtoneRule), &data)) {
        LoadFromMemory(data.data(), static_cast<DWORD>(data.size()));
    }
    EnsureDefault();
    return 1;
}

// A size that is not a whole number of records is refused outright; 2.5 records loads none.
// Records of an unknown kind are dropped one by one, and the result is still 1.
BOOL CRingtoneRuleList::LoadFromMemory(const BYTE* data, DWORD size) {
    Clear();
    if (data == nullptr || size == 0 || size % sizeof(RingtoneRule) != 0) {
        return 0;
    }
    // Room for every record and the default rule at once: growing by a few at a time copies the list
    // again and again.
    m_items.Reserve(static_cast<int>(size / sizeof(RingtoneRule)) + 1);
    for (DWORD offset = 0; offset < size; offset += sizeof(RingtoneRule)) {
        RingtoneRule* rule = new RingtoneRule;
        memcpy(rule, data + offset, sizeof(*rule));
        Terminate(rule);
        if (!IsStoredKind(rule->kind) || FAILED(m_items.Add(rule))) {
            delete rule;
        }
    }
    return 1;
}

// Only index 0 is checked. Without a phone ring tone there is no default, and the list stays as it
// is.
void CRingtoneRuleList::EnsureDefault() {
    if (GetCount() > 0 && GetAt(0)->kind == RULE_DEFAULT) {
        return;
    }
    RingtoneRule* rule = new RingtoneRule;
    memset(rule, 0, sizeof(*rule));
    rule->kind = RULE_DEFAULT;
    rule->ringType = RING_VIBRATE_AND_RING;
    m_string->Copy(rule->name, u"Default ringtone");
    if (!GetPhoneRingTone(&rule->sound)) {
        delete rule;
        return;
    }
    Terminate(rule);
    // A full list gives its last place to the default, which every caller without a rule rings with.
    if (IsFull()) {
        delete GetAt(GetCount() - 1);
        m_items.RemoveAt(GetCount() - 1);
    }
    // A file that cannot be written must not cost the callers their ring tone: the rule stays in memory.
    if (!InsertInMemory(rule, 0)) {
        delete rule;
        return;
    }
    if (!Save(FALSE)) {
        std::fprintf(stderr, "the ring tone rules' default is kept in memory only\n");
    }
}

// Passing the counter name lets readers of the counter see the change; nullptr saves without
// bumping it.
BOOL CRingtoneRuleList::Save(BOOL bumpCounter) {
    return CVekListSave::Run(kRingtoneRuleListPath, m_items.m_items, m_items.m_count, sizeof(RingtoneRule),
                             bumpCounter ? kRingtoneRuleCounter : nullptr);
}

// Rejects a second contact rule for the same oid or a second category rule with the same name. On
// 0 the caller still owns rule; on 1 the list does. The file is saved before the contact changes,
// and the contact's error code survives the second Save.
BOOL CRingtoneRuleList::Add(RingtoneRule* rule, BOOL save) {
    if (rule == nullptr) {
        return 0;
    }
    Terminate(rule);
    for (int i = 0; i < GetCount(); ++i) {
        const RingtoneRule* other = GetAt(i);
        if (other->kind != rule->kind) {
            continue;
        }
        if ((rule->kind == RULE_CONTACT && other->oid == rule->oid) ||
            (rule->kind == RULE_CATEGORY && m_string->Compare(other->name, rule->name) == 0)) {
            return 0;
        }
    }
    if (IsFull() || FAILED(m_items.Add(rule))) {
        return 0;
    }
    // The contact's own ring tone follows only a rule that the file holds.
    if (save && !Save(TRUE)) {
        m_items.Remove(rule);
        return 0;
    }
    // A contact that keeps another ring tone of its own would ring with that one: the rule goes again.
    if (!SetContactRingtone(rule, &rule->sound)) {
        const DWORD error = GetLastError();
        m_items.Remove(rule);
        if (save && !Save(TRUE)) {
            std::fprintf(stderr, "a ring tone rule its contact refused stays in the list file\n");
        }
        SetLastError(error);
        return 0;
    }
    return 1;
}

// A failed save takes the rule out of the list again, and the caller keeps ownership.
BOOL CRingtoneRuleList::Insert(RingtoneRule* rule, int index, BOOL bumpCounter) {
    if (!InsertInMemory(rule, index)) {
        return 0;
    }
    if (!Save(bumpCounter)) {
        m_items.Remove(rule);
        return 0;
    }
    return 1;
}

BOOL CRingtoneRuleList::IsFull() const {
    // A record past what a load reads would be set aside at the next load.
    return GetCount() >= static_cast<int>(CVekRecordFile::kMostRecords);
}

// Appends the rule, then moves it from the end to index. An index equal to GetCount leaves it at
// the end.
BOOL CRingtoneRuleList::InsertInMemory(RingtoneRule* rule, int index) {
    if (rule == nullptr || index < 0 || index > GetCount() || IsFull() || FAILED(m_items.Add(rule))) {
        return 0;
    }
    m_items.Move(m_items.m_count - 1, index);
    return 1;
}

// The file is saved first. A failed save, or a contact that will not clear its ring tone, puts the
// rule back at its old index. The rule is deleted only on success, or when it cannot be put back.
BOOL CRingtoneRuleList::Remove(RingtoneRule* rule) {
    if (rule == nullptr) {
        return 0;
    }
    int index = m_items.Find(rule, 0);
    if (index < 0) {
        return 0;
    }
    m_items.RemoveAt(index);
    if (!Save(TRUE)) {
        // The file still holds the rule: so do the list and the contact.
        if (SUCCEEDED(m_items.Add(rule))) {
            m_items.Move(m_items.m_count - 1, index);
        } else {
            delete rule;
        }
        return 0;
    }
    // A contact that keeps its ring tone still rings with it: the rule comes back.
    if (!SetContactRingtone(rule, nullptr)) {
        const DWORD error = GetLastError();
        if (SUCCEEDED(m_items.Add(rule))) {
            m_items.Move(m_items.m_count - 1, index);
            if (!Save(TRUE)) {
                std::fprintf(stderr, "a ring tone rule its contact kept is gone from the list file\n");
            }
        } else {
            delete rule;
        }
        SetLastError(error);
        return 0;
    }
    delete rule;
    return 1;
}

// A rule that is not for a contact, an oid that is not a real contact, and a contact that is not
// found all count as success because there is nothing to change. A null sound clears the contact's
// ring tone.
BOOL CRingtoneRuleList::SetContactRingtone(const RingtoneRule* rule, const SNDFILEINFO* sound) {
    if (rule->kind != RULE_CONTACT || !IsRealContact(static_cast<INT>(rule->oid))) {
        return 1;
    }
    CVekPoom* contacts = CVekPoom::GetInstance();
    IContact* contact = contacts != nullptr ? contacts->GetContact(rule->oid) : nullptr;
    if (contact == nullptr) {
        return 1;
    }
    const int stored =
        sound != nullptr ? contacts->SetRingtone(contact, sound) : contacts->ClearRingtone(contact);
    contact->Release();
    return stored;
}

// The contact's categories are read in full and split at commas, and each piece is trimmed. The
// first category of the contact that has a rule wins. noContacts is set only when there is no
// contacts service.
BOOL CRingtoneRuleList::FindCategoryRule(INT callerOid, RingtoneRule* rule, bool* noContacts) const {
    CVekPoom* contacts = CVekPoom::GetInstance();
    if (contacts == nullptr) {
        *noContacts = true;
        return 0;
    }
    // Whole: a category past the first 256 characters of the contact's list must match too.
    std::vector<WCHAR> categories;
    ReadWholeText(
        [contacts, callerOid](LPWSTR buffer, int chars) {
            return contacts->GetContactCategories(static_cast<DWORD>(callerOid), buffer, chars);
        },
        &categories);
    WCHAR* next = nullptr;
    for (WCHAR* piece = wcstok(categories.data(), u",", &next); piece != nullptr;
         piece = wcstok(nullptr, u",", &next)) {
        m_string->Trim(piece);
        for (int i = 0; i < GetCount(); ++i) {
            const RingtoneRule* candidate = GetAt(i);
            if (candidate->kind == RULE_CATEGORY && m_string->Compare(candidate->name, piece) == 0) {
                *rule = *candidate;
                return 1;
            }
        }
    }
    return 0;
}

// An empty list gives 0, and a caller that is not a real contact gets the default rule.
BOOL CRingtoneRuleList::FindRule(INT callerOid, RingtoneRule* rule) const {
    if (rule == nullptr || GetCount() == 0) {
        return 0;
    }
    if (!IsRealContact(callerOid)) {
        *rule = *GetAt(0);
        return 1;
    }
    bool noContacts = false;
    if (FindCategoryRule(callerOid, rule, &noContacts)) {
        return 1;
    }
    // Without the contacts service no contact can be looked at, so no rule is chosen.
    if (noContacts) {
        return 0;
    }
    for (int i = 0; i < GetCount(); ++i) {
        const RingtoneRule* candidate = GetAt(i);
        if (candidate->kind == RULE_CONTACT && candidate->oid == static_cast<DWORD>(callerOid)) {
            *rule = *candidate;
            return 1;
        }
    }
    // The contacts service is present here, because FindCategoryRule would otherwise have set
    // noContacts.
    CVekPoom* contacts = CVekPoom::GetInstance();
    IContact* contact = contacts->GetContact(static_cast<DWORD>(callerOid));
    if (contact != nullptr) {
        SNDFILEINFO own = {};
        int found = contacts->GetRingtone(contact, &own);
        contact->Release();
        own.szPathName[259] = 0;
        // A contact's own sound file becomes a temporary contact rule that rings in the default's
        // manner.
        if (found && own.sstType == SND_SOUNDTYPE_FILE && own.szPathName[0] != 0) {
            memset(rule, 0, sizeof(*rule));
            rule->kind = RULE_CONTACT;
            rule->ringType = GetAt(0)->ringType;
            rule->oid = static_cast<DWORD>(callerOid);
            rule->sound = own;
            return 1;
        }
    }
    *rule = *GetAt(0);
    return 1;
}

HRESULT BumpRingtoneRuleCounter() {
    return BumpChangeCounter(kRingtoneRuleCounter);
}
