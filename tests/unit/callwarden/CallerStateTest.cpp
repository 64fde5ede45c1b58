// The readers of the phone's caller values: a text longer than the reader's buffer.
#include <gtest/gtest.h>

#include <string>

#include "callwarden/CallerState.h"

namespace {

const WCHAR kPhone[] = u"System\\State\\Vuzez";

// A phone value as it lay before a case wrote it (bytes and type, or none), laid back after it.
class SavedValue {
  public:
    explicit SavedValue(LPCWSTR name) : m_name(name) {
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPhone, 0, nullptr, 0, 0, nullptr, &m_key, nullptr),
                  ERROR_SUCCESS);
        m_size = sizeof(m_bytes);
        m_present = RegQueryValueExW(m_key, name, nullptr, &m_type, m_bytes, &m_size) == ERROR_SUCCESS;
    }
    ~SavedValue() {
        const LONG laidBack = m_present ? RegSetValueExW(m_key, m_name, 0, m_type, m_bytes, m_size)
                                        : RegDeleteValueW(m_key, m_name);
        EXPECT_EQ(laidBack, ERROR_SUCCESS);
        RegCloseKey(m_key);
    }

  private:
    LPCWSTR m_name;
    HKEY m_key = nullptr;
    DWORD m_type = 0;
    BYTE m_bytes[2048] = {};
    DWORD m_size = 0;
    bool m_present = false;
};

// A name is read as far as it fits (the screens shorten it anyway); a number or a number's kind cut short
// would be another one, so it is not read. What fits is read whole.
TEST(CallerStateTest, ANameLongerThanTheBufferIsReadAsFarAsItFitsANumberNot) {
    const std::u16string longName = u"Wilhelmina " + std::u16string(300, u'W');
    const std::u16string longNumber(300, u'5');
    // Half a character at the cut is left out.
    const std::u16string pairAtTheCut = std::u16string(254, u'a') + u"\U0001F600" + u"b";
    struct Case {
        const char* what;
        int (*reader)(LPWSTR, int);
        const char16_t* value;
        const std::u16string text;
        int chars;
        int reads;  // 1: read, 0: not
        std::u16string expected;
    };
    const Case cases[] = {
        {"incoming name", GetIncomingCallerName, u"Incoming Caller Name", longName, 256, 1,
         longName.substr(0, 255)},
        {"caller name", GetCallerName, u"Caller Name", longName, 256, 1, longName.substr(0, 255)},
        {"operator", GetOperatorName, u"Current Operator Name", longName, 64, 1, longName.substr(0, 63)},
        {"name with a pair at the cut", GetIncomingCallerName, u"Incoming Caller Name", pairAtTheCut, 256, 1,
         pairAtTheCut.substr(0, 254)},
        {"name that fits", GetIncomingCallerName, u"Incoming Caller Name", longName.substr(0, 255), 256, 1,
         longName.substr(0, 255)},
        {"incoming number", GetIncomingCallerNumber, u"Incoming Caller Number", longNumber, 256, 0, u""},
        {"caller number", GetCallerNumber, u"Caller Number", longNumber, 256, 0, u""},
        {"number that fits", GetCallerNumber, u"Caller Number", longNumber.substr(0, 255), 256, 1,
         longNumber.substr(0, 255)},
        {"number's kind", GetLastIncomingCallerPropName, u"Last Incoming Caller PropName", u"wfx2wfx2", 8, 0,
         u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SavedValue saved(c.value);
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, c.value, c.text.c_str()), S_OK);
        std::u16string buffer(size_t(c.chars), u'?');
        EXPECT_EQ(c.reader(buffer.data(), c.chars), c.reads);
        if (c.reads) {
            EXPECT_EQ(std::u16string(buffer.c_str()), c.expected);
        }
    }
}

}  // namespace
