// Which phone keys the capture holds, read from the device: a key that a window holds as a hot key
// cannot be registered by another window.
#include "common/ui/VekHardwareKeys.h"

#include <gtest/gtest.h>

namespace {

// Registers the window class only on the first call, since a second RegisterClassW with the same
// name fails; each call then creates a new small top-level window of that class that just runs
// DefWindowProcW.
HWND MakeWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW cls = {};
        cls.lpfnWndProc = DefWindowProcW;
        cls.lpszClassName = u"HardwareKeysTest";
        RegisterClassW(&cls);
        registered = true;
    }
    return CreateWindowExW(0, u"HardwareKeysTest", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The keys among Talk, End, F1, F2 that another window can no longer take.
DWORD HeldKeys() {
    HWND probe = MakeWindow();
    const UINT keys[] = {VK_F3, VK_F4, VK_F1, VK_F2};
    DWORD held = 0;
    // Each key is tried with the modifiers the capture uses: a registration that succeeds is
    // undone at once, and one that fails sets bit i for keys[i], so Talk alone gives 0x1 and all
    // four give 0xF.
    for (int i = 0; i < 4; ++i) {
        if (RegisterHotKey(probe, 100 + i, CVekHardwareKeys::kModifiers, keys[i])) {
            UnregisterHotKey(probe, 100 + i);
        } else {
            held |= 1u << i;
        }
    }
    DestroyWindow(probe);
    return held;
}

TEST(HardwareKeys, InstallCapturesTheMaskedKeysAndHotKeysAreRegisteredAgain) {
    CVekHardwareKeys* keys = CVekHardwareKeys::Instance();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys, CVekHardwareKeys::Instance());
    HWND window = MakeWindow();
    // Before any Install the capture owns no hot key, so even id 7 with VK_F3 in the high word is
    // answered -1.
    EXPECT_EQ(keys->OnHotKey(window, 7, MAKELPARAM(0x2001, VK_F3)), -1) << "nothing installed yet";

    EXPECT_EQ(keys->Install(window, nullptr, VEK_HWKEY_TALK, VEK_HWKEY_MODE_HOTKEY), 1);
    EXPECT_EQ(HeldKeys(), 0x1u);
    // With only Talk installed in hot-key mode, id 7 with VK_F3 is consumed (1), while id 0 with a
    // key outside the four is left (-1).
    EXPECT_EQ(keys->OnHotKey(window, 7, MAKELPARAM(0x2001, VK_F3)), 1);
    EXPECT_EQ(keys->OnHotKey(window, 0, MAKELPARAM(0x2001, 0x74)), -1);
    DestroyWindow(window);

    HWND all = MakeWindow();
    keys->Install(all, nullptr, 0xF, VEK_HWKEY_MODE_HOTKEY);
    EXPECT_EQ(HeldKeys(), 0xFu);
    keys->Install(all, nullptr, 0xF, 1);
    EXPECT_EQ(keys->OnHotKey(all, 7, MAKELPARAM(0x2001, VK_F3)), -1) << "another mode captures nothing";
    DestroyWindow(all);
    EXPECT_EQ(HeldKeys(), 0u) << "the registrations end with their window";
    CVekHardwareKeys::DeleteInstance();
}

TEST(HardwareKeys, HotKeyIds) {
    // The ids run from 7 to 10 in the order Talk, End, F1, F2, which is where the id 7 that
    // OnHotKey was given above comes from; any other key maps to 0.
    EXPECT_EQ(CVekHardwareKeys::HotKeyIdOf(VK_F3), 7);
    EXPECT_EQ(CVekHardwareKeys::HotKeyIdOf(VK_F4), 8);
    EXPECT_EQ(CVekHardwareKeys::HotKeyIdOf(VK_F1), 9);
    EXPECT_EQ(CVekHardwareKeys::HotKeyIdOf(VK_F2), 10);
    EXPECT_EQ(CVekHardwareKeys::HotKeyIdOf(VK_RETURN), 0);
}

}  // namespace
