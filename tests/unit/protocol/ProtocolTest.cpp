#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "protocol/ClockRange.h"
#include "protocol/FrameBuffer.h"
#include "protocol/KeyNames.h"
#include "protocol/KeyboardLayout.h"
#include "protocol/Protocol.h"

namespace proto {
namespace {

TEST(ReaderTest, ReadsBackWhatTheWriterWrote) {
    Writer w;
    std::vector<uint8_t> bytes{1, 2, 3};
    w.U8(7)
        .U16(0xBEEF)
        .U32(0xDEADBEEF)
        .I32(-5)
        .U64(~uint64_t(0) - 1)
        .I64(-9)
        .Str(u"Kest \u00e9")
        .Str8("caf\xc3\xa9");
    w.Bytes(bytes.data(), bytes.size());
    Reader r(w.Data());
    EXPECT_EQ(r.U8(), 7);
    uint16_t u16 = 0;
    EXPECT_TRUE(r.U16(u16));
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(r.U32(), 0xDEADBEEFu);
    EXPECT_EQ(r.I32(), -5);
    EXPECT_EQ(r.U64(), ~uint64_t(0) - 1);
    EXPECT_EQ(r.I64(), -9);
    EXPECT_EQ(r.Str(), u"Kest \u00e9");
    EXPECT_EQ(r.Str(), u"caf\u00e9");
    std::vector<uint8_t> back;
    EXPECT_TRUE(r.Bytes(back));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_TRUE(r.Ok());
}

// Payloads that claim more than they hold: every read fails, and so does each read after it.
TEST(ReaderTest, MalformedPayloadsFailWithoutReadingPastTheEnd) {
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
        int op;  // 0 U32, 1 Str, 2 Bytes, 3 U64
    } cases[] = {
        {"empty u32", {}, 0},
        {"three bytes for a u32", {1, 2, 3}, 0},
        {"string count without units", {5, 0, 0, 0}, 1},
        {"string count past the end", {2, 0, 0, 0, 'a', 0}, 1},
        {"huge string count", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, 1},
        {"bytes length past the end", {4, 0, 0, 0, 1, 2, 3}, 2},
        {"huge bytes length", {0xFF, 0xFF, 0xFF, 0x7F}, 2},
        {"seven bytes for a u64", {1, 2, 3, 4, 5, 6, 7}, 3},
    };
    for (const Case& c : cases) {
        Reader r(c.payload);
        bool ok = true;
        std::u16string s = u"untouched";
        std::vector<uint8_t> b{9};
        uint32_t u = 77;
        uint64_t u64 = 77;
        switch (c.op) {
            case 0:
                ok = r.U32(u);
                break;
            case 1:
                ok = r.Str(s);
                break;
            case 2:
                ok = r.Bytes(b);
                break;
            case 3:
                ok = r.U64(u64);
                break;
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_FALSE(r.Ok()) << c.name;
        EXPECT_EQ(u, 77u) << c.name;
        EXPECT_EQ(u64, 77u) << c.name;
        EXPECT_EQ(r.U8(), 0) << c.name << ": later reads fail too";
        EXPECT_EQ(r.Remaining(), 0u) << c.name;
    }
}

TEST(Utf8Test, InvalidSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"abc", u"abc"},
        {"\xc3\xa9", u"\u00e9"},
        {"\xf0\x9f\x93\x9e", u"\U0001F4DE"},
        {"\xff", u"\uFFFD"},
        {"\xc3", u"\uFFFD"},
        {"\xed\xa0\x80", u"\uFFFD"},  // an encoded surrogate
        {"a\x80z", u"a\uFFFDz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F4DE\u00e9"), "\xf0\x9f\x93\x9e\xc3\xa9");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd") << "a lone surrogate";
}

std::vector<uint8_t> FrameBytes(MsgType type, uint32_t seq, const std::vector<uint8_t>& payload,
                                uint32_t length) {
    FrameHeader h{length, uint16_t(type), 0, seq};
    std::vector<uint8_t> out(sizeof h + payload.size());
    std::memcpy(out.data(), &h, sizeof h);
    std::copy(payload.begin(), payload.end(), out.begin() + sizeof h);
    return out;
}

