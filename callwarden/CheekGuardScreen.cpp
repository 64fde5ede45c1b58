// The incoming-call screen's images, fonts, layout and painting.
#include "callwarden/CheekGuard.h"
#include "callwarden/PhoneStatusBar.h"
#include "common/data/CallDuration.h"
#include "common/data/VekHelpers.h"
#include "common/gfx/VekDraw.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
// Names, numbers and places come from data: an '&' in them is a character, not a mnemonic prefix.
const UINT kDataText = kCentred | DT_NOPREFIX;

// A resource image scaled into a surface (left empty when the image cannot be had).
void LoadScaled(CVekSurface* target, UINT id, HWND window, HINSTANCE instance, int width, int height) {
    CVekSurface loaded;
    // The target is released before the load, so an earlier image never survives a failed load.
    target->Release();
    if (SUCCEEDED(loaded.LoadImageResource(id, window, instance, TRUE))) {
        loaded.Resize(target, width, height);
    }
}

}  // namespace

// Only m_stateFont is checked, so a second call makes no new fonts until DeleteFonts clears it.
// Heights scale with the icon width: with c 32 they are 17, 13, 12 and 14, all at weight 700.
void CCheekGuard::CreateFonts() {
    if (m_stateFont != nullptr) {
        return;
    }
    const int c = GetSystemMetrics(SM_CXICON);
    m_stateFont = MakeFont(c * 5 / 9, 700, TRUE, u"Tahoma", 0, 0, 0);
    m_textFont = MakeFont(c * 13 / 32, 700, TRUE, u"Tahoma", 0, 0, 0);
    m_smallFont = MakeFont(c * 2 / 5, 700, TRUE, u"Tahoma", 0, 0, 0);
    m_buttonFont = MakeFont(c * 4 / 9, 700, TRUE, u"Tahoma", 0, 0, 0);
}

void CCheekGuard::DeleteFonts() {
    // Each handle is set to null after deletion. This lets CreateFonts build a fresh set, and a
    // second DeleteFonts passes only nulls.
    for (HFONT* font : {&m_stateFont, &m_textFont, &m_smallFont, &m_buttonFont}) {
        HGDIOBJ object = *font;
        DeleteGdiObject(&object);
        *font = nullptr;
    }
}

void CCheekGuard::LoadScreenImages(HWND window) {
    HINSTANCE instance = m_moduleInstance;
    const int s = GetSystemMetrics(SM_CXSMICON);
    const int c = GetSystemMetrics(SM_CXICON);
    m_infoPanel.Load(window, instance, ImageIdFor(136, 137));
    m_locationPanel.Load(window, instance, ImageIdFor(138, 139));
    m_pictureMask.Load(window, instance, ImageIdFor(149, 150));
    m_pictureFrame.Load(window, instance, ImageIdFor(147, 148));
    m_button.Load(window, instance, ImageIdFor(151, 154));
    m_answerFocused.Load(window, instance, ImageIdFor(152, 155));
    m_ignoreFocused.Load(window, instance, ImageIdFor(153, 156));
    // The globe is a strip of frames, each 3c square: DrawGlobe takes the height as the frame size
    // and steps frame by frame along x. So 93c of width holds 31 frames.
    LoadScaled(&m_globe, 144, window, instance, 93 * c, 3 * c);
    m_buttonIcons.LoadImageResource(ImageIdFor(140, 141), window, instance, TRUE);
    m_knobArrow.LoadImageResource(ImageIdFor(161, 162), window, instance, TRUE);
    m_battery.LoadImageResource(ImageIdFor(163, 164), window, instance, TRUE);
    // Battery and signal load the same resource; the signal copy is mirrored only when its load
    // succeeds.
    if (SUCCEEDED(m_signal.LoadImageResource(ImageIdFor(163, 164), window, instance, TRUE))) {
        m_signal.Mirror();
    }
    m_statusCaps.LoadImageResource(ImageIdFor(165, 166), window, instance, TRUE);
    LoadScaled(&m_defaultPicture, ImageIdFor(145, 146), window, instance, 6 * s, 6 * s);
}

