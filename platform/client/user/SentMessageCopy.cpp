/*
 * Turns the three messages whose lParam points into the sender's memory into bytes that can cross
 * between programs, and back. Pack makes the bytes from the sender's text or COPYDATASTRUCT.
 * Deliver rebuilds a pointer into a local copy for the receiving window, and for WM_GETTEXT fills
 * answer. Unpack writes that answer into the sender's buffer. WM_COPYDATA travels as eight bytes
 * of dwData followed by the payload, and text travels as raw UTF-16 without a terminator.
 */
#include "user/SentMessageCopy.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "protocol/MessageRules.h"

namespace hs::user {

namespace {

// Zero size returns before touching data, so data may be null then.
std::vector<uint8_t> Bytes(const void* data, size_t size) {
    if (size == 0)
        return {};
    const auto* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

// An odd trailing byte is dropped: 5 bytes give 2 characters.
std::u16string Text(const std::vector<uint8_t>& data) {
    std::u16string text(data.size() / sizeof(char16_t), u'\0');
    // An empty text comes without a buffer, and memcpy takes no null even for nothing.
    if (!text.empty())
        std::memcpy(text.data(), data.data(), text.size() * sizeof(char16_t));
    return text;
}

}  // namespace

std::vector<uint8_t> SentMessageCopy::Pack(UINT msg, WPARAM, LPARAM lParam) {
    switch (msg) {
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            // A null text packs as no bytes, which Text turns back into an empty string.
            size_t length = text ? std::char_traits<char16_t>::length(text) : 0;
            return Bytes(text, length * sizeof(char16_t));
        }
        case WM_COPYDATA: {
            const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (!cds)
                return {};
            // Widened to 64 bits so both sides agree on an eight-byte prefix whatever the size of
            // ULONG_PTR.
            uint64_t dwData = cds->dwData;
            std::vector<uint8_t> data = Bytes(&dwData, sizeof dwData);
            if (cds->cbData && cds->lpData) {
                const auto* p = static_cast<const uint8_t*>(cds->lpData);
                data.insert(data.end(), p, p + cds->cbData);
            }
            return data;
        }
        default:
            return {};
    }
}

LRESULT SentMessageCopy::Deliver(const Procedure& window, UINT msg, WPARAM wParam, LPARAM lParam,
                                 const std::vector<uint8_t>& data, std::vector<uint8_t>* answer) {
    answer->clear();
    switch (msg) {
        case WM_SETTEXT: {
            std::u16string text = Text(data);
            return window(msg, wParam, reinterpret_cast<LPARAM>(text.c_str()));
        }
        case WM_GETTEXT: {
            // The sender's buffer size is only a number here: a buffer of at most the platform's bound.
            size_t room = size_t(std::min<uint64_t>(wParam, proto::kMaxTextBetweenPrograms));
            // At least one character, so the window gets a valid buffer even when the sender's
            // size was 0.
            std::u16string buffer(std::max<size_t>(room, 1), u'\0');
            LRESULT result = window(msg, WPARAM(room), reinterpret_cast<LPARAM>(buffer.data()));
            // Example: wParam 10 gives room 10; a window returning 25 yields count 9, leaving
            // space for the terminator that Unpack writes.
            size_t count = room == 0 ? 0 : size_t(std::clamp<LRESULT>(result, 0, LRESULT(room - 1)));
            *answer = Bytes(buffer.data(), count * sizeof(char16_t));
            return LRESULT(count);
        }
        case WM_COPYDATA: {
            COPYDATASTRUCT cds{};
            uint64_t dwData = 0;
            if (data.size() >= sizeof dwData)
                std::memcpy(&dwData, data.data(), sizeof dwData);
            cds.dwData = ULONG_PTR(dwData);
            // Example: 8 bytes of data give cbData 0 and lpData null; 12 bytes give cbData 4, with
            // lpData just past the prefix.
            cds.cbData = data.size() > sizeof dwData ? DWORD(data.size() - sizeof dwData) : 0;
            cds.lpData = cds.cbData ? const_cast<uint8_t*>(data.data()) + sizeof dwData : nullptr;
            return window(msg, wParam, reinterpret_cast<LPARAM>(&cds));
        }
        default:
            return window(msg, wParam, lParam);
    }
}

LRESULT SentMessageCopy::Unpack(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT result,
                                const std::vector<uint8_t>& answer) {
    if (msg != WM_GETTEXT)
        return result;
    auto* buffer = reinterpret_cast<char16_t*>(lParam);
    // No buffer or a zero size gets nothing, and the result is 0 whatever the receiver returned.
    if (!buffer || wParam == 0)
        return 0;
    std::u16string text = Text(answer);
    // Cut to the sender's own size less one for the terminator.
    size_t count = std::min<size_t>(text.size(), size_t(wParam) - 1);
    std::copy(text.begin(), text.begin() + std::ptrdiff_t(count), buffer);
    buffer[count] = 0;
    return LRESULT(count);
}

}  // namespace hs::user
