// Kernel: files, time, heap, synchronisation, processes, modules, resources, last error.
#pragma once

#include "platform/WinTypes.h"
