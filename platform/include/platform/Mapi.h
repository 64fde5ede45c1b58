// The messaging store (SMS).
#pragma once

#include "platform/WinTypes.h"