TEST(FrameBufferTest, CutsFramesArrivingInAnyPieces) {
    std::vector<uint8_t> stream;
    for (uint32_t i = 0; i < 5; ++i) {
        std::vector<uint8_t> payload(i * 3, uint8_t(i));
        auto f = FrameBytes(MsgType::kPostMessage, i + 1, payload, uint32_t(payload.size()));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    for (size_t piece : {size_t(1), size_t(5), size_t(12), size_t(13), stream.size()}) {
        FrameBuffer buffer;
        std::vector<uint32_t> seqs;
        FrameHeader h{};
        std::vector<uint8_t> payload;
        for (size_t at = 0; at < stream.size(); at += piece) {
            buffer.Append(stream.data() + at, std::min(piece, stream.size() - at));
            while (buffer.Next(h, payload) == FrameBuffer::Result::kFrame) {
                EXPECT_EQ(payload.size(), (h.seq - 1) * 3u);
                seqs.push_back(h.seq);
            }
        }
        EXPECT_EQ(seqs, (std::vector<uint32_t>{1, 2, 3, 4, 5})) << "pieces of " << piece;
        EXPECT_EQ(buffer.Buffered(), 0u);
    }
}

TEST(FrameBufferTest, AnOversizedHeaderStopsTheStreamBeforeItsPayloadArrives) {
    FrameBuffer buffer;
    auto f = FrameBytes(MsgType::kStatus, 1, {}, kMaxFrame + 1);
    buffer.Append(f.data(), f.size());
    FrameHeader h{};
    std::vector<uint8_t> payload;
    EXPECT_EQ(buffer.Next(h, payload), FrameBuffer::Result::kTooLong);
    FrameBuffer exact;
    auto g = FrameBytes(MsgType::kStatus, 1, {}, kMaxFrame);
    exact.Append(g.data(), g.size());
    EXPECT_EQ(exact.Next(h, payload), FrameBuffer::Result::kNeedMore) << "the largest allowed frame waits";
}

TEST(FrameIoTest, WriteAndReadAFrameOverASocketAndRefuseOversizedOnes) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    std::vector<uint8_t> payload(100000, 0x5A);
    std::thread writer([&] { EXPECT_TRUE(WriteFrame(sv[0], MsgType::kEventSent, 77, payload)); });
    FrameHeader h{};
    std::vector<uint8_t> got;
    ASSERT_TRUE(ReadFrame(sv[1], h, got));
    writer.join();
    EXPECT_EQ(h.type, uint16_t(MsgType::kEventSent));
    EXPECT_EQ(h.seq, 77u);
    EXPECT_EQ(got, payload);

    auto bad = FrameBytes(MsgType::kStatus, 1, {}, kMaxFrame + 1);
    ASSERT_EQ(::write(sv[0], bad.data(), bad.size()), ssize_t(bad.size()));
    EXPECT_FALSE(ReadFrame(sv[1], h, got));
    ::close(sv[0]);
    EXPECT_FALSE(ReadFrame(sv[1], h, got)) << "end of stream";
    ::close(sv[1]);
}

// The device time is the host's plus the offset, and stands still at the platform's first or last date
// when an offset that once fitted would take it beyond.
TEST(ClockRangeTest, TheDeviceTimeStaysWithinThePlatformsDates) {
    const int64_t host = 1800000000000;  // 2027-01-15
    const struct {
        int64_t offset;
        int64_t device;
    } cases[] = {
        {0, host},
        {-86400000, host - 86400000},
        {kLatestDeviceMs - host, kLatestDeviceMs},
        {kLatestDeviceMs - host + 1, kLatestDeviceMs},
        {kLatestDeviceMs - host + 5000, kLatestDeviceMs},
        {INT64_MAX, kLatestDeviceMs},
        {kEarliestDeviceMs - host, kEarliestDeviceMs},
        {kEarliestDeviceMs - host - 5000, kEarliestDeviceMs},
        {INT64_MIN, kEarliestDeviceMs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceTimeMs(host, c.offset), c.device) << c.offset;
}

TEST(KeyNamesTest, NamesAndRawCodes) {
    struct Case {
        const char* name;
        bool ok;
        uint32_t vk;
    } cases[] = {
        {"softleft", true, 0x70},
        {"left", true, 0x70},
        {"SoftRight", true, 0x71},
        {"right", true, 0x71},
        {"talk", true, 0x72},
        {"end", true, 0x73},
        {"up", true, 0x26},
        {"down", true, 0x28},
        {"left-arrow", true, 0x25},
        {"right-arrow", true, 0x27},
        {"enter", true, 0x0D},
        {"back", true, 0x1B},
        {"star", true, 0x77},
        {"hash", true, 0x78},
        {"0", true, 0x30},
        {"9", true, 0x39},
        {"a", true, 0x41},
        {"Z", true, 0x5A},
        {"0x41", true, 0x41},
        {"0xfe", true, 0xFE},
        {"0x0", false, 0},
        {"0xFF", false, 0},
        {"0x", false, 0},
        {"0xZZ", false, 0},
        {"", false, 0},
        {"talky", false, 0},
        {"!", false, 0},
        {"0x123", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t vk = 0;
        EXPECT_EQ(ParseKeyName(c.name, &vk), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(vk, c.vk) << c.name;
        }
    }
    EXPECT_EQ(KeyName(0x72), "talk");
    EXPECT_EQ(KeyName(0x70), "softleft");
    EXPECT_EQ(KeyName(0x35), "5");
    EXPECT_EQ(KeyName(0x42), "b");
    EXPECT_EQ(KeyName(0x91), "0x91");
}

// Every printable character the console types comes out of the client's translation as itself.
TEST(KeyboardLayoutTest, EveryPrintableCharacterHasAKeyThatTypesIt) {
    for (char ch = ' '; ch <= '~'; ++ch) {
        uint32_t vk = 0;
        bool shift = false;
        ASSERT_TRUE(KeyOfCharacter(ch, &vk, &shift)) << "'" << ch << "'";
        EXPECT_EQ(CharacterOfKey(vk, shift), char16_t(ch)) << "'" << ch << "' as key " << vk;
    }
    struct Case {
        char ch;
        uint32_t vk;
        bool shift;
    } cases[] = {{'@', '2', true},   {'.', 0xBE, false}, {'a', 'A', false}, {'A', 'A', true},
                 {'*', 0x77, false}, {'#', 0x78, false}, {' ', 0x20, false}};
    for (const Case& c : cases) {
        uint32_t vk = 0;
        bool shift = false;
        ASSERT_TRUE(KeyOfCharacter(c.ch, &vk, &shift)) << c.ch;
        EXPECT_EQ(vk, c.vk) << c.ch;
        EXPECT_EQ(shift, c.shift) << c.ch;
    }
    uint32_t vk = 0;
    bool shift = false;
    EXPECT_FALSE(KeyOfCharacter('\t', &vk, &shift)) << "not printable";
    EXPECT_FALSE(KeyOfCharacter(char(0xC3), &vk, &shift)) << "not ASCII";
    EXPECT_EQ(CharacterOfKey(0x70, false), 0) << "a soft key types nothing";
}

}  // namespace
}  // namespace proto
