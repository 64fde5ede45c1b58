// COM: IUnknown, class objects, CoInitializeEx, CoCreateInstance, BSTR.
#pragma once

#include "platform/WinTypes.h"
