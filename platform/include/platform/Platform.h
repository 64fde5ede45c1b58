// Everything a program of the suite sees of its platform.
#pragma once

#include "platform/WinTypes.h"
#include "platform/WinError.h"
#include "platform/WideString.h"
#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/WinGdi.h"
#include "platform/WinReg.h"
#include "platform/Com.h"
#include "platform/Imaging.h"
#include "platform/Shell.h"
#include "platform/Pim.h"
#include "platform/Mapi.h"
#include "platform/Tapi.h"
#include "platform/Phone.h"
