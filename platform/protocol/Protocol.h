// The frames between a program (client) and its device server, one definition for both ends.
//
// A frame is a 12-byte header followed by its payload. Payloads are written and read with Writer and
// Reader below: integers little-endian, a string as u32 count of UTF-16 units then the units, bytes as
// u32 length then the bytes. A reader that runs past the payload reports failure; the server drops a
// client whose frame is malformed or longer than kMaxFrame, and nothing else.
//
// A request carries a sequence number; its answer is a frame of type kReply with the same number.
// Frames the server sends on its own (kEvent...) carry sequence 0. A client answers kEventSent with
// kSentResult carrying the token of the event. A request sent with sequence 0 gets no reply, whatever
// its type (ServerLink::Send); kSentResult never gets one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace proto {

constexpr uint32_t kMaxFrame = 16u << 20;

// The shell's desktop window (GetDesktopWindow): posts to it are journaled by the server and handed to
// the Today screen's window, the one of class kTodayClass, when that runs.
constexpr uint64_t kDesktopWindow = 0x7FFFFFF0;
constexpr char16_t kTodayClass[] = u"HandsetToday";

// The extended style of a top-level window that may take its program's reserved surface when the store has
// no room for one of its own: a message box, the one thing a full store must still let a program show.
constexpr uint32_t kExStyleReservedSurface = 0x20000000;

struct FrameHeader {
    uint32_t length;  // payload bytes
    uint16_t type;    // MsgType
    uint16_t flags;   // 0
    uint32_t seq;     // request number, echoed by its reply
};
static_assert(sizeof(FrameHeader) == 12);

// Field lists: "->" separates a request from its reply payload. hwnd values are u64, even, never 0.
// Registry roots are the HKEY values of platform/WinReg.h, sent as u32 (0x80000001 HKCU, 0x80000002 HKLM).
enum class MsgType : uint16_t {
    kReply = 1,  // answer to a request; payload as listed with the request
    kReplyTooLarge = 2,  // (none), in place of a reply whose payload would not fit a frame: the request
                         //   failed, and the connection goes on

    // Session
    kHello = 10,     // u32 pid, str program, str commandLine -> u32 clientId, u32 width, u32 height,
                     //   u32 depth, u32 iconSize, i64 clockOffsetMs, str runDir. The pid sent is ignored:
                     //   the server reads the peer's from the socket. Frames before it are small, and it
                     //   must come within a timeout (server/ServerLimits.h).
    kGoodbye = 11,   // (none) -> (none); the client leaves
    kShutdown = 12,  // (none) -> (none); the server stops (handset server stop)
    kStatus = 13,    // (none) -> u32 pid, u32 clients, u32 windows, str deviceDir
    kListClients = 14,  // (none) -> u32 count, per client: u32 clientId, u32 pid (from the socket), str program,
                        //   str commandLine; then per client in the same order: u64 the pid's start time
                        //   when it connected (protocol/ProcessStart.h; 0 unknown)
    kRefused = 15,      // server -> client, in place of the hello's reply (or at once on connecting): str
                        //   reason; the server then closes the connection (its hello too long, too many
                        //   connections from the client's process, the server full)

    // Windows (server keeps the table of every window of every program)
    kCreateWindow = 20,   // str class, str title, u32 style, u32 exStyle, u64 parent, u64 owner, i32 x, i32 y,
                          //   i32 cx, i32 cy -> u64 hwnd, str surfacePath (empty for a child window); a
                          //   top-level window whose surface cannot be had is not made: hwnd 0, "", str reason
    // What acts on a window without showing, raising or activating it is heeded from the window's own
    // program only (ok 0, previous 0, for another's): destroy, focus, capture, hot keys, painted.
    kDestroyWindow = 21,  // u64 hwnd -> u8 ok
    kSetWindowText = 22,  // u64 hwnd, str title -> u8 ok; from another program, a child window's program is
                          //   sent WM_SETTEXT with the title, and ok is what its window procedure returned
                          //   (non-zero); a top-level window's title is refused (ok 0). Titles, like class
                          //   names, are cut at 65535 characters
    kShowWindow = 23,     // u64 hwnd, i32 nCmdShow -> u8 wasVisible
    kSetWindowPos = 24,   // u64 hwnd, u64 insertAfter, i32 x, i32 y, i32 cx, i32 cy, u32 swpFlags -> u8 ok
    kSetForeground = 25,  // u64 hwnd (lowest bit may be set) -> u8 ok
    kGetForeground = 26,  // (none) -> u64 hwnd
    kFindWindow = 27,     // u8 hasClass, str class, u8 hasTitle, str title -> u64 hwnd (0: none)
    kWindowInfo = 28,     // u64 hwnd -> u8 exists, str class, str title, u8 visible, u8 topmost, i32 x, i32 y,
                          //   i32 cx, i32 cy, u32 pid, u64 owner, u64 parent
    kListWindows = 29,    // [u32 from] -> u32 count, then per window in z-order (top first) from the
                          //   from-th on: u64 hwnd, the kWindowInfo fields from class on; then u64
                          //   foreground, u64 focus, u32 total windows. A page of bounded size: ask again
                          //   from from + count while that is below total
    kSetFocus = 30,       // u64 hwnd -> u64 previous; hwnd 0 clears it when the focus is the asker's
    kSetCapture = 31,     // u64 hwnd -> u64 previous
    kReleaseCapture = 32, // (none) -> u8 ok; releases it when the capture is the asker's
    kRegisterHotKey = 33, // u64 hwnd, i32 id, u32 modifiers, u32 vk -> u8 ok
    kUnregisterHotKey = 34,  // u64 hwnd, i32 id -> u8 ok
    kSurfacePainted = 35,    // u64 hwnd -> (none); the window's surface holds a picture from now on
    kEnableWindow = 36,      // u64 hwnd, u8 enabled -> (none); heeded from the window's own program only

