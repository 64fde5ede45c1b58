// Small helpers shared by every program: files, display resolution, time in seconds, rectangle overlap,
// the help viewer.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

BOOL FileExists(LPCWSTR path);
BOOL IsHiRes();
// Local SYSTEMTIME to seconds since 1970-01-01 00:00 UTC (low 32 bits); returns 0, or -1 for a SYSTEMTIME
// that is no date (the out value is then left as it was).
int SystemTimeToSeconds(SYSTEMTIME time, DWORD* seconds);
// Seconds since 1970-01-01 00:00 UTC to local SYSTEMTIME; returns 0.
int SecondsToSystemTime(LONG seconds, SYSTEMTIME* time);
BOOL RectsOverlap(RECT a, RECT b);
// Whether a part of the screen needs drawing for a clip; no clip means everything is drawn.
BOOL RectMeetsClip(const RECT& rect, const RECT* clip);
// The resource id of the image for the display's resolution.
UINT ImageIdFor(UINT normal, UINT hiRes);
// Dials the number as it stands (a leading "+" kept) through the phone; FALSE for an empty number or
// when the phone did not take the call.
BOOL DialNumber(LPCWSTR number);
// Starts a program with a command line without waiting for it and keeps none of its handles; whether it
// started.
BOOL StartProgram(LPCWSTR program, LPCWSTR commandLine);
// Starts the help viewer ("peghelp") on a help file without waiting for it; whether it started.
BOOL OpenHelpFile(LPCWSTR file);
