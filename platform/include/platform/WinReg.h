// Registry: keys, values, enumeration, and the shell's registry notifications and helpers.
#pragma once

#include "platform/WinTypes.h"
