// Where a reply or a call to a message goes: the number the store keeps beside its name, else one of the
// numbers of the contact whose file-as name the address is (the mobile first), else the address when it
// is a number itself; a name alone has no number.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "HistoryScreensSupport.h"
#include "contacts/history/MessageAddress.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"

namespace {

// The stored number wins even when the contact no longer has it. Without one, the contact's mobile
// is chosen before her home number, and Zack's business number serves when it is his only one. A
// contact without numbers, a quoted name holding digits, a stored "Bob" and a null address all
// give no number. An address that is itself a number answers for itself.
TEST(MessageAddressTest, AMessageIsAnsweredOnItsNumberElseOnOneOfItsContactsElseNowhere) {
    CoInitializeEx(nullptr, 0);
    const DWORD withMobile = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Yara"},
                                                         {PIMPR_LAST_NAME, u"Young"},
                                                         {PIMPR_HOME_TELEPHONE_NUMBER, u"4255550102"},
                                                         {PIMPR_MOBILE_TELEPHONE_NUMBER, u"+14255550188"}});
    const DWORD atWork = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Zack"},
                                                     {PIMPR_LAST_NAME, u"Zorn"},
                                                     {PIMPR_BUSINESS_TELEPHONE_NUMBER, u"4255550103"}});
    const DWORD withoutNumbers =
        testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Una"}, {PIMPR_LAST_NAME, u"Unwin"}});
    const std::u16string yara = historyscreens::FileAsOf(withMobile);
    const std::u16string zack = historyscreens::FileAsOf(atWork);
    const std::u16string una = historyscreens::FileAsOf(withoutNumbers);
    struct Case {
        const char* what;
        const char16_t* address;
        const char16_t* stored;  // the number beside the address
        const char16_t* number;  // null: none is known
    };
    const Case cases[] = {
        {"her message from her mobile", yara.c_str(), u"+14255550188", u"+14255550188"},
        {"her message from a number she no longer has", yara.c_str(), u"+14255550177", u"+14255550177"},
        {"his message from work", zack.c_str(), u"4255550103", u"4255550103"},
        {"her message without a number: her mobile", yara.c_str(), nullptr, u"+14255550188"},
        {"his message without a number: his work number", zack.c_str(), nullptr, u"4255550103"},
        {"a contact without numbers", una.c_str(), nullptr, nullptr},
        {"a stranger's number", u"+1 (425) 555-0199", u"+1 (425) 555-0199", u"+1 (425) 555-0199"},
        {"an address that is a number, none beside it", u"*123#", nullptr, u"*123#"},
        {"a stranger's name", u"Bob \"B\" <5550100>", nullptr, nullptr},
        {"a name where the number should be", u"Bob", u"Bob", nullptr},
        {"no address", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SmsRecord> message(historyscreens::Message(
            c.address, u"hi", true, true, historyscreens::Utc(2009, 3, 2, 9, 5), c.stored));
        // The buffer is preset to "x", so each false case proves that NumberOf empties it.
        WCHAR number[CMessageAddress::kChars] = u"x";
        EXPECT_EQ(CMessageAddress::NumberOf(*message, number, CMessageAddress::kChars), c.number != nullptr);
        EXPECT_EQ(std::u16string(number), c.number != nullptr ? c.number : u"");
    }
    // A number longer than the buffer is none rather than a cut one.
    std::unique_ptr<SmsRecord> longOne(
        historyscreens::Message(u"+14255550188", u"hi", true, true, historyscreens::Utc(2009, 3, 2, 9, 5)));
    WCHAR shortBuffer[8] = u"x";
    EXPECT_FALSE(CMessageAddress::NumberOf(*longOne, shortBuffer, 8));
    EXPECT_EQ(std::u16string(shortBuffer), u"");
    // The added contacts are deleted so that later tests do not find them, and the results are
    // ignored.
    for (DWORD oid : {withMobile, atWork, withoutNumbers}) {
        (void)CVekPoom::GetInstance()->DeleteContact(oid);
    }
}

// Digits may come with spaces, '+', parentheses, dashes, dots, '*' and '#'. A lone "+" has no
// digit. Letters, a quote or a newline make any string a name, as do an empty or null address.
TEST(MessageAddressTest, OnlyDigitsWithTheDialCharactersAreANumber) {
    const char16_t* const numbers[] = {u"5", u"+44 20 7946 0958", u"(425) 555-0100", u"1.425.555.0100",
                                       u"*#06#"};
    for (size_t i = 0; i < std::size(numbers); ++i) {
        EXPECT_TRUE(CMessageAddress::IsNumber(numbers[i])) << "number " << i;
    }
    const char16_t* const names[] = {
        u"", u"+", u"# unavailable", u"Able, Ann", u"555 0100 ext", u"5550100\"", u"555\n0100"};
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_FALSE(CMessageAddress::IsNumber(names[i])) << "name " << i;
    }
    EXPECT_FALSE(CMessageAddress::IsNumber(nullptr));
}

}  // namespace