    // Messages between programs
    // What one program may post or send another is in protocol/MessageRules.h; the rest is refused (ok 0).
    kPostMessage = 40,  // u64 hwnd, u32 msg, u64 wParam, i64 lParam -> u8 ok, u32 error (why it failed, a
                        //   platform error number; 0 when ok). A message number the window asked a
                        //   notification to bring (a registry watch, the contacts' item notifications) is
                        //   refused to other programs (kErrorAccessDenied), sent or posted
    kSendMessage = 41,  // u64 hwnd, u32 msg, u64 wParam, i64 lParam, bytes data -> i64 result, u8 ok,
                        //   bytes answer, u32 error (why it failed, a platform error number; 0 when ok).
                        //   A message that carries a pointer goes with lParam 0 and its data:
                        //   WM_SETTEXT the text (no terminator), WM_GETTEXT none (wParam: the characters
                        //   asked for; answer: the text), WM_COPYDATA u64 dwData then the bytes (wParam the
                        //   sender). A send whose kEventSent would not fit a frame is refused
                        //   (kErrorMessageTooLarge) and never reaches the receiver
    kSentResult = 42,   // u64 token, i64 result, bytes answer -> (none; no reply)
    kWaitTaken = 43,    // u64 hwnd -> as kSendMessage's reply (result 0, no answer): once the window's program
                        //   has taken every message posted to it before this; ok 0 when there is no such
                        //   window, or its program leaves first

    // Input and the device's own events
    kKeyEvent = 50,     // u32 vk, u32 flags (KEYEVENTF_KEYUP 2), u8 synthetic -> (none); keybd_event and handset key
    kPenEvent = 51,     // u32 kind (0 down, 1 move, 2 up), i32 x, i32 y -> (none); handset tap and drag
    kJournal = 52,      // str kind, str text -> (none)
    kReadJournal = 53,  // u64 fromIndex -> u32 count, per entry: u64 index, i64 deviceTimeMs, str kind, str text;
                        //   a page of bounded size: read again from the last index + 1 until count is 0
    kSetClock = 54,     // i64 offsetMs -> u8 ok; refused (0, nothing changes) when the device time would
                        //   leave the platform's dates (protocol/ClockRange.h)
    kComposeScreen = 55,  // (none) -> str path, u32 width, u32 height, u32 depth, u32 stride
    kSetDisplay = 56,     // u32 width, u32 height -> (none); rotation; clients get kEventDisplay

    // Registry (server owns registry.db)
    kRegCreateKey = 60,    // u32 root, str path, u8 create -> u32 status, u8 created
    kRegDeleteKey = 61,    // u32 root, str path -> u32 status (deletes the key with every key below it)
    kRegQueryValue = 62,   // u32 root, str path, str name -> u32 status, u32 type, bytes data
    kRegSetValue = 63,     // u32 root, str path, str name, u32 type, bytes data -> u32 status
    kRegDeleteValue = 64,  // u32 root, str path, str name -> u32 status
    kRegEnumValue = 65,    // u32 root, str path, u32 index -> u32 status, str name, u32 type, bytes data
    kRegEnumKey = 66,      // u32 root, str path, u32 index -> u32 status, str name
    kRegFlush = 67,        // u32 root, str path -> u32 status
    kRegNotify = 68,       // u32 root, str path, str name, u64 hwnd, u32 msg, u32 userData, u8 hasCondition,
                           //   u32 comparison, u32 mask, u8 targetIsString, u32 targetDword, str targetString
                           //   -> u32 status, u64 notifyId
    kRegCloseNotify = 69,  // u64 notifyId -> u32 status

