// One calling rule, as it lies in the call-option file.
#pragma once

#include <platform/WinTypes.h>

enum CallOptionKind {
    CO_RingerOffTime = 0,
    CO_VuzezOffBusy = 1,
    CO_AllowContactNever = 2,
    CO_AllowCategoryNever = 3,
    CO_AllowContactAlways = 4,
    CO_AllowCategoryAlways = 5,
};

struct CallOption {
    INT kind;
    WCHAR text[256];  // kinds 2 and 4: the contact's display name; kinds 3 and 5: the category
    INT oid;          // kinds 2 and 4: the contact's object identifier
    INT startHour;    // kind 0: the first hour of the window, 0-23
    INT endHour;      // kind 0: the hour at which the window ends, 0-23
};
static_assert(sizeof(CallOption) == 528);
static_assert(offsetof(CallOption, text) == 4 && offsetof(CallOption, oid) == 516 &&
              offsetof(CallOption, startHour) == 520 && offsetof(CallOption, endHour) == 524);

void InitCallOption(CallOption* option);
void CopyCallOption(CallOption* destination, const CallOption* source);
