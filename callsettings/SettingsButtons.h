// The push buttons of Ringrules' screens: every one has the same colours, caption colours and face, and
// the list screens put three of them side by side under their list.
#pragma once

#include "callsettings/VekButton.h"

// Colours, caption colours and the face every button of the program has; the button posts message to
// window when tapped.
void CreateSettingsButton(CVekButton* button, const RECT& rect, LPCWSTR caption, HWND window, UINT message);

// Three buttons in a row along the bottom of the content rectangle, one icon high; the middle one takes
// what the integer division leaves over.
void LayoutButtonRow(CVekButton* buttons, const LPCWSTR* captions, const UINT* messages, const RECT& content,
                     HWND window);
