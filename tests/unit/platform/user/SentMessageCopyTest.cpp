/*
 * Checks that an empty WM_SETTEXT text packs to no bytes yet reaches the receiver as its own
 * non-null copy, and that an empty WM_GETTEXT answer unpacks to 0 and an empty buffer.
 */
#include "user/SentMessageCopy.h"

#include <gtest/gtest.h>

#include <string>

namespace hs::user {
namespace {

// Empty texts and empty data travel as no bytes at all; the receiver still gets a text of its own.
TEST(SentMessageCopyTest, EmptyTextsAndDataArriveAsTheReceiversOwnEmptyCopies) {
    const WCHAR empty[] = u"";
    std::vector<uint8_t> data = SentMessageCopy::Pack(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(empty));
    EXPECT_TRUE(data.empty());
    std::u16string seen = u"unset";
    std::vector<uint8_t> answer;
    SentMessageCopy::Deliver(
        [&seen, empty](UINT, WPARAM, LPARAM lParam) {
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            // The receiver must not be handed the sender's pointer, even when nothing was packed.
            EXPECT_NE(text, empty) << "the receiver's own copy";
            seen = text ? text : u"(null)";
            return LRESULT(TRUE);
        },
        WM_SETTEXT, 0, reinterpret_cast<LPARAM>(empty), data, &answer);
    EXPECT_EQ(seen, u"");

    // The buffer starts out non-empty, so the last check shows it was cleared to an empty text.
    WCHAR buffer[8] = u"old";
    SentMessageCopy::Deliver([](UINT, WPARAM, LPARAM) { return LRESULT(0); }, WM_GETTEXT, 8,
                             reinterpret_cast<LPARAM>(buffer), {}, &answer);
    EXPECT_TRUE(answer.empty());
    EXPECT_EQ(SentMessageCopy::Unpack(WM_GETTEXT, 8, reinterpret_cast<LPARAM>(buffer), 0, answer), 0);
    EXPECT_EQ(std::u16string(buffer), u"");
}

}  // namespace
}  // namespace hs::user
