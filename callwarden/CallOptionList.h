// The calling rules, kept in file order (the order in which they apply), loaded from and saved to the
// call-option file. The list owns its heap records.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include <functional>
#include <vector>

#include "callwarden/CallOption.h"
#include "callwarden/CallerInfo.h"
#include "common/data/VekString.h"
#include "common/data/VekVector.h"

inline constexpr const WCHAR* kCallOptionListPath = u"\\windows\\kest_calloptionlist.dat";
inline constexpr const WCHAR* kCallOptionCounter = u"Ringruleschanged";

class CCallOptionList {
  public:
    // Reads a contact's categories into a buffer of the given size; 1 when the contact exists.
    using CategoryReader = std::function<int(INT oid, LPWSTR buffer, int chars)>;

    CCallOptionList();
    ~CCallOptionList();
    CCallOptionList(const CCallOptionList&) = delete;
    CCallOptionList& operator=(const CCallOptionList&) = delete;

    void Clear();
    CallOption* GetAt(int index) const { return static_cast<CallOption*>(m_items.GetAt(index)); }
    int GetCount() const { return m_items.m_count; }
    BOOL Load();
    BOOL LoadFromMemory(const BYTE* data, DWORD size);
    // Applies the rules to a caller at the current local hour.
    void Apply(const CallerInfo* caller, int* flags) const;
    void ApplyAt(const CallerInfo* caller, int* flags, int hour) const;
    BOOL IsContactInCategory(const CallerInfo* caller, const CallOption* option) const;
    // The caller's categories, whole ("" when they cannot be read); false for a caller without a contact.
    bool ReadCategories(const CallerInfo* caller, std::vector<WCHAR>* categories) const;
    static BOOL IsInHourWindow(int hour, const CallOption* option);

    [[nodiscard]] BOOL Add(const CallOption* option);
    [[nodiscard]] BOOL InsertByKind(CallOption* option);
    [[nodiscard]] BOOL InsertAt(CallOption* option, int index);
    [[nodiscard]] BOOL Remove(CallOption* option);
    [[nodiscard]] BOOL Save();
    // Whether the list holds as many records as a load reads: adding refuses another.
    BOOL IsFull() const;

    // The contacts database by default; tests hand in their own.
    void SetCategoryReader(CategoryReader reader) { m_categoryReader = std::move(reader); }

  private:
    bool IsDuplicate(const CallOption* option) const;

    CVekString* m_string;
    CVekVector m_items;
    CategoryReader m_categoryReader;
};

[[nodiscard]] HRESULT BumpCallOptionCounter();
