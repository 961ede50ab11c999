/*
 * Implements CSvcLog with process-wide state: a mutex that keeps lines from mixing, an optional
 * sink, and an atomic verbose flag.
 */
#include "SvcLog.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

std::mutex g_mutex;
CSvcLog::Sink g_sink;
std::atomic<bool> g_verbose{false};

}  // namespace

void CSvcLog::Write(ELevel level, const std::string& text) {
    // Info lines are filtered before the lock is taken, so dropped lines cost no contention.
    if (level == Info && !g_verbose.load(std::memory_order_relaxed)) return;
    // The sink runs while the mutex is held, so its calls never overlap. A sink that writes to
    // CSvcLog itself would block on this same lock.
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) {
        g_sink(level, text);
        return;
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    gmtime_r(&ts.tv_sec, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    const char* tag = level == Info ? "" : level == Warning ? "warning: " : "error: ";
    // Milliseconds come from tv_nsec / 1000000; for example, 123456789 ns prints as .123.
    std::fprintf(stderr, "%s.%03ld %s%s\n", stamp, ts.tv_nsec / 1000000, tag, text.c_str());
    std::fflush(stderr);
}

void CSvcLog::SetSink(Sink sink) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

void CSvcLog::SetVerbose(bool verbose) {
    g_verbose.store(verbose, std::memory_order_relaxed);
}
