// A calling rule for the tests, as the settings program would fill one in.
#pragma once

#include "callwarden/CallOption.h"
#include "common/data/VekString.h"

inline CallOption MakeCallOption(int kind, const char16_t* text = u"", int oid = 0, int start = 0,
                                 int end = 0) {
    CallOption option;
    InitCallOption(&option);
    option.kind = kind;
    CVekString().Copy(option.text, text);
    option.oid = oid;
    option.startHour = start;
    option.endHour = end;
    return option;
}
