// The contacts database (object model interfaces, properties, notifications).
#pragma once

#include "platform/WinTypes.h"
