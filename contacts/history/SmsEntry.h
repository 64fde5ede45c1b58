// A history row for one SMS message; the row owns the message's record.
#pragma once

#include "common/data/SmsStore.h"
#include "common/ui/VekKineticList.h"
#include "contacts/history/HistoryEntry.h"

class CSmsEntry : public CHistoryEntry {
  public:
    static constexpr int kSelectedChars = 80;
    static constexpr COLORREF kUnreadColour = RGB(255, 255, 0);

    // Takes the record (null: a row without a message).
    explicit CSmsEntry(SmsRecord* record);
    ~CSmsEntry() override;

    HRESULT Draw(CVekSurface* target, CDrawingResources& resources, const RECT* rect, BOOL selected,
                 COLORREF textColor, BOOL drawName) override;
    int IconIndex() const override;
    void GetTime(FILETIME* time) const override;
    LPCWSTR GetName() const override;
    LPCWSTR GetNumber() const override;
    CHistoryEntry* Clone() const override;
    BOOL HasNumber() const override;

    SmsRecord* GetRecord() const { return m_record; }
    // The text a selected row shows in its two lines: the first 80 characters (77 and "..." for a longer
    // message), shortened by 8 characters and "..." while it is taller than maxHeight in the DC's font.
    static void SelectedText(HDC dc, LPCWSTR text, int width, int maxHeight, LPWSTR out, int chars);
    // After an unread message was shown: the first unread row of the list that holds it becomes read.
    // The row is found again by the message, never kept across the screen's loop, which may free it.
    static void MarkShownRead(const CVekKineticList* rows, const SmsRecord& message);

  private:
    SmsRecord* m_record;
};
