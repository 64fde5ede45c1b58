#include <gtest/gtest.h>

#include "callsettings/SettingsShared.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"
#include "unit/common/support/TestDevice.h"

namespace {

// The screens share one list, one menu and the device's contacts: each test finds them as the first
// did, however many ran before it in this process.
class SharedStateReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        CSettingsShared& shared = CSettingsShared::Get();
        shared.m_list.RemoveAllItems();
        if (shared.m_menu.IsActive(FALSE)) {
            shared.m_menu.Close();
        }
        shared.m_menu.RemoveAllItems();
        // A menu closed a moment ago still takes the pen for a while; that is the menu's rule, waited out
        // here so that this test's presses reach its screen.
        while (shared.m_menu.IsActive(TRUE)) {
            Sleep(10);
        }
        testdevice::RemoveAllTestContacts();
    }
};

const bool kInstalled = testdevice::InstallTestDevice();
const bool kResetting = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SharedStateReset);
    return true;
}();

}  // namespace
