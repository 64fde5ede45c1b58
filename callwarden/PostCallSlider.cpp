// The post-call window's block slider: dragging its knob to the far end puts the caller on the block
// list; from there, dragging it back takes the caller off again.
#include "callwarden/BlockList.h"
#include "callwarden/CheekGuardLayout.h"
#include "callwarden/GlideSliderKnob.h"
#include "callwarden/PostCall.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgMessage.h"

namespace {

// Any oid other than -1, 0 or 1 is blocked by contact oid; the others are blocked by number text.
bool IsNamedContact(INT oid) {
    return oid != -1 && oid != 0 && oid != 1;
}

}  // namespace

// The knob starts m_knobOffset pixels right of the track's left edge.
void CPostCall::GetSliderKnobRect(RECT* rect) const {
    const RECT& track = m_sliderTrackRect;
    const int kw = SliderKnobWidth(track);
    *rect = {track.left + m_knobOffset, track.top, track.left + m_knobOffset + kw, track.bottom};
}

// Loaded on first use and resized only when the track's size differs, so painting does not resize
// it every time.
CVekNineGrid* CPostCall::GetSliderTrackImage() {
    const RECT& track = m_sliderTrackRect;
    if (!m_sliderTrack.IsLoaded()) {
        m_sliderTrack.Load(m_window, m_moduleInstance, ImageIdFor(159, 160));
    }
    if (m_sliderTrack.IsLoaded() && track.right > track.left && track.bottom > track.top &&
        (m_sliderTrack.Width() != track.right - track.left ||
         m_sliderTrack.Height() != track.bottom - track.top)) {
        m_sliderTrack.SetSize(track.right - track.left, track.bottom - track.top);
    }
    return &m_sliderTrack;
}

// The knob image is twice as wide as the track is high: a 32-pixel track gives 64 by 32.
CVekNineGrid* CPostCall::GetSliderKnobImage() {
    const int h = m_sliderTrackRect.bottom - m_sliderTrackRect.top;
    if (!m_sliderKnob.IsLoaded()) {
        m_sliderKnob.Load(m_window, m_moduleInstance, ImageIdFor(157, 158));
    }
    if (m_sliderKnob.IsLoaded() && h > 0 && (m_sliderKnob.Width() != 2 * h || m_sliderKnob.Height() != h)) {
        m_sliderKnob.SetSize(2 * h, h);
    }
    return &m_sliderKnob;
}

