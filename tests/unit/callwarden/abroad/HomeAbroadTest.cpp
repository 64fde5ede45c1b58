// A phone whose own number is in the United Kingdom: the call server takes its home place from the
// line, so national numbers are placed at home and the exit code is the home's.
#include <gtest/gtest.h>

#include <string>

#include "callwarden/CallRules.h"
#include "common/data/LocationTable.h"
#include "unit/common/support/TestDevice.h"

namespace {

const bool kInstalled = testdevice::InstallTestDevice("own_number=+44 20 7946 0000\n");

TEST(HomeAbroad, TheOwnNumberFromTheLineSetsTheHomePlace) {
    CCallRules rules;
    WCHAR own[64] = {};
    ASSERT_EQ(rules.ReadOwnNumber(own, 64), 1);
    EXPECT_EQ(std::u16string(own), u"+44 20 7946 0000");

    static const char kTable[] =
        "1,,011,1,North America,,,5,20,30,,,,0,0\r\n"
        "44,,00,0,United Kingdom,,0,10,48,25,London,GBP,English,0,0\r\n"
        "49,,00,0,Germany,,1,10,50,25,Berlin,EUR,German,0,0\r\n";
    CLocationTable table;
    ASSERT_TRUE(table.LoadFromText(kTable, sizeof(kTable) - 1));
    table.SetHome(own);
    EXPECT_EQ(table.GetHomeCode(), 44);
    EXPECT_TRUE(table.GetHomeIsCountry());
    EXPECT_EQ(std::u16string(table.GetHomeExitCode()), u"00");
    int code = 0;
    BOOL isCountry = FALSE;
    ASSERT_TRUE(table.Classify(u"2079460001", &code, &isCountry));
    EXPECT_EQ(code, 44);
    ASSERT_TRUE(table.Classify(u"0049301234567", &code, &isCountry));
    EXPECT_EQ(code, 49);
}

}  // namespace
