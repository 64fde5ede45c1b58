// Character classes and case mappings of the wide string functions.
#include "platform/WideString.h"

namespace {

// Both bounds are inclusive.
bool InRange(WCHAR c, unsigned lo, unsigned hi) {
    return c >= lo && c <= hi;
}

// Blocks where an upper-case letter and its lower-case partner sit side by side, upper first when
// upperEven is set (U+0100 A-macron, U+0101 a-macron ...).
struct PairBlock {
    unsigned first;
    unsigned last;
    bool upperEven;
};
// Blocks are searched in order and the first match wins. Codes between blocks are not paired by
// this table.
constexpr PairBlock kPairBlocks[] = {
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true}, {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
    {0x0179, 0x017E, false}, {0x0460, 0x0481, true}, {0x048A, 0x04BF, true},  {0x04C1, 0x04CE, false},
    {0x04D0, 0x052F, true},  {0x1E00, 0x1E95, true}, {0x1EA0, 0x1EFF, true},
};

const PairBlock* FindPairBlock(WCHAR c) {
    for (const PairBlock& block : kPairBlocks) {
        if (InRange(c, block.first, block.last)) {
            return &block;
        }
    }
    return nullptr;
}

// Example: 0x0101 is odd and its block has upperEven set, so it is lower case. In the {0x0139,
// 0x0148, false} block, odd 0x0139 is upper case.
bool IsPairUpper(const PairBlock& block, WCHAR c) {
    return ((c & 1) == 0) == block.upperEven;
}

// Letters that have no case mapping here. iswalpha counts them as letters even though neither case
// function changes them.
bool IsUncasedLetter(WCHAR c) {
    return c == 0xAA || c == 0xBA || c == 0xDF || c == 0x138 || c == 0x149 || InRange(c, 0x0180, 0x024F) ||
           InRange(c, 0x0250, 0x02AF) || InRange(c, 0x05D0, 0x05EA) || InRange(c, 0x0620, 0x064A) ||
           InRange(c, 0x0671, 0x06D3) || InRange(c, 0x0E01, 0x0E30) || InRange(c, 0x1100, 0x11FF) ||
           InRange(c, 0x3041, 0x3096) || InRange(c, 0x30A1, 0x30FA) || InRange(c, 0x3400, 0x4DBF) ||
           InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0xAC00, 0xD7A3) || InRange(c, 0xFF66, 0xFF9D);
}

}  // namespace

// Checks run in order, and a code is handled by the first one that matches. For example, 0xFF is
// mapped before the pair blocks are consulted.
WCHAR towupper(WCHAR c) {
    if (c < 0x80) {
        // ASCII letters differ from their capitals by 32: 'a' (0x61) becomes 'A' (0x41).
        return (c >= 'a' && c <= 'z') ? WCHAR(c - 32) : c;
    }
    if (InRange(c, 0xE0, 0xFE) && c != 0xF7) {
        return WCHAR(c - 32);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0xB5) {
        return 0x39C;
    }
    if (c == 0x131) {
        return 'I';
    }
    if (c == 0x17F) {
        return 'S';
    }
    if (const PairBlock* block = FindPairBlock(c)) {
        // Example: 0x0101 is lower in its block, so this returns 0x0100, while 0x0100 is returned
        // unchanged.
        return IsPairUpper(*block, c) ? c : WCHAR(c - 1);
    }
    // 0x3C2 is left out because 0x3C2 - 32 would land on 0x3A2, which towlower also skips; it is
    // mapped separately just below.
    if (InRange(c, 0x3B1, 0x3C9) && c != 0x3C2) {
        return WCHAR(c - 32);
    }
    if (c == 0x3C2) {
        return 0x3A3;
    }
    if (c == 0x3AC) {
        return 0x386;
    }
    if (InRange(c, 0x3AD, 0x3AF)) {
        return WCHAR(c - 37);
    }
    if (c == 0x3CC) {
        return 0x38C;
    }
    if (InRange(c, 0x3CD, 0x3CE)) {
        return WCHAR(c - 63);
    }
    if (InRange(c, 0x430, 0x44F)) {
        return WCHAR(c - 32);
    }
    if (InRange(c, 0x450, 0x45F)) {
        // Example: 0x450 becomes 0x400. towlower maps this range back with +80.
        return WCHAR(c - 80);
    }
    if (c == 0x4CF) {
        return 0x4C0;
    }
    if (InRange(c, 0xFF41, 0xFF5A)) {
        return WCHAR(c - 32);
    }
    return c;
}

