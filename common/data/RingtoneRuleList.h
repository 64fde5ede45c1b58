// The ring-tone rules: one per contact category, one per contact, and the default rule (always record
// 0 once the list has been loaded), loaded from and saved to the ring-tone rule file in file order.
#pragma once

#include <platform/ShellServices.h>
#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinReg.h>

#include "common/data/VekString.h"
#include "common/data/VekVector.h"

enum RingtoneRuleKind { RULE_CATEGORY = 0, RULE_CONTACT = 1, RULE_DEFAULT = 2 };

// The ring types; 7 is the editor's state before a choice and is never stored.
enum RingType {
    RING_RING = 0,
    RING_INCREASING = 1,
    RING_ONCE = 2,
    RING_VIBRATE = 3,
    RING_VIBRATE_AND_RING = 4,
    RING_VIBRATE_THEN_RING = 5,
    RING_NONE = 6,
};

struct RingtoneRule {
    DWORD kind;
    DWORD ringType;
    DWORD oid;          // kind 1: the contact's object identifier
    WCHAR name[256];    // the category, the contact's display name, or "Default ringtone"
    SNDFILEINFO sound;  // path, display name and sound type
};
static_assert(sizeof(RingtoneRule) == 1568);
static_assert(offsetof(RingtoneRule, name) == 12 && offsetof(RingtoneRule, sound) == 524);

inline constexpr const WCHAR* kRingtoneRuleListPath = u"\\windows\\kest_ringtonerulelist.dat";
inline constexpr const WCHAR* kRingtoneRuleCounter = u"Ringtonerulechanged";

class CRingtoneRuleList {
  public:
    CRingtoneRuleList();
    ~CRingtoneRuleList();
    CRingtoneRuleList(const CRingtoneRuleList&) = delete;
    CRingtoneRuleList& operator=(const CRingtoneRuleList&) = delete;

    int Clear();
    RingtoneRule* GetAt(int index) const { return static_cast<RingtoneRule*>(m_items.GetAt(index)); }
    int GetCount() const { return m_items.m_count; }
    BOOL Load();
    // The records of a file's bytes in file order (no default rule is added); 0 unless whole records.
    BOOL LoadFromMemory(const BYTE* data, DWORD size);
    [[nodiscard]] BOOL Save(BOOL bumpCounter);
    // Add and Insert take the record over when they return 1; on 0 (refused, or not saved) it stays with
    // the caller and the list is as it was. Remove deletes a record of the list when the list is saved
    // without it; on 0 (not saved) the record, and a contact's own ring tone, stay as they were. A
    // record that is not in the list is left alone.
    [[nodiscard]] BOOL Add(RingtoneRule* rule, BOOL save);
    [[nodiscard]] BOOL Insert(RingtoneRule* rule, int index, BOOL bumpCounter);
    // A contact rule's ring tone set on (or, for a null sound, cleared from) its contact; 1 for any other
    // rule, or a contact no longer there.
    [[nodiscard]] static BOOL SetContactRingtone(const RingtoneRule* rule, const SNDFILEINFO* sound);
    [[nodiscard]] BOOL Remove(RingtoneRule* rule);
    // Whether the list holds as many records as a load reads: Add and Insert refuse another.
    BOOL IsFull() const;
    void EnsureDefault();
    // 1 and a full copy of the rule that rings for a caller with this contact identifier.
    BOOL FindRule(INT callerOid, RingtoneRule* rule) const;

  private:
    BOOL InsertInMemory(RingtoneRule* rule, int index);

    BOOL FindCategoryRule(INT callerOid, RingtoneRule* rule, bool* noContacts) const;

    CVekString* m_string;
    CVekVector m_items;
};

[[nodiscard]] HRESULT BumpRingtoneRuleCounter();
