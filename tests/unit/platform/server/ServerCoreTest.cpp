// A real server on a temporary device, in a thread of the test, spoken to by raw clients.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "DeviceConfig.h"
#include "Server.h"
#include "ServerCoreFixture.h"
#include "TestClient.h"
#include "WindowMessages.h"
#include "protocol/ClockRange.h"
#include "protocol/MessageRules.h"
#include "protocol/Surface.h"
#include "support/TempDir.h"

namespace hs::server {
namespace {

using proto::MsgType;
using test::Frame;
using test::TestClient;

using ServerCoreTest = test::ServerCoreFixture;

// Reads a kStatus answer, skips its first word and returns the second, which the tests compare
// with the number of connected clients.
uint32_t StatusClients(TestClient& c) {
    std::vector<uint8_t> reply = c.Call(MsgType::kStatus);
    proto::Reader r(reply);
    r.U32();
    return r.U32();
}

// The hello answer is a nonzero word, then the fixture's width 16, height 12 and depth 16, a word
// of 32, the clock offset (0 until one is set) and the run directory under the device directory.
TEST_F(ServerCoreTest, HelloAnswersWithTheDisplayAndTheRunDirectory) {
    TestClient c(m_dir);
    ASSERT_TRUE(c.Connected());
    proto::Reader r(c.HelloReply());
    EXPECT_NE(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 16u);
    EXPECT_EQ(r.U32(), 12u);
    EXPECT_EQ(r.U32(), 16u);
    EXPECT_EQ(r.U32(), 32u);
    EXPECT_EQ(r.I64(), 0);
    EXPECT_EQ(r.Str8(), m_dir + "/run");
    EXPECT_TRUE(r.Ok());
}

// Only the owner may enter the run directory (0700) or read and write the socket (0600).
TEST_F(ServerCoreTest, RunDirectoryAndSocketAreOwnerOnly) {
    struct stat st {};
    ASSERT_EQ(::stat((m_dir + "/run").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(proto::SocketPath(m_dir).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Open fails on a device whose server still runs, with an error saying so, and leaves the running
// server's socket in service.
TEST_F(ServerCoreTest, ASecondServerOnTheSameDeviceIsRefused) {
    Server second;
    EXPECT_FALSE(second.Open(m_dir));
    EXPECT_NE(second.Error().find("already runs"), std::string::npos) << second.Error();
    TestClient c(m_dir);
    EXPECT_TRUE(c.Connected()) << "the first server keeps its socket";
    EXPECT_FALSE(c.Call(MsgType::kStatus).empty());
}

// One malformed frame: its type, its payload, and a header length that overrides the payload's
// size when it is nonzero.
struct BadFrame {
    const char* name;
    uint16_t type;
    std::vector<uint8_t> payload;
    uint32_t declaredLength;  // 0: the payload's own
};

class MalformedFrameTest : public ServerCoreTest, public ::testing::WithParamInterface<BadFrame> {};

// A good client that owns a window, and a bad client that writes one raw malformed frame; the
// server must close only the bad link, leaving one client and the good window alive.
TEST_P(MalformedFrameTest, DropsThatClientOnly) {
    TestClient good(m_dir);
    uint64_t hwnd = good.CreateWindow(u"Good", true);
    ASSERT_NE(hwnd, 0u);
    TestClient bad(m_dir);
    ASSERT_TRUE(bad.Connected());
    const BadFrame& f = GetParam();
    // The header is written by hand so that its length and type can disagree with what follows;
    // for TooLong nothing follows at all, so the server must refuse it on the header alone.
    proto::FrameHeader h{f.declaredLength ? f.declaredLength : uint32_t(f.payload.size()), f.type, 0, 9};
    ASSERT_EQ(::write(bad.Fd(), &h, sizeof h), ssize_t(sizeof h));
    if (!f.payload.empty()) {
        ASSERT_EQ(::write(bad.Fd(), f.payload.data(), f.payload.size()), ssize_t(f.payload.size()));
    }
    EXPECT_TRUE(bad.WaitClosed());
    EXPECT_EQ(StatusClients(good), 1u);
    proto::Writer info;
    info.U64(hwnd);
    std::vector<uint8_t> reply = good.Call(MsgType::kWindowInfo, info);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply[0], 1) << "the good client's window lives on";
}

// Copies a Writer's bytes, so that a temporary Writer can fill a BadFrame in place.
std::vector<uint8_t> Bytes(const proto::Writer& w) {
    return w.Data();
}

// Each case breaks a different rule: a length over kMaxFrame, an unknown type, a reply type sent
// by a client, and payloads too short for their message; the final lambda names each case after
// its name field.
INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedFrameTest,
    ::testing::Values(
        BadFrame{"TooLong", uint16_t(MsgType::kStatus), {}, proto::kMaxFrame + 1},
        BadFrame{"UnknownType", 999, {}, 0}, BadFrame{"ReplyFromClient", uint16_t(MsgType::kReply), {}, 0},
        BadFrame{"ShortCreateWindow", uint16_t(MsgType::kCreateWindow),
                 Bytes(proto::Writer().Str(u"C").U32(0)), 0},
        BadFrame{"StringPastTheEnd", uint16_t(MsgType::kHello), Bytes(proto::Writer().U32(1).U32(1000)), 0},
        BadFrame{"ShortPost", uint16_t(MsgType::kPostMessage), Bytes(proto::Writer().U64(2).U32(1)), 0},
        BadFrame{"ShortKey", uint16_t(MsgType::kKeyEvent), Bytes(proto::Writer().U32(0x41)), 0},
        BadFrame{"ShortSentResult", uint16_t(MsgType::kSentResult), Bytes(proto::Writer().U32(1)), 0}),
    [](const ::testing::TestParamInfo<BadFrame>& info) { return std::string(info.param.name); });

// A post is answered at once with an ok byte and four zero bytes, and the receiver gets the
// message with wParam and the negative lParam unchanged.
TEST_F(ServerCoreTest, PostedAndSentMessagesCrossPrograms) {
    TestClient receiver(m_dir);
    TestClient sender(m_dir);
    uint64_t hwnd = receiver.CreateWindow(u"ClassContacts", true);

    proto::Writer post;
    post.U64(hwnd).U32(0x8100).U64(5).I64(-7);
    std::vector<uint8_t> ok = sender.Call(MsgType::kPostMessage, post);
    EXPECT_EQ(ok, (std::vector<uint8_t>{1, 0, 0, 0, 0})) << "posted, no error";
    uint64_t wParam = 0;
    int64_t lParam = 0;
    ASSERT_TRUE(receiver.WaitDelivery(0x8100, nullptr, &wParam, &lParam));
    EXPECT_EQ(wParam, 5u);
    EXPECT_EQ(lParam, -7);

    // WM_COPYDATA: the sender waits while the server serves others; the data travels as bytes.
    proto::Writer send;
    const char text[] = "-f";
    // sizeof text is 3, so the terminating NUL travels too, which is why the check below drops the
    // last byte with end() - 1.
    send.U64(hwnd).U32(0x004A).U64(0x1234).I64(0).Bytes(text, sizeof text);
    // Request returns the sequence number without waiting, so the test can act as the receiver
    // before it reads the sender's reply.
    uint32_t seq = sender.Request(MsgType::kSendMessage, send);
    Frame sent;
    ASSERT_TRUE(receiver.WaitEvent(MsgType::kEventSent, &sent));
    proto::Reader r(sent.payload);
    // The event starts with a token, which the receiver must quote back in kSentResult to answer
    // this particular send.
    uint64_t token = r.U64();
    EXPECT_EQ(r.U64(), hwnd);
    EXPECT_EQ(r.U32(), 0x004Au);
    EXPECT_EQ(r.U64(), 0x1234u);
    r.I64();
    std::vector<uint8_t> data;
    ASSERT_TRUE(r.Bytes(data));
    EXPECT_EQ(std::string(data.begin(), data.end() - 1), "-f");

    TestClient bystander(m_dir);
    EXPECT_EQ(StatusClients(bystander), 3u) << "others are served while the send is pending";

    proto::Writer result;
    result.U64(token).I64(42);
    receiver.SendNoReply(MsgType::kSentResult, result);
    // The sender's reply carries the receiver's result 42 and then an ok byte of 1.
    std::vector<uint8_t> reply = sender.Reply(seq);
    proto::Reader rr(reply);
    EXPECT_EQ(rr.I64(), 42);
    EXPECT_EQ(rr.U8(), 1);
}

// If the receiver disconnects while a send waits on it, the sender gets result 0 and ok 0; a later
// send to the departed program's window is answered the same way, at once.
TEST_F(ServerCoreTest, ASendToAProgramThatGoesAwayReturnsZeroNotOk) {
    auto receiver = std::make_unique<TestClient>(m_dir);
    TestClient sender(m_dir);
    uint64_t hwnd = receiver->CreateWindow(u"Gone", false);
    proto::Writer send;
    send.U64(hwnd).U32(0x0400).U64(0).I64(0).Bytes(nullptr, 0);
    uint32_t seq = sender.Request(MsgType::kSendMessage, send);
    Frame sent;
    ASSERT_TRUE(receiver->WaitEvent(MsgType::kEventSent, &sent));
    // Destroying the TestClient closes its link with the send still unanswered.
    receiver.reset();
    std::vector<uint8_t> reply = sender.Reply(seq);
    proto::Reader r(reply);
    EXPECT_EQ(r.I64(), 0);
    EXPECT_EQ(r.U8(), 0);
    EXPECT_TRUE(r.Ok());

    proto::Writer again;
    again.U64(hwnd).U32(0x0400).U64(0).I64(0).Bytes(nullptr, 0);
    reply = sender.Call(MsgType::kSendMessage, again);
    proto::Reader r2(reply);
    EXPECT_EQ(r2.I64(), 0);
    EXPECT_EQ(r2.U8(), 0) << "the window went with its program";
}

TEST_F(ServerCoreTest, ActivationSendsWmActivateToBothWindows) {
    TestClient a(m_dir);
    TestClient b(m_dir);
    // Each new window becomes active, so b's window gets kActivate with kWaActive when it is
    // created.
    uint64_t wa = a.CreateWindow(u"A", true);
    uint64_t wb = b.CreateWindow(u"B", true);
    uint64_t hwnd = 0, wParam = 9;
    int64_t lParam = 0;
    ASSERT_TRUE(b.WaitDelivery(wm::kActivate, &hwnd, &wParam, &lParam));
    EXPECT_EQ(hwnd, wb);
    EXPECT_EQ(wParam, wm::kWaActive);

    proto::Writer fg;
    // The handle with its low bit set is accepted: the reply is 1, and the final kGetForeground
    // names wa.
    fg.U64(wa | 1);
    std::vector<uint8_t> ok = b.Call(MsgType::kSetForeground, fg);
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0], 1);
    // b's window is deactivated with lParam naming wa, the window that takes over.
    ASSERT_TRUE(b.WaitDelivery(wm::kActivate, &hwnd, &wParam, &lParam));
    EXPECT_EQ(wParam, wm::kWaInactive);
    EXPECT_EQ(uint64_t(lParam), wa);
    // a was activated at its creation and deactivated by b's.
    ASSERT_TRUE(a.WaitDelivery(wm::kActivate, &hwnd, &wParam, &lParam));
    ASSERT_TRUE(a.WaitDelivery(wm::kActivate, &hwnd, &wParam, &lParam));
    EXPECT_EQ(wParam, wm::kWaInactive);
    // The third kActivate to a reactivates it, with lParam naming wb, the window losing
    // activation.
    ASSERT_TRUE(a.WaitDelivery(wm::kActivate, &hwnd, &wParam, &lParam));
    EXPECT_EQ(wParam, wm::kWaActive);
    EXPECT_EQ(uint64_t(lParam), wb);
    std::vector<uint8_t> fgNow = a.Call(MsgType::kGetForeground);
    EXPECT_EQ(proto::Reader(fgNow).U64(), wa);
}

// When a client disconnects, its windows are destroyed and activation returns to the window that
// remains.
TEST_F(ServerCoreTest, AProgramsWindowsGoWithItAndTheForegroundPassesOn) {
    TestClient stays(m_dir);
    uint64_t kept = stays.CreateWindow(u"Stays", true);
    {
        TestClient leaves(m_dir);
        leaves.CreateWindow(u"Leaves", true);
        leaves.CreateWindow(u"Leaves2", false);
        std::vector<uint8_t> fg = stays.Call(MsgType::kGetForeground);
        // The windows of leaves, made after kept, hold the foreground for as long as leaves is
        // connected.
        ASSERT_NE(proto::Reader(fg).U64(), kept);
    }
    uint64_t hwnd = 0, wParam = 0;
    ASSERT_TRUE(stays.WaitDelivery(wm::kActivate, &hwnd, &wParam, nullptr));  // at creation
    ASSERT_TRUE(stays.WaitDelivery(wm::kActivate, &hwnd, &wParam, nullptr));  // deactivated
    // Three kActivate events arrive: kept activated at creation, deactivated by the leaving
    // program's window, then reactivated once that program is gone.
    ASSERT_TRUE(stays.WaitDelivery(wm::kActivate, &hwnd, &wParam, nullptr));
    EXPECT_EQ(hwnd, kept);
    EXPECT_EQ(wParam, wm::kWaActive);
    std::vector<uint8_t> list = stays.Call(MsgType::kListWindows);
    proto::Reader r(list);
    uint32_t count = r.U32();
    std::vector<std::u16string> programWindows;
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        std::u16string cls = test::ReadListedWindow(r).cls;
        // Only classes starting with Leaves, and Stays, are kept, so other windows in the list
        // don't affect the check.
        if (cls.rfind(u"Leaves", 0) == 0 || cls == u"Stays")
            programWindows.push_back(cls);
    }
    EXPECT_EQ(programWindows, std::vector<std::u16string>{u"Stays"});
}

// A hot key belongs to the first window that registers it; the same id, modifiers and key
// registered from another program is refused with 0.
TEST_F(ServerCoreTest, SyntheticKeysAreJournaledAndReachHotKeysLikeRealOnes) {
    TestClient owner(m_dir);
    TestClient presser(m_dir);
    uint64_t hwnd = owner.CreateWindow(u"Catcher", false);
    proto::Writer reg;
    reg.U64(hwnd).I32(9).U32(0x2001).U32(0x70);
    ASSERT_EQ(owner.Call(MsgType::kRegisterHotKey, reg), std::vector<uint8_t>{1});
    uint64_t other = presser.CreateWindow(u"Thief", false);
    proto::Writer steal;
    steal.U64(other).I32(9).U32(0x2001).U32(0x70);
    EXPECT_EQ(presser.Call(MsgType::kRegisterHotKey, steal), std::vector<uint8_t>{0});

    // Flags 0 and then 2 send a down and then an up, as the journal's two key entries show; the
    // down reaches the owner's hot key.
    for (uint32_t flags : {0u, 2u}) {
        proto::Writer key;
        key.U32(0x70).U32(flags).U8(1);
        presser.Call(MsgType::kKeyEvent, key);
    }
    uint64_t got = 0, wParam = 0;
    int64_t lParam = 0;
    ASSERT_TRUE(owner.WaitDelivery(wm::kHotKey, &got, &wParam, &lParam));
    EXPECT_EQ(got, hwnd);
    EXPECT_EQ(wParam, 9u);
    EXPECT_EQ(lParam, int64_t(0x2001 | (0x70 << 16)));

    proto::Writer from;
    from.U64(0);
    // Reading from index 0 returns a count and then, for each entry, an index, a signed number, a
    // kind and a text; only the key entries are kept.
    std::vector<uint8_t> journal = owner.Call(MsgType::kReadJournal, from);
    proto::Reader r(journal);
    uint32_t count = r.U32();
    std::vector<std::string> keys;
    for (uint32_t i = 0; i < count; ++i) {
        r.U64();
        r.I64();
        std::string kind = r.Str8();
        std::string text = r.Str8();
        if (kind == "key")
            keys.push_back(text);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"softleft down", "softleft up"}));
}

