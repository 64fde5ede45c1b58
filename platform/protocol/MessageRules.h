// Which window messages may pass between programs, one table for the client library and the server.
// Numbers are the platform's (platform/WinUser.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace proto {

namespace msg {
constexpr uint32_t kCreate = 0x0001;
constexpr uint32_t kDestroy = 0x0002;
constexpr uint32_t kSetText = 0x000C;
constexpr uint32_t kGetText = 0x000D;
constexpr uint32_t kDrawItem = 0x002B;
constexpr uint32_t kMeasureItem = 0x002C;
constexpr uint32_t kWindowPosChanging = 0x0046;
constexpr uint32_t kWindowPosChanged = 0x0047;
constexpr uint32_t kCopyData = 0x004A;
constexpr uint32_t kNotify = 0x004E;
constexpr uint32_t kHelp = 0x0053;
constexpr uint32_t kNcCreate = 0x0081;
constexpr uint32_t kNcDestroy = 0x0082;
constexpr uint32_t kInitDialog = 0x0110;
}  // namespace msg

// System messages whose wParam or lParam points into the sender's memory: they can only be sent, never
// posted (ERROR_MESSAGE_SYNC_ONLY).
constexpr bool CarriesPointer(uint32_t m) {
    return m == msg::kCreate || m == msg::kNcCreate || m == msg::kSetText || m == msg::kGetText ||
           m == msg::kDrawItem || m == msg::kMeasureItem || m == msg::kWindowPosChanging ||
           m == msg::kWindowPosChanged || m == msg::kCopyData || m == msg::kNotify || m == msg::kHelp;
}

// Of those, the ones whose data the platform copies when another program sends them: the receiver gets
// a pointer to its own copy, never the sender's. The others are refused between programs.
constexpr bool IsCopiedBetweenPrograms(uint32_t m) {
    return m == msg::kSetText || m == msg::kGetText || m == msg::kCopyData;
}

// A window's life cycle: only the window manager of the window's own program sends these.
constexpr bool IsLifeCycle(uint32_t m) {
    return m == msg::kCreate || m == msg::kNcCreate || m == msg::kDestroy || m == msg::kNcDestroy ||
           m == msg::kInitDialog;
}

// Whether another program may post the message to a window, or send it.
constexpr bool MayPostBetweenPrograms(uint32_t m) {
    return !CarriesPointer(m) && !IsLifeCycle(m);
}
constexpr bool MaySendBetweenPrograms(uint32_t m) {
    return !IsLifeCycle(m) && (!CarriesPointer(m) || IsCopiedBetweenPrograms(m));
}

// The most text a window hands another program's WM_GETTEXT, in characters with the terminator.
constexpr uint64_t kMaxTextBetweenPrograms = 65536;

// A window's title and class name keep as much, the terminator counted: what is longer is cut there, a
// surrogate pair kept whole. Returns the length to keep of text of that many characters.
constexpr size_t WindowTextLength(const char16_t* text, size_t length) {
    constexpr size_t kMost = size_t(kMaxTextBetweenPrograms - 1);
    if (length <= kMost)
        return length;
    bool pairCut = text[kMost - 1] >= 0xD800 && text[kMost - 1] <= 0xDBFF;
    return pairCut ? kMost - 1 : kMost;
}

// Why a send to another program fails: the platform's error numbers (platform/WinError.h).
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorMessageSyncOnly = 1159;
constexpr uint32_t kErrorInvalidWindowHandle = 1400;
// ERROR_MESSAGE_EXCEEDS_MAX_SIZE: what the message carries does not fit a frame.
constexpr uint32_t kErrorMessageTooLarge = 4336;

// 0 when another program may send the message; else why not: a life-cycle message is its own program's,
// other pointers the platform does not carry over.
constexpr uint32_t SendRefusal(uint32_t m) {
    if (IsLifeCycle(m))
        return kErrorAccessDenied;
    return MaySendBetweenPrograms(m) ? 0 : kErrorInvalidParameter;
}

}  // namespace proto
