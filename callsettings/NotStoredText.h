// The texts that tell the user a change was not stored: the list holds all it may, or its file could
// not be written, and why.
#pragma once

#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinUser.h>

inline constexpr int kNotStoredChars = 512;

// A list that holds as many records as a load reads.
LPCWSTR GetListFullText();
// The change to the list file at path (a device path) was not saved; error is what the save left.
void FormatNotSavedText(DWORD error, LPCWSTR path, LPWSTR out, int chars);