// More than a frame's worth of journal: 45 entries with 100,000-digit numbers, then 2,100 whose text
// is just within the field limit.
TEST_F(ServerCoreTest, TheJournalIsReadInBoundedPagesWhateverItHolds) {
    // Each phone text has 9 + 100000 = 100009 characters and is stored cut: 100009 − 95913 = 4096
    // characters are kept, the same length as the beep texts that must arrive whole.
    TestClient c(m_dir);
    for (int i = 0; i < 45; ++i) {
        proto::Writer j;
        j.Str8("phone").Str8("incoming " + std::string(100000, '5'));
        c.SendNoReply(MsgType::kJournal, j);
    }
    for (int i = 0; i < 2100; ++i) {
        proto::Writer j;
        j.Str8("beep").Str8(std::string(4096, 'b'));
        c.SendNoReply(MsgType::kJournal, j);
    }
    uint64_t next = 0;
    size_t pages = 0, cut = 0, whole = 0;
    // Pages are requested from the next index until one comes back with count 0, and each entry's
    // index must continue without gaps across pages.
    for (;;) {
        proto::Writer from;
        from.U64(next);
        std::vector<uint8_t> page = c.Call(MsgType::kReadJournal, from);
        ASSERT_FALSE(page.empty()) << "the reader was dropped at index " << next;
        // Each page stays within 2 MiB (2 << 20 bytes), however much the journal holds.
        EXPECT_LE(page.size(), size_t(2u << 20));
        proto::Reader r(page);
        uint32_t count = r.U32();
        if (count == 0)
            break;
        ++pages;
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(r.U64(), next++);
            r.I64();
            std::string kind = r.Str8();
            std::string text = r.Str8();
            cut += kind == "phone" && text.size() < 5000 &&
                   text.find("...[cut 95913 bytes]") != std::string::npos;
            whole += kind == "beep" && text == std::string(4096, 'b');
        }
        ASSERT_TRUE(r.Ok());
    }
    EXPECT_EQ(cut, 45u);
    EXPECT_EQ(whole, 2100u);
    EXPECT_GT(pages, 8u);
}

