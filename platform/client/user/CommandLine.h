// The command line a program's WinMain receives: the arguments after the program's name, separated by
// single spaces; an argument that is empty or holds a blank is put in double quotes.
#pragma once

#include <string>

namespace hs::user {

std::u16string JoinCommandLine(int argc, char** argv);

}  // namespace hs::user
