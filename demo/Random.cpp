/*
 * Adds an odd constant to the shared RandSeed on each draw and scrambles a copy into the result.
 */
#include "Random.h"

namespace demo {

std::uint64_t RandSeed = InitialRandSeed;

double Random() {
  std::uint64_t z = (RandSeed += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

}  // namespace demo
