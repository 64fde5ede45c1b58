/*
 * Composes rows of premultiplied BGRA source words over 565, 24-bit and 32-bit destination pixels,
 * and scales such rows by a constant alpha. The 565 kernel handles eight pixels at once on 16-bit
 * vector lanes, then passes the remaining count modulo eight to the scalar Blend565. The other
 * kernels are plain loops. Every kernel clamps each channel to 255 and writes colour only, so a
 * 32-bit result has a zero top byte.
 */
#include "gdi/Blend.h"

#include <cstring>

namespace hs::gdi {

namespace {

typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint32_t U32x4 __attribute__((vector_size(16)));

// One channel of eight BGRA words as eight 16-bit lanes.
inline U16x8 Channel(U32x4 lo, U32x4 hi, int shift) {
    U32x4 a = (lo >> shift) & 0xFF;
    U32x4 b = (hi >> shift) & 0xFF;
    // On a little-endian target the even 16-bit lanes are the low halves of the 32-bit words,
    // which after the mask hold the channel byte. Lanes 0 to 3 come from lo and lanes 4 to 7 from
    // hi.
    return __builtin_shufflevector((U16x8)a, (U16x8)b, 0, 2, 4, 6, 8, 10, 12, 14);
}

// x / 255 rounded on 16-bit lanes (x at most 255 x 255), and a clamp to 255.
inline U16x8 Div255(U16x8 x) {
    // The sum fits in 16 bits because x is at most 65025: 65025 + 128 = 65153, and adding 65153 >>
    // 8 = 254 gives 65407.
    U16x8 t = x + 128;
    return (t + (t >> 8)) >> 8;
}
inline U16x8 Clamp255(U16x8 v) {
    // A vector compare sets a lane to all ones where it holds, so the mask selects 255 there and v
    // elsewhere.
    U16x8 over = (U16x8)(v > 255);
    return (v & ~over) | (over & 255);
}

inline uint16_t Blend565(uint32_t s, uint16_t d) {
    uint16_t k = uint16_t(255 - (s >> 24));
    // The 5- and 6-bit fields are widened to 8 bits with zero low bits, so 0xFFFF gives 248, 252
    // and 248. The product dr × k is then at most 248 × 255 = 63240, which fits 16 bits.
    uint16_t dr = uint16_t((d >> 8) & 0xF8), dg = uint16_t((d >> 3) & 0xFC), db = uint16_t((d << 3) & 0xF8);
    uint32_t r = ((s >> 16) & 0xFF) + Div255_16(uint16_t(dr * k));
    uint32_t g = ((s >> 8) & 0xFF) + Div255_16(uint16_t(dg * k));
    uint32_t b = (s & 0xFF) + Div255_16(uint16_t(db * k));
    r = r > 255 ? 255 : r;
    g = g > 255 ? 255 : g;
    b = b > 255 ? 255 : b;
    // Packing keeps the top 5, 6 and 5 bits of each clamped channel.
    return uint16_t(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

}  // namespace

// Eight pixels at a time on 16-bit lanes (SSE2), the rest one by one; both give the same result.
void BlendPremultipliedOver565(uint16_t* dst, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        U32x4 lo, hi;
        U16x8 d;
        std::memcpy(&lo, src + i, 16);
        std::memcpy(&hi, src + i + 4, 16);
        std::memcpy(&d, dst + i, 16);
        U16x8 k = 255 - Channel(lo, hi, 24);
        U16x8 r = Clamp255(Channel(lo, hi, 16) + Div255(((d >> 8) & 0xF8) * k));
        U16x8 g = Clamp255(Channel(lo, hi, 8) + Div255(((d >> 3) & 0xFC) * k));
        U16x8 b = Clamp255(Channel(lo, hi, 0) + Div255(((d << 3) & 0xF8) * k));
        U16x8 out = ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
        std::memcpy(dst + i, &out, 16);
    }
    for (; i < count; ++i) {
        dst[i] = Blend565(src[i], dst[i]);
    }
}

void BlendPremultipliedOver24(uint8_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t s = src[i];
        uint32_t k = 255 - (s >> 24);
        uint8_t* d = dst + 3 * i;
        uint32_t b = (s & 0xFF) + Div255(d[0] * k);
        uint32_t g = ((s >> 8) & 0xFF) + Div255(d[1] * k);
        uint32_t r = ((s >> 16) & 0xFF) + Div255(d[2] * k);
        d[0] = uint8_t(b > 255 ? 255 : b);
        d[1] = uint8_t(g > 255 ? 255 : g);
        d[2] = uint8_t(r > 255 ? 255 : r);
    }
}

void BlendPremultipliedOver32(uint32_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t s = src[i];
        uint32_t d = dst[i];
        uint32_t k = 255 - (s >> 24);
        // Example: source alpha 128 with colour 64 over 200 gives k = 127, and 200 × 127 / 255
        // rounds to 100, so the result is 164.
        uint32_t b = (s & 0xFF) + Div255((d & 0xFF) * k);
        uint32_t g = ((s >> 8) & 0xFF) + Div255(((d >> 8) & 0xFF) * k);
        uint32_t r = ((s >> 16) & 0xFF) + Div255(((d >> 16) & 0xFF) * k);
        b = b > 255 ? 255 : b;
        g = g > 255 ? 255 : g;
        r = r > 255 ? 255 : r;
        dst[i] = b | (g << 8) | (r << 16);
    }
}

void ScalePremultiplied(uint32_t* pixels, int count, uint32_t alpha) {
    for (int i = 0; i < count; ++i) {
        uint32_t p = pixels[i];
        // Alpha 128 takes 255 to 128. Alpha 255 leaves every channel unchanged, which is why
        // AlphaBlend skips the call then.
        uint32_t b = Div255((p & 0xFF) * alpha), g = Div255(((p >> 8) & 0xFF) * alpha);
        uint32_t r = Div255(((p >> 16) & 0xFF) * alpha), a = Div255((p >> 24) * alpha);
        pixels[i] = b | (g << 8) | (r << 16) | (a << 24);
    }
}

}  // namespace hs::gdi
