// A history row for one call of the phone's call log.
#pragma once

#include <platform/Phone.h>

#include "contacts/history/HistoryEntry.h"

inline constexpr const WCHAR* kUnknownCaller = u"Unknown";
inline constexpr const WCHAR* kUnavailableNumber = u"# unavailable";

class CCallLogEntry : public CHistoryEntry {
  public:
    // nameTypeWithoutName: take the entry's kind of number even when the entry has no name.
    CCallLogEntry(const CALLLOGENTRY* entry, BOOL nameTypeWithoutName);
    ~CCallLogEntry() override;

    HRESULT Draw(CVekSurface* target, CDrawingResources& resources, const RECT* rect, BOOL selected,
                 COLORREF textColor, BOOL drawName) override;
    int IconIndex() const override;
    void GetTime(FILETIME* time) const override;
    LPCWSTR GetName() const override { return m_name; }
    LPCWSTR GetNumber() const override { return m_number; }
    CHistoryEntry* Clone() const override;
    BOOL HasNumber() const override { return m_hasNumber; }

    BOOL IsIncoming() const { return m_incoming; }
    BOOL IsMissed() const { return m_missed; }
    BOOL IsRoaming() const { return m_roaming != 0; }
    BOOL IsConnected() const { return m_connected != 0; }
    BOOL IsEnded() const { return m_ended != 0; }
    BOOL CanAdd() const { return m_canAdd; }
    const FILETIME& GetStart() const { return m_start; }
    const FILETIME& GetEnd() const { return m_end; }
    // The kind of number ("m", "w" ...), or null.
    LPCWSTR GetNameType() const { return m_nameType; }

  private:
    CCallLogEntry();

    int m_incoming;
    int m_missed;
    int m_roaming;
    int m_connected;
    int m_ended;
    int m_canAdd;
    FILETIME m_start;
    FILETIME m_end;
    LPWSTR m_name;
    LPWSTR m_number;
    LPWSTR m_nameType;
    int m_hasNumber;
};
