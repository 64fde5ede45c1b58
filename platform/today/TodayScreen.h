// The phone's Today screen, as plain as the programs need it: the date and the time, and the two soft
// keys the shell's "Software\Microsoft\Today\Keys" names (112 the left, 113 the right), each starting
// what its "Open" value names. It lies beneath every program's window and reads the keys again whenever
// a program tells the desktop that a soft key changed.
#pragma once

#include <platform/Platform.h>

#include "protocol/Protocol.h"

#include <string>

namespace hs::today {

// The message a program posts to the desktop after changing a soft key (wParam: the key's number).
constexpr UINT kTodayKeyChanged = 0x8043;

struct SoftKey {
    std::u16string label;
    std::u16string open;
};

// The soft key under HKEY_CURRENT_USER "Software\Microsoft\Today\Keys\<number>"; empty when missing.
SoftKey ReadSoftKey(int number);
// The command line a soft key's "Open" value stands for: a shell name (":MSCONTACTS") is looked up
// under HKEY_LOCAL_MACHINE "Software\Microsoft\Shell\Rai\<name>" "1", anything else is the command line.
std::u16string ResolveCommand(const std::u16string& open);

class TodayScreen {
  public:
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;

    bool Create(HINSTANCE instance);
    void ReadKeys();
    // Starts what the soft key opens, as the shell would; false when it opens nothing.
    bool Open(int side);

    const SoftKey& Key(int side) const { return m_keys[side]; }

  private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);
    void FitToScreen();
    RECT BarRect() const;
    void MakeFonts();
    void DeleteFonts();

    HWND m_window = nullptr;
    SoftKey m_keys[2];
    HFONT m_timeFont = nullptr;
    HFONT m_textFont = nullptr;
    WORD m_shownMinute = 0xFFFF;
};

}  // namespace hs::today
