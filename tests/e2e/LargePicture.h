// A camera-sized picture for the tests that a picture never holds up a screen: a solid-coloured RGB PNG
// whose every row is decoded, yet whose file is small (its rows repeat).
#pragma once

#include <cstdint>
#include <string>

namespace e2e {

// The PNG file's bytes, side x side pixels of 0xRRGGBB.
std::string LargeSolidPng(int side, uint32_t rgb);

}  // namespace e2e
