// Row kernels of alpha composition, written so that the compiler vectorises them (SSE2 baseline).
// Source pixels are BGRA words with premultiplied colour: out = src + dst x (255 - alpha) / 255.
#pragma once

#include <cstdint>

namespace hs::gdi {

// x / 255 rounded, exact for x in 0 .. 255 x 255.
inline uint32_t Div255(uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}
inline uint16_t Div255_16(uint16_t x) {
    uint16_t t = uint16_t(x + 128);
    return uint16_t((t + (t >> 8)) >> 8);
}

void BlendPremultipliedOver565(uint16_t* dst, const uint32_t* src, int count);
void BlendPremultipliedOver24(uint8_t* dst, const uint32_t* src, int count);
void BlendPremultipliedOver32(uint32_t* dst, const uint32_t* src, int count);
// Multiplies every channel (alpha included) by alpha / 255.
void ScalePremultiplied(uint32_t* pixels, int count, uint32_t alpha);

}  // namespace hs::gdi