// Loaded lazily from DrawSlider; the desktop window stands in when the screen has no window yet.
void CCheekGuard::LoadSliderImages() {
    if (m_sliderTrack.IsLoaded() && m_sliderKnob.IsLoaded()) {
        return;
    }
    HWND window = m_window != nullptr ? m_window : GetDesktopWindow();
    m_sliderTrack.Load(window, m_moduleInstance, ImageIdFor(159, 160));
    m_sliderKnob.Load(window, m_moduleInstance, ImageIdFor(157, 158));
}

void CCheekGuard::SizeImages() {
    // Unloaded images and empty or inverted rectangles are skipped, so a layout not yet computed
    // leaves sizes untouched.
    auto size = [](CVekNineGrid& image, const RECT& rect) {
        if (image.IsLoaded() && rect.right > rect.left && rect.bottom > rect.top) {
            image.SetSize(rect.right - rect.left, rect.bottom - rect.top);
        }
    };
    size(m_infoPanel, m_layout.infoPanel);
    size(m_locationPanel, m_layout.locationPanel);
    // The plain face and both focused faces take the answer rectangle's size, and DrawButtons also
    // draws them in the ignore rectangle.
    size(m_button, m_layout.answer);
    size(m_answerFocused, m_layout.answer);
    size(m_ignoreFocused, m_layout.answer);
    size(m_sliderTrack, m_layout.sliderTrack);
    const int h = m_layout.sliderTrack.bottom - m_layout.sliderTrack.top;
    if (m_sliderKnob.IsLoaded() && h > 0) {
        // The knob is 2h by h, matching SliderKnobWidth, so what is drawn is what BeginSliderDrag
        // hit-tests.
        m_sliderKnob.SetSize(2 * h, h);
    }
}

LRESULT CCheekGuard::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    RECT client = {};
    GetClientRect(window, &client);
    // The layout is recomputed only when the client is exactly screen-sized; any other size keeps
    // the previous layout and image sizes.
    if (client.right - client.left != GetSystemMetrics(SM_CXSCREEN) ||
        client.bottom - client.top != GetSystemMetrics(SM_CYSCREEN)) {
        return 1;
    }
    m_layout = ComputeCheekGuardLayout(client, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CXICON));
    SizeImages();
    return 1;
}

// UpdateWindow paints the invalidated part before returning, so drag and focus feedback shows
// while the handler still runs.
void CCheekGuard::RedrawNow(const RECT& rect) {
    if (m_window == nullptr) {
        return;
    }
    InvalidateRect(m_window, &rect, FALSE);
    UpdateWindow(m_window);
}

void CCheekGuard::DrawTitle(CVekSurface* surface, RECT*, RECT* clip) {
    const RECT bar = m_layout.statusBar;
    if (surface == nullptr || surface->IsEmpty() || !RectMeetsClip(bar, clip)) {
        return;
    }
    DrawPhoneStatusBar(surface, bar, m_operator, m_smallFont, m_statusCaps, m_signal, m_signalLevel,
                       m_battery, m_batteryLevel);
}

int CCheekGuard::DrawContent(CVekSurface* surface, RECT*, RECT* clip) {
    if (surface == nullptr || surface->IsEmpty()) {
        return 1;
    }
    RECT all = {0, 0, surface->Width(), surface->Height()};
    // A null clip means the whole surface. The order layers picture, then panels, then texts over
    // the panels, then globe, then controls.
    const RECT area = clip != nullptr ? *clip : all;
    DrawPicture(surface, area);
    if (m_infoPanel.IsLoaded() && RectsOverlap(m_layout.infoPanel, area)) {
        m_infoPanel.Draw(surface, m_layout.infoPanel.left, m_layout.infoPanel.top, VEK_DRAW_BLEND);
    }
    if (m_locationPanel.IsLoaded() && RectsOverlap(m_layout.locationPanel, area)) {
        m_locationPanel.Draw(surface, m_layout.locationPanel.left, m_layout.locationPanel.top,
                             VEK_DRAW_BLEND);
    }
    DrawTexts(surface, area);
    DrawGlobe(surface, area);
    // The same m_cheekGuard flag that routes pen input picks the slider or the two buttons.
    if (m_cheekGuard) {
        DrawSlider(surface, area);
    } else {
        DrawButtons(surface, area);
    }
    return 1;
}

