// Captures chosen phone keys (Talk, End, the soft keys) for one window as system hot keys, so that the
// window gets WM_HOTKEY for them wherever the focus is. The owner re-registers a key on each press
// through OnHotKey.
#pragma once

#include <platform/WinUser.h>

// Key mask bits.
#define VEK_HWKEY_TALK 0x1
#define VEK_HWKEY_END 0x2
#define VEK_HWKEY_SOFTLEFT 0x4
#define VEK_HWKEY_SOFTRIGHT 0x8

// The capture mode the suite uses.
#define VEK_HWKEY_MODE_HOTKEY 2

class CVekHardwareKeys {
  public:
    static constexpr UINT kModifiers = 0x2001;

    // The process-wide record, made on first use; null when it cannot be allocated.
    static CVekHardwareKeys* Instance();
    static void DeleteInstance();

    int Install(HWND window, HINSTANCE instance, DWORD keyMask, DWORD mode);
    // 1 when the key was one of the captured kind and is registered again; -1 otherwise.
    LRESULT OnHotKey(HWND window, WPARAM wParam, LPARAM lParam);
    void Uninstall();

    HWND GetWindow() const { return m_window; }
    DWORD GetKeyMask() const { return m_keyMask; }
    DWORD GetMode() const { return m_mode; }

    // The hot-key id of a virtual key (7-10), 0 for any other key.
    static int HotKeyIdOf(UINT virtualKey);

  private:
    CVekHardwareKeys() = default;

    HWND m_window = nullptr;
    DWORD m_keyMask = 0;
    DWORD m_mode = 0;
};
