// The suite's message box: a full-screen modal screen with one text in the middle of the skin and
// either an "Ok" soft key or the "Yes" and "No" soft keys.
#pragma once

#include "common/ui/VekDlg.h"

class CDlgMessage : public CVekDlg {
  public:
    CDlgMessage();
    ~CDlgMessage() override;

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;
    // On a full store the message box still shows: its window may take the program's reserved surface.
    DWORD ModalExStyle() const override { return WS_EX_HANDSET_NOTICE; }

    // Runs the screen with a copy of the text: 1 (Ok), 6 (Yes) or 7 (No); 0 when the screen could not
    // run or the system closed it.
    int Show(LPCWSTR text, HWND parent, HINSTANCE module, BOOL yesNo);

    LPCWSTR GetText() const { return m_text; }
    const RECT& GetTextRect() const { return m_textRect; }

  private:
    // The answer of the right soft key, F2 and Escape.
    INT_PTR NegativeAnswer() const { return m_yesNo ? kEndNo : kEndOk; }

    HFONT m_textFont;
    LPWSTR m_text;
    RECT m_textRect;
    BOOL m_yesNo;
};
