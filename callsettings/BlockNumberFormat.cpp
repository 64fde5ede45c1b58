/*
 * Turns typed text into the block list's entry texts. Digits strips a text down to its digits.
 * Compose writes a lead text followed by those digits, with separator texts slotted in before
 * chosen digit indices. FormatFullNumber and FormatNumberPrefix choose their separators from the
 * digit count and a leading 1, while FormatAreaDigits builds its text directly. Formatters that
 * reject the digits answer 0 through Empty, which clears out.
 */
#include "callsettings/BlockNumberFormat.h"

#include "callsettings/DlgAddNumber.h"
#include "common/data/VekString.h"

namespace {

// The digits of a text, kept in a buffer of the entry text's size.
struct Digits {
    // A null text is treated as empty, giving count 0 and chars[0] == 0.
    explicit Digits(LPCWSTR text) : chars{} {
        CVekString::Instance()->Copy(chars, text != nullptr ? text : u"");
        CDlgAddNumber::KeepDigitsOnly(chars);
        count = CVekString::Instance()->GetLength(chars);
    }
    WCHAR chars[kBlockTextChars];
    int count;
};

// Answers 0 on every path, so callers can return it directly as their failure result.
BOOL Empty(LPWSTR out, int outChars) {
    if (out != nullptr && outChars > 0) {
        out[0] = 0;
    }
    return 0;
}

// out := lead, then the digits with each separator put in front of the digit at its index.
struct Separator {
    int beforeDigit;
    LPCWSTR text;
};

// Separators are tested in array order for each digit. One whose index is at or past digits.count,
// or whose text is null, adds nothing.
BOOL Compose(LPWSTR out, int outChars, LPCWSTR lead, const Digits& digits, const Separator* separators,
             int separatorCount) {
    CVekString* text = CVekString::Instance();
    if (out == nullptr || outChars <= 0) {
        return 0;
    }
    text->Copy(out, outChars, lead);
    for (int i = 0; i < digits.count; ++i) {
        for (int s = 0; s < separatorCount; ++s) {
            if (separators[s].text != nullptr && separators[s].beforeDigit == i) {
                text->Append(out, outChars, separators[s].text);
            }
        }
        text->AppendChar(out, outChars, digits.chars[i]);
    }
    return 1;
}

}  // namespace

// Only 7 digits, 10 digits, or 11 digits starting with 1 make an entry: 5551212 gives 555-1212,
// 4255551212 gives (425) 555-1212, and 14255551212 gives +1 (425) 555-1212.
BOOL FormatFullNumber(LPCWSTR digitText, LPWSTR out, int outChars) {
    const Digits digits(digitText);
    if (digits.count == 7) {
        const Separator separators[] = {{3, u"-"}};
        return Compose(out, outChars, u"", digits, separators, 1);
    }
    if (digits.count == 10) {
        const Separator separators[] = {{0, u"("}, {3, u") "}, {6, u"-"}};
        return Compose(out, outChars, u"", digits, separators, 3);
    }
    if (digits.count == 11 && digits.chars[0] == u'1') {
        const Separator separators[] = {{0, u"+"}, {1, u" ("}, {4, u") "}, {7, u"-"}};
        return Compose(out, outChars, u"", digits, separators, 4);
    }
    return Empty(out, outChars);
}

// Separators appear only once enough digits follow them: 14255 gives +1 (425) 5, 142 gives +142,
// 42555 gives (425) 55, and 425 stays 425. The dash after the sixth digit needs ten digits. With
// no digits the result is the lead alone and the answer is 1.
BOOL FormatNumberPrefix(LPCWSTR digitText, LPWSTR out, int outChars) {
    const Digits digits(digitText);
    const int n = digits.count;
    if (n > 11) {
        return Empty(out, outChars);
    }
    const WCHAR* lead = u"#'s beginning with: ";
    if (digits.chars[0] == u'1') {
        const Separator separators[] = {{0, u"+"},
                                        {1, n > 3 ? u" (" : nullptr},
                                        {4, n > 4 ? u") " : nullptr},
                                        {7, n > 7 ? u"-" : nullptr}};
        return Compose(out, outChars, lead, digits, separators, 4);
    }
    const Separator separators[] = {
        {0, n > 3 ? u"(" : nullptr}, {3, n > 3 ? u") " : nullptr}, {6, n > 9 ? u"-" : nullptr}};
    return Compose(out, outChars, lead, digits, separators, 3);
}

// The area code is the three digits after an optional leading 1, cut at index 5 once the
// parentheses are in, so 14255551212 and 4255551212 both give #'s with area code: (425).
BOOL FormatAreaDigits(LPCWSTR digitText, LPWSTR out, int outChars) {
    Digits digits(digitText);
    CVekString* text = CVekString::Instance();
    if (digits.count < 3 || out == nullptr || outChars <= 0) {
        return Empty(out, outChars);
    }
    WCHAR area[kBlockTextChars] = {};
    text->Copy(area, digits.chars[0] == u'1' ? digits.chars + 1 : digits.chars);
    text->Insert(area, u"(", 0);
    text->Insert(area, u")", 4);  // appended to a shorter text
    area[5] = 0;
    text->Copy(out, outChars, u"#'s with area code: ");
    text->Append(out, outChars, area);
    return 1;
}