// The box grows downward when the reflection hangs below the centred picture. Example: box 96 to
// 240, composite 100 high, reflection 40: top = 96 + 22 = 118, and bottom 258 replaces 240.
RECT CCheekGuard::PictureArea() const {
    RECT area = m_layout.picture;
    if (!m_composite.IsEmpty()) {
        const int top = area.top + (area.bottom - area.top - m_composite.Height()) / 2;
        const int bottom = top + m_composite.Height() + m_reflection.Height();
        area.bottom = bottom > area.bottom ? bottom : area.bottom;
    }
    return area;
}

// The overlap test uses PictureArea so that a clip touching only the reflection still redraws it.
void CCheekGuard::DrawPicture(CVekSurface* surface, const RECT& clip) {
    const RECT& box = m_layout.picture;
    if (m_composite.IsEmpty() || !RectsOverlap(PictureArea(), clip)) {
        return;
    }
    const int w = m_composite.Width();
    const int h = m_composite.Height();
    const int x = box.left + (box.right - box.left - w) / 2;
    const int y = box.top + (box.bottom - box.top - h) / 2;
    surface->Draw(x, y, w, h, &m_composite, 0, 0, VEK_DRAW_BLEND, 255);
    if (!m_reflection.IsEmpty()) {
        surface->Draw(x, y + h, m_reflection.Width(), m_reflection.Height(), &m_reflection, 0, 0,
                      VEK_DRAW_BLEND, 255);
    }
}

void CCheekGuard::GetDurationText(LPWSTR text, int chars) const {
    FormatCallDuration(text, chars, m_durationSeconds);
}

void CCheekGuard::DrawTexts(CVekSurface* surface, const RECT& clip) {
    HDC dc = surface->m_dc;
    // States other than the three named give an empty string, which the check below skips drawing.
    LPCWSTR state = m_state == CALL_IDLE        ? u"Disconnected"
                    : m_state == CALL_RINGING   ? u"Incoming call..."
                    : m_state == CALL_CONNECTED ? u"Connected"
                                                : u"";
    const UINT left = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    if (RectsOverlap(m_layout.stateText, clip) && state[0] != 0) {
        RECT r = m_layout.stateText;
        DrawTextShadow(dc, state, &r, left, m_stateFont, kWhite, kBlack, TRANSPARENT);
    }
    // The duration shows only while connected, formatted into a 16-character buffer.
    if (m_state == CALL_CONNECTED && RectsOverlap(m_layout.duration, clip)) {
        WCHAR text[16] = {};
        GetDurationText(text, 16);
        RECT r = m_layout.duration;
        DrawTextShadow(dc, text, &r, left, m_textFont, kWhite, kBlack, TRANSPARENT);
    }
    const UINT centred = kDataText | DT_VEK_END_ELLIPSIS;
    if (RectsOverlap(m_layout.name, clip)) {
        RECT r = m_layout.name;
        DrawTextShadow(dc, m_name, &r, centred, m_textFont, kWhite, kBlack, TRANSPARENT);
    }
    if (RectsOverlap(m_layout.number, clip)) {
        RECT r = m_layout.number;
        DrawTextShadow(dc, m_number, &r, centred, m_textFont, kWhite, kBlack, TRANSPARENT);
    }
    if (RectsOverlap(m_layout.placeText, clip)) {
        RECT r = m_layout.placeText;
        DrawTextEllipsis(dc, m_location, &r, centred, m_smallFont, kBlack, TRANSPARENT);
    }
    if (RectsOverlap(m_layout.localTime, clip)) {
        RECT r = m_layout.localTime;
        DrawTextEllipsis(dc, m_localTime, &r, DT_CENTER | DT_SINGLELINE | DT_VEK_END_ELLIPSIS, m_smallFont,
                         kBlack, TRANSPARENT);
    }
}

