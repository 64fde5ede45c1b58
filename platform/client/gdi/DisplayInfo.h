// The display the renderer works for: the server's answer, or 240 x 320 x 16 without a server.
#pragma once

#include "ipc/ServerLink.h"

namespace hs::gdi {

DisplayInfo CurrentDisplay();

}  // namespace hs::gdi
