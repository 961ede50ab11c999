#pragma once

#include <array>
#include <random>
#include <vector>

#include "Pai.h"

// A complete 14-tile hand as a counting table: four random melds (runs or triplets) and a
// pair drawn from the given kinds, never more than four of a kind. The benchmarks use a fixed
// seed, so every run measures the same hands.
inline std::array<int, MJ_KIND_COUNT> RandomCompleteHand(std::mt19937& rng, const std::vector<int>& kinds) {
    std::uniform_int_distribution<size_t> pick(0, kinds.size() - 1);
    std::array<int, MJ_KIND_COUNT> t{};
    for (int melds = 0; melds < 4;) {
        const int k = kinds[pick(rng)];
        if (rng() % 2 == 0 && k < 30 && k % 10 <= 7 && t[k] < 4 && t[k + 1] < 4 && t[k + 2] < 4) {
            ++t[k], ++t[k + 1], ++t[k + 2];
            ++melds;
        } else if (t[k] <= 1) {
            t[k] += 3;
            ++melds;
        }
    }
    for (;;) {
        const int k = kinds[pick(rng)];
        if (t[k] <= 2) {
            t[k] += 2;
            return t;
        }
    }
}
