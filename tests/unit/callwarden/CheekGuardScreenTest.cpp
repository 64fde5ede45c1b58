// What the incoming-call screen writes beside the caller: the connected call's duration and the time at
// the caller's place.
#include <gtest/gtest.h>

#include <string>

#include "callwarden/CheekGuard.h"

namespace {

// A guard whose tick count the test sets.
class TickedCheekGuard : public CCheekGuard {
  public:
    DWORD now = 0;

  protected:
    DWORD TickNow() const override { return now; }
};

// The duration timer counts the seconds from the connect tick; the figure turns to hours at an hour and
// keeps the minutes within the hour past it.
TEST(CheekGuardScreenTest, TheDurationShowsHoursFromTheFirstHourOn) {
    TickedCheekGuard guard;
    const struct {
        int seconds;
        const char16_t* text;
    } cases[] = {{0, u"00:00"}, {3599, u"59:59"}, {3600, u"01:00:00"}, {3900, u"01:05:00"}};
    for (const auto& c : cases) {
        guard.now = static_cast<DWORD>(c.seconds) * 1000 + 400;
        guard.OnTimer(nullptr, CG_TIMER_DURATION, 0);
        ASSERT_EQ(guard.GetDurationSeconds(), c.seconds);
        WCHAR text[16] = {};
        guard.GetDurationText(text, 16);
        EXPECT_EQ(std::u16string(text), c.text) << c.seconds;
    }
}

// The place's time on a 24-hour clock with two digits each, midnight and noon included.
TEST(CheekGuardScreenTest, TheLocalTimeHasTwoDigitsForHoursAndMinutes) {
    const struct {
        WORD hour, minute;
        const char16_t* text;
    } cases[] = {{0, 5, u"Local Time: 00:05"}, {12, 0, u"Local Time: 12:00"}, {13, 7, u"Local Time: 13:07"}};
    for (const auto& c : cases) {
        SYSTEMTIME time = {};
        time.wYear = 2026;
        time.wMonth = 3;
        time.wDay = 7;
        time.wHour = c.hour;
        time.wMinute = c.minute;
        WCHAR text[64] = {};
        CCheekGuard::FormatLocalTime(text, 64, time);
        EXPECT_EQ(std::u16string(text), c.text) << c.hour;
    }
}

}  // namespace