// A window's surface shows on the composed screen only after its client reports kSurfacePainted,
// and it stops showing once the window is hidden.
TEST_F(ServerCoreTest, TheScreenShowsPaintedWindowsOnly) {
    TestClient c(m_dir);
    std::string surface;
    uint64_t hwnd = c.CreateWindow(u"Painter", true, 4, 2, 8, 8, &surface);
    ASSERT_FALSE(surface.empty());
    ASSERT_TRUE(test::FillSurface(surface, 0xF800));  // red
    auto pixel = [&](int x, int y) { return test::ScreenPixel(c, x, y); };
    // The surface is filled but not yet reported, so the background, 0, still shows at (5, 3).
    EXPECT_EQ(pixel(5, 3), 0) << "not painted yet: the background shows";
    proto::Writer painted;
    painted.U64(hwnd);
    c.SendNoReply(MsgType::kSurfacePainted, painted);
    EXPECT_EQ(pixel(5, 3), 0xF800);
    EXPECT_EQ(pixel(3, 3), 0) << "left of the window";
    EXPECT_EQ(pixel(12, 9), 0) << "below the window";
    // (11, 9) lies inside the window made at (4, 2) with size 8 by 8: its last column is 4 + 8 − 1
    // = 11 and its last row is 2 + 8 − 1 = 9.
    EXPECT_EQ(pixel(11, 9), 0xF800);
    proto::Writer hide;
    hide.U64(hwnd).I32(0);
    // kShowWindow with 0 hides the window, and its pixels leave the screen.
    c.Call(MsgType::kShowWindow, hide);
    EXPECT_EQ(pixel(5, 3), 0);
}

