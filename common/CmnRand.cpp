#include "CmnRand.h"

#include <cstdint>
#include <ctime>

namespace {

thread_local uint32_t t_state = 1;

// Seeds the loading thread once when the library is loaded, as the runtime's start-up did.
struct LoadSeed {
    LoadSeed() { CmnSrand(static_cast<unsigned>(std::time(nullptr))); }
} const g_loadSeed;

}  // namespace

int CmnRand() {
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

void CmnSrand(unsigned seed) {
    t_state = seed;
}