// Mirrors towupper but has no entries for the many-to-one cases such as 0x131 -> 'I', so lowering
// the result does not always give back the original.
WCHAR towlower(WCHAR c) {
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? WCHAR(c + 32) : c;
    }
    if (InRange(c, 0xC0, 0xDE) && c != 0xD7) {
        return WCHAR(c + 32);
    }
    if (c == 0x178) {
        return 0xFF;
    }
    if (c == 0x130) {
        return 'i';
    }
    if (const PairBlock* block = FindPairBlock(c)) {
        // Example: in the {0x0139, 0x0148, false} block, 0x0139 is upper and becomes 0x013A, while
        // 0x013A stays unchanged.
        return IsPairUpper(*block, c) ? WCHAR(c + 1) : c;
    }
    if (InRange(c, 0x391, 0x3A9) && c != 0x3A2) {
        return WCHAR(c + 32);
    }
    if (c == 0x386) {
        return 0x3AC;
    }
    if (InRange(c, 0x388, 0x38A)) {
        return WCHAR(c + 37);
    }
    if (c == 0x38C) {
        return 0x3CC;
    }
    if (InRange(c, 0x38E, 0x38F)) {
        return WCHAR(c + 63);
    }
    if (InRange(c, 0x410, 0x42F)) {
        return WCHAR(c + 32);
    }
    if (InRange(c, 0x400, 0x40F)) {
        return WCHAR(c + 80);
    }
    if (c == 0x4C0) {
        return 0x4CF;
    }
    if (InRange(c, 0xFF21, 0xFF3A)) {
        return WCHAR(c + 32);
    }
    return c;
}

int iswupper(WCHAR c) {
    // A code counts as upper case when towlower changes it.
    return towlower(c) != c || c == 0x130;
}

int iswlower(WCHAR c) {
    // A code counts as lower case when towupper changes it. The three listed codes have no upper
    // mapping here but still count as lower.
    return towupper(c) != c || c == 0xDF || c == 0x138 || c == 0x149;
}

int iswalpha(WCHAR c) {
    // A code counts as a letter if either case mapping changes it or if it is in the uncased list.
    return towupper(c) != c || towlower(c) != c || IsUncasedLetter(c);
}

// Decimal digits are '0' to '9' only, so that what passes the test also reads as a number.
int iswdigit(WCHAR c) {
    return c >= '0' && c <= '9';
}

int iswxdigit(WCHAR c) {
    return iswdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int iswalnum(WCHAR c) {
    return iswalpha(c) || iswdigit(c);
}

int iswspace(WCHAR c) {
    // 0x09 to 0x0D covers tab through carriage return.
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

int iswcntrl(WCHAR c) {
    // Covers the codes below 0x20 plus 0x7F through 0x9F.
    return c < 0x20 || InRange(c, 0x7F, 0x9F);
}

int iswpunct(WCHAR c) {
    if (c < 0x80) {
        // Printable ASCII that is neither a letter nor a digit; space is excluded.
        return c > 0x20 && c < 0x7F && !iswalnum(c);
    }
    if (InRange(c, 0xA1, 0xBF)) {
        // In the 0xA1 to 0xBF range, everything counts except three codes that the case and letter
        // tests treat as letters.
        return c != 0xAA && c != 0xB5 && c != 0xBA;
    }
    return c == 0xD7 || c == 0xF7 || InRange(c, 0x2010, 0x2027) || InRange(c, 0x2030, 0x205E) ||
           InRange(c, 0x20A0, 0x20BF) || InRange(c, 0x3001, 0x3003) || InRange(c, 0xFF01, 0xFF0F);
}

int iswprint(WCHAR c) {
    // Space counts as printable. The surrogate range and the two final codes of the plane do not.
    return !iswcntrl(c) && !InRange(c, 0xD800, 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
}

int iswctype(WCHAR c, WORD type) {
    // Builds the full class mask for c and then keeps only the requested bits, so the result is
    // nonzero when c is in any class in type.
    WORD classes = 0;
    if (iswupper(c)) {
        classes |= _UPPER;
    }
    if (iswlower(c)) {
        classes |= _LOWER;
    }
    if (iswdigit(c)) {
        classes |= _DIGIT;
    }
    if (iswspace(c)) {
        classes |= _SPACE;
    }
    if (iswpunct(c)) {
        classes |= _PUNCT;
    }
    if (iswcntrl(c)) {
        classes |= _CONTROL;
    }
    if (c == ' ' || c == '\t') {
        classes |= _BLANK;
    }
    if (iswxdigit(c)) {
        classes |= _HEX;
    }
    if (iswalpha(c)) {
        // Letters are marked with bit 0x0100 in this mask.
        classes |= 0x0100;
    }
    return classes & type;
}
