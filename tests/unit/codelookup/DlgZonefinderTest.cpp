// The lookup screen's logic without its window: entry editing, the lookup and the globe spin (timer
// messages given by hand), pen and key input, commands and the code list, and the globe marker.
#include "codelookup/DlgZonefinder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/data/VekHelpers.h"
#include "common/data/VekRegistry.h"
#include "common/ui/VekColorScheme.h"

namespace {

std::u16string Text(const WCHAR* s) {
    return s != nullptr ? std::u16string(s) : std::u16string();
}

std::u16string Number(int n) {
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// A full-screen surface of the display's depth to paint into.
HRESULT MakeScreenSurface(CVekSurface* surface, const RECT& client) {
    HDC screen = GetDC(nullptr);
    HRESULT hr = surface->CreateWithSize(screen, client.right, client.bottom, FALSE, TRUE, TRUE, 0);
    ReleaseDC(nullptr, screen);
    return hr;
}

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class DlgZonefinderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_ZONEFINDER);
        screen = std::make_unique<CDlgZonefinder>();
        ASSERT_TRUE(SUCCEEDED(screen->LoadImages(GetDesktopWindow(), GetModuleHandleW(nullptr))));
        ASSERT_GT(screen->GetTable().GetCountryCount(), 0);
        client = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        screen->LayOutFor(client);
    }

    void Type(const char* digits) {
        for (const char* d = digits; *d != 0; ++d) {
            screen->AddDigit(*d - '0');
        }
    }

    // Runs the spin timer until the result shows; the number of steps it took (-1: never).
    int SpinToResult(int limit = 100) {
        for (int steps = 1; steps <= limit; ++steps) {
            screen->OnTimer(nullptr, CDlgZonefinder::kTimerSpin, 0);
            if (screen->GetMode() == CDlgZonefinder::kModeResult) {
                return steps;
            }
        }
        return -1;
    }

    void Tap(const RECT& down, const RECT& up) {
        POINT a = Centre(down);
        POINT b = Centre(up);
        screen->OnLButtonDown(nullptr, &a);
        screen->OnLButtonUp(nullptr, &b);
    }

    std::unique_ptr<CDlgZonefinder> screen;
    RECT client{};
};

TEST_F(DlgZonefinderTest, StartsOnTheKeypadSearchingCountryCodes) {
    EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeSearch);
    EXPECT_EQ(screen->GetList(), CDlgZonefinder::kListCountry);
    EXPECT_EQ(Text(screen->GetEntry()), u"");
    EXPECT_EQ(screen->GetGlobeFrame(), 0);
}

TEST_F(DlgZonefinderTest, EntryTakesThreeDigitsOrFourAfterALeadingOne) {
    const struct {
        const char* typed;
        const char16_t* entry;
    } cases[] = {
        {"1242", u"1242"},  {"2065", u"206"},  {"44", u"44"},
        {"12345", u"1234"}, {"99999", u"999"}, {"0000", u"000"},
    };
    for (const auto& c : cases) {
        screen->ClearEntry();
        Type(c.typed);
        EXPECT_EQ(Text(screen->GetEntry()), c.entry) << c.typed;
    }
    EXPECT_EQ(screen->AddDigit(10), 0);
    EXPECT_EQ(screen->AddDigit(-1), 0);
}