    // Phone (the server's phone model; handset's phone events and the programs' calls)
    kPhoneCommand = 80,  // str verb, u32 argc, str args... -> u32 status, str message
    kPhoneCall = 81,     // u32 op, str args... -> u32 status, bytes result (call log, make call, TAPI ...)

    // Events, server -> client
    kEventDeliver = 100,   // u64 hwnd, u32 msg, u64 wParam, i64 lParam, u8 isInput; a posted message,
                           //   pen input (lParam x/y relative to the top-level window), key, hot key,
                           //   activation, notification. The client queues it on its UI thread.
    kEventSent = 101,      // u64 token, u64 hwnd, u32 msg, u64 wParam, i64 lParam, bytes data; answer kSentResult
    kEventClock = 102,     // i64 clockOffsetMs
    kEventDisplay = 103,   // u32 width, u32 height, u32 depth, u32 iconSize
    kEventShutdown = 104,  // (none); the server stops: the client leaves its loop and exits cleanly
    kEventTaken = 105,     // u64 token; answer kSentResult (result 0) once the UI thread has taken every
                           //   message posted before this event (kWaitTaken)
};

// Status codes in registry replies are the platform's error numbers (ERROR_SUCCESS 0, ERROR_FILE_NOT_FOUND 2,
// ERROR_ACCESS_DENIED 5, ERROR_INVALID_PARAMETER 87, ERROR_MORE_DATA 234, ERROR_NO_MORE_ITEMS 259).

class Writer {
public:
    Writer& U8(uint8_t v) { return Raw(&v, 1); }
    Writer& U16(uint16_t v) { return Raw(&v, 2); }
    Writer& U32(uint32_t v) { return Raw(&v, 4); }
    Writer& I32(int32_t v) { return Raw(&v, 4); }
    Writer& U64(uint64_t v) { return Raw(&v, 8); }
    Writer& I64(int64_t v) { return Raw(&v, 8); }
    Writer& Str(std::u16string_view s);
    Writer& Str8(std::string_view s);  // UTF-8 text, sent as UTF-16
    Writer& Bytes(const void* data, size_t size);
    Writer& Raw(const void* data, size_t size);

    const std::vector<uint8_t>& Data() const { return m_data; }
    std::vector<uint8_t>& Data() { return m_data; }
    void Clear() { m_data.clear(); }

private:
    std::vector<uint8_t> m_data;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit Reader(const std::vector<uint8_t>& v) : Reader(v.data(), v.size()) {}

    // Each returns false, and leaves the out value alone, when the payload ends too soon; after
    // one failure every later read fails too, so a handler may check Ok() once at the end.
    bool U8(uint8_t& v) { return Raw(&v, 1); }
    bool U16(uint16_t& v) { return Raw(&v, 2); }
    bool U32(uint32_t& v) { return Raw(&v, 4); }
    bool I32(int32_t& v) { return Raw(&v, 4); }
    bool U64(uint64_t& v) { return Raw(&v, 8); }
    bool I64(int64_t& v) { return Raw(&v, 8); }
    bool Str(std::u16string& s);
    bool Str8(std::string& s);
    bool Bytes(std::vector<uint8_t>& b);
    bool Raw(void* out, size_t size);

    // Convenience: value or fallback.
    uint32_t U32() { uint32_t v = 0; U32(v); return v; }
    uint64_t U64() { uint64_t v = 0; U64(v); return v; }
    int32_t I32() { int32_t v = 0; I32(v); return v; }
    int64_t I64() { int64_t v = 0; I64(v); return v; }
    uint8_t U8() { uint8_t v = 0; U8(v); return v; }
    std::u16string Str() { std::u16string s; Str(s); return s; }
    std::string Str8() { std::string s; Str8(s); return s; }

    bool Ok() const { return m_ok; }
    size_t Remaining() const { return m_ok ? m_size - m_pos : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

// UTF-8 <-> UTF-16, replacing invalid sequences with U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

// Reads or writes one whole frame on a connected stream socket; false on EOF, error or a frame that
// breaks the limits. ReadFrame blocks; WriteFrame writes header and payload in one call where it can.
bool ReadFrame(int fd, FrameHeader& header, std::vector<uint8_t>& payload);
bool WriteFrame(int fd, MsgType type, uint32_t seq, const std::vector<uint8_t>& payload);

// Says hello (sequence 1) on a fresh connection and reads its reply. False when there is none: then
// *refusal holds the server's reason when it gave one (empty when the connection just ended).
bool SayHello(int fd, const Writer& hello, std::vector<uint8_t>* reply, std::string* refusal);

// Paths of a device directory.
std::string RunDir(const std::string& deviceDir);     // <device>/run (owner-only)
std::string SocketPath(const std::string& deviceDir); // <device>/run/server.sock

}  // namespace proto
