// What the platform copies of a message that one program sends another: WM_SETTEXT's text, WM_GETTEXT's
// text and WM_COPYDATA's bytes travel as data, so that the receiver's window gets a pointer into its own
// copy and never the sender's pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/WinUser.h"

namespace hs::user {

class SentMessageCopy {
  public:
    using Procedure = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;

    // The sender's side: the data that goes with the message (empty for one that carries none).
    static std::vector<uint8_t> Pack(UINT msg, WPARAM wParam, LPARAM lParam);
    // The receiver's side: calls the window, with its own copy in place of the sender's lParam for the
    // messages the platform copies; answer is what goes back to the sender.
    static LRESULT Deliver(const Procedure& window, UINT msg, WPARAM wParam, LPARAM lParam,
                           const std::vector<uint8_t>& data, std::vector<uint8_t>* answer);
    // The sender's side again: puts the answer where the message asked for it; SendMessageW's result.
    static LRESULT Unpack(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT result,
                          const std::vector<uint8_t>& answer);
};

}  // namespace hs::user
