// The length of a call as the call screens write it.
#pragma once

#include <platform/WinTypes.h>

// "mm:ss" under one hour, else "hh:mm:ss"; a negative length counts as 0.
void FormatCallDuration(LPWSTR buffer, int chars, int seconds);
