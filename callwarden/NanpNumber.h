// North American numbers as the incoming-call screen shows them.
#pragma once

#include <platform/WinTypes.h>

// Reduces the text (of textChars characters) to its digits; 10 digits, or 11 beginning with '1', become
// "+1 (AAA) BBB-CCCC" with the area code AAA written to areaCode, and the result is 1. Any other count
// leaves the digits only and gives 0; an empty text gives 0 unchanged.
int FormatNanpNumber(LPWSTR text, int textChars, int* areaCode);
