// The platform's message box: a small modal window over its owner with a caption, the text and
// one to three buttons.
#pragma once

#include <string>
#include <vector>

#include "platform/WinUser.h"

namespace hs::user {

constexpr const char16_t* kMessageBoxClass = u"HandsetMessageBox";

struct MessageBoxButton {
    std::u16string label;
    int result;
    RECT rect;  // client coordinates
};

struct MessageBoxLayout {
    RECT window{};  // screen coordinates
    RECT caption{};
    RECT text{};
    std::vector<MessageBoxButton> buttons;
};

// The buttons of an MB_ type (OK when the type is unknown).
std::vector<MessageBoxButton> MessageBoxButtons(UINT type);
// Places the box for a display of width x height with this icon size and a text of textHeight pixels.
MessageBoxLayout LayOutMessageBox(UINT type, int width, int height, int iconSize, int textHeight);

}  // namespace hs::user
