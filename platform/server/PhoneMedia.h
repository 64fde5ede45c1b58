// Small generated media files: WAV tones and uncompressed PNG pictures.
#pragma once

#include <cstdint>
#include <vector>

namespace hs::server {

// A 16-bit mono PCM WAV of a tone at the frequency, 8000 samples per second.
std::vector<uint8_t> MakeToneWav(double frequency, int milliseconds);
// An RGB PNG of width x height: a vertical gradient from one colour to the other with a lighter disc
// in the middle (a stand-in portrait). Colours 0xRRGGBB.
std::vector<uint8_t> MakePortraitPng(int width, int height, uint32_t top, uint32_t bottom);

}  // namespace hs::server
