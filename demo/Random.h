#pragma once
// The uniform random generator of the run-time library: it starts from the same seed at
// every program start and is never reseeded, so every run draws the same sequence, on
// every build (SplitMix64, doubles from the top 53 bits).
#include <cstdint>

namespace demo {

inline constexpr std::uint64_t InitialRandSeed = 0;
extern std::uint64_t RandSeed;

// A uniform real in [0, 1); advances RandSeed.
double Random();

}  // namespace demo