// A clock offset set by one client reaches the others as kEventClock, a display change reaches
// them as kEventDisplay, and both are saved in the device configuration.
TEST_F(ServerCoreTest, ClockAndRotationReachEveryClientAndPersist) {
    TestClient a(m_dir);
    TestClient b(m_dir);
    proto::Writer clock;
    clock.I64(3600000);
    a.Call(MsgType::kSetClock, clock);
    Frame f;
    ASSERT_TRUE(b.WaitEvent(MsgType::kEventClock, &f));
    EXPECT_EQ(proto::Reader(f.payload).I64(), 3600000);

    proto::Writer notRotation;
    notRotation.U32(100).U32(100);
    // 100 by 100 is not the 16 by 12 display turned, so it is refused, and the next display event
    // b hears is the 12 by 16 rotation.
    a.Call(MsgType::kSetDisplay, notRotation);
    proto::Writer rotate;
    rotate.U32(12).U32(16);
    a.Call(MsgType::kSetDisplay, rotate);
    ASSERT_TRUE(b.WaitEvent(MsgType::kEventDisplay, &f));
    proto::Reader r(f.payload);
    EXPECT_EQ(r.U32(), 12u);
    EXPECT_EQ(r.U32(), 16u);

    // The saved configuration holds the offset and the swapped width and height.
    DeviceConfig saved;
    ASSERT_TRUE(saved.Load(DeviceConfig::PathIn(m_dir)));
    EXPECT_EQ(saved.clockOffsetMs, 3600000);
    EXPECT_EQ(saved.width, 12u);
    EXPECT_EQ(saved.height, 16u);
}

