/*
 * Turns command-line words into options, plays games across threads and formats the summed stats
 * as text or one JSON object. Each game's seed comes from the run seed and the game index, and its
 * rule kind from the options or the index mod 5, so a game plays the same whichever thread takes
 * it. Workers claim game indexes from a shared atomic counter, sum their games into local stats
 * and merge them under a mutex once; a game with a violation sets a stop flag so no further games
 * start. An optional thread prints progress while the workers run.
 */
#include "SimRunner.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "CmnSjis.h"
#include "Yaku.h"

namespace {

// Base 10; the whole text must be consumed and errno catches overflow, so "12x" and an
// out-of-range value both fail; the range is inclusive and *out is left untouched on failure.
bool ParseNumber(const char* text, long long lo, long long hi, long long* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Falls back to the id's number when there is no name or its Shift JIS text does not convert to
// UTF-8.
std::string YakuName(int id) {
    const char* sjis = GetYakuName(id);
    if (!sjis) return std::to_string(id);
    return CmnSjisToUtf8(sjis).value_or(std::to_string(id));
}

std::string RuleText(int kind) {
    return kind < 0 ? "all" : std::to_string(kind);
}

}  // namespace

// Options that take a value consume the next word with ++i; a later repeat overwrites an earlier
// one, and on error *out stays as it was.
bool ParseSimOptions(int argc, const char* const* argv, SSimOptions* out, std::string* error) {
    SSimOptions o;
    bool ruleGiven = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        if (arg == "--json") {
            o.json = true;
        } else if (arg == "--progress") {
            o.progress = true;
        } else if (arg == "--games") {
            if (!ParseNumber(value, 1, 1000000000LL, &n))
                return *error = "--games needs a number from 1", false;
            o.games = static_cast<long>(n);
            ++i;
        } else if (arg == "--rule") {
            ruleGiven = true;
            if (value && std::string(value) == "all") {
                o.ruleKind = -1;
            } else if (ParseNumber(value, 0, 4, &n)) {
                o.ruleKind = static_cast<int>(n);
            } else {
                return *error = "--rule needs a rule kind 0-4 or \"all\"", false;
            }
            ++i;
        } else if (arg == "--seed") {
            // Capped at INT64_MAX because ParseNumber works in signed numbers.
            if (!ParseNumber(value, 0, INT64_MAX, &n))
                return *error = "--seed needs a non-negative number", false;
            o.seed = static_cast<uint64_t>(n);
            ++i;
        } else if (arg == "--game-seed") {
            const char* end = nullptr;
            errno = 0;
            // Read unsigned to allow the full 64-bit range; a leading '-' is refused because
            // strtoull would accept it and wrap the value.
            const unsigned long long v = value ? std::strtoull(value, const_cast<char**>(&end), 10) : 0;
            if (!value || !*value || *value == '-' || errno != 0 || *end != '\0')
                return *error = "--game-seed needs the seed a violation report named", false;
            o.oneGame = true;
            o.gameSeed = v;
            ++i;
        } else if (arg == "--log-dir") {
            if (!value || !*value) return *error = "--log-dir needs a directory", false;
            o.logDir = value;
            ++i;
        } else if (arg == "--threads") {
            if (!ParseNumber(value, 1, 256, &n)) return *error = "--threads needs a number 1-256", false;
            o.threads = static_cast<int>(n);
            ++i;
        } else {
            *error = "unknown argument: " + arg;
            return false;
        }
    }
    if (o.oneGame) {
        // Replaying one game needs a concrete rule kind, since "all" would choose it from the game
        // index; the run is then forced to one game.
        if (!ruleGiven || o.ruleKind < 0) return *error = "--game-seed needs the game's --rule 0-4", false;
        o.games = 1;
    }
    *out = o;
    return true;
}

