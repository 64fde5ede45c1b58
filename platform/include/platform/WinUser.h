// Windows, messages, dialogs, input, timers, hot keys, system metrics.
#pragma once

#include "platform/WinTypes.h"
