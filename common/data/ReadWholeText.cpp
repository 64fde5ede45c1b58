#include "common/data/ReadWholeText.h"

namespace {

constexpr int kFirstChars = 256;
// Far beyond any list of categories; a text that still fills the buffer is kept cut there.
constexpr int kMostChars = 1 << 20;

}  // namespace

bool ReadWholeText(const BoundedTextReader& read, std::vector<WCHAR>* text) {
    for (int chars = kFirstChars;; chars *= 2) {
        text->assign(static_cast<size_t>(chars), 0);
        if (!read || !read(text->data(), chars)) {
            text->assign(1, 0);
            return false;
        }
        (*text)[static_cast<size_t>(chars) - 1] = 0;
        int length = 0;
        while ((*text)[static_cast<size_t>(length)] != 0) {
            ++length;
        }
        // A text that reaches the last place may have been cut: read again into more room.
        if (length < chars - 1 || chars >= kMostChars) {
            text->resize(static_cast<size_t>(length) + 1);
            return true;
        }
    }
}
