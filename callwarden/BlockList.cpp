/*
 * Keeps the block list's records as owned heap copies and answers whether a caller is blocked.
 * Load and LoadFromMemory drop unsound records and order the rest through CBlockListOrder. Add and
 * Remove change the list, save it at once, and undo the change when the save fails. Every change
 * ends in RebuildIndex, which turns the records into hash sets of contact identifiers, whole
 * numbers and prefixes, so Matches never walks the records. Numbers are compared as digits only,
 * with one leading '1' dropped.
 */
#include "callwarden/BlockList.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "callwarden/BlockListOrder.h"
#include "common/data/VekListSave.h"
#include "common/data/VekRecordFile.h"
#include "common/data/VekRegistry.h"

namespace {

// Room for 255 digits and the terminator; longer texts are cut there.
const int kDigitChars = 256;

// Digits of a text with one leading '1' dropped, as numbers are compared; points into buffer.
const WCHAR* ComparableDigits(WCHAR* buffer, LPCWSTR src) {
    CBlockList::DigitsOnly(buffer, kDigitChars, src);
    // Only one '1' goes: "+1 (555) 010" gives "555010", and "11" gives "1".
    return buffer[0] == u'1' ? buffer + 1 : buffer;
}

bool SameText(const WCHAR* a, const WCHAR* b) {
    CVekString text;
    return text.Compare(a, b) == 0;
}

// A record that would block what its writer never meant: a contact record without a contact blocks
// every unknown caller, a prefix without digits (or with a lone '1') every caller. Adding either is
// refused, so one read from a file is damage.
bool IsSoundRecord(const BlockListItem& item) {
    // Number records always pass, because MatchesEveryCaller is 0 for them; so do kinds beyond the
    // four known ones, which RebuildIndex then ignores.
    if (item.kind == BLOCK_CONTACT) {
        return IsContactOid(item.oid);
    }
    return !CBlockList::MatchesEveryCaller(item.kind, item.text);
}

}  // namespace

void InitBlockListItem(BlockListItem* item) {
    memset(item, 0, sizeof(*item));
    item->kind = BLOCK_CONTACT;
}

CBlockList::CBlockList() : m_string(CVekString::Instance()), m_items(0, 8) {}

CBlockList::~CBlockList() {
    Clear();
}

void CBlockList::Clear() {
    for (int i = 0; i < m_items.m_count; ++i) {
        // The list owns its records, so emptying it deletes them; RebuildIndex then empties the
        // lookup sets.
        delete static_cast<BlockListItem*>(m_items.m_items[i]);
    }
    m_items.RemoveAll();
    RebuildIndex();
}

BOOL CBlockList::Load() {
    // Cleared first, so a failed read leaves an empty list rather than the old records.
    Clear();
    std::vector<BYTE> data;
    if (!CVekRecordFile::ReadWholeRecords(kBlockListPath, sizeof(BlockListItem), &data)) {
        return 0;
    }
    return LoadFromMemory(data.data(), static_cast<DWORD>(data.size()));
}

BOOL CBlockList::LoadFromMemory(const BYTE* data, DWORD size) {
    Clear();
    // An empty buffer, or a size that is not a whole number of 520-byte records, is refused
    // outright.
    if (data == nullptr || size == 0 || size % sizeof(BlockListItem) != 0) {
        return 0;
    }
    CBlockListOrder order(size / sizeof(BlockListItem));
    for (DWORD offset = 0; offset < size; offset += sizeof(BlockListItem)) {
        BlockListItem* item = new BlockListItem;
        memcpy(item, data + offset, sizeof(*item));
        // File bytes need not hold a terminator, so the last character is forced to 0 before any
        // text is read.
        item->text[255] = 0;
        if (IsSoundRecord(*item)) {
            order.Place(item);
        } else {
            delete item;
        }
    }
    const std::vector<const BlockListItem*> records = order.Records();
    // When the room cannot be reserved, every record is deleted below, and the load still returns
    // 1 with an empty list.
    const bool room = SUCCEEDED(m_items.Reserve(static_cast<int>(records.size())));
    for (const BlockListItem* record : records) {
        auto* item = const_cast<BlockListItem*>(record);
        if (!room || FAILED(m_items.Add(item))) {
            delete item;
        }
    }
    RebuildIndex();
    return 1;
}

