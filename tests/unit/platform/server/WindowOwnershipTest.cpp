// What one program may do to another's windows at the server: show, raise and activate them, and no more;
// their titles through their own WM_SETTEXT; their notifications come from their watches alone.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServerCoreFixture.h"
#include "TestClient.h"
#include "WindowMessages.h"
#include "protocol/MessageRules.h"
#include "protocol/PhoneProtocol.h"
#include "support/TextBoundCases.h"

namespace hs::server {
namespace {

using proto::MsgType;
using test::Frame;
using test::TestClient;

class WindowOwnershipTest : public test::ServerCoreFixture {
  protected:
    static std::vector<uint8_t> Handle(uint64_t hwnd) {
        proto::Writer w;
        w.U64(hwnd);
        return w.Data();
    }
    static proto::Writer Request(const std::vector<uint8_t>& bytes) {
        proto::Writer w;
        w.Raw(bytes.data(), bytes.size());
        return w;
    }
    static uint64_t Focus(TestClient& c) {
        std::vector<uint8_t> reply = c.Call(MsgType::kListWindows);
        if (reply.size() < 20)
            return 0;
        // The two marks and the total end the answer.
        proto::Reader r(reply.data() + reply.size() - 20, 20);
        r.U64();
        return r.U64();
    }
    static uint64_t Foreground(TestClient& c) { return proto::Reader(c.Call(MsgType::kGetForeground)).U64(); }
    static std::u16string Title(TestClient& c, uint64_t hwnd) {
        std::vector<uint8_t> reply = c.Call(MsgType::kWindowInfo, Request(Handle(hwnd)));
        proto::Reader r(reply);
        r.U8();
        r.Str();
        return r.Str();
    }
    // Sends a message to a window as another program would: the error it was refused with, 0 when it went.
    static uint32_t SendError(TestClient& c, uint64_t hwnd, uint32_t msg, const std::u16string& text = {}) {
        proto::Writer send;
        send.U64(hwnd).U32(msg).U64(0x10000).I64(0).Bytes(text.data(), text.size() * sizeof(char16_t));
        std::vector<uint8_t> reply = c.Call(MsgType::kSendMessage, send);
        proto::Reader r(reply);
        const int64_t result = r.I64();
        const bool sent = r.U8() != 0;
        std::vector<uint8_t> answer;
        r.Bytes(answer);
        const uint32_t error = r.U32();
        EXPECT_TRUE(sent || result == 0) << "a refused send answers 0";
        return sent ? 0 : error;
    }
    static bool Exists(TestClient& c, uint64_t hwnd) {
        return proto::Reader(c.Call(MsgType::kWindowInfo, Request(Handle(hwnd)))).U8() != 0;
    }
};

TEST_F(WindowOwnershipTest, AnotherProgramCanShowRaiseAndActivateAWindowButDoNothingElseToIt) {
    TestClient owner(m_dir);
    TestClient other(m_dir);
    std::string surface;
    uint64_t below = owner.CreateWindow(u"Below", true, 0, 0, 16, 12, &surface);
    uint64_t top = owner.CreateWindow(u"Top", true, 0, 0, 16, 12);
    ASSERT_TRUE(test::FillSurface(surface, 0xF800));
    owner.Call(MsgType::kSetFocus, Request(Handle(below)));
    owner.Call(MsgType::kSetCapture, Request(Handle(below)));
    proto::Writer hotKey;
    hotKey.U64(below).I32(7).U32(0x2001).U32(0x70);
    ASSERT_EQ(owner.Call(MsgType::kRegisterHotKey, hotKey), std::vector<uint8_t>{1});

    auto hotKeyOf = [](uint64_t hwnd, int32_t id, uint32_t vk) {
        proto::Writer w;
        w.U64(hwnd).I32(id).U32(0x2001).U32(vk);
        return w.Data();
    };
    std::vector<uint8_t> unregister = Handle(below);
    unregister.insert(unregister.end(), {7, 0, 0, 0});
    const std::vector<uint8_t> none = {0, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* what;
        MsgType type;
        std::vector<uint8_t> request;
        std::optional<std::vector<uint8_t>> reply;  // none: the request has no reply
    } refused[] = {
        {"destroy", MsgType::kDestroyWindow, Handle(below), std::vector<uint8_t>{0}},
        {"focus another window", MsgType::kSetFocus, Handle(top), none},
        {"clear the focus", MsgType::kSetFocus, Handle(0), none},
        {"capture", MsgType::kSetCapture, Handle(top), none},
        {"release the capture", MsgType::kReleaseCapture, {}, std::vector<uint8_t>{0}},
        {"register a hot key", MsgType::kRegisterHotKey, hotKeyOf(top, 8, 0x71), std::vector<uint8_t>{0}},
        {"unregister its hot key", MsgType::kUnregisterHotKey, unregister, std::vector<uint8_t>{0}},
        {"mark it painted", MsgType::kSurfacePainted, Handle(below), std::nullopt},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        if (c.reply) {
            EXPECT_EQ(other.Call(c.type, Request(c.request)), *c.reply);
        } else {
            other.SendNoReply(c.type, Request(c.request));
        }
    }
    // None of it took: the window is there, with its focus, its capture, its hot key and no picture.
    EXPECT_TRUE(Exists(other, below));
    EXPECT_EQ(Focus(other), below);
    EXPECT_EQ(test::ScreenPixel(other, 5, 5), 0) << "painted by another program's word";
    for (uint32_t kind : {0u, 2u}) {
        proto::Writer pen;
        pen.U32(kind).I32(5).I32(5);
        other.Call(MsgType::kPenEvent, pen);
    }
    uint64_t hwnd = 0;
    ASSERT_TRUE(owner.WaitDelivery(wm::kLButtonDown, &hwnd, nullptr, nullptr));
    EXPECT_EQ(hwnd, below) << "the capture moved";
    for (uint32_t flags : {0u, 2u}) {
        proto::Writer key;
        key.U32(0x70).U32(flags).U8(0);
        other.Call(MsgType::kKeyEvent, key);
    }
    uint64_t wParam = 0;
    ASSERT_TRUE(owner.WaitDelivery(wm::kHotKey, &hwnd, &wParam, nullptr));
    EXPECT_EQ(hwnd, below);
    EXPECT_EQ(wParam, 7u);
    owner.SendNoReply(MsgType::kSurfacePainted, Request(Handle(below)));
    EXPECT_EQ(test::ScreenPixel(owner, 5, 5), 0xF800) << "its own program marks it painted";

    // What a second start does to the running program's window stays another program's to do.
    proto::Writer show;
    show.U64(below).I32(5);  // SW_SHOW raises and activates
    other.Call(MsgType::kShowWindow, show);
    EXPECT_EQ(Foreground(other), below);
    other.Call(MsgType::kSetForeground, Request(Handle(top | 1)));
    EXPECT_EQ(Foreground(other), top);
    proto::Writer front;
    front.U64(below).U64(0).I32(0).I32(0).I32(0).I32(0).U32(0x3);  // HWND_TOP, SWP_NOSIZE | SWP_NOMOVE
    EXPECT_EQ(other.Call(MsgType::kSetWindowPos, front), std::vector<uint8_t>{1});
    EXPECT_EQ(Foreground(other), below);
    EXPECT_EQ(owner.Call(MsgType::kDestroyWindow, Request(Handle(top))), std::vector<uint8_t>{1});
    EXPECT_FALSE(Exists(other, top));
}

// Another program's text for a child window reaches it as WM_SETTEXT with the text copied; the window
// takes it or not, and the asker hears which (also when the window's program leaves first). A top-level
// window's title, by which its program finds itself at a second start, is refused to another program, set
// or sent, and its program hears nothing of it.
TEST_F(WindowOwnershipTest, AnotherProgramsTextIsAChildWindowsOwnSetTextAndNeverATopLevelTitle) {
    TestClient other(m_dir);
    auto owner = std::make_unique<TestClient>(m_dir);
    const uint64_t top = owner->CreateWindow(u"Target", false);
    proto::Writer retitleTop;
    retitleTop.U64(top).Str(u"Renamed");
    EXPECT_EQ(other.Call(MsgType::kSetWindowText, retitleTop), std::vector<uint8_t>{0});
    EXPECT_EQ(SendError(other, top, proto::msg::kSetText, u"Renamed"), proto::kErrorAccessDenied);
    EXPECT_EQ(Title(other, top), u"Target");
    proto::Writer own;
    own.U64(top).Str(u"Own");
    EXPECT_EQ(owner->Call(MsgType::kSetWindowText, own), std::vector<uint8_t>{1})
        << "its own program sets it";
    // Its reply came after anything the refusals would have sent it.
    Frame heard;
    EXPECT_FALSE(owner->WaitEvent(MsgType::kEventSent, &heard, 0)) << "the window's program heard of it";

    const uint64_t hwnd = owner->CreateChild(top, u"Target");
    ASSERT_NE(hwnd, 0u);
    proto::Writer retitle;
    retitle.U64(hwnd).Str(u"Renamed");
    for (int64_t answer : {0, 1}) {
        SCOPED_TRACE(answer);
        uint32_t seq = other.Request(MsgType::kSetWindowText, retitle);
        Frame event;
        ASSERT_TRUE(owner->WaitEvent(MsgType::kEventSent, &event));
        proto::Reader in(event.payload);
        uint64_t token = in.U64();
        EXPECT_EQ(in.U64(), hwnd);
        EXPECT_EQ(in.U32(), proto::msg::kSetText);
        EXPECT_EQ(in.U64(), 0u);
        EXPECT_EQ(in.I64(), 0);
        std::vector<uint8_t> text;
        in.Bytes(text);
        EXPECT_EQ(text, (std::vector<uint8_t>{'R', 0, 'e', 0, 'n', 0, 'a', 0, 'm', 0, 'e', 0, 'd', 0}));
        EXPECT_EQ(Title(*owner, hwnd), u"Target") << "the server left the text to the window";
        if (answer) {
            ASSERT_EQ(owner->Call(MsgType::kSetWindowText, retitle), std::vector<uint8_t>{1});
        }
        proto::Writer result;
        result.U64(token).I64(answer).Bytes(nullptr, 0);
        owner->SendNoReply(MsgType::kSentResult, result);
        EXPECT_EQ(other.Reply(seq), std::vector<uint8_t>{uint8_t(answer)});
    }
    EXPECT_EQ(Title(other, hwnd), u"Renamed");

    uint32_t seq = other.Request(MsgType::kSetWindowText, retitle);
    Frame event;
    ASSERT_TRUE(owner->WaitEvent(MsgType::kEventSent, &event));
    owner.reset();
    EXPECT_EQ(other.Reply(seq), std::vector<uint8_t>{0}) << "its program left without answering";
}

// A title or class name is cut at the bound of a window text (a surrogate pair kept whole), and however
// long they are, every window is listed, a page at a time.
TEST_F(WindowOwnershipTest, TitlesAndClassNamesAreCutAtTheTextBoundAndAnyNumberOfWindowsIsListed) {
    const size_t kMost = proto::kMaxTextBetweenPrograms - 1;
    TestClient c(m_dir);
    uint64_t hwnd = c.CreateWindow(u"Long", false);
    for (const auto& t : testsupport::TextBoundCases()) {
        SCOPED_TRACE(t.text.size());
        proto::Writer retitle;
        retitle.U64(hwnd).Str(t.text);
        ASSERT_EQ(c.Call(MsgType::kSetWindowText, retitle), std::vector<uint8_t>{1});
        std::u16string kept = Title(c, hwnd);
        EXPECT_TRUE(kept == t.text.substr(0, t.kept)) << kept.size();
    }

    // More windows of the longest class and title than one frame would hold.
    const std::u16string longest(kMost, u'w');
    std::vector<uint64_t> made;
    while (made.size() * longest.size() * 2 * sizeof(char16_t) <= proto::kMaxFrame) {
        proto::Writer create;
        create.Str(longest + u"class").Str(longest + u"title").U32(0).U32(0).U64(0).U64(0);
        create.I32(0).I32(0).I32(4).I32(4);
        made.push_back(proto::Reader(c.Call(MsgType::kCreateWindow, create)).U64());
        ASSERT_NE(made.back(), 0u);
    }
    std::vector<uint64_t> listed;
    uint32_t total = 0;
    for (int page = 0; page < 1000; ++page) {
        proto::Writer from;
        from.U32(uint32_t(listed.size()));
        std::vector<uint8_t> reply = c.Call(MsgType::kListWindows, from);
        ASSERT_FALSE(reply.empty()) << "a page did not come";
        proto::Reader r(reply);
        uint32_t count = r.U32();
        for (uint32_t i = 0; i < count; ++i) {
            test::ListedWindow w = test::ReadListedWindow(r);
            listed.push_back(w.hwnd);
            if (std::find(made.begin(), made.end(), w.hwnd) != made.end()) {
                EXPECT_TRUE(w.cls == longest) << "a class name is cut as a title is: " << w.cls.size();
                EXPECT_TRUE(w.title == longest) << w.title.size();
            }
        }
        r.U64();
        r.U64();
        total = r.U32();
        ASSERT_TRUE(r.Ok());
        if (count == 0 || listed.size() >= total)
            break;
    }
    EXPECT_EQ(listed.size(), total);
    for (uint64_t h : made)
        EXPECT_NE(std::find(listed.begin(), listed.end(), h), listed.end()) << h;
}

// The message number a window asked its watch to bring, and the contacts' item notifications of a window
// logged on for them, come from the server alone: another program's post or send of that number is
// refused with ERROR_ACCESS_DENIED and never delivered; other numbers pass, and a watch one program
// makes for another's window brings that window nothing.
TEST_F(WindowOwnershipTest, ANotificationAWindowAskedForComesOnlyFromItsWatch) {
    constexpr uint32_t kHklm = 0x80000002;
    constexpr uint32_t kWatched = 1524;
    constexpr uint32_t kOthersWatch = 1600;
    constexpr uint32_t kItemChangedRemote = 0x8107;
    TestClient owner(m_dir);
    TestClient other(m_dir);
    uint64_t hwnd = owner.CreateWindow(u"Watcher", false);
    auto watch = [&](TestClient& c, uint32_t msg) {
        proto::Writer w;
        w.U32(kHklm).Str(u"System\\State\\Test").Str(u"Value").U64(hwnd).U32(msg).U32(0).U8(0);
        w.U32(0).U32(0).U8(0).U32(0).Str(u"");
        return proto::Reader(c.Call(MsgType::kRegNotify, w)).U32();
    };
    ASSERT_EQ(watch(owner, kWatched), 0u);
    ASSERT_EQ(watch(other, kOthersWatch), 0u);
    proto::Writer logon;
    logon.U32(uint32_t(proto::phone::Op::kPimLogon)).U64(hwnd).U32(3);
    ASSERT_EQ(proto::Reader(owner.Call(MsgType::kPhoneCall, logon)).U32(), 0u);

    // Refused at every window of the program that asked: one that hears the number may hand it on to
    // another of its windows, which would act on what it carried.
    const uint64_t guard = owner.CreateWindow(u"Guard", false);
    for (auto [msg, target] : {std::pair{kWatched, hwnd}, std::pair{kItemChangedRemote, hwnd},
                               std::pair{kWatched, guard}, std::pair{kItemChangedRemote, guard}}) {
        SCOPED_TRACE(std::to_string(msg) + (target == guard ? " to the window that asked nothing" : ""));
        proto::Writer post;
        post.U64(target).U32(msg).U64(0x10000).I64(0);
        std::vector<uint8_t> postReply = other.Call(MsgType::kPostMessage, post);
        proto::Reader posted(postReply);
        EXPECT_EQ(posted.U8(), 0);
        EXPECT_EQ(posted.U32(), proto::kErrorAccessDenied);
        EXPECT_EQ(SendError(other, target, msg), proto::kErrorAccessDenied);
    }
    // Its own program, and other numbers from anyone, pass.
    proto::Writer own;
    own.U64(hwnd).U32(kWatched).U64(1).I64(0);
    EXPECT_EQ(proto::Reader(owner.Call(MsgType::kPostMessage, own)).U8(), 1);
    proto::Writer plain;
    plain.U64(hwnd).U32(kWatched + 1).U64(2).I64(0);
    EXPECT_EQ(proto::Reader(other.Call(MsgType::kPostMessage, plain)).U8(), 1);

    proto::Writer value;
    const uint8_t seventySeven[] = {77, 0, 0, 0};
    value.U32(kHklm).Str(u"System\\State\\Test").Str(u"Value").U32(4).Bytes(seventySeven, 4);
    ASSERT_EQ(proto::Reader(other.Call(MsgType::kRegSetValue, value)).U32(), 0u);
    // Another program's logon for the window, with no notifications, leaves the window's own.
    proto::Writer othersLogon;
    othersLogon.U32(uint32_t(proto::phone::Op::kPimLogon)).U64(hwnd).U32(0);
    other.Call(MsgType::kPhoneCall, othersLogon);
    proto::Writer changed;
    changed.U32(uint32_t(proto::phone::Op::kPimChanged)).U32(2).U32(5);
    other.Call(MsgType::kPhoneCall, changed);

    std::vector<std::pair<uint32_t, uint64_t>> delivered;
    for (uint32_t msg : {kWatched, kWatched, kWatched + 1, kItemChangedRemote}) {
        uint64_t wParam = 0;
        ASSERT_TRUE(owner.WaitDelivery(msg, nullptr, &wParam, nullptr)) << msg;
        delivered.emplace_back(msg, wParam);
    }
    EXPECT_EQ(delivered, (std::vector<std::pair<uint32_t, uint64_t>>{
                             {kWatched, 1}, {kWatched, 77}, {kWatched + 1, 2}, {kItemChangedRemote, 5}}));
    // Delivered in order: by the last one above, whatever came before it has been read.
    EXPECT_FALSE(owner.WaitDelivery(kOthersWatch, nullptr, nullptr, nullptr, 0))
        << "another program's watch spoke to the window";
    EXPECT_FALSE(owner.WaitDelivery(kWatched, nullptr, nullptr, nullptr, 0)) << "a forged one came";
}

}  // namespace
}  // namespace hs::server