// The device time is the host's plus the offset; one that would leave the platform's dates (or overflow
// the sum) is refused, reaches no client and is not saved.
TEST_F(ServerCoreTest, ClockOffsetsOutsideThePlatformsDatesAreRefused) {
    using namespace std::chrono;
    // The host time in milliseconds, from which the cases derive offsets a day beyond and a day
    // within each of the platform's limits.
    const int64_t host = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t day = 86400000;
    // The INT64 extremes overflow host plus offset, and their halves and offsets a day past either
    // limit leave the platform's dates; a day inside either limit and -5000 are accepted.
    const struct {
        int64_t offset;
        bool taken;
    } cases[] = {
        {INT64_MAX, false},
        {INT64_MIN, false},
        {INT64_MAX / 2, false},
        {INT64_MIN / 2, false},
        {proto::kLatestDeviceMs - host + day, false},
        {proto::kEarliestDeviceMs - host - day, false},
        {proto::kLatestDeviceMs - host - day, true},
        {proto::kEarliestDeviceMs - host + day, true},
        {-5000, true},
    };
    TestClient a(m_dir);
    TestClient b(m_dir);
    int64_t saved = 0;
    for (const auto& c : cases) {
        proto::Writer clock;
        clock.I64(c.offset);
        std::vector<uint8_t> reply = a.Call(MsgType::kSetClock, clock);
        // The reply's first byte is 1 for an accepted offset and 0 for a refused one.
        EXPECT_EQ(proto::Reader(reply).U8(), c.taken ? 1 : 0) << c.offset;
        if (!c.taken)
            continue;
        // Events come in order: the first one heard after a refusal is the next accepted offset.
        Frame f;
        ASSERT_TRUE(b.WaitEvent(MsgType::kEventClock, &f)) << c.offset;
        EXPECT_EQ(proto::Reader(f.payload).I64(), c.offset);
        saved = c.offset;
    }
    DeviceConfig onDisk;
    ASSERT_TRUE(onDisk.Load(DeviceConfig::PathIn(m_dir)));
    // The configuration on disk holds the last accepted offset, -5000, and never a refused one.
    EXPECT_EQ(onDisk.clockOffsetMs, saved);
    TestClient late(m_dir);
    proto::Reader hello(late.HelloReply());
    for (int i = 0; i < 5; ++i)
        hello.U32();
    // A client that connects afterwards reads the same offset from its hello, after the five words
    // that come before it.
    EXPECT_EQ(hello.I64(), saved);
}

