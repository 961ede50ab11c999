/*
 * Process-wide diagnostic output. One lazily built state holds a sink, its user pointer and a
 * standard-error flag read once from WBN_DEBUG. A single mutex serialises both setting the sink
 * and printing.
 */
#include "CmnDebug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct DebugState {
    std::mutex mutex;
    CmnDebugSink sink = nullptr;
    void* user = nullptr;
    bool toStderr = false;

    DebugState() {
        const char* env = std::getenv("WBN_DEBUG");
        // Only the exact value "1" turns on standard error.
        toStderr = env && std::strcmp(env, "1") == 0;
    }
};

DebugState& State() {
    static DebugState state;
    return state;
}

}  // namespace

void CmnDebugPrint(const char* format, ...) {
    DebugState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!state.sink && !state.toStderr) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    // Lines longer than 1023 characters are cut, and vsnprintf still terminates them inside the
    // buffer.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (state.sink) {
        // The sink is called while the mutex is held, so it must not call back into these
        // functions.
        state.sink(line, state.user);
    } else {
        std::fputs(line, stderr);
    }
}

void CmnDebugSetSink(CmnDebugSink sink, void* user) {
    DebugState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.sink = sink;
    state.user = user;
}

bool CmnDebugIsEnabled() {
    DebugState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.sink || state.toStderr;
}
