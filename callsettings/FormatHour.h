// An hour of the day as the calling-rule screens show it: "12 am" ... "11 pm".
#pragma once

#include <platform/WinTypes.h>

// Writes the hour (0-23) as "%i am" or "%i pm"; 0 and 12 show as 12.
void FormatHour(LPWSTR out, int chars, int hour);
