// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "callwarden/CallServerMessages.h"
#include "callwarden/VekTapi.h"
#include "unit/common/support/TestDevice.h"

namespace {

bool RadioOff() {
    DWORD status = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Status", &status);
    return (status & kStatusRadioOff) != 0;
}

// SetRadio answers 0 before Initialize and again after Shutdown, and 1 while the line is open. The
// second Shutdown checks that shutting down a line that is already shut still returns S_OK.
TEST(VekTapi, TheLineSwitchesTheRadioOffAndOn) {
    CVekTapi line;
    EXPECT_EQ(line.SetRadio(TRUE), 0);
    ASSERT_EQ(line.Initialize(nullptr, 0), S_OK);
    EXPECT_EQ(line.SetRadio(TRUE), 1);
    EXPECT_TRUE(RadioOff());
    EXPECT_EQ(line.SetRadio(FALSE), 1);
    EXPECT_FALSE(RadioOff());
    EXPECT_EQ(line.Shutdown(), S_OK);
    EXPECT_EQ(line.SetRadio(TRUE), 0);
    EXPECT_EQ(line.Shutdown(), S_OK);
}

// FindLineDevice returns the index of the matching device, or -1 if none matches. The name must
// match in full, so "Cellular" finds nothing. The full name with both version bounds raised to
// 0x30000 finds nothing either.
TEST(VekTapi, FindsOnlyTheCellularLine) {
    HLINEAPP app = nullptr;
    DWORD devices = 0, version = 0x20000;
    LINEINITIALIZEEXPARAMS params = {};
    params.dwTotalSize = sizeof(params);
    ASSERT_EQ(lineInitializeEx(&app, nullptr, nullptr, u"test", &devices, &version, &params), 0);
    EXPECT_EQ(CVekTapi::FindLineDevice(app, devices, 0x20000, 0x20000, u"Cellular Line"), 0);
    EXPECT_EQ(CVekTapi::FindLineDevice(app, devices, 0x20000, 0x20000, u"Cellular"), -1);
    EXPECT_EQ(CVekTapi::FindLineDevice(app, devices, 0x30000, 0x30000, u"Cellular Line"), -1);
    lineShutdown(app);
}

TEST(VekTapi, OwnNumberOfTheFirstAddress) {
    // The buffer starts as "x" so that a call which empties it on failure can be told apart from
    // one that leaves it alone.
    WCHAR number[64] = u"x";
    ASSERT_EQ(GetOwnNumber(number, 64, 1), S_OK);
    EXPECT_EQ(std::u16string(number), u"+14255550100");
    WCHAR shortBuffer[5] = {};
    // A buffer of 5 characters holds four digits and the terminator, so the number is cut to
    // "+142" and the call still succeeds.
    ASSERT_EQ(GetOwnNumber(shortBuffer, 5, 1), S_OK);
    EXPECT_EQ(std::u16string(shortBuffer), u"+142");
    EXPECT_EQ(GetOwnNumber(nullptr, 0, 1), S_OK);
    WCHAR none[64] = u"x";
    // Addresses count from 1 here: address 2 has no number and address 0 fails as well. A failure
    // empties the buffer.
    EXPECT_EQ(GetOwnNumber(none, 64, 2), E_FAIL);
    EXPECT_EQ(std::u16string(none), u"");
    EXPECT_EQ(GetOwnNumber(none, 64, 0), E_FAIL);
}

// The device's line devices for one test (device.conf "tapi_lines"), taken away again at its end.
class LineDevices {
  public:
    // The whole of device.conf is read into m_before, then the file is rewritten with that content
    // plus a tapi_lines line appended.
    explicit LineDevices(const std::string& lines) : m_path(testdevice::TestDevice::Dir() + "/device.conf") {
        std::ifstream in(m_path);
        m_before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::ofstream(m_path) << m_before << "tapi_lines=" << lines << "\n";
    }
    // The destructor writes the saved content back, so each loop iteration below leaves
    // device.conf as it found it before the next case adds its own lines.
    ~LineDevices() { std::ofstream(m_path) << m_before; }

  private:
    std::string m_path;
    std::string m_before;
};

// The own number is that of the first "Cellular Line", whatever other lines the phone has.
TEST(VekTapi, OwnNumberOfTheFirstCellularLine) {
    struct Case {
        const char* lines;
        HRESULT result;
        const char16_t* number;
    };
    // The second case shows that a Modem listed first is passed over. The last case fails even
    // though the second line has a number: only the first Cellular Line is looked at.
    const Case cases[] = {
        {"Cellular Line:+14255550100;Cellular Line:+12065550111", S_OK, u"+14255550100"},
        {"Modem:+15551230000;Cellular Line:+12065550111;Cellular Line:+14255550100", S_OK, u"+12065550111"},
        {"Modem:+15551230000", E_FAIL, u""},
        {"Cellular Line;Cellular Line:+12065550111", E_FAIL, u""},
    };
    for (const Case& c : cases) {
        LineDevices devices(c.lines);
        WCHAR number[64] = u"x";
        EXPECT_EQ(GetOwnNumber(number, 64, 1), c.result) << c.lines;
        EXPECT_EQ(std::u16string(number), c.number) << c.lines;
    }
}

}  // namespace