uint64_t SimGameSeed(uint64_t seed, long game) {
    // splitmix64 of the run's seed and the game's number.
    uint64_t z = seed + 0x9E3779B97F4A7C15ULL * static_cast<uint64_t>(game + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::string SimLogPath(const SSimOptions& options, long game, uint64_t gameSeed) {
    if (options.logDir.empty()) return {};
    char name[96];
    // The rule kind is chosen the same way as in the worker; e.g. game 7 of an "all" run with seed
    // 42 gives /game-000007-rule2-42.wlg under the directory.
    std::snprintf(name, sizeof name, "/game-%06ld-rule%d-%llu.wlg", game,
                  options.ruleKind < 0 ? static_cast<int>(game % 5) : options.ruleKind,
                  static_cast<unsigned long long>(gameSeed));
    return options.logDir + name;
}

SSimResult RunSimulation(const SSimOptions& options) {
    SSimResult result;
    std::mutex lock;
    std::atomic<long> next{0};
    std::atomic<bool> stop{false};
    std::atomic<long> doneGames{0};
    std::atomic<long> doneHands{0};
    const auto start = std::chrono::steady_clock::now();

    auto worker = [&] {
        SSimStats local;
        for (;;) {
            // fetch_add hands each index to one worker only; the stop flag is checked only after
            // claiming, so an index claimed after a stop is simply dropped.
            const long game = next.fetch_add(1);
            if (game >= options.games || stop) break;
            const int kind = options.ruleKind < 0 ? static_cast<int>(game % 5) : options.ruleKind;
            // In a replay games is 1, so only game 0 runs, with the named seed.
            const uint64_t seed = options.oneGame ? options.gameSeed : SimGameSeed(options.seed, game);
            CSimGame sim(kind, seed, SimLogPath(options, game, seed));
            const bool clean = sim.Run();
            local.Add(sim.Stats());
            doneGames.fetch_add(1);
            doneHands.fetch_add(sim.Stats().hands);
            // Other workers finish the game they are on, then exit; their figures are still
            // merged.
            if (!clean) stop = true;
        }
        // One merge per worker keeps lock use to a single short section.
        std::lock_guard<std::mutex> guard(lock);
        result.stats.Add(local);
    };

    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread runs a worker too; one thread means no extra threads.
    for (int t = 1; t < options.threads; ++t)
        threads.emplace_back(worker);
    std::thread progress;
    std::atomic<bool> finished{false};
    if (options.progress) {
        progress = std::thread([&] {
            auto last = std::chrono::steady_clock::now();
            while (!finished) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                // Sleeping in 100 ms steps lets the thread notice the end quickly while printing
                // only every 5 seconds.
                if (std::chrono::steady_clock::now() - last < std::chrono::seconds(5)) continue;
                last = std::chrono::steady_clock::now();
                std::fprintf(stderr, "wbn-sim: %ld of %ld games, %ld hands\n", doneGames.load(),
                             options.games, doneHands.load());
            }
        });
    }
    worker();
    for (auto& t : threads)
        t.join();
    // Set only after every worker has joined, so the progress thread is the last to stop.
    finished = true;
    if (progress.joinable()) progress.join();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

std::string FormatSimText(const SSimOptions& options, const SSimResult& r) {
    const SSimStats& s = r.stats;
    char line[256];
    std::string out;
    std::snprintf(line, sizeof line,
                  "%ld games, %ld hands (rule %s, seed %llu, %d thread%s) in %.2f s: %.0f hands/s\n", s.games,
                  s.hands, RuleText(options.ruleKind).c_str(), static_cast<unsigned long long>(options.seed),
                  options.threads, options.threads == 1 ? "" : "s", r.seconds,
                  r.seconds > 0 ? s.hands / r.seconds : 0.0);
    out += line;
    std::snprintf(line, sizeof line,
                  "wins %ld (ron %ld, self-draw %ld), exhaustive draws %ld, nagashi %ld, chombo %ld\n",
                  s.ron + s.tumo, s.ron, s.tumo, s.ryuukyoku, s.nagasi, s.chombo);
    out += line;
    // The maps are ordered by key, so codes and yaku ids print in ascending order.
    for (const auto& [code, n] : s.abort) {
        std::snprintf(line, sizeof line, "abortive draw %d: %ld\n", code, n);
        out += line;
    }
    out += "yaku:\n";
    for (const auto& [id, n] : s.yaku) {
        std::snprintf(line, sizeof line, "  %3d %-24s %ld\n", id, YakuName(id).c_str(), n);
        out += line;
    }
    out += "invariant violations: " + std::to_string(s.violations) + "\n";
    // The report built by the game already ends with a newline.
    if (!s.firstViolation.empty()) out += s.firstViolation;
    return out;
}

std::string FormatSimJson(const SSimOptions& options, const SSimResult& r) {
    const SSimStats& s = r.stats;
    std::string out = "{";
    out += "\"games\": " + std::to_string(s.games) + ", \"hands\": " + std::to_string(s.hands);
    out +=
        ", \"rule\": " + (options.ruleKind < 0 ? std::string("\"all\"") : std::to_string(options.ruleKind));
    out +=
        ", \"seed\": " + std::to_string(options.seed) + ", \"threads\": " + std::to_string(options.threads);
    char num[64];
    std::snprintf(num, sizeof num, "%.3f", r.seconds);
    out += std::string(", \"seconds\": ") + num;
    std::snprintf(num, sizeof num, "%.1f", r.seconds > 0 ? s.hands / r.seconds : 0.0);
    out += std::string(", \"handsPerSecond\": ") + num;
    out += ", \"results\": {\"ron\": " + std::to_string(s.ron) + ", \"tsumo\": " + std::to_string(s.tumo) +
           ", \"exhaustiveDraw\": " + std::to_string(s.ryuukyoku) +
           ", \"nagashi\": " + std::to_string(s.nagasi) + ", \"chombo\": " + std::to_string(s.chombo) +
           ", \"abortive\": {";
    bool first = true;
    for (const auto& [code, n] : s.abort) {
        // JSON object keys must be strings, so each abortive code is quoted.
        out += (first ? "\"" : ", \"") + std::to_string(code) + "\": " + std::to_string(n);
        first = false;
    }
    out += "}}, \"yaku\": [";
    first = true;
    for (const auto& [id, n] : s.yaku) {
        out += (first ? "" : ", ");
        out += "{\"id\": " + std::to_string(id) + ", \"name\": " + JsonString(YakuName(id)) +
               ", \"count\": " + std::to_string(n) + "}";
        first = false;
    }
    out += "], \"violations\": " + std::to_string(s.violations);
    // The multi-line report becomes one JSON string with its newlines escaped.
    if (!s.firstViolation.empty()) out += ", \"firstViolation\": " + JsonString(s.firstViolation);
    return out + "}\n";
}
