// The program's own module: the instance handle WinMain receives and whose resources FindResourceW reads.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace hs {

HINSTANCE ProgramInstance();
// The file name of the running executable without folders ("peoplebook", "tp_windows").
const std::string& ProgramName();

}  // namespace hs
