// The programs a device runs for real: the suite's four, the tests' small programs (tp_*) and the
// platform's own stand-ins. Anything else beside them (tests, tools, benchmarks) is no program of the
// device.
#pragma once

#include <algorithm>
#include <string_view>

#include "protocol/TextCase.h"

namespace proto {

template <class Char>
bool IsSuiteProgram(std::basic_string_view<Char> name) {
    for (std::string_view program : {"peoplebook", "callwarden", "ringrules", "zonefinder"}) {
        if (name.size() == program.size() &&
            std::equal(name.begin(), name.end(), program.begin(),
                       [](Char a, char b) { return hs::LowerAscii(a) == Char(b); })) {
            return true;
        }
    }
    return name.size() > 3 && hs::LowerAscii(name[0]) == Char('t') && hs::LowerAscii(name[1]) == Char('p') &&
           name[2] == Char('_');
}

// The phone's own programs the platform plays (started by handset, never by the server).
inline bool IsStandIn(std::string_view name) {
    return name == "today";
}

inline bool IsDeviceProgram(std::string_view name) {
    return IsSuiteProgram(name) || IsStandIn(name);
}

// `handset start` hands a program the write end of a pipe under this name: the program writes one byte to
// it once it has joined its device, and closes it either way, so that handset learns whether it joined
// or ended first.
constexpr char kJoinedFdVariable[] = "HANDSET_JOINED_FD";

}  // namespace proto