// What one program may post or send to another's window: nothing that hands the receiver a pointer into
// the sender, nothing of the window manager's; the data the platform copies comes without the sender's
// pointer, and the receiver's answer carries the data back.
TEST_F(ServerCoreTest, ProgramsPostAndSendEachOtherNoPointersAndNoLifeCycle) {
    // Each message is both posted and sent by another program to the owner's child window, and the
    // ones refused get 0 and never reach the window.
    const struct {
        uint32_t msg;
        bool posted;
        bool sent;
    } cases[] = {
        {0x0001, false, false},  // WM_CREATE
        {0x0081, false, false},  // WM_NCCREATE
        {0x0002, false, false},  // WM_DESTROY
        {0x0082, false, false},  // WM_NCDESTROY
        {0x0110, false, false},  // WM_INITDIALOG
        {0x002B, false, false},  // WM_DRAWITEM
        {0x004E, false, false},  // WM_NOTIFY
        {0x0053, false, false},  // WM_HELP
        {0x000C, false, true},   // WM_SETTEXT
        {0x000D, false, true},   // WM_GETTEXT
        {0x004A, false, true},   // WM_COPYDATA
        {0x0010, true, true},    // WM_CLOSE
        {0x0400, true, true},    // WM_USER
    };
    // A value shaped like an address: it passes as a plain number when the message is posted, and
    // is withheld when a sent message carries a pointer.
    const int64_t kPointer = 0x7FFE12345678;
    TestClient owner(m_dir);
    TestClient other(m_dir);
    // A child window, which takes another program's WM_SETTEXT itself.
    uint64_t hwnd = owner.CreateChild(owner.CreateWindow(u"Target", false), u"Target");
    ASSERT_NE(hwnd, 0u);
    const std::vector<uint8_t> data = {'t', 0, 'x', 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        proto::Writer post;
        // Of these cases only 0x0010 and 0x0400 may be posted, and the post's reply byte says
        // whether this one was.
        post.U64(hwnd).U32(c.msg).U64(3).I64(kPointer);
        std::vector<uint8_t> posted = other.Call(MsgType::kPostMessage, post);
        EXPECT_EQ(proto::Reader(posted).U8(), c.posted ? 1 : 0);
        if (c.posted) {
            int64_t lParam = 0;
            EXPECT_TRUE(owner.WaitDelivery(c.msg, nullptr, nullptr, &lParam));
            EXPECT_EQ(lParam, kPointer) << "a plain number goes as it is";
        }

        proto::Writer send;
        send.U64(hwnd).U32(c.msg).U64(3).I64(kPointer).Bytes(data.data(), data.size());
        // For a refused send the owner gets no event and the reply comes at once; for an accepted
        // one the owner must answer before the reply comes.
        uint32_t seq = other.Request(MsgType::kSendMessage, send);
        if (c.sent) {
            Frame event;
            ASSERT_TRUE(owner.WaitEvent(MsgType::kEventSent, &event));
            proto::Reader in(event.payload);
            uint64_t token = in.U64();
            EXPECT_EQ(in.U64(), hwnd);
            EXPECT_EQ(in.U32(), c.msg);
            EXPECT_EQ(in.U64(), 3u);
            int64_t lParam = in.I64();
            std::vector<uint8_t> arrived;
            in.Bytes(arrived);
            EXPECT_EQ(arrived, data);
            // For messages that proto::CarriesPointer flags, lParam reaches the receiver as 0, and
            // only the copied bytes arrive.
            if (proto::CarriesPointer(c.msg)) {
                EXPECT_EQ(lParam, 0) << "the receiver never sees the sender's pointer";
            }
            proto::Writer answer;
            // The answer returns result 2 and the first two data bytes, which the sender reads
            // back after the ok byte.
            answer.U64(token).I64(2).Bytes(data.data(), 2);
            owner.SendNoReply(MsgType::kSentResult, answer);
        }
        std::vector<uint8_t> reply = other.Reply(seq);
        proto::Reader r(reply);
        EXPECT_EQ(r.I64(), c.sent ? 2 : 0);
        EXPECT_EQ(r.U8(), c.sent ? 1 : 0);
        std::vector<uint8_t> back;
        if (c.sent) {
            EXPECT_TRUE(r.Bytes(back));
            EXPECT_EQ(back, std::vector<uint8_t>(data.begin(), data.begin() + 2));
        }
    }
    // Nothing refused reached the window: the next delivery and the next send are the plain ones after.
    proto::Writer last;
    last.U64(hwnd).U32(0x0401).U64(0).I64(0);
    other.Call(MsgType::kPostMessage, last);
    Frame f;
    ASSERT_TRUE(owner.WaitEvent(MsgType::kEventDeliver, &f));
    proto::Reader delivered(f.payload);
    delivered.U64();
    EXPECT_EQ(delivered.U32(), 0x0401u);
    // A timeout of 0 checks that no send event is still waiting, so none of the refused sends
    // reached the owner.
    EXPECT_FALSE(owner.WaitEvent(MsgType::kEventSent, &f, 0)) << "every frame before the last post is in";
}

