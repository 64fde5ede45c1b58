// Wide (UTF-16) string and MS-style formatting functions.
#pragma once

#include "platform/WinTypes.h"
