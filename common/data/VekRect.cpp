/*
 * Holds a rectangle as four LONG edges and converts it to and from a RECT. Union widens it to
 * cover another rectangle, and MoveToOrigin moves it to 0,0 at the same size.
 */
#include "common/data/VekRect.h"

void CVekRect::Set(LONG left, LONG top, LONG right, LONG bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void CVekRect::GetRect(RECT* out) const {
    if (out != nullptr) {
        *out = RECT{m_left, m_top, m_right, m_bottom};
    }
}

void CVekRect::SetFromRect(const RECT& rect) {
    Set(rect.left, rect.top, rect.right, rect.bottom);
}

void CVekRect::Union(LONG left, LONG top, LONG right, LONG bottom) {
    // A zero rectangle is not treated as empty: unioning 5,5,9,9 into the default gives 0,0,9,9.
    m_left = left < m_left ? left : m_left;
    m_top = top < m_top ? top : m_top;
    m_right = right > m_right ? right : m_right;
    m_bottom = bottom > m_bottom ? bottom : m_bottom;
}

void CVekRect::MoveToOrigin() {
    // The right and bottom edges shrink by the old left and top before those are zeroed, so
    // 2,3,10,8 becomes 0,0,8,5.
    m_right -= m_left;
    m_bottom -= m_top;
    m_left = 0;
    m_top = 0;
}
