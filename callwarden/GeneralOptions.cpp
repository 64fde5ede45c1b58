/*
 * Answers each feature test by reading the "GeneralOptions" value afresh and checking one bit, so
 * nothing is cached and a changed value counts at the very next test.
 */
#include "callwarden/GeneralOptions.h"

#include "common/data/VekRegistry.h"

DWORD ReadGeneralOptions() {
    DWORD options = 0;
    // A failed read returns every bit set rather than 0, so all four features stay on.
    if (FAILED(RegReadDword(kVekSettingsKey, u"GeneralOptions", &options))) {
        return kDefaultGeneralOptions;
    }
    return options;
}

namespace {

BOOL IsOptionSet(DWORD bit) {
    return (ReadGeneralOptions() & bit) != 0;
}

}  // namespace

BOOL IsIncomingScreenEnabled() {
    return IsOptionSet(OPT_INCOMING_SCREEN);
}

BOOL IsPostCallScreenEnabled() {
    return IsOptionSet(OPT_POSTCALL_SCREEN);
}

BOOL IsCheekGuardEnabled() {
    return IsOptionSet(OPT_CHEEK_GUARD);
}

BOOL IsRingtoneHandlingEnabled() {
    return IsOptionSet(OPT_RINGTONE_HANDLING);
}
