/*
 * Builds small media files in memory: a WAV tone as a 44-byte RIFF header followed by 16-bit
 * samples, and a gradient portrait whose pixel colours a callback computes for
 * proto::EncodeStoredPng.
 */
#include "PhoneMedia.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "protocol/StoredPng.h"

namespace hs::server {

namespace {

// Little-endian, as RIFF requires; Put32 writes the low half first for the same reason.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
}  // namespace

std::vector<uint8_t> MakeToneWav(double frequency, int milliseconds) {
    const uint32_t rate = 8000;
    // 400 ms gives 3200 samples, 6400 data bytes and a 6444-byte file.
    uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    std::vector<uint8_t> v;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    Put32(v, 36 + samples * 2);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(v, 16);
    Put16(v, 1);
    Put16(v, 1);
    Put32(v, rate);
    Put32(v, rate * 2);
    Put16(v, 2);
    Put16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    Put32(v, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        double t = static_cast<double>(i) / rate;
        // Amplitude 8000 stays well inside the int16 range; negative samples keep their
        // two's-complement bits through the cast.
        auto s = static_cast<int16_t>(8000.0 * std::sin(2 * M_PI * frequency * t));
        Put16(v, static_cast<uint16_t>(s));
    }
    return v;
}

std::vector<uint8_t> MakePortraitPng(int width, int height, uint32_t top, uint32_t bottom) {
    const double cx = width / 2.0, cy = height * 0.45, r = std::min(width, height) * 0.3;
    return proto::EncodeStoredPng(width, height, [&](int x, int y) {
        // f runs from 0 on the top row to 1 on the bottom row; a one-row image would divide by
        // zero, so it uses 0.
        const double f = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
        const bool disc = (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
        uint32_t rgb = 0;
        for (int shift : {16, 8, 0}) {
            double a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
            double c = a + (b - a) * f;
            // Moves the channel 60% of the way to white: 104 becomes 194.
            if (disc)
                c = c + (255 - c) * 0.6;
            rgb |= uint32_t(static_cast<uint8_t>(c)) << shift;
        }
        return rgb;
    });
}

}  // namespace hs::server
