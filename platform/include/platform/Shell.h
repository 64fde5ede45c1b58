// Shell: full-screen control, sounds, camera and file pickers, power status.
#pragma once

#include "platform/WinTypes.h"
