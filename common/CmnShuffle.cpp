#include "CmnShuffle.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "CmnRand.h"
#include "CmnTick.h"

void CmnShuffle(int n, int* values) {
    CmnSrand(CmnGetTick());
    if (n <= 0 || !values) return;
    std::unique_ptr<int[]> r(new (std::nothrow) int[n]);
    if (!r) return;
    for (int i = 0; i < n; ++i)
        r[i] = CmnRand();
    // Orders the elements by their drawn values with this exact exchange pattern: equal draws
    // keep their order, and the resulting permutation is part of what a seed reproduces.
    for (int p = 0; p < n - 1; ++p) {
        for (int q = p + 1; q < n; ++q) {
            if (r[q] < r[p]) {
                std::swap(r[p], r[q]);
                std::swap(values[p], values[q]);
            }
        }
    }
}

void CmnSwap(void* a, void* b, int n) {
    if (n <= 0 || !a || !b) return;
    std::unique_ptr<unsigned char[]> temp(new (std::nothrow) unsigned char[n]);
    if (!temp) return;
    // memmove: the two areas may overlap.
    std::memmove(temp.get(), a, static_cast<size_t>(n));
    std::memmove(a, b, static_cast<size_t>(n));
    std::memmove(b, temp.get(), static_cast<size_t>(n));
}
