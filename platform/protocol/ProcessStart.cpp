#include "protocol/ProcessStart.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace proto {

uint64_t ProcessStartTicks(uint32_t pid) {
    if (pid == 0)
        return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces and parentheses of its own: the fields follow the last ')'.
    size_t paren = all.rfind(')');
    if (paren == std::string::npos)
        return 0;
    std::istringstream fields(all.substr(paren + 1));
    std::string field;
    // From the state (field 3) on, the start time is field 22.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    uint64_t ticks = 0;
    return fields >> ticks ? ticks : 0;
}

}  // namespace proto
