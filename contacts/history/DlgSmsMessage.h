// "SMS Message": one message in full. The header shows the sender's or recipient's name (with the
// contact's picture and mobile number when the address is a contact's file-as name) and when it was
// received or sent; the one row holds the text with word breaks. Opening an unread message marks it
// read in the store. The menu replies, calls or opens the contact's details.
#pragma once

#include "common/data/SmsStore.h"
#include "contacts/history/DlgHistoryScreen.h"

class CDlgSmsMessage : public CDlgHistoryScreen {
  public:
    static constexpr UINT kBodyCommand = 5001;
    static constexpr DWORD kMenuReply = 6001;
    static constexpr DWORD kMenuDetails = 6002;

    CDlgSmsMessage(int detailsAllowed, CContactDetailsOpener* detailsScreen);
    ~CDlgSmsMessage() override;

    // Copies the record; an unread message is marked read in the store (and the copy with it).
    void SetMessage(const SmsRecord* record);
    const SmsRecord& GetMessage() const { return m_message; }

    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void Populate() override;
    void OnMenuCommand(int index, VekListItem* item) override;
    void ShowMenu() override;
    void DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) override;

    // "Received: " or "Sent: " and the delivery time as "h:mm - MM/DD/YY" on the 24-hour clock.
    void FormatWhen(LPWSTR buffer, int chars) const;
    // Where a reply or a call goes (CMessageAddress); null when no number is known.
    LPCWSTR ReplyAddress() const;

  private:
    // How many row heights the body takes: as many as its text on one line needs, more when its
    // wrapped lines (its own line breaks among them) need more, with a spare one under the text.
    int BodyLines(int lineHeight) const;
    static void DrawBody(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected, void* context);

    SmsRecord m_message;
};
