/*
 * Keeps one process-wide record of which window captures the Talk, End and two soft keys, and in
 * hot-key mode registers each key in the mask as a hot key of that window under a fixed id.
 * Install stores the window, mask and mode before registering. OnHotKey maps the virtual key in a
 * WM_HOTKEY message back to its id and registers it again. DeleteInstance runs Uninstall, which
 * clears the stored fields, before freeing the record.
 */
#include "common/ui/VekHardwareKeys.h"

#include <new>

namespace {

// One capturable key: its mask bit, its virtual key and the hot-key id it is registered under.
struct CapturedKey {
    DWORD bit;
    UINT virtualKey;
    int id;
};

// In registration order.
const CapturedKey kKeys[] = {
    {VEK_HWKEY_TALK, VK_F3, 7},
    {VEK_HWKEY_END, VK_F4, 8},
    {VEK_HWKEY_SOFTLEFT, VK_F1, 9},
    {VEK_HWKEY_SOFTRIGHT, VK_F2, 10},
};

CVekHardwareKeys* g_instance = nullptr;

}  // namespace

CVekHardwareKeys* CVekHardwareKeys::Instance() {
    if (g_instance == nullptr) {
        // With nothrow, a failed allocation leaves the pointer null, so the next call tries again.
        g_instance = new (std::nothrow) CVekHardwareKeys();
    }
    return g_instance;
}

void CVekHardwareKeys::DeleteInstance() {
    if (g_instance != nullptr) {
        g_instance->Uninstall();
        delete g_instance;
        g_instance = nullptr;
    }
}

// Linear search of kKeys; for example VK_F1 gives 9, and VK_F5 falls through to 0.
int CVekHardwareKeys::HotKeyIdOf(UINT virtualKey) {
    for (const CapturedKey& key : kKeys) {
        if (key.virtualKey == virtualKey) {
            return key.id;
        }
    }
    return 0;
}

int CVekHardwareKeys::Install(HWND window, HINSTANCE, DWORD keyMask, DWORD mode) {
    m_window = window;
    m_keyMask = keyMask;
    m_mode = mode;
    if (mode == VEK_HWKEY_MODE_HOTKEY) {
        for (const CapturedKey& key : kKeys) {
            if (keyMask & key.bit) {
                RegisterHotKey(window, key.id, kModifiers, key.virtualKey);
            }
        }
    }
    // Returns 1 whatever RegisterHotKey reported, and also in any other mode, where nothing is
    // registered.
    return 1;
}

LRESULT CVekHardwareKeys::OnHotKey(HWND window, WPARAM, LPARAM lParam) {
    if (m_mode != VEK_HWKEY_MODE_HOTKEY) {
        return -1;
    }
    // WM_HOTKEY carries the virtual key in the high word of lParam.
    UINT virtualKey = HIWORD(lParam);
    int id = HotKeyIdOf(virtualKey);
    if (id == 0) {
        return -1;
    }
    RegisterHotKey(window, id, kModifiers, virtualKey);
    return 1;
}

void CVekHardwareKeys::Uninstall() {
    m_window = nullptr;
    m_keyMask = 0;
    m_mode = 0;
}
