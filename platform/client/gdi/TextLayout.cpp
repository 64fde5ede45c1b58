/*
 * Turns DrawTextW-style text into measured lines: prefix ampersands are removed unless DT_NOPREFIX
 * is set, the text is split into paragraphs at line breaks, each paragraph is wrapped at spaces
 * under DT_WORDBREAK, and rows wider than the rectangle are cut to end in "..." when an ellipsis
 * flag is set. Every width comes from the caller's measure function, called on whole candidate
 * strings, so nothing here assumes that widths add up character by character.
 */
#include "gdi/TextLayout.h"

#include "gdi/CodePoints.h"

#include "platform/WinGdi.h"

namespace hs::gdi {
namespace {

// A doubled "&&" becomes one "&", and any other "&" is dropped, including a trailing one: "&File
// && Exit" gives "File & Exit".
std::u16string StripPrefixes(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out.push_back(u'&');
                ++i;
            }
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// CRLF counts as one break, so "a\r\n\nb" gives "a", "", "b". A trailing break leaves an empty
// last paragraph, and empty text gives one empty paragraph. In single-line mode the break
// characters are removed with no space put in their place.
std::vector<std::u16string> SplitParagraphs(const std::u16string& text, bool singleLine) {
    std::vector<std::u16string> paragraphs;
    if (singleLine) {
        std::u16string line;
        for (char16_t ch : text) {
            if (ch != u'\r' && ch != u'\n') {
                line.push_back(ch);
            }
        }
        paragraphs.push_back(line);
        return paragraphs;
    }
    std::u16string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t ch = text[i];
        if (ch == u'\r' || ch == u'\n') {
            paragraphs.push_back(line);
            line.clear();
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            continue;
        }
        line.push_back(ch);
    }
    paragraphs.push_back(line);
    return paragraphs;
}

// Greedy wrapping at spaces; a word wider than the line stays whole on its own line.
void Wrap(const std::u16string& paragraph, int width, const MeasureFunction& measure,
          std::vector<std::u16string>* out) {
    if (paragraph.empty()) {
        out->push_back(paragraph);
        return;
    }
    size_t start = 0;
    while (start < paragraph.size()) {
        size_t lineEnd = start;  // end of the last whole word that fits
        size_t pos = start;
        // With one unit a character and width 5, on "ab cd ef": "ab" (2) and "ab cd" (5) fit but
        // "ab cd ef" (8) does not, so the line is "ab cd" and the next one starts at "ef".
        while (pos < paragraph.size()) {
            size_t wordEnd = pos;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] == u' ') {
                ++wordEnd;
            }
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != u' ') {
                ++wordEnd;
            }
            // The candidate runs from the line's start to the end of the next word, spaces
            // included, so the measure sees the line as it would be drawn.
            std::u16string_view candidate(paragraph.data() + start, wordEnd - start);
            // While lineEnd equals start, the first word is taken without this test, so each pass
            // consumes at least one word and the loop always ends.
            if (lineEnd > start && measure(candidate) > width) {
                break;
            }
            lineEnd = wordEnd;
            pos = wordEnd;
            if (measure(candidate) > width) {
                break;  // a single word that overflows
            }
        }
        out->push_back(paragraph.substr(start, lineEnd - start));
        start = lineEnd;
        while (start < paragraph.size() && paragraph[start] == u' ') {
            ++start;
        }
    }
}

}  // namespace

std::u16string EllipsiseEnd(std::u16string_view text, int width, const MeasureFunction& measure) {
    size_t low = 0, high = text.size();
    // Widths grow with the length, so the longest fitting start is found by bisection.
    while (low < high) {
        // Rounding mid up keeps the range shrinking: with low 2 and high 3, mid is 3, so either
        // low or high moves.
        size_t mid = (low + high + 1) / 2;
        if (SplitsPair(text, mid)) {
            // A cut inside a pair is tried as the cut before it; when that is known to fit, after it.
            mid = mid - 1 > low ? mid - 1 : mid + 1;
            if (mid > high) {
                break;
            }
        }
        std::u16string candidate(text.substr(0, mid));
        candidate += u"...";
        if (measure(candidate) <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // Trailing spaces before the cut are dropped, so "ab ..." becomes "ab...".
    std::u16string result(text.substr(0, low));
    while (!result.empty() && result.back() == u' ') {
        result.pop_back();
    }
    return result + u"...";
}

std::vector<TextLine> LayoutText(std::u16string_view text, UINT format, int width,
                                 const MeasureFunction& measure) {
    std::u16string plain = (format & DT_NOPREFIX) ? std::u16string(text) : StripPrefixes(text);
    std::vector<std::u16string> rows;
    for (const std::u16string& paragraph : SplitParagraphs(plain, (format & DT_SINGLELINE) != 0)) {
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            Wrap(paragraph, width, measure, &rows);
        } else {
            rows.push_back(paragraph);
        }
    }
    // DT_CALCRECT only measures, so there rows keep their full text and natural widths.
    bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0 && !(format & DT_CALCRECT);
    std::vector<TextLine> lines;
    lines.reserve(rows.size());
    for (std::u16string& row : rows) {
        int w = measure(row);
        if (ellipsis && w > width) {
            row = EllipsiseEnd(row, width, measure);
            w = measure(row);
        }
        lines.push_back({std::move(row), w});
    }
    return lines;
}

}  // namespace hs::gdi
