// The imaging factory and images (PNG, JPEG) behind COM interfaces.
#pragma once

#include "platform/WinTypes.h"
