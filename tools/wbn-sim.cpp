// wbn-sim: complete games between four computer players through the real game server,
// framework and clients at processor speed, checked after every packet.
#include <cstdio>
#include <filesystem>
#include <string>

#include "SimRunner.h"

namespace {

const char* const kUsage =
    "usage: wbn-sim [--games N] [--rule 0-4|all] [--seed S] [--threads T] [--log-dir DIR] [--json] "
    "[--progress]\n"
    "       wbn-sim --rule K --game-seed G   (replays the one game a violation report names)\n"
    "Plays N games (default 100) of rule kind 0-4 (default 0; all: every kind in turn) between four\n"
    "computer players, checks the table after every packet and prints a summary. The same seed gives\n"
    "the same games, whatever the number of threads. --log-dir writes one game log (.wlg) per game.\n"
    "Exit status 1 on an invariant violation, 2 on bad arguments.\n";

}  // namespace

// Help is recognised only as the first argument; elsewhere it is left to the option parser.
int main(int argc, char** argv) {
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    SSimOptions options;
    std::string error;
    // The parser gets the arguments without the program name.
    if (!ParseSimOptions(argc - 1, argv + 1, &options, &error)) {
        std::fprintf(stderr, "wbn-sim: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // The directory is made before any game, so an unusable one fails at once with status 2.
    if (!options.logDir.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(options.logDir, failed);
        // The error_code form does not throw, and an existing directory is no error; is_directory
        // refuses a path that is a file.
        if (failed || !std::filesystem::is_directory(options.logDir)) {
            std::fprintf(stderr, "wbn-sim: cannot use %s as the log directory\n", options.logDir.c_str());
            return 2;
        }
    }
    const SSimResult result = RunSimulation(options);
    const std::string text = options.json ? FormatSimJson(options, result) : FormatSimText(options, result);
    std::fputs(text.c_str(), stdout);
    // In JSON mode stdout carries only the JSON, so the first violation's report goes to stderr.
    if (result.stats.violations > 0 && options.json) std::fputs(result.stats.firstViolation.c_str(), stderr);
    // Any violation gives status 1, whatever the output format.
    return result.stats.violations > 0 ? 1 : 0;
}