TEST_F(DlgZonefinderTest, UnknownCodeRefusesDigitsUntilItClears) {
    Type("999");
    EXPECT_EQ(screen->Locate(), 1);
    EXPECT_EQ(Text(screen->GetEntry()), u"unknown");
    EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeSearch);
    // Far more digits than the entry can hold: every one is refused and the entry stays intact.
    for (int i = 0; i < 3 * CDlgZonefinder::kEntryChars; ++i) {
        EXPECT_EQ(screen->AddDigit(i % 10), 0) << i;
    }
    EXPECT_EQ(Text(screen->GetEntry()), u"unknown");
    // The timer clears it.
    screen->OnTimer(nullptr, CDlgZonefinder::kTimerUnknown, 0);
    EXPECT_EQ(Text(screen->GetEntry()), u"");
    EXPECT_EQ(screen->AddDigit(4), 1);
    // Backspace shortens it, yet it still refuses digits; the entry is the user's then, and only Clear
    // empties it.
    screen->ClearEntry();
    Type("999");
    screen->Locate();
    screen->OnChar(nullptr, 8, 0);
    EXPECT_EQ(Text(screen->GetEntry()), u"unknow");
    EXPECT_EQ(screen->AddDigit(1), 0);
    screen->OnTimer(nullptr, CDlgZonefinder::kTimerUnknown, 0);
    EXPECT_EQ(Text(screen->GetEntry()), u"unknow");
    screen->ClearEntry();
    EXPECT_EQ(screen->AddDigit(4), 1);
}

// The timer that clears "unknown" leaves a code typed since.
TEST_F(DlgZonefinderTest, TheUnknownTimerClearsOnlyUnknown) {
    Type("999");
    screen->Locate();
    ASSERT_EQ(Text(screen->GetEntry()), u"unknown");
    screen->ClearEntry();
    Type("44");
    screen->OnTimer(nullptr, CDlgZonefinder::kTimerUnknown, 0);
    EXPECT_EQ(Text(screen->GetEntry()), u"44");
}

// Just after a menu closed the pen's releases are not taken; its presses are not either, so that no key
// stays drawn pressed.
TEST_F(DlgZonefinderTest, APressJustAfterAMenuClosedLeavesNoKeyPressed) {
    screen->OnMenuRight();
    screen->GetMenu().Close();
    Tap(screen->GetLayout().keys[5], screen->GetLayout().keys[5]);
    for (int i = 0; i < CDlgZonefinder::kPressedCount; ++i) {
        EXPECT_FALSE(screen->IsPressed(i)) << i;
    }
}

// A list or About opened while the globe turns is not overridden by the result, and a code picked from
// the list is looked up.
TEST_F(DlgZonefinderTest, AMenuOpenedDuringTheSpinKeepsTheScreen) {
    Type("44");
    ASSERT_EQ(screen->Locate(), 1);
    screen->OnTimer(nullptr, CDlgZonefinder::kTimerSpin, 0);
    screen->OnMenuRight();
    EXPECT_EQ(SpinToResult(40), -1);
    EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeSearch);
    const LocationEntry* third = screen->GetTable().GetCountryEntry(2);
    ASSERT_NE(third, nullptr);
    screen->GetMenu().Close();
    EXPECT_EQ(screen->OnCommand(nullptr, CDlgZonefinder::kCommandListFirst + 2, 0), 1);
    EXPECT_EQ(screen->GetTable().GetSelected(), third);
    EXPECT_GT(SpinToResult(), 0);

    screen->OnRightSoftKey();
    Type("44");
    ASSERT_EQ(screen->Locate(), 1);
    screen->OnCommand(nullptr, CDlgZonefinder::kCommandAbout, 0);
    EXPECT_EQ(SpinToResult(40), -1);
    EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeAbout);
}

