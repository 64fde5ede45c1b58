// The number a message's address stands for: a contact's file-as name becomes her mobile number; any
// other address, and a contact without a mobile, stay as they are.
#include <gtest/gtest.h>

#include <string>

#include "HistoryScreensSupport.h"
#include "contacts/history/MessageAddress.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"

namespace {

TEST(MessageAddressTest, AContactsFileAsNameStandsForHerMobile) {
    CoInitializeEx(nullptr, 0);
    const DWORD withMobile = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Yara"},
                                                         {PIMPR_LAST_NAME, u"Young"},
                                                         {PIMPR_HOME_TELEPHONE_NUMBER, u"4255550102"},
                                                         {PIMPR_MOBILE_TELEPHONE_NUMBER, u"+14255550188"}});
    const DWORD withoutMobile = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Zack"},
                                                            {PIMPR_LAST_NAME, u"Zorn"},
                                                            {PIMPR_HOME_TELEPHONE_NUMBER, u"4255550103"}});
    const std::u16string yara = historyscreens::FileAsOf(withMobile);
    const std::u16string zack = historyscreens::FileAsOf(withoutMobile);
    struct Case {
        const char* what;
        const char16_t* address;
        std::u16string number;
    };
    const Case cases[] = {
        {"her file-as name", yara.c_str(), u"+14255550188"},
        {"a contact without a mobile", zack.c_str(), zack},
        {"a stranger's name", u"Bob \"B\"", u"Bob \"B\""},
        {"a number", u"+14255550188", u"+14255550188"},
        {"no address", nullptr, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WCHAR number[CMessageAddress::kChars] = u"x";
        CMessageAddress::NumberOf(c.address, number, CMessageAddress::kChars);
        EXPECT_EQ(std::u16string(number), c.number);
    }
    CVekPoom::GetInstance()->DeleteContact(withMobile);
    CVekPoom::GetInstance()->DeleteContact(withoutMobile);
}

}  // namespace
