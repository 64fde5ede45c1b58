/*
 * Serializes a DialogTemplate into a dialog resource header with every value little-endian. The
 * header holds style, extended style, a control count of zero, position and size, then the menu,
 * the class and the title. The point size and font name follow only when kDsSetFont is set in
 * style. Word and Dword append the integers, Text turns UTF-8 into zero-terminated UTF-16, and
 * IdOrName chooses between nothing, a numeric id and a name.
 */
#include "DialogTemplate.h"

#include "Text.h"

namespace rescomp {

namespace {

// Low byte first, so 0x1234 is appended as 34 12.
void Word(std::vector<uint8_t>* bytes, uint16_t value) {
    bytes->push_back(uint8_t(value));
    bytes->push_back(uint8_t(value >> 8));
}

void Dword(std::vector<uint8_t>* bytes, uint32_t value) {
    Word(bytes, uint16_t(value));
    Word(bytes, uint16_t(value >> 16));
}

// "OK" becomes 4F 00 4B 00 00 00. Text that does not decode fails with "the <what> is not UTF-8".
bool Text(std::vector<uint8_t>* bytes, const std::string& text, const char* what, std::string* error) {
    std::u16string wide;
    if (!DecodeUtf8(text, &wide)) {
        *error = std::string("the ") + what + " is not UTF-8";
        return false;
    }
    for (char16_t c : wide) {
        Word(bytes, c);
    }
    Word(bytes, 0);
    return true;
}

// 0x0000 for none, 0xFFFF and the id for a number, else the name.
bool IdOrName(std::vector<uint8_t>* bytes, const std::string& value, const char* what, std::string* error) {
    if (value.empty()) {
        Word(bytes, 0);
        return true;
    }
    int64_t id = 0;
    // A value that ParseNumber reads, such as "7", gives FF FF 07 00. The value 0 and anything
    // above 65535 are refused.
    if (ParseNumber(value, &id)) {
        if (id < 1 || id > 0xFFFF) {
            *error = std::string("the ") + what + " id must be 1 to 65535";
            return false;
        }
        Word(bytes, 0xFFFF);
        Word(bytes, uint16_t(id));
        return true;
    }
    return Text(bytes, value, what, error);
}

}  // namespace

bool DialogTemplate::Build(std::vector<uint8_t>* bytes, std::string* error) const {
    // The buffer is cleared first, so it holds only this template. On failure, the partly written
    // bytes are left in it.
    bytes->clear();
    Dword(bytes, style);
    Dword(bytes, exStyle);
    Word(bytes, 0);  // no controls
    // The signed coordinates are stored as their 16-bit two's complement patterns, so -1 becomes
    // FF FF.
    Word(bytes, uint16_t(x));
    Word(bytes, uint16_t(y));
    Word(bytes, uint16_t(cx));
    Word(bytes, uint16_t(cy));
    if (!IdOrName(bytes, menu, "menu", error) || !IdOrName(bytes, className, "class", error) ||
        !Text(bytes, title, "title", error)) {
        return false;
    }
    if (style & kDsSetFont) {
        Word(bytes, pointSize);
        if (!Text(bytes, font, "font", error)) {
            return false;
        }
    }
    return true;
}

}  // namespace rescomp
