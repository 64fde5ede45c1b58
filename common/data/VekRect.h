// A rectangle value kept as left, right, top, bottom (not the order of a RECT).
#pragma once

#include <platform/WinTypes.h>

class CVekRect {
  public:
    CVekRect() = default;

    void Set(LONG left, LONG top, LONG right, LONG bottom);
    void GetRect(RECT* out) const;
    void SetFromRect(const RECT& rect);
    void Union(LONG left, LONG top, LONG right, LONG bottom);
    void MoveToOrigin();

    LONG m_left = 0;
    LONG m_right = 0;
    LONG m_top = 0;
    LONG m_bottom = 0;
};
