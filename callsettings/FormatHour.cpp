/*
 * Writes a 0 to 23 hour in twelve-hour form: 0 gives "12 am", 12 gives "12 pm" and 13 gives "1
 * pm", while a null buffer or a zero size writes nothing.
 */
#include "callsettings/FormatHour.h"

#include "common/data/VekString.h"

void FormatHour(LPWSTR out, int chars, int hour) {
    if (out == nullptr || chars <= 0) {
        return;
    }
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    CVekString::Instance()->Format(out, chars, u"%i %s", shown, hour > 11 ? u"pm" : u"am");
}