TEST_F(DlgZonefinderTest, LocateSpinsTheGlobeToThePlace) {
    const struct {
        const char* typed;
        int list;  // the list the place was found in
        int countryCode;
        int areaNumber;
        const char16_t* country;
    } cases[] = {
        {"212", CDlgZonefinder::kListCountry, 212, 0, u"Morocco"},
        // Only an area code: the search switches to the area list.
        {"206", CDlgZonefinder::kListArea, 1, 206, u"United States"},
        // Back in the area list, 1242 is area 242.
        {"1242", CDlgZonefinder::kListArea, 1, 242, u"Bahamas"},
        // 44 exists only as a country: the search switches back.
        {"44", CDlgZonefinder::kListCountry, 44, 0, u"United Kingdom"},
        {"1242", CDlgZonefinder::kListCountry, 1242, 0, u"Bahamas"},
    };
    for (const auto& c : cases) {
        screen->ClearEntry();
        Type(c.typed);
        ASSERT_EQ(screen->Locate(), 1) << c.typed;
        EXPECT_EQ(screen->GetList(), c.list) << c.typed;
        const LocationEntry* place = screen->GetTable().GetSelected();
        ASSERT_NE(place, nullptr) << c.typed;
        EXPECT_EQ(place->countryCode, c.countryCode) << c.typed;
        EXPECT_EQ(place->areaNumber, c.areaNumber) << c.typed;
        EXPECT_EQ(Text(place->country), c.country) << c.typed;
        const int start = screen->GetGlobeFrame();
        const int steps = SpinToResult();
        ASSERT_GT(steps, 0) << c.typed;
        EXPECT_EQ(screen->GetGlobeFrame(), place->globeFrame) << c.typed;
        const int distance =
            (place->globeFrame - start + CDlgZonefinder::kGlobeFrames) % CDlgZonefinder::kGlobeFrames;
        EXPECT_EQ(steps, distance == 0 ? CDlgZonefinder::kGlobeFrames - 1 : distance) << c.typed;
        EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeResult) << c.typed;
        // In the result digits and a new lookup are refused.
        EXPECT_EQ(screen->AddDigit(1), 0);
        EXPECT_EQ(screen->Locate(), 0);
        screen->OnRightSoftKey();
        EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeSearch);
        EXPECT_EQ(Text(screen->GetEntry()), u"");
    }
}

TEST_F(DlgZonefinderTest, PlaceOnTheShownFrameTurnsOnceAround) {
    // The United Kingdom lies on frame 0, the frame shown at start.
    Type("44");
    screen->Locate();
    ASSERT_EQ(screen->GetTable().GetSelected()->globeFrame, 0);
    EXPECT_EQ(SpinToResult(), CDlgZonefinder::kGlobeFrames - 1);
    EXPECT_EQ(screen->GetGlobeFrame(), 0);
}

TEST_F(DlgZonefinderTest, EmptyEntryLocatesNothing) {
    EXPECT_EQ(screen->Locate(), 0);
    EXPECT_EQ(screen->GetTable().GetSelected(), nullptr);
    screen->OnTimer(nullptr, CDlgZonefinder::kTimerSpin, 0);
    EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeSearch)
        << "a spin without a place never shows a result";
}

TEST_F(DlgZonefinderTest, PenPressAndReleaseOnTheSameKey) {
    const ZonefinderLayout& l = screen->GetLayout();
    Tap(l.keys[1], l.keys[1]);
    Tap(l.keys[2], l.keys[2]);
    EXPECT_EQ(Text(screen->GetEntry()), u"12");
    // Pressed on one key, released over another: nothing is entered and nothing stays pressed.
    Tap(l.keys[3], l.keys[4]);
    EXPECT_EQ(Text(screen->GetEntry()), u"12");
    for (int i = 0; i < CDlgZonefinder::kPressedCount; ++i) {
        EXPECT_FALSE(screen->IsPressed(i)) << i;
    }
    POINT down = Centre(l.keys[7]);
    screen->OnLButtonDown(nullptr, &down);
    EXPECT_TRUE(screen->IsPressed(7));
    Tap(l.clear, l.clear);
    EXPECT_EQ(Text(screen->GetEntry()), u"");
    // A release on the bar switches the list both ways.
    Tap(l.bar, l.bar);
    EXPECT_EQ(screen->GetList(), CDlgZonefinder::kListArea);
    Tap(l.bar, l.bar);
    EXPECT_EQ(screen->GetList(), CDlgZonefinder::kListCountry);
    Tap(l.keys[4], l.keys[4]);
    Tap(l.keys[4], l.keys[4]);
    Tap(l.locate, l.locate);
    ASSERT_NE(screen->GetTable().GetSelected(), nullptr);
    EXPECT_EQ(screen->GetTable().GetSelected()->countryCode, 44);
    // Outside the keypad a press is not taken.
    POINT header = Centre(l.header);
    EXPECT_EQ(screen->OnLButtonDown(nullptr, &header), CVekWnd::kNotHandled);
}

