#pragma once

// The runtime's pseudo-random generator, used wherever the system says rand(): a linear
// congruential generator with per-thread state, state := state * 214013 + 2531011 (mod 2^32),
// value := bits 16-30 of the new state. A thread starts with seed 1; the thread that loads
// the library is seeded with the calendar time in seconds at load.
inline constexpr int CMN_RAND_MAX = 32767;

// The next value of the calling thread's generator, 0 to 32767.
int CmnRand();
// Seeds the calling thread's generator.
void CmnSrand(unsigned seed);
