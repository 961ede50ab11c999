#pragma once

#include <cstdint>

// Milliseconds of monotonic uptime, truncated to 32 bits: wraps after about 49.7 days, so
// callers compare ticks by their signed difference.
uint32_t CmnGetTick();