TEST_F(DlgZonefinderTest, KeysAndCharacters) {
    screen->OnChar(nullptr, u'4', 0);
    screen->OnChar(nullptr, u'4', 0);
    EXPECT_EQ(Text(screen->GetEntry()), u"44");
    EXPECT_FALSE(screen->IsPressed(4)) << "a typed digit only flashes its key";
    screen->OnChar(nullptr, 8, 0);
    EXPECT_EQ(Text(screen->GetEntry()), u"4");
    screen->OnChar(nullptr, u'4', 0);
    screen->OnKeyUp(nullptr, VK_RETURN, 0);
    ASSERT_NE(screen->GetTable().GetSelected(), nullptr);
    SpinToResult();
    EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeResult);
    EXPECT_EQ(screen->OnChar(nullptr, u'7', 0), 1) << "ignored but answered in the result";
    EXPECT_EQ(Text(screen->GetEntry()), u"44");
    screen->OnChar(nullptr, u's', 0);
    EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeSearch);
    screen->OnChar(nullptr, u'S', 0);
    EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeResult);
    EXPECT_EQ(screen->OnChar(nullptr, u'x', 0), CVekWnd::kNotHandled);
}

TEST_F(DlgZonefinderTest, SchemeKeyCyclesWithoutStoringIt) {
    SetColorScheme(4);
    screen->OnChar(nullptr, u'c', 0);
    EXPECT_EQ(GetColorScheme(), 5);
    screen->OnChar(nullptr, u'C', 0);
    EXPECT_EQ(GetColorScheme(), 0);
    DWORD stored = 99;
    EXPECT_TRUE(FAILED(RegReadDword(kVekContactsKey, kVekColorSchemeValue, &stored)));
    SetColorScheme(0);
}

TEST_F(DlgZonefinderTest, CommandsPickFromTheCurrentList) {
    CLocationTable& table = screen->GetTable();
    const LocationEntry* third = table.GetCountryEntry(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(screen->OnCommand(nullptr, CDlgZonefinder::kCommandListFirst + 2, 0), 1);
    EXPECT_EQ(Text(screen->GetEntry()), Number(third->countryCode));
    EXPECT_EQ(table.GetSelected(), third);

    screen->ClearEntry();
    EXPECT_EQ(
        screen->OnCommand(nullptr, CDlgZonefinder::kCommandListFirst + CDlgZonefinder::kListCommandCount, 0),
        0);
    EXPECT_EQ(Text(screen->GetEntry()), u"");
    EXPECT_EQ(screen->OnCommand(nullptr, CDlgZonefinder::kCommandAbout, 0), 1);
    EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeAbout);
    EXPECT_EQ(screen->OnCommand(nullptr, 12345, 0), 0);
    screen->OnRightSoftKey();
    EXPECT_EQ(screen->GetMode(), CDlgZonefinder::kModeSearch);
}

TEST_F(DlgZonefinderTest, ListMenuHoldsTheCurrentListOnly) {
    CLocationTable& table = screen->GetTable();
    const struct {
        int list;
        int count;
    } lists[] = {{CDlgZonefinder::kListCountry, table.GetCountryCount()},
                 {CDlgZonefinder::kListArea, table.GetAreaCount()}};
    for (const auto& l : lists) {
        if (screen->GetList() != l.list) {
            // The pen is ignored just after a menu closed: an area-only code switches the list instead.
            Type("206");
            screen->Locate();
        }
        ASSERT_EQ(screen->GetList(), l.list);
        screen->OnMenuRight();
        CVekMenu& menu = screen->GetMenu();
        ASSERT_EQ(menu.GetCount(), l.count) << l.list;
        for (int i = 0; i < l.count; i += 37) {
            const LocationEntry* e =
                l.list == CDlgZonefinder::kListCountry ? table.GetCountryEntry(i) : table.GetAreaEntry(i);
            const bool countries = l.list == CDlgZonefinder::kListCountry;
            std::u16string expected = Text(countries ? e->country : e->region) + u" (" +
                                      Number(countries ? e->countryCode : e->areaNumber) + u")";
            EXPECT_EQ(Text(menu.GetItem(i)->text), expected) << i;
            EXPECT_EQ(menu.GetItem(i)->command, CDlgZonefinder::kCommandListFirst + i) << i;
        }
        menu.Close();
    }
}

