/*
 * Holds up to kMaxButtons borrowed button pointers in the order they were added, routes pen events
 * through them and draws them. Place gives a button the shared grey glossy look.
 */
#include "callsettings/ButtonGroup.h"

namespace {

constexpr COLORREF kFace = 0xC3C3C3;
constexpr COLORREF kFaceDark = 0x5C5D5C;
constexpr COLORREF kFaceEdge = 0x121312;
constexpr COLORREF kFaceMiddle = 0x8A8C8A;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace

CButtonGroup::CButtonGroup() : m_buttons{}, m_count(0) {}

// A null button, or one added past kMaxButtons, is dropped without any report.
void CButtonGroup::Add(CVekButton* button) {
    if (button != nullptr && m_count < kMaxButtons) {
        m_buttons[m_count++] = button;
    }
}

HRESULT CButtonGroup::Place(CVekButton* button, const RECT& rect, LPCWSTR caption, HWND owner, UINT message) {
    if (button == nullptr) {
        return E_INVALIDARG;
    }
    button->SetColors(kFace, kFaceDark, kFaceEdge, kFaceMiddle, 0, 0, FALSE);
    button->SetTextColors(kWhite, kBlack, FALSE);
    return button->Create(rect.left, rect.top, rect.right, rect.bottom, caption, owner, message, 0, 0,
                          CVekButton::kStyleGlossy, nullptr);
}

// Stops at the first button that reports the pen, so an earlier-added button wins where two
// overlap.
LRESULT CButtonGroup::OnLButtonDown(POINT point) {
    for (int i = 0; i < m_count; ++i) {
        if (m_buttons[i]->OnLButtonDown(point)) {
            return 1;
        }
    }
    return 0;
}

LRESULT CButtonGroup::OnLButtonUp(POINT point) {
    for (int i = 0; i < m_count; ++i) {
        if (m_buttons[i]->OnLButtonUp(point)) {
            return 1;
        }
    }
    return 0;
}

// Unlike the press and release handlers, every button sees each move, and their results are OR-ed
// together.
LRESULT CButtonGroup::OnMouseMove(POINT point) {
    LRESULT taken = 0;
    for (int i = 0; i < m_count; ++i) {
        taken |= m_buttons[i]->OnMouseMove(point);
    }
    return taken;
}

void CButtonGroup::Draw(HFONT font, HDC target) {
    for (int i = 0; i < m_count; ++i) {
        m_buttons[i]->Draw(font, target);
    }
}