// The frame that carries a send to its receiver is 40 bytes longer than its data, the sender's request 32:
// a send whose data the receiver's frame could not hold is refused to the sender with
// ERROR_MESSAGE_EXCEEDS_MAX_SIZE, and the receiver neither sees it nor loses its link.
TEST_F(ServerCoreTest, ASendTooLargeForTheReceiversFrameIsRefusedToTheSenderAlone) {
    // The receiver's frame adds 40 bytes to the data, so kMaxFrame − 40 is the most a send can
    // carry; most + 8 plus the sender's 32 extra bytes fills exactly kMaxFrame, so that request is
    // a legal frame refused only on the receiver's side.
    const size_t most = proto::kMaxFrame - 40;
    const struct {
        size_t bytes;
        bool delivered;
    } cases[] = {{most + 1, false}, {most + 4, false}, {most + 8, false}, {most, true}};
    TestClient owner(m_dir);
    TestClient other(m_dir);
    uint64_t hwnd = owner.CreateChild(owner.CreateWindow(u"Target", false), u"Target");
    ASSERT_NE(hwnd, 0u);
    // WM_COPYDATA and WM_SETTEXT alike (to a child window, which takes another program's text): both carry
    // their data to the receiver.
    for (uint32_t message : {0x004Au, 0x000Cu}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(message) + ": " + std::to_string(c.bytes));
            std::vector<uint8_t> data(c.bytes, 'x');
            proto::Writer send;
            send.U64(hwnd).U32(message).U64(0).I64(0).Bytes(data.data(), data.size());
            uint32_t seq = other.Request(MsgType::kSendMessage, send);
            if (c.delivered) {
                Frame event;
                ASSERT_TRUE(owner.WaitEvent(MsgType::kEventSent, &event));
                // At the limit, the event the receiver gets is exactly kMaxFrame bytes long.
                EXPECT_EQ(event.payload.size(), size_t(proto::kMaxFrame));
                proto::Writer answer;
                answer.U64(proto::Reader(event.payload).U64()).I64(1).Bytes(nullptr, 0);
                owner.SendNoReply(MsgType::kSentResult, answer);
            }
            // The sender's reply is a result, an ok byte, the returned bytes and an error word,
            // which is 0 when the send was delivered and kErrorMessageTooLarge when it was
            // refused.
            std::vector<uint8_t> reply = other.Reply(seq);
            proto::Reader r(reply);
            r.I64();
            EXPECT_EQ(r.U8(), c.delivered ? 1 : 0);
            std::vector<uint8_t> back;
            r.Bytes(back);
            EXPECT_EQ(r.U32(), c.delivered ? 0u : proto::kErrorMessageTooLarge);
            EXPECT_TRUE(r.Ok());
        }
    }
    // The receiver kept its link and heard of none of the refused: the next send is the first it sees.
    proto::Writer small;
    small.U64(hwnd).U32(0x0401).U64(5).I64(0).Bytes(nullptr, 0);
    // A small send after all the refusals must be the first kEventSent the owner sees, which shows
    // that its link survived and that no refused send was queued.
    uint32_t seq = other.Request(MsgType::kSendMessage, small);
    Frame event;
    ASSERT_TRUE(owner.WaitEvent(MsgType::kEventSent, &event));
    proto::Reader in(event.payload);
    proto::Writer answer;
    // The token is read first for the answer, and the window handle after it is skipped to reach
    // the message.
    answer.U64(in.U64()).I64(6).Bytes(nullptr, 0);
    in.U64();
    EXPECT_EQ(in.U32(), 0x0401u);
    owner.SendNoReply(MsgType::kSentResult, answer);
    std::vector<uint8_t> reply = other.Reply(seq);
    EXPECT_EQ(proto::Reader(reply).I64(), 6);
}

