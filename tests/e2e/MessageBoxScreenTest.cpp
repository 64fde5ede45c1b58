// The suite's message box in a real program (tp_pieces): the Ok and the Yes/No form opened as full
// screens, answered by soft keys, keys and taps, and its text laid out in the middle of the skin.
#include <algorithm>

#include "PiecesFixture.h"

namespace e2e {
namespace {

struct Answer {
    const char* form;                // "1" Ok form, "2" Yes/No form
    std::vector<std::string> input;  // a handset command
    uint32_t result;                 // 0: the input does nothing and the screen stays up
};

class MessageBoxScreenTest : public PiecesTest {
  protected:
    // Opens a message box from the home screen and waits until its soft keys show.
    void Open(const char* form) {
        ASSERT_EQ(Handset({"key", form}).code, 0);
        const bool yesNo = std::string(form) == "2";
        ASSERT_TRUE(WaitFor([&] { return SoftKeyLabels(Screen()) == std::make_pair(true, yesNo); }))
            << "the message box's soft keys did not show";
        // The text may be painted after the soft keys: the tests look at the whole box.
        WaitStill();
    }

    std::vector<std::string> Tap(bool right) {
        const PiecesDisplay& d = Display();
        return {"tap", std::to_string(right ? d.width * 3 / 4 : d.width / 4), std::to_string(d.BarMiddle())};
    }
};

TEST_P(MessageBoxScreenTest, SoftKeysKeysAndTapsGiveTheFormsAnswers) {
    StartHome();
    const std::vector<Answer> answers = {
        {"1", {"key", "softleft"}, 1}, {"1", {"key", "softright"}, 1},
        {"1", {"key", "back"}, 1},     {"1", Tap(false), 1},
        {"1", Tap(true), 0},           {"1", {"key", "5"}, 0},
        {"2", {"key", "softleft"}, 6}, {"2", {"key", "softright"}, 7},
        {"2", {"key", "back"}, 7},     {"2", Tap(false), 6},
        {"2", Tap(true), 7},           {"2", {"key", "5"}, 0},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(std::string("form ") + a.form + ": " + a.input[0] + " " + a.input[1]);
        const uint32_t closed = Report("Closed");
        const uint32_t homeLeft = Report("HomeLeft");
        Open(a.form);
        ASSERT_EQ(Handset(a.input).code, 0);
        if (a.result == 0) {
            // Still up: the left soft key answers it, and the home screen never saw that key.
            ASSERT_EQ(Handset({"key", "softleft"}).code, 0);
            EXPECT_EQ(WaitClosed(closed), std::string(a.form) == "1" ? 1u : 6u);
            Sync();
            EXPECT_EQ(Report("HomeLeft"), homeLeft) << "the input had closed the message box";
        } else {
            EXPECT_EQ(WaitClosed(closed), a.result);
        }
        EXPECT_TRUE(WaitFor([&] { return ButtonFaceUp(Screen()); })) << "the home screen did not come back";
    }
}

TEST_P(MessageBoxScreenTest, TheTextWrapsInSixLinesInTheMiddleAndIsCutBelow) {
    const PiecesDisplay& d = Display();
    const int lineHeight = d.icon * 3 / 6;
    const int top = (d.height - lineHeight * 6) / 2;
    const int bottom = top + lineHeight * 6;
    StartHome();
    // Twelve lines' worth of words: the box shows six of them and nothing beyond its text rectangle.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "Word" + std::to_string(i) + " ";
    ASSERT_TRUE(RegSetString(kReportKey, "Text", text));
    Open("2");
    const Image shot = Screen();
    const int inside = WhitePixels(shot, d.icon - 1, top, d.width - d.icon + 2, bottom + 1);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(WhitePixels(shot, 0, d.TitleBottom(), d.width, top), 0) << "text above the text rectangle";
    EXPECT_EQ(WhitePixels(shot, 0, bottom + 2, d.width, d.BarTop()), 0) << "text below the text rectangle";
    EXPECT_EQ(WhitePixels(shot, 0, top, d.icon - 1, bottom), 0) << "text left of the margin";
    EXPECT_EQ(WhitePixels(shot, d.width - d.icon + 2, top, d.width, bottom), 0) << "text right of the margin";
    // Every one of the six lines holds text.
    for (int line = 0; line < 6; ++line)
        EXPECT_GT(WhitePixels(shot, 0, top + line * lineHeight, d.width, top + (line + 1) * lineHeight), 0)
            << "line " << line;
    const uint32_t closed = Report("Closed");
    ASSERT_EQ(Handset({"key", "softright"}).code, 0);
    EXPECT_EQ(WaitClosed(closed), 7u);

    // The same program shows a second, short text: one centred line, the long one gone.
    ASSERT_TRUE(RegSetString(kReportKey, "Text", "Saved"));
    Open("1");
    const Image second = Screen();
    int left = d.width, right = 0, rows = 0;
    for (int y = top; y < bottom; ++y) {
        bool any = false;
        for (int x = 0; x < d.width; ++x) {
            if (WhitePixels(second, x, y, x + 1, y + 1)) {
                left = std::min(left, x);
                right = std::max(right, x);
                any = true;
            }
        }
        rows += any;
    }
    EXPECT_GT(rows, 0);
    EXPECT_LE(rows, lineHeight) << "the short text takes one line";
    EXPECT_NEAR((left + right) / 2, d.width / 2, 3) << "the text is centred";
}

// The texts come from data: an '&' is drawn as it stands, so the question about "AT&T" does not read
// "ATT".
TEST_P(MessageBoxScreenTest, AnAmpersandInTheTextIsDrawn) {
    const PiecesDisplay& d = Display();
    const int lineHeight = d.icon * 3 / 6;
    const int top = (d.height - lineHeight * 6) / 2;
    StartHome();
    auto shown = [&](const char* text) {
        EXPECT_TRUE(RegSetString(kReportKey, "Text", text));
        Open("1");
        const Image shot = Screen();
        std::vector<int> columns;
        for (int x = 0; x < d.width; ++x)
            columns.push_back(WhitePixels(shot, x, top, x + 1, top + lineHeight * 6));
        const uint32_t closed = Report("Closed");
        EXPECT_EQ(Handset({"key", "softleft"}).code, 0);
        EXPECT_EQ(WaitClosed(closed), 1u);
        EXPECT_TRUE(WaitFor([&] { return ButtonFaceUp(Screen()); }));
        return columns;
    };
    const std::vector<int> plain = shown("ATT");
    const std::vector<int> ampersand = shown("AT&T");
    EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](int n) { return n > 0; }), 0);
    EXPECT_NE(plain, ampersand) << "the '&' was taken for a prefix";
}

INSTANTIATE_TEST_SUITE_P(Displays, MessageBoxScreenTest, ::testing::ValuesIn(kPiecesDisplays),
                         PiecesDisplayName);

}  // namespace
}  // namespace e2e
