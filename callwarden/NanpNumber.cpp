/*
 * Rewrites a phone number in place: it strips all but the digits, then writes a North American
 * number over the same buffer in the +1 pattern and decodes its area code.
 */
#include "callwarden/NanpNumber.h"

namespace {

bool IsDigit(WCHAR ch) {
    return ch >= u'0' && ch <= u'9';
}

}  // namespace

int FormatNanpNumber(LPWSTR text, int textChars, int* areaCode) {
    if (text == nullptr || textChars <= 0 || text[0] == 0) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < textChars && text[i] != 0; ++i) {
        if (IsDigit(text[i])) {
            // Compacting in place works because count never passes i.
            text[count++] = text[i];
        }
    }
    text[count < textChars ? count : textChars - 1] = 0;

    const WCHAR* d = text;
    // An 11-digit number's leading 1 is skipped, so 12125550100 keeps 2125550100.
    if (count == 11 && text[0] == u'1') {
        d = text + 1;
    } else if (count != 10) {
        return 0;
    }
    static const char kPattern[] = "+1 (###) ###-####";
    const int length = static_cast<int>(sizeof(kPattern)) - 1;
    // The pattern takes 17 characters plus the terminator; a smaller buffer keeps only the digits
    // and gives 0.
    if (textChars <= length) {
        return 0;
    }
    // The digits are copied out first because writing the pattern overwrites them.
    WCHAR digits[10];
    for (int i = 0; i < 10; ++i) {
        digits[i] = d[i];
    }
    int next = 0;
    for (int i = 0; i < length; ++i) {
        text[i] = kPattern[i] == '#' ? digits[next++] : static_cast<WCHAR>(kPattern[i]);
    }
    text[length] = 0;
    if (areaCode != nullptr) {
        *areaCode = (digits[0] - u'0') * 100 + (digits[1] - u'0') * 10 + (digits[2] - u'0');
    }
    return 1;
}