TEST_F(DlgZonefinderTest, MarkerShowsOnlyOnTheResultAtThePlace) {
    CVekSurface surface;
    ASSERT_TRUE(SUCCEEDED(MakeScreenSurface(&surface, client)));
    const ZonefinderLayout& l = screen->GetLayout();
    Type("44");
    screen->Locate();
    const LocationEntry* place = screen->GetTable().GetSelected();
    ASSERT_NE(place, nullptr);
    const int size = ZonefinderLayout::GlobeSize(IsHiRes() != 0);
    ASSERT_EQ(l.globe.right - l.globe.left, size);
    const int cx = l.globe.left + size * place->mapX / 100;
    const int cy = l.globe.top + size * place->mapY / 100;
    auto NearYellow = [&](COLORREF c) {
        return GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) < 16;
    };

    surface.FillRect(&client, RGB(0, 0, 0));
    screen->DrawMap(&surface, &client);
    EXPECT_FALSE(NearYellow(surface.GetPixel(cx, cy))) << "no marker while searching";

    ASSERT_GT(SpinToResult(), 0);
    surface.FillRect(&client, RGB(0, 0, 0));
    screen->DrawMap(&surface, &client);
    EXPECT_TRUE(NearYellow(surface.GetPixel(cx, cy))) << std::hex << surface.GetPixel(cx, cy);
    const int radius = IsHiRes() ? 5 : 3;
    EXPECT_FALSE(NearYellow(surface.GetPixel(cx + radius + 2, cy))) << "the marker is a small circle";

    // An area being repainted that misses the globe leaves it alone.
    surface.FillRect(&client, RGB(0, 0, 0));
    RECT elsewhere = l.keys[0];
    screen->DrawMap(&surface, &elsewhere);
    EXPECT_EQ(surface.GetPixel(cx, cy), RGB(0, 0, 0));
}

TEST_F(DlgZonefinderTest, LoadsItsImagesForTheResolution) {
    // The test device is hi-res: the globe strip is scaled to 31 frames of 200 pixels.
    ASSERT_TRUE(IsHiRes());
    CVekSurface surface;
    ASSERT_TRUE(SUCCEEDED(MakeScreenSurface(&surface, client)));
    surface.FillRect(&client, RGB(0, 0, 0));
    RECT all = client;
    screen->DrawContent(&surface, &all, &all);
    const ZonefinderLayout& l = screen->GetLayout();
    // The globe's centre is land or sea, never the black beneath; a digit key has its face.
    POINT globe = Centre(l.globe);
    EXPECT_NE(surface.GetPixel(globe.x, globe.y), RGB(0, 0, 0));
    POINT key = {l.keys[0].left + 3, (l.keys[0].top + l.keys[0].bottom) / 2};
    EXPECT_NE(surface.GetPixel(key.x, key.y), RGB(0, 0, 0));
    // The "Search By:" bar is its flat grey.
    POINT bar = {l.bar.left + 2, l.bar.top + 2};
    const COLORREF fill = surface.GetPixel(bar.x, bar.y);
    EXPECT_NEAR(GetRValue(fill), 107, 8);
    EXPECT_NEAR(GetGValue(fill), 105, 8);
    EXPECT_NEAR(GetBValue(fill), 108, 8);
}

}  // namespace
