#pragma once

// Puts n integers into random order in place. The calling thread's generator (CmnRand) is
// first reseeded from the millisecond tick, so two calls within the same millisecond apply
// the same permutation; callers that want more mixing call it several times.
void CmnShuffle(int n, int* values);
// Exchanges the n bytes at a and at b; nothing when n <= 0 or a pointer is null.
void CmnSwap(void* a, void* b, int n);
