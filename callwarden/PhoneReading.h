// One reading of the phone's call values: the count, "Status", both identifiers and both sets of caller
// values, taken together. The phone may change them while they are read; a reading that does not come out
// the same twice in a row is read again, so that every value in it is of the same moment.
#pragma once

#include "callwarden/CallLedger.h"

// False when the count cannot be read at all.
bool ReadPhoneCallValues(PhoneCallValues* values);
