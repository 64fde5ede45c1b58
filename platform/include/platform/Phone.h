// The phone library: call log and placing calls.
#pragma once

#include "platform/WinTypes.h"