BOOL CBlockList::Save() {
    return CVekListSave::Run(kBlockListPath, m_items.m_items, m_items.m_count, sizeof(BlockListItem),
                             kBlocklistCounter);
}

BlockListItem* CBlockList::FindByText(LPCWSTR text) const {
    if (m_string->IsEmpty(text)) {
        return nullptr;
    }
    for (int i = 0; i < m_items.m_count; ++i) {
        BlockListItem* item = GetAt(i);
        // Raw texts, not digits, are compared across every kind; the first match wins.
        if (SameText(item->text, text)) {
            return item;
        }
    }
    return nullptr;
}

BlockListItem* CBlockList::FindByOid(INT oid) const {
    if (!IsContactOid(oid)) {
        return nullptr;
    }
    for (int i = 0; i < m_items.m_count; ++i) {
        BlockListItem* item = GetAt(i);
        if (item->kind == BLOCK_CONTACT && item->oid == oid) {
            return item;
        }
    }
    return nullptr;
}

BlockListItem* CBlockList::FindSame(const BlockListItem* item) const {
    for (int i = 0; item != nullptr && i < m_items.m_count; ++i) {
        BlockListItem* other = GetAt(i);
        if (other->kind != item->kind) {
            continue;
        }
        // Non-contact records compare their raw texts, so two number records "555-0100" and
        // "5550100" are different records although both block the same caller.
        if (item->kind == BLOCK_CONTACT ? other->oid == item->oid : SameText(other->text, item->text)) {
            return other;
        }
    }
    return nullptr;
}

BOOL CBlockList::Add(BlockListItem* item) {
    if (item == nullptr) {
        return 0;
    }
    item->text[255] = 0;
    // A contact with an empty display name is refused just like an empty number.
    if (m_string->IsEmpty(item->text) || !IsSoundRecord(*item) || FindSame(item) != nullptr) {
        return 0;
    }
    if (IsFull() || FAILED(m_items.Add(item))) {
        return 0;
    }
    if (!Save()) {
        // The caller keeps a record the list could not store, as it does a refused one.
        m_items.RemoveAt(m_items.m_count - 1);
        return 0;
    }
    RebuildIndex();
    return 1;
}

BOOL CBlockList::IsFull() const {
    // A record past what a load reads would be set aside at the next load.
    return m_items.m_count >= static_cast<int>(CVekRecordFile::kMostRecords);
}

BOOL CBlockList::Remove(BlockListItem* item) {
    if (item == nullptr) {
        return 0;
    }
    int index = m_items.Find(item, 0);
    if (index < 0) {
        return 0;
    }
    m_items.RemoveAt(index);
    if (!Save()) {
        // The file still holds the record: so does the list.
        if (SUCCEEDED(m_items.Add(item))) {
            // The record is re-added at the end, then moved back to its old index, so the order
            // matches the file again.
            m_items.Move(m_items.m_count - 1, index);
        } else {
            delete item;
            RebuildIndex();
        }
        return 0;
    }
    // The record is deleted only after a successful save; the caller's pointer is invalid once
    // this returns 1.
    delete item;
    RebuildIndex();
    return 1;
}

BOOL CBlockList::Matches(const CallerInfo* caller) const {
    if (caller == nullptr) {
        return 0;
    }
    if (m_blockedOids.count(caller->oid) != 0) {
        return 1;
    }
    WCHAR callerBuffer[kDigitChars];
    const std::u16string digits(ComparableDigits(callerBuffer, caller->number));
    if (m_blockedNumbers.count(digits) != 0) {
        return 1;
    }
    // Lengths ascend, so the first length longer than the caller's digits ends the search. For
    // example, caller "+1 555 123 4567" gives "5551234567"; a prefix record "1-555" gives "555",
    // length 3, and substr(0, 3) finds it.
    for (size_t length : m_prefixLengths) {
        if (length > digits.size()) {
            break;
        }
        if (m_blockedPrefixes.count(digits.substr(0, length)) != 0) {
            return 1;
        }
    }
    return 0;
}

