// What the incoming-call screen writes beside the caller: the connected call's duration.
#include <gtest/gtest.h>

#include <string>

#include "callwarden/CheekGuard.h"

namespace {

// The duration timer counts the seconds; the figure turns to hours at an hour and keeps the minutes
// within the hour past it.
TEST(CheekGuardScreenTest, TheDurationShowsHoursFromTheFirstHourOn) {
    CCheekGuard guard;
    const struct {
        int seconds;
        const char16_t* text;
    } cases[] = {{0, u"00:00"}, {3599, u"59:59"}, {3600, u"01:00:00"}, {3900, u"01:05:00"}};
    int counted = 0;
    for (const auto& c : cases) {
        for (; counted < c.seconds; ++counted) {
            guard.OnTimer(nullptr, CG_TIMER_DURATION, 0);
        }
        ASSERT_EQ(guard.GetDurationSeconds(), c.seconds);
        WCHAR text[16] = {};
        guard.GetDurationText(text, 16);
        EXPECT_EQ(std::u16string(text), c.text) << c.seconds;
    }
}

}  // namespace
