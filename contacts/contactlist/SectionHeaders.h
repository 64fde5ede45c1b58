// The texts of the section headers a list holds, found without regard to case in constant time: a list
// of many contacts looks its header up for every contact it loads.
#pragma once

#include <platform/WinTypes.h>

#include <string>
#include <unordered_set>

class CSectionHeaders {
  public:
    BOOL Has(LPCWSTR text) const;
    void Add(LPCWSTR text);
    void Remove(LPCWSTR text);
    void Clear() { m_folded.clear(); }

  private:
    static std::u16string Folded(LPCWSTR text);

    std::unordered_set<std::u16string> m_folded;
};