void CBlockList::RebuildIndex() {
    m_blockedOids.clear();
    m_blockedNumbers.clear();
    m_blockedPrefixes.clear();
    m_prefixLengths.clear();
    WCHAR buffer[kDigitChars];
    for (int i = 0; i < m_items.m_count; ++i) {
        const BlockListItem* item = GetAt(i);
        switch (item->kind) {
            case BLOCK_CONTACT:
                m_blockedOids.insert(item->oid);
                break;
            case BLOCK_NUMBER:
                // Stored in the same comparable form that Matches looks up, so punctuation in the
                // record text does not matter.
                m_blockedNumbers.insert(ComparableDigits(buffer, item->text));
                break;
            case BLOCK_PREFIX:
            // Prefixes and area codes share one set; each distinct length is kept once for Matches
            // to try.
            case BLOCK_AREA_CODE: {
                std::u16string prefix(ComparableDigits(buffer, item->text));
                if (std::find(m_prefixLengths.begin(), m_prefixLengths.end(), prefix.size()) ==
                    m_prefixLengths.end()) {
                    m_prefixLengths.push_back(prefix.size());
                }
                m_blockedPrefixes.insert(std::move(prefix));
                break;
            }
            default:
                // Records of unknown kinds stay in the list and the file but block nobody.
                break;
        }
    }
    std::sort(m_prefixLengths.begin(), m_prefixLengths.end());
}

int CBlockList::CompareItems(const BlockListItem* a, const BlockListItem* b) {
    // A null or empty text compares below everything, even when both sides are empty, so
    // CompareItems(a, b) and CompareItems(b, a) can both be -1.
    if (a == nullptr || b == nullptr || a->text[0] == 0 || b->text[0] == 0) {
        return -1;
    }
    // Contacts order by identifier only among themselves; a contact set against any other kind
    // orders by text.
    if (a->kind == BLOCK_CONTACT && b->kind == BLOCK_CONTACT) {
        // The difference is taken in long long so that identifiers of opposite sign cannot
        // overflow an INT subtraction.
        long long difference = static_cast<long long>(a->oid) - b->oid;
        return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
    }
    CVekString text;
    return text.Compare(a->text, b->text);
}

BOOL CBlockList::MatchesNumber(LPCWSTR callerNumber, LPCWSTR recordText) {
    WCHAR callerBuffer[kDigitChars];
    WCHAR recordBuffer[kDigitChars];
    CVekString text;
    return text.Compare(ComparableDigits(callerBuffer, callerNumber),
                        ComparableDigits(recordBuffer, recordText)) == 0;
}

BOOL CBlockList::MatchesPrefix(LPCWSTR callerNumber, LPCWSTR recordText) {
    WCHAR callerBuffer[kDigitChars];
    WCHAR recordBuffer[kDigitChars];
    const WCHAR* caller = ComparableDigits(callerBuffer, callerNumber);
    const WCHAR* record = ComparableDigits(recordBuffer, recordText);
    CVekString text;
    int length = text.GetLength(record);
    // A record with no comparable digits has length 0 and so matches every caller;
    // MatchesEveryCaller is how Add and the load keep such records out.
    return text.GetLength(caller) >= length && memcmp(caller, record, length * sizeof(WCHAR)) == 0;
}

BOOL CBlockList::MatchesEveryCaller(INT kind, LPCWSTR text) {
    if (kind != BLOCK_PREFIX && kind != BLOCK_AREA_CODE) {
        return 0;
    }
    WCHAR buffer[kDigitChars];
    // "1", "" and "+1" all reduce to an empty digit string; "11" reduces to "1" and passes.
    return ComparableDigits(buffer, text)[0] == 0;
}

void CBlockList::DigitsOnly(LPWSTR dst, int dstChars, LPCWSTR src) {
    if (dst == nullptr || dstChars < 1) {
        return;
    }
    int n = 0;
    // A null src gives an empty result; at most dstChars - 1 digits are kept and the rest are
    // dropped.
    for (; src != nullptr && *src != 0 && n < dstChars - 1; ++src) {
        if (*src >= u'0' && *src <= u'9') {
            dst[n++] = *src;
        }
    }
    dst[n] = 0;
}

HRESULT BumpBlocklistCounter() {
    return BumpChangeCounter(kBlocklistCounter);
}
