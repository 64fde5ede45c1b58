/*
 * Lays out three buttons with s/8 gaps. For content from 0 to 240 with s = 16, width is 78 and the
 * middle gets 80, giving 0-78, 80-160 and 162-240.
 */
#include "callsettings/ButtonRow.h"

#include "callsettings/ButtonGroup.h"

void LayoutButtonRow(CVekButton* const* buttons, const LPCWSTR* captions, const UINT* messages,
                     const RECT& content, HWND window) {
    // buttons, captions and messages must each hold three entries.
    const int s = GetSystemMetrics(SM_CXSMICON);
    for (int i = 0; i < 3; ++i) {
        buttons[i]->Release();
    }
    const int width = (content.right - s / 4 - content.left) / 3;
    const int middle = content.right - content.left - s / 4 - 2 * width;
    const int top = content.bottom - GetSystemMetrics(SM_CYICON);
    const int bottom = content.bottom - s / 8;
    const int middleLeft = content.left + width + s / 8;
    const RECT rects[3] = {
        {content.left, top, content.left + width, bottom},
        {middleLeft, top, middleLeft + middle, bottom},
        {middleLeft + middle + s / 8, top, content.right, bottom},
    };
    for (int i = 0; i < 3; ++i) {
        CButtonGroup::Place(buttons[i], rects[i], captions[i], window, messages[i]);
    }
}
