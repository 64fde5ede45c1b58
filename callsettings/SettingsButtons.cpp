/*
 * Gives every button of the program the same colours, caption colours and glossy face, and lays
 * out rows of three buttons along the bottom of a content rectangle.
 */
#include "callsettings/SettingsButtons.h"

namespace {

constexpr COLORREF kFaceLight = 0xC3C3C3;
constexpr COLORREF kFaceBase = 0x5C5D5C;
constexpr COLORREF kFaceFrame = 0x121312;
constexpr COLORREF kFaceShadow = 0x8A8C8A;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace

void CreateSettingsButton(CVekButton* button, const RECT& rect, LPCWSTR caption, HWND window, UINT message) {
    button->SetColors(kFaceLight, kFaceBase, kFaceFrame, kFaceShadow, 0, 0, FALSE);
    button->SetTextColors(kWhite, kBlack, FALSE);
    // The rectangle's right and bottom are passed as coordinates, not as a width and height.
    button->Create(rect.left, rect.top, rect.right, rect.bottom, caption, window, message, 0, 0,
                   CVekButton::kStyleGlossy, nullptr);
}

void LayoutButtonRow(CVekButton* buttons, const LPCWSTR* captions, const UINT* messages, const RECT& content,
                     HWND window) {
    const int s = GetSystemMetrics(SM_CXSMICON);
    for (int i = 0; i < 3; ++i) {
        // The old faces and captions are freed first, so the layout can be run again, for example
        // after a resize.
        buttons[i].Release();
    }
    const int width = (content.right - s / 4 - content.left) / 3;
    const int middle = content.right - content.left - s / 4 - 2 * width;
    const int top = content.bottom - GetSystemMetrics(SM_CYICON);
    const int bottom = content.bottom - s / 8;
    // The two gaps of s/8 together use the s/4 taken off the width. With content 0 to 240 and s =
    // 16: width is 236 / 3 = 78, the middle button is 240 - 4 - 156 = 80 wide and starts at 80,
    // and the third runs from 162 to 240.
    const int middleLeft = content.left + width + s / 8;
    const RECT rects[3] = {
        {content.left, top, content.left + width, bottom},
        {middleLeft, top, middleLeft + middle, bottom},
        {middleLeft + middle + s / 8, top, content.right, bottom},
    };
    for (int i = 0; i < 3; ++i) {
        CreateSettingsButton(&buttons[i], rects[i], captions[i], window, messages[i]);
    }
}
