// The push buttons of one screen in their hit order: the pen goes to them in turn until one takes it,
// pen moves reach every button (so one the pen slides off lets go), and all are drawn together.
#pragma once

#include <platform/WinGdi.h>
#include <platform/WinUser.h>

#include "callsettings/VekButton.h"

class CButtonGroup {
  public:
    static constexpr int kMaxButtons = 12;

    CButtonGroup();

    // The button joins the end of the hit order; the group does not own it.
    void Add(CVekButton* button);
    // Gives a button the program's face (glossy, grey, white text) at a rectangle, posting message.
    static HRESULT Place(CVekButton* button, const RECT& rect, LPCWSTR caption, HWND owner, UINT message);

    // 1 when a button took the pen.
    LRESULT OnLButtonDown(POINT point);
    LRESULT OnLButtonUp(POINT point);
    LRESULT OnMouseMove(POINT point);
    void Draw(HFONT font, HDC target);

    int GetCount() const { return m_count; }

  private:
    CVekButton* m_buttons[kMaxButtons];
    int m_count;
};
