#include "common/data/CallDuration.h"

#include "common/data/VekString.h"

void FormatCallDuration(LPWSTR buffer, int chars, int seconds) {
    if (buffer == nullptr || chars <= 0) {
        return;
    }
    if (seconds < 0) {
        seconds = 0;
    }
    const int hours = seconds / 3600;
    const int minutes = seconds % 3600 / 60;
    CVekString* strings = CVekString::Instance();
    if (hours == 0) {
        strings->Format(buffer, chars, u"%.2i:%.2i", minutes, seconds % 60);
    } else {
        strings->Format(buffer, chars, u"%.2i:%.2i:%.2i", hours, minutes, seconds % 60);
    }
}
