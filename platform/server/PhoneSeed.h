// `handset seed`: a realistic, deterministic sample device: a few hundred contacts with companies,
// several numbers, categories, some pictures and ring tones; a call log; SMS conversations; ring
// tones in \windows and pictures in the camera folder.
#pragma once

#include <cstdint>
#include <string>

#include "PhonePimStore.h"

namespace hs::server {

inline constexpr int kSeedContactCount = 320;

struct SeedResult {
    int contacts = 0;
    int calls = 0;
    int messages = 0;
    std::string error;  // empty on success
};

// Replaces the contacts, call log and messages of pim.db with the sample (the same on every run for the
// same device time nowMs); writes the ring tones and camera pictures into the device directory.
SeedResult SeedDevice(PhonePimStore& pim, const std::string& deviceDir, int64_t nowMs,
                      int contactCount = kSeedContactCount);

// How many contacts pim.db holds; -1 with *error when it cannot tell.
int64_t HeldContacts(PhonePimStore& pim, std::string* error);

// The ring tones the device carries: file names under windows/.
extern const char* const kSeedRingTones[];
extern const int kSeedRingToneCount;

}  // namespace hs::server
