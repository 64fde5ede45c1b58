/*
 * Draws and drives an owner-drawn push button or toggle button inside its owner window. Create
 * stores the rectangle, caption and message, then renders a face twice the button's width in the
 * chosen style: the left half is the normal look and the right half the pressed look. A button can
 * instead borrow another button's face. The mouse handlers track m_pressed, post the message to
 * the owner and invalidate the rectangle. Draw copies the matching half of the face and centres
 * the caption on it, or, when disabled, builds both into a tinted overlay first.
 */
#include "callsettings/VekButton.h"

#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"

namespace {

constexpr COLORREF kDisabledTint = RGB(200, 200, 200);
constexpr UINT kDisabledStrength = 160;

// Each channel moved towards white by a share of its distance, truncated.
COLORREF Lighten(COLORREF colour, double share) {
    // For example, channel 0x5C (92) with a share of 0.15 gives 92 + 163 * 0.15 = 116.45, which
    // becomes 116.
    auto channel = [share](int x) { return int(x + (255 - x) * share); };
    return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

}  // namespace

CVekButton::CVekButton()
    : m_caption(nullptr),
      m_sharedFace(nullptr),
      m_disabledOverlay(nullptr),
      m_style(1),
      m_toggle(FALSE),
      m_disabled(FALSE),
      m_pressed(FALSE),
      m_textColor(RGB(255, 255, 255)),
      m_shadowColor(RGB(0, 0, 0)),
      m_shadow(FALSE),
      m_message(0),
      m_owner(nullptr),
      m_wParam(0),
      m_rect{0, 0, 0, 0},
      m_colors{0, 0, 0, 0, 0, 0} {}

CVekButton::~CVekButton() {
    Release();
}

HRESULT CVekButton::SetColors(COLORREF c1, COLORREF c2, COLORREF c3, COLORREF c4, COLORREF c5, COLORREF c6,
                              BOOL toggle) {
    // Six colours, each used in its own way by each face style.
    const COLORREF colours[] = {c1, c2, c3, c4, c5, c6};
    for (int i = 0; i < 6; ++i) {
        m_colors[i] = colours[i];
    }
    m_toggle = toggle;
    return S_OK;
}

HRESULT CVekButton::SetTextColors(COLORREF mainColour, COLORREF shadowColour, BOOL shadow) {
    m_textColor = mainColour;
    m_shadowColor = shadowColour;
    m_shadow = shadow;
    return S_OK;
}

HRESULT CVekButton::SetCaption(LPCWSTR text) {
    CVekString* strings = CVekString::Instance();
    // An empty caption is refused and the old one is kept.
    if (strings->IsEmpty(text)) {
        return E_INVALIDARG;
    }
    strings->Free(&m_caption);
    m_caption = strings->Duplicate(text);
    // If the copy fails, the button is left with no caption.
    return m_caption != nullptr ? S_OK : E_ABORT;
}

HRESULT CVekButton::Create(int left, int top, int right, int bottom, LPCWSTR caption, HWND owner,
                           UINT message, WPARAM wParam, int, int style, CVekButton* sharedFace) {
    // The rectangle is stored before Release because Release leaves it alone and RenderFace and
    // the drawing code read it. Release here frees any earlier face and caption.
    m_rect = RECT{left, top, right, bottom};
    Release();
    // The result is ignored: an empty caption leaves the button with no text, since Release
    // already freed the old one.
    SetCaption(caption);
    if (owner == nullptr) {
        // With no owner the caption is set, but no face is made and no message is kept.
        return E_INVALIDARG;
    }
    m_style = style;
    m_message = message;
    m_wParam = wParam;
    m_owner = owner;
    m_pressed = FALSE;
    if (sharedFace != nullptr) {
        // The borrowed face is never freed here. Its halves are copied at this button's own size,
        // so a face of a different size is scaled.
        m_sharedFace = sharedFace;
    } else {
        RenderFace();
    }
    return S_OK;
}

HRESULT CVekButton::Release() {
    // The rectangle, colours, style and owner are kept. Only the drawn resources and the caption
    // go.
    m_face.Release();
    m_sharedFace = nullptr;
    CVekString::Instance()->Free(&m_caption);
    delete m_disabledOverlay;
    m_disabledOverlay = nullptr;
    return S_OK;
}

void CVekButton::SetDisabled(BOOL disabled) {
    m_disabled = disabled;
    // A toggle keeps its pressed state while disabled.
    if (disabled && m_pressed && !m_toggle) {
        // A press the button can no longer release would leave it drawn pressed for good.
        m_pressed = FALSE;
    }
    Invalidate();
}

BOOL CVekButton::Contains(POINT point) const {
    return PtInRect(&m_rect, point);
}

void CVekButton::Invalidate() const {
    if (m_owner != nullptr) {
        InvalidateRect(m_owner, &m_rect, FALSE);
    }
}

LRESULT CVekButton::OnLButtonDown(POINT point) {
    if (m_disabled || !Contains(point)) {
        return 0;
    }
    if (m_toggle) {
        // A toggle posts on the press itself and flips its state. A push button waits for the
        // release.
        PostMessageW(m_owner, m_message, m_wParam, 0);
        m_pressed = !m_pressed;
    } else {
        m_pressed = TRUE;
    }
    Invalidate();
    return 1;
}

LRESULT CVekButton::OnLButtonUp(POINT point) {
    if (!m_pressed || m_toggle || m_disabled) {
        return 0;
    }
    m_pressed = FALSE;
    // Releasing outside the rectangle redraws the button unpressed and posts nothing.
    if (!Contains(point)) {
        Invalidate();
        return 0;
    }
    PostMessageW(m_owner, m_message, m_wParam, 0);
    Invalidate();
    return 1;
}

LRESULT CVekButton::OnMouseMove(POINT point) {
    if (!m_pressed || m_toggle || m_disabled) {
        return 0;
    }
    if (!Contains(point)) {
        // Leaving releases the press for good: coming back in does not press the button again.
        m_pressed = FALSE;
        Invalidate();
    }
    return 1;
}

void CVekButton::RenderFace() {
    const int width = m_rect.right - m_rect.left;
    const int height = m_rect.bottom - m_rect.top;
    // A rectangle with no area gets no face, and BlitFaceHalf then draws nothing.
    if (width <= 0 || height <= 0) {
        return;
    }
    HDC screen = GetDC(nullptr);
    // Twice the width holds the normal half and the pressed half side by side.
    HRESULT hr = m_face.CreateWithSize(screen, width * 2, height, FALSE, TRUE, TRUE, -1);
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    // On failure the face is left empty rather than half made.
    if (FAILED(hr)) {
        m_face.Release();
        return;
    }
    switch (m_style) {
        case kStyleGlossy:
            RenderGlossy(width, height);
            break;
        case 2:
            RenderGradient(width, height);
            break;
        case 6:
            RenderBanded(width, height, 0.20);
            break;
        case 7:
            RenderBanded(width, height, 0.0);
            break;
        case 0:
        case 3:
        case 4:
        case 5:
        case 8:
        case 10:
        case 11:
            // The rounded styles draw each half in its own rectangle, with the second half as the
            // pressed look.
            for (int half = 0; half < 2; ++half) {
                RenderRounded(RECT{half * width, 0, (half + 1) * width, height}, half == 1);
            }
            break;
        default:
            // Any style not listed gets plain framed rectangles, filled with the first colour when
            // normal and the second when pressed.
            RenderFramed(width, height, m_colors[0], m_colors[1]);
            break;
    }
}

void CVekButton::RenderGlossy(int width, int height) {
    const COLORREF c1 = m_colors[0], c2 = m_colors[1], c3 = m_colors[2];
    // Lightens the second colour by 15 percent.
    const COLORREF light = Lighten(c2, 0.15);
    const int w = width, h = height;
    HDC dc = m_face.m_dc;

    RECT frame{0, 0, w, h};
    // Normal half: frame in c3, the top half a gradient from c1 to the light colour, the bottom
    // half solid c2.
    DrawRectangle(dc, &frame, VEK_COLOR_HOLLOW, c3);
    RECT upper{1, 1, w - 1, h / 2};
    m_face.FillGradientV(&upper, c1, light, TRUE);
    RECT lower{1, h / 2, w - 1, h - 1};
    m_face.FillRect(&lower, c2);

    frame = RECT{w, 0, 2 * w, h};
    DrawRectangle(dc, &frame, VEK_COLOR_HOLLOW, c3);
    upper = RECT{w + 1, 1, 2 * w - 1, h / 2};
    // Pressed half: the gradient runs the other way and the bottom is c1, one pixel shorter than
    // in the normal half.
    m_face.FillGradientV(&upper, light, c1, TRUE);
    lower = RECT{w + 1, h / 2, 2 * w - 1, h - 2};
    m_face.FillRect(&lower, c1);
}

void CVekButton::RenderRounded(const RECT& half, bool pressed) {
    const COLORREF c1 = m_colors[0], c2 = m_colors[1], c3 = m_colors[2], c4 = m_colors[3];
    const int icon = GetSystemMetrics(SM_CXICON);
    const int small = GetSystemMetrics(SM_CXSMICON);
    const int w = half.right - half.left, h = half.bottom - half.top;
    HDC dc = m_face.m_dc;
    switch (m_style) {
        case 0: {
            FillSolidRect(dc, &half, c1);
            // The bevel is a tenth of the shorter side: 80 by 30 gives 3. Each step draws one line
            // on the left and top when normal, or on the right and bottom when pressed.
            const int bevel = (w < h ? w : h) / 10;
            RECT inner{half.left + bevel, bevel, half.right - bevel, h - bevel};
            m_face.FillGradientDiagonal(&inner, pressed ? c2 : c1, pressed ? c1 : c2);
            for (int k = 0; k < bevel; ++k) {
                const int x = pressed ? half.right - 1 - k : half.left + k;
                const int y = pressed ? h - 1 - k : k;
                DrawLine(dc, x, k, x, h - k, c2, 1);
                DrawLine(dc, half.left + k, y, half.right - k, y, c2, 1);
            }
            break;
        }
        case 3:
            m_face.FillRoundRectGradient(&half, c3, icon / 6, icon / 6, pressed ? c2 : c1, pressed ? c1 : c2);
            break;
        case 4: {
            const int offset = small / 16;
            RECT pill{half.left + offset, 0, half.right, h - offset};
            // Magenta as the fourth colour turns the drop shadow off. The pressed half never has
            // one.
            if (!pressed && c4 != RGB(255, 0, 255)) {
                RECT shadow{half.left, offset, half.right - offset, h};
                DrawRoundRect(dc, &shadow, c4, c4, h / 2, h / 2);
            }
            m_face.FillRoundRectGradient(&pill, c3, h / 2, h / 2, pressed ? c2 : c1, pressed ? c1 : c2);
            break;
        }
        case 5: {
            DrawRoundRect(dc, &half, c1, c1, small / 2, small / 2);
            // With a 16-pixel small icon the inset is 3, and a pressed button drops 1 pixel.
            const int inset = small * 3 / 16;
            const int drop = pressed ? small / 16 : 0;
            RECT inner{half.left + inset, inset + drop, half.right - inset, h - inset + drop};
            DrawRoundRect(dc, &inner, c4, c4, small / 4, small / 4);
            inner.top += 1;
            inner.bottom += 1;
            DrawRoundRect(dc, &inner, c2, c2, small / 4, small / 4);
            // The top band covers two thirds of the inner shape.
            inner.bottom = inner.top + (inner.bottom - inner.top) * 2 / 3;
            DrawRoundRect(dc, &inner, c3, c3, small / 8, small / 8);
            break;
        }
        case 8: {
            m_face.FillRoundRectGradient(&half, c3, icon / 6, icon / 6, c1, c2);
            // The gloss shifts down by a thirtieth of the icon width when pressed.
            const int drop = pressed ? icon / 30 : 0;
            RECT gloss{half.left + 2, 2 + drop, half.right - 2, 2 + drop + (h - 4) * 2 / 3};
            m_face.FillRoundRectGradient(&gloss, VEK_COLOR_NONE, icon / 15, icon / 15, c2, c1);
            break;
        }
        case 11: {
            // Glass: the outer gradient turns over when pressed, the inner pane stays.
            m_face.FillRoundRectGradient(&half, VEK_COLOR_NONE, icon / 6, icon / 6, pressed ? c3 : c4,
                                         pressed ? c4 : c3);
            RECT pane{half.left + 2, 2, half.right - 2, h - 2};
            m_face.FillRoundRectGradient(&pane, VEK_COLOR_NONE, icon / 12, icon / 12, c1, c2);
            break;
        }
        default:
            m_face.FillRoundRectTwoBand(&half, c3, icon / 6, icon / 6, c1, c2, c3, c4);
            break;
    }
}

void CVekButton::RenderFramed(int width, int height, COLORREF normalFill, COLORREF pressedFill) {
    RECT normal{0, 0, width, height};
    DrawRectangle(m_face.m_dc, &normal, normalFill, m_colors[2]);
    RECT pressed{width, 0, 2 * width, height};
    DrawRectangle(m_face.m_dc, &pressed, pressedFill, m_colors[2]);
}

void CVekButton::RenderGradient(int width, int height) {
    for (int half = 0; half < 2; ++half) {
        RECT frame{half * width, 0, (half + 1) * width, height};
        DrawRectangle(m_face.m_dc, &frame, VEK_COLOR_HOLLOW, m_colors[2]);
        RECT inner{frame.left + 1, 1, frame.right - 1, height - 1};
        m_face.FillGradientV(&inner, half == 0 ? m_colors[0] : m_colors[1],
                             half == 0 ? m_colors[1] : m_colors[0], TRUE);
    }
}

void CVekButton::RenderBanded(int width, int height, double lighten) {
    const COLORREF c2 = m_colors[1], c3 = m_colors[2], c4 = m_colors[3];
    // When the first two colours are equal, the first is replaced by the second lightened 75
    // percent, so that the gradient still shows.
    const COLORREF c1 = m_colors[0] == c2 ? Lighten(c2, 0.75) : m_colors[0];
    const COLORREF light = Lighten(c2, lighten);
    for (int half = 0; half < 2; ++half) {
        RECT face{half * width, 0, (half + 1) * width, height};
        // Filled with the fourth colour and framed with the third. The bands then sit two pixels
        // inside.
        DrawRectangle(m_face.m_dc, &face, c4, c3);
        RECT upper{face.left + 2, 2, face.right - 2, height / 2};
        RECT lower{face.left + 2, height / 2, face.right - 2, height - 2};
        m_face.FillGradientV(&upper, half == 0 ? c1 : light, half == 0 ? light : c1, TRUE);
        m_face.FillRect(&lower, half == 0 ? c2 : c1);
    }
}

HRESULT CVekButton::Draw(HFONT font, HDC target) {
    if (target == nullptr) {
        return E_INVALIDARG;
    }
    if (!m_disabled) {
        BlitFaceHalf(target, m_rect.left, m_rect.top);
        DrawCaption(target, font, m_rect.left, m_rect.top);
        return S_OK;
    }
    const int width = m_rect.right - m_rect.left;
    const int height = m_rect.bottom - m_rect.top;
    // The overlay is made at the first disabled draw, sized to the rectangle. Create and Release
    // delete it, so a new rectangle gets a new overlay.
    if (m_disabledOverlay == nullptr) {
        m_disabledOverlay = new CVekSurface();
        m_disabledOverlay->CreateWithSize(target, width, height, FALSE, TRUE, TRUE, -1);
    }
    if (m_disabledOverlay->IsEmpty()) {
        // If the overlay could not be made, a disabled button draws nothing.
        return S_OK;
    }
    RECT all{0, 0, width, height};
    // Filled with the key colour so that the parts the face leaves unpainted stay transparent when
    // copied.
    m_disabledOverlay->FillRect(&all, VEK_COLOR_KEY);
    BlitFaceHalf(m_disabledOverlay->m_dc, 0, 0);
    DrawCaption(m_disabledOverlay->m_dc, font, 0, 0);
    // Tints the face and caption together towards light grey.
    m_disabledOverlay->TintRect(&all, kDisabledTint, kDisabledStrength);
    TransparentImage(target, m_rect.left, m_rect.top, width, height, m_disabledOverlay->m_dc, 0, 0, width,
                     height, VEK_COLOR_KEY);
    return S_OK;
}

void CVekButton::BlitFaceHalf(HDC target, int x, int y) {
    // A borrowed face is used in place of this button's own face.
    const CVekSurface& face = m_sharedFace != nullptr ? m_sharedFace->m_face : m_face;
    if (face.IsEmpty()) {
        return;
    }
    const int width = m_rect.right - m_rect.left;
    const int height = m_rect.bottom - m_rect.top;
    const int halfWidth = face.Width() / 2;
    // The source starts at the left half, or at the right half when pressed.
    TransparentImage(target, x, y, width, height, face.m_dc, m_pressed ? halfWidth : 0, 0, halfWidth,
                     face.Height(), VEK_COLOR_KEY);
}

void CVekButton::DrawCaption(HDC target, HFONT font, int x, int y) {
    if (m_caption == nullptr) {
        return;
    }
    const int length = CVekString::Instance()->GetLength(m_caption);
    // The font is selected only when one is given, and the earlier font is put back at the end.
    HGDIOBJ previousFont = font != nullptr ? SelectObject(target, font) : nullptr;
    SIZE extent{0, 0};
    GetTextExtentExPointW(target, m_caption, length, 0, nullptr, nullptr, &extent);
    const int width = m_rect.right - m_rect.left;
    const int height = m_rect.bottom - m_rect.top;
    // Centred: a width of 78 and a text 40 wide give a left offset of 19.
    int left = x + (width - extent.cx) / 2;
    int top = y + (height - extent.cy) / 2;
    if (m_pressed) {
        // A pressed caption moves down by a sixteenth of the small-icon width, which is 1 pixel at
        // 16.
        top += GetSystemMetrics(SM_CXSMICON) / 16;
    }
    const int previousMode = SetBkMode(target, TRANSPARENT);
    const COLORREF previousColour = GetTextColor(target);
    const UINT flags = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP;
    if (m_shadow) {
        // The shadow goes at the centred position, and the main text is then drawn one pixel right
        // and one pixel up from it.
        RECT shadow{left, top, left + extent.cx, top + extent.cy};
        SetTextColor(target, m_shadowColor);
        DrawTextW(target, m_caption, length, &shadow, flags);
        left += 1;
        top -= 1;
    }
    RECT text{left, top, left + extent.cx, top + extent.cy};
    SetTextColor(target, m_textColor);
    DrawTextW(target, m_caption, length, &text, flags);
    // The text colour and background mode are put back so that the target DC is left as it was
    // found.
    SetTextColor(target, previousColour);
    SetBkMode(target, previousMode);
    if (previousFont != nullptr) {
        SelectObject(target, previousFont);
    }
}
