// The block list: the callers whose calls are rejected at once, loaded from and saved to its file, with
// the matching of a caller. The list owns its heap records.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "callwarden/BlockListItem.h"
#include "callwarden/CallerInfo.h"
#include "common/data/VekString.h"
#include "common/data/VekVector.h"

inline constexpr const WCHAR* kBlockListPath = u"\\windows\\kest_blocklist.dat";
// The change counter, under the suite's settings key, that tells Callwarden to reload the list.
inline constexpr const WCHAR* kBlocklistCounter = u"Blocklistchanged";

class CBlockList {
  public:
    CBlockList();
    ~CBlockList();
    CBlockList(const CBlockList&) = delete;
    CBlockList& operator=(const CBlockList&) = delete;

    void Clear();
    BOOL Load();
    // The records of a file's bytes, sorted in as Load does; 0 when the bytes are not whole records.
    BOOL LoadFromMemory(const BYTE* data, DWORD size);
    [[nodiscard]] BOOL Save();

    BlockListItem* FindByText(LPCWSTR text) const;
    BlockListItem* FindByOid(INT oid) const;
    // The record that Add takes for the same one: same kind, and the same identifier for a contact or
    // the same text; null when there is none.
    BlockListItem* FindSame(const BlockListItem* item) const;
    // Takes the record over when it returns 1; on 0 (refused, or not saved) the record stays with the
    // caller.
    [[nodiscard]] BOOL Add(BlockListItem* item);
    // 0 and the record kept when the list could not be saved without it.
    [[nodiscard]] BOOL Remove(BlockListItem* item);
    // Whether the list holds as many records as a load reads: Add refuses another.
    BOOL IsFull() const;
    BOOL Matches(const CallerInfo* caller) const;

    int GetCount() const { return m_items.m_count; }
    BlockListItem* GetAt(int index) const { return static_cast<BlockListItem*>(m_items.GetAt(index)); }

    static int CompareItems(const BlockListItem* a, const BlockListItem* b);
    static BOOL MatchesNumber(LPCWSTR callerNumber, LPCWSTR recordText);
    static BOOL MatchesPrefix(LPCWSTR callerNumber, LPCWSTR recordText);
    // Whether a record of that kind and text would match every caller: a prefix or area code without a
    // digit beyond a leading '1'.
    static BOOL MatchesEveryCaller(INT kind, LPCWSTR text);
    // The characters of src that are digits, in order, into dst of dstChars characters.
    static void DigitsOnly(LPWSTR dst, int dstChars, LPCWSTR src);

  private:
    // The records as matching sees them, rebuilt whenever the records change, so that a decision
    // looks up the caller instead of comparing every record in turn.
    void RebuildIndex();

    CVekString* m_string;
    CVekVector m_items;
    std::unordered_set<INT> m_blockedOids;
    std::unordered_set<std::u16string> m_blockedNumbers;
    std::unordered_set<std::u16string> m_blockedPrefixes;
    std::vector<size_t> m_prefixLengths;  // ascending, each once
};

[[nodiscard]] HRESULT BumpBlocklistCounter();