void CCheekGuard::DrawGlobe(CVekSurface* surface, const RECT& clip) {
    const RECT& box = m_layout.globe;
    if (m_globe.IsEmpty() || !RectsOverlap(box, clip)) {
        return;
    }
    const int size = m_globe.Height();
    // The frame index selects the source x. Example: with size 96, frame 3 reads from x 288.
    surface->Draw(box.left, box.top, size, size, &m_globe, m_globeFrame * size, 0, VEK_DRAW_BLEND, 255);
    const LocationEntry* place = m_locations.GetSelected();
    // The dot is drawn only when the selected place belongs to the frame now shown and has
    // positive map coordinates.
    if (place == nullptr || place->globeFrame != m_globeFrame || place->mapX <= 0 || place->mapY <= 0) {
        return;
    }
    const int c = GetSystemMetrics(SM_CXICON);
    // The map coordinates are percentages of the frame: with size 96, mapX 50 lands 48 pixels in.
    // The dot is c/4 wide and centred there.
    const int x = box.left + place->mapX * size / 100;
    const int y = box.top + place->mapY * size / 100;
    RECT dot = {x - c / 8, y - c / 8, x + c / 8, y + c / 8};
    DrawRoundRect(surface->m_dc, &dot, RGB(255, 255, 0), kBlack, c / 4, c / 4);
}

void CCheekGuard::DrawButton(CVekSurface* surface, const RECT& rect, CVekNineGrid* face, LPCWSTR caption,
                             int icon) {
    const int s = GetSystemMetrics(SM_CXSMICON);
    if (face != nullptr && face->IsLoaded()) {
        face->Draw(surface, rect.left, rect.top, VEK_DRAW_BLEND);
    }
    const int height = rect.bottom - rect.top;
    // The caption stops one button-height short of the right edge, leaving a square for the icon
    // drawn at text.right.
    RECT text = {rect.left + s / 4, rect.top, rect.right - height, rect.bottom};
    DrawTextEllipsis(surface->m_dc, caption, &text, kCentred, m_buttonFont, kWhite, TRANSPARENT);
    if (!m_buttonIcons.IsEmpty()) {
        const int side = m_buttonIcons.Height();
        // The icon is centred within 2s, the button height that the layout gives.
        const int y = rect.top + (2 * s - side) / 2;
        surface->Draw(text.right, y, side, side, &m_buttonIcons, icon * side, 0, VEK_DRAW_BLEND, 255);
    }
}

void CCheekGuard::DrawButtons(CVekSurface* surface, const RECT& clip) {
    if (RectsOverlap(m_layout.answer, clip)) {
        // Icon frames in the strip: 0 and 1 are answer plain and focused, 2 and 3 are ignore plain
        // and focused.
        DrawButton(surface, m_layout.answer, m_focus == 0 ? &m_answerFocused : &m_button, u"ANSWER",
                   m_focus == 0 ? 1 : 0);
    }
    if (RectsOverlap(m_layout.ignore, clip)) {
        DrawButton(surface, m_layout.ignore, m_focus == 1 ? &m_ignoreFocused : &m_button, u"IGNORE",
                   m_focus == 1 ? 3 : 2);
    }
}

void CCheekGuard::DrawSlider(CVekSurface* surface, const RECT& clip) {
    const RECT& track = m_layout.sliderTrack;
    if (!RectsOverlap(track, clip)) {
        return;
    }
    // Images are loaded on the first slider draw and resized on every draw, so they follow the
    // current track even if it changed.
    LoadSliderImages();
    SizeImages();
    if (m_sliderTrack.IsLoaded()) {
        m_sliderTrack.Draw(surface, track.left, track.top, VEK_DRAW_BLEND);
    }
    const int s = GetSystemMetrics(SM_CXSMICON);
    RECT caption = track;
    // The caption is right-aligned, inset by four quarter small icons so it ends short of the
    // track's right end.
    caption.right -= (s / 4) * 4;
    DrawTextEllipsis(surface->m_dc, m_sliderCaption, &caption, DT_RIGHT | DT_VCENTER | DT_SINGLELINE,
                     m_textFont, RGB(238, 238, 238), TRANSPARENT);
    const int h = track.bottom - track.top;
    const int knobLeft = track.left + m_knobOffset;
    if (m_sliderKnob.IsLoaded()) {
        m_sliderKnob.Draw(surface, knobLeft, track.top, VEK_DRAW_BLEND);
    }
    if (!m_knobArrow.IsEmpty()) {
        const int side = m_knobArrow.Height();
        // The arrow is the third frame of its strip, centred in the 2h by h knob.
        surface->Draw(knobLeft + (2 * h - side) / 2, track.top + (h - side) / 2, side, side, &m_knobArrow,
                      2 * side, 0, VEK_DRAW_BLEND, 255);
    }
}