void CPostCall::DrawSlider(CVekSurface* surface) {
    const RECT& track = m_sliderTrackRect;
    CVekNineGrid* image = GetSliderTrackImage();
    if (image->IsLoaded()) {
        image->Draw(surface, track.left, track.top, VEK_DRAW_BLEND);
    }
    const int q = GetSystemMetrics(SM_CXSMICON) / 4;
    RECT caption = {track.left + 4 * q, track.top + q, track.right - 4 * q, track.bottom};
    // The caption sits at the end away from the knob's rest: right while unblocked, left while
    // blocked.
    const UINT flags = (m_blocked ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    DrawTextEllipsis(surface->m_dc, m_sliderCaption, &caption, flags, m_rowFont, RGB(0, 0, 0), TRANSPARENT);
    // The grey pass is shifted one pixel (left when right-aligned, down through vertical centring)
    // over the black one for an embossed look.
    caption.right -= 1;
    caption.top += 2;
    DrawTextEllipsis(surface->m_dc, m_sliderCaption, &caption, flags, m_rowFont, RGB(0x88, 0x88, 0x88),
                     TRANSPARENT);
    DrawSliderKnob(surface);
    DrawSliderKnobIcon(surface);
}

void CPostCall::DrawSliderKnob(CVekSurface* surface) {
    RECT knob = {};
    GetSliderKnobRect(&knob);
    CVekNineGrid* image = GetSliderKnobImage();
    if (image->IsLoaded()) {
        image->Draw(surface, knob.left, knob.top, VEK_DRAW_BLEND);
    }
}

// The icon strip holds square frames as wide as it is high; frame 3 is used while blocked and 2
// otherwise, so with 24 pixels frame 2 is read from x = 48.
void CPostCall::DrawSliderKnobIcon(CVekSurface* surface) {
    if (m_arrowIcons.IsEmpty()) {
        return;
    }
    RECT knob = {};
    GetSliderKnobRect(&knob);
    const int size = m_arrowIcons.Height();
    const int frame = m_blocked ? 3 : 2;
    const int x = knob.left + (knob.right - knob.left - size) / 2;
    const int y = knob.top + (knob.bottom - knob.top - size) / 2;
    surface->Draw(x, y, size, size, &m_arrowIcons, frame * size, 0, VEK_DRAW_BLEND, 255);
}

// A press outside the knob starts no drag. The offset snaps to the rest position for the current
// state, and the start x is recorded.
void CPostCall::BeginSliderDrag(int x, int y) {
    RECT knob = {};
    GetSliderKnobRect(&knob);
    if (!PtInRect(&knob, POINT{x, y})) {
        return;
    }
    m_dragging = TRUE;
    m_knobOffset = m_blocked ? SliderTravel(m_sliderTrackRect) : 0;
    m_dragStartX = x;
}

// An unblocked knob that passes SliderUnlocks blocks the caller. A blocked knob whose left edge is
// back within q of the track start unblocks (with q = 4, left < track.left + 4). Anything else
// glides back.
void CPostCall::EndSliderDrag(int, int) {
    const RECT& track = m_sliderTrackRect;
    const int q = GetSystemMetrics(SM_CXSMICON) / 4;
    RECT knob = {};
    GetSliderKnobRect(&knob);
    if (!m_blocked && SliderUnlocks(track, m_knobOffset, GetSystemMetrics(SM_CXSMICON))) {
        // A block the list refused leaves the caller as before: the knob goes back to rest.
        if (!BlockCaller()) {
            AnimateSliderBack();
        }
    } else if (m_blocked && knob.left < track.left + q) {
        if (!UnblockCaller()) {
            AnimateSliderBack();
        }
    } else {
        AnimateSliderBack();
    }
    m_dragging = FALSE;
    Invalidate(track);
}

// Rests at the far end while blocked and at 0 otherwise. A failed block or unblock leaves
// m_blocked as it was, so the knob returns to the side it came from, and each step repaints the
// track.
void CPostCall::AnimateSliderBack() {
    const RECT& track = m_sliderTrackRect;
    const int rest = m_blocked ? SliderTravel(track) : 0;
    GlideSliderKnob(track, &m_knobOffset, rest, 0, [this, &track] { RedrawNow(track); });
}

// The item is deleted here only when it is not added; after a successful Add this code keeps no
// pointer to it. A contact that cannot be read fails without a message.
int CPostCall::BlockCaller() {
    if (m_blockList == nullptr) {
        return 0;
    }
    auto* item = new BlockListItem;
    InitBlockListItem(item);
    if (IsNamedContact(m_oid)) {
        CVekPoom* contacts = CVekPoom::GetInstance();
        item->kind = BLOCK_CONTACT;
        item->oid = m_oid;
        IContact* contact = contacts != nullptr ? contacts->GetContact(static_cast<DWORD>(m_oid)) : nullptr;
        if (contact != nullptr) {
            contacts->GetDisplayName(item->text, contact, 1, 256);
            contact->Release();
            // A contact without first or last name (a company) is named as the call showed it.
            if (item->text[0] == 0) {
                m_string->Copy(item->text, m_name);
            }
        }
        // A contact entry refused because an equal one is listed returns 0 with no message.
        if (contact == nullptr || !m_blockList->Add(item)) {
            if (contact != nullptr && m_blockList->FindSame(item) == nullptr) {
                TellNotBlocked();
            }
            delete item;
            return 0;
        }
    } else {
        item->kind = BLOCK_NUMBER;
        m_string->Copy(item->text, m_number);
        if (!m_blockList->Add(item)) {
            // Already on the list, the caller is blocked all the same; a block not saved is none.
            const bool listed = m_blockList->FindSame(item) != nullptr;
            delete item;
            if (!listed) {
                TellNotBlocked();
                return 0;
            }
        }
    }
    SetBlocked(TRUE);
    Invalidate(m_sliderTrackRect);
    return 1;
}

// Beeps and shows kNotBlockedText modally, then restarts auto-hide.
void CPostCall::TellNotBlocked() {
    MessageBeep(MB_ICONHAND);
    // The window would hide under the message and take it along.
    KillTimer(m_window, PC_TIMER_AUTO_HIDE);
    CDlgMessage message;
    message.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    message.Show(kNotBlockedText, m_window, m_instance, FALSE);
    RestartAutoHide();
}

// A caller not found on the list counts as unblocked. Only a failed Remove keeps the block.
int CPostCall::UnblockCaller() {
    if (m_blockList == nullptr) {
        return 0;
    }
    BlockListItem* item =
        IsNamedContact(m_oid) ? m_blockList->FindByOid(m_oid) : m_blockList->FindByText(m_number);
    if (item != nullptr && !m_blockList->Remove(item)) {
        // Still on the list, in the file as in memory: still blocked.
        MessageBeep(MB_ICONHAND);
        return 0;
    }
    SetBlocked(FALSE);
    Invalidate(m_sliderTrackRect);
    return 1;
}

// The caption and m_blocked change only together here, which DrawSlider and the knob rest position
// rely on.
void CPostCall::SetBlocked(BOOL blocked) {
    m_blocked = blocked;
    m_string->Copy(m_sliderCaption, blocked ? u"Slide to Unblock" : u"Slide to Block Caller");
}
