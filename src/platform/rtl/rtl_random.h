#pragma once
// The class library's one shared pseudo-random generator. Stored data depends
// on its exact rule: state := state * 134775813 + 1 (mod 2^32), and a draw
// below n is the upper 32 bits of state * n.
#include <cstdint>

namespace rtl {

extern uint32_t RandSeed;

// Advances the state and returns a value in [0, n); 0 when n <= 0.
int32_t Random(int32_t n);
// A value in [0, 1).
double RandomFloat();
// Seeds the generator from the clock.
void Randomize();

} // namespace rtl
