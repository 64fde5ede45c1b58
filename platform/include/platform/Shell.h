// Shell: full-screen control, sounds, camera and file pickers, power status.
#pragma once

#include "platform/ShellUi.h"
#include "platform/ShellServices.h"
