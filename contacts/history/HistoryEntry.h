// One row of the history lists: a call of the phone's call log or an SMS message. A row knows its time,
// name and number, its cell of the shared icon strip, how to copy itself and how to draw itself in two
// lines (three for a selected message).
#pragma once

#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>

#include "common/gfx/VekSurface.h"
#include "contacts/shared/DrawingResources.h"

// Cells of the shared icon strip: five square cells side by side.
enum HistoryIcon {
    HISTORY_ICON_RECEIVED_SMS = 0,
    HISTORY_ICON_SENT_SMS = 1,
    HISTORY_ICON_INCOMING_CALL = 2,
    HISTORY_ICON_OUTGOING_CALL = 3,
    HISTORY_ICON_MISSED_CALL = 4,
};

class CHistoryEntry {
  public:
    static constexpr int kCall = 0;
    static constexpr int kSms = 1;
    static constexpr int kIconCells = 5;
    static constexpr int kTimeChars = 32;

    explicit CHistoryEntry(int kind);
    CHistoryEntry(const CHistoryEntry&) = delete;
    CHistoryEntry& operator=(const CHistoryEntry&) = delete;

    // Slots 0-6, in order; slot 7 after them.
    virtual ~CHistoryEntry();
    // The icon and the separator; the rows draw their text after it.
    virtual HRESULT Draw(CVekSurface* target, CDrawingResources& resources, const RECT* rect, BOOL selected,
                         COLORREF textColor, BOOL drawName);
    virtual int IconIndex() const = 0;
    virtual void GetTime(FILETIME* time) const = 0;  // UTC
    virtual LPCWSTR GetName() const = 0;
    virtual LPCWSTR GetNumber() const = 0;
    virtual CHistoryEntry* Clone() const = 0;
    // Whether GetNumber is an address that can be called or messaged back; a call without a number shows
    // a placeholder there, which is no address.
    virtual BOOL HasNumber() const = 0;

    int GetKind() const { return m_kind; }
    int GetIconSize() const { return m_iconSize; }
    BOOL IsCall() const { return m_kind == kCall; }
    BOOL IsSms() const { return m_kind == kSms; }

    // The row's time text: local time as "h:mm" with "a" or "p", then "MM/DD" ("12:05a 01/03").
    static void FormatTime(const FILETIME* utc, LPWSTR buffer, int chars);
    // Forgets the measured width of the time text (the fonts changed).
    static void ResetTimeWidth();

  protected:
    // The text lines of the row: line 1 holds the name and the time, line 2 sits below it.
    struct Lines {
        RECT first;  // the whole first line (name and time)
        RECT name;   // the first line without the time's width
        RECT second;
    };
    Lines LayOut(CVekSurface* iconStrip, const RECT* rect) const;
    void DrawName(HDC dc, const CDrawingResources& resources, LPCWSTR name, RECT* place,
                  COLORREF colour) const;
    void DrawTime(HDC dc, const CDrawingResources& resources, RECT* place, COLORREF colour) const;

    int m_iconSize;
    int m_kind;
};
