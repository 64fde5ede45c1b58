#include "codelookup/ZonefinderLayout.h"

namespace {

RECT Make(LONG left, LONG top, LONG right, LONG bottom) {
    RECT r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

}  // namespace

void ZonefinderLayout::Compute(const RECT& client, int smallIcon, int icon, bool hiRes,
                               ZonefinderLayout* out) {
    const LONG L = client.left;
    const LONG T = client.top;
    const LONG R = client.right;
    const LONG B = client.bottom;
    const int s = smallIcon;
    const int I = icon;
    const int q = s / 4;
    const int e = 2 * q;
    const int G = GlobeSize(hiRes);
    ZonefinderLayout& o = *out;

    o.header = Make(L + e, T + e, R - e, 0);
    o.header.bottom = o.header.top + s * 3 / 2;
    o.headerText = Make(o.header.left + e, o.header.top, o.header.right, o.header.bottom);
    o.globe = Make(o.header.right - G, o.header.top, o.header.right, o.header.top + G);
    o.entryPanel = Make(L + e, o.header.bottom + e, R - e, 0);
    o.entryPanel.bottom = o.entryPanel.top + I * 8 / 3;
    o.resultPanel = Make(o.entryPanel.left, o.entryPanel.bottom, o.entryPanel.right, B - I * 3 / 4 - e);
    o.entryText = Make(o.entryPanel.left + 4 * q, o.entryPanel.top + 3 * q, o.globe.left - 4 * q, 0);
    o.entryText.bottom = o.entryText.top + s * 17 / 10;

    // Clear and Locate each take about half the width left of the globe. With L 0, R 480, a
    // 16-pixel small icon and the 100-pixel globe, the globe starts at 372 and w = (4 + 364) / 2 =
    // 184, so Clear spans 12 to 196 and Locate spans 200 to 384.
    const LONG w = (q + o.globe.left - o.entryPanel.left) / 2;
    o.clear = Make(o.entryPanel.left + q, o.entryText.bottom + e, 0, o.entryPanel.bottom - q);
    o.clear.right = o.clear.left + w;
    o.locate = Make(o.clear.right + q, o.clear.top, 0, o.clear.bottom);
    o.locate.right = o.locate.left + w;

    o.bar = Make(o.entryPanel.left, o.entryPanel.bottom + q, o.entryPanel.right, 0);
    o.bar.bottom = o.bar.top + s * 3 / 2;
    o.barLabel = Make(o.bar.left + e, o.bar.top, o.bar.right, o.bar.bottom);
    o.barValue = Make(o.bar.left, o.bar.top, o.bar.right - e, o.bar.bottom);

    const int h = I * 5 / 4;
    // With a 32-pixel icon a key is 40 pixels tall. When (B - 3q - bar bottom) / 2 is below 40 the
    // keys form one row of ten, each a tenth of the width wide. Otherwise they form two rows of
    // five, with q between the rows.
    if ((B - 3 * q - o.bar.bottom) / 2 < h) {
        const LONG d = (R - L) / 10;
        const LONG top = o.bar.bottom + q;
        for (int k = 0; k < kDigitKeys; ++k) {
            o.keys[k] = Make(L + k * d, top, L + (k + 1) * d, top + h);
        }
    } else {
        const LONG d = (R - L) / 5;
        const LONG y1 = o.bar.bottom + (B - 2 * h - q - I - o.bar.bottom) / 2;
        for (int k = 0; k < 5; ++k) {
            o.keys[k] = Make(L + k * d, y1, L + (k + 1) * d, y1 + h);
        }
        for (int k = 5; k < kDigitKeys; ++k) {
            o.keys[k] = Make(L + (k - 5) * d, y1 + h + q, L + (k - 4) * d, y1 + 2 * h + q);
        }
    }

    LONG y = o.entryPanel.top + e;
    for (int j = 0; j < kResultLines; ++j) {
        if (j == 4) {
            y += s;
        }
        o.lines[j] = Make(o.entryPanel.left + e, y, o.entryPanel.right - e, y + s);
        y += s;
    }

    // The two soft keys split a strip three quarters of an icon tall at the bottom into left and
    // right halves.
    o.leftSoftKey = Make(L, B - I * 3 / 4, R - (R - L) / 2, B);
    o.rightSoftKey = Make(L + (R - L) / 2, B - I * 3 / 4, R, B);
}
