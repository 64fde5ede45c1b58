// TAPI line functions and the cellular extensions.
#pragma once

#include "platform/WinTypes.h"