// An answer that would not fit a frame (the list of clients, each with a command line as long as a hello
// takes, from more programs than a frame holds) fails that request with kReplyTooLarge; the asker keeps
// its link.
void ListClientsTooManyForAFrame(const std::string& dir, const ServerLimits& limits) {
    // Sent as UTF-16, with the rest of the hello.
    const std::string commandLine(limits.maxFrameBeforeHello / 2 - 64, 'c');
    // Each command line is half of maxFrameBeforeHello in characters, less 64.
    std::vector<std::unique_ptr<TestClient>> programs;
    // Programs keep connecting until their command lines, counted at two bytes per character,
    // exceed kMaxFrame, so that no single frame can list them all.
    while (programs.size() * commandLine.size() * sizeof(char16_t) <= proto::kMaxFrame) {
        programs.push_back(std::make_unique<TestClient>(dir, false));
        proto::Writer hello;
        hello.U32(0).Str8("long").Str8(commandLine);
        ASSERT_FALSE(programs.back()->Call(MsgType::kHello, hello).empty());
    }
    TestClient asker(dir);
    uint32_t seq = asker.Request(MsgType::kListClients);
    Frame f;
    // The failure comes in place of a reply, as a kReplyTooLarge frame with the request's sequence
    // number and an empty payload.
    ASSERT_TRUE(asker.WaitEvent(MsgType::kReplyTooLarge, &f));
    EXPECT_EQ(f.seq, seq);
    EXPECT_TRUE(f.payload.empty());
    EXPECT_FALSE(asker.Call(MsgType::kStatus).empty()) << "the link goes on";
}

// Runs its own server instead of the fixture's so it can pass limits that allow all the
// connections the listing needs; Stop and join come before the directory is removed.
TEST(ServerAnswerTest, AnAnswerTooLargeForAFrameFailsThatRequestAndKeepsTheAskersLink) {
    const std::string dir = testsupport::MakeTempDir("hs-answer-test");
    ASSERT_FALSE(dir.empty());
    ServerLimits limits;
    limits.maxConnectionsPerProcess = 200;  // all the programs are this test's connections
    Server server;
    ASSERT_TRUE(server.Open(dir, limits)) << server.Error();
    std::thread thread([&] { server.Run(); });
    ListClientsTooManyForAFrame(dir, limits);
    server.Stop();
    thread.join();
    testsupport::RemoveTempDir(dir, ::testing::Test::HasFailure());
}

TEST_F(ServerCoreTest, ShutdownTellsEveryClient) {
    TestClient a(m_dir);
    TestClient b(m_dir);
    // One client's kShutdown makes the server send kEventShutdown to every other client and then
    // close their links.
    a.Call(MsgType::kShutdown);
    Frame f;
    EXPECT_TRUE(b.WaitEvent(MsgType::kEventShutdown, &f));
    EXPECT_TRUE(b.WaitClosed());
}

TEST(ServerOpenTest, AStaleSocketIsReplacedAndAMissingDirectoryRefused) {
    const std::string dir = testsupport::MakeTempDir("hs-stale-test");
    ASSERT_FALSE(dir.empty());
    ::mkdir((dir + "/run").c_str(), 0700);
    // A leftover regular file at the socket path stands in the place of a socket, and Open must
    // replace it.
    std::ofstream(proto::SocketPath(dir)) << "left by a killed server";
    {
        Server s;
        ASSERT_TRUE(s.Open(dir)) << s.Error();
        std::thread t([&] { s.Run(); });
        TestClient c(dir);
        EXPECT_TRUE(c.Connected());
        s.Stop();
        t.join();
    }
    EXPECT_FALSE(std::filesystem::exists(proto::SocketPath(dir))) << "a clean stop removes the socket";
    Server missing;
    // Open refuses a device directory that does not exist.
    EXPECT_FALSE(missing.Open(dir + "/nope"));
    testsupport::RemoveTempDir(dir, ::testing::Test::HasFailure());
}

}  // namespace
}  // namespace hs::server
