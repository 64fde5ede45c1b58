// `handset view`: the live screen of a device in an SDL2 window.
#pragma once

namespace handset {
int RunView(int argc, char** argv);
}
