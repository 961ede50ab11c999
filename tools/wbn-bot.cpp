// wbn-bot: headless users of wbn-svcd played by the computer player: they log in, meet at a
// table, vote, play whole games and leave, and say what happened.
#include <cstdio>
#include <string>
#include <vector>

#include "BotOptions.h"
#include "BotRunner.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    CBotOptions options;
    std::string error;
    if (!CBotOptions::Parse(args, &options, &error)) {
        std::fprintf(stderr, "wbn-bot: %s\n%s", error.c_str(), CBotOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(CBotOptions::Usage(), stdout);
        return 0;
    }
    std::string password;
    if (!CBotRunner::ReadPassword(options.passwordFile, &password, &error)) {
        std::fprintf(stderr, "wbn-bot: %s\n", error.c_str());
        return 2;
    }
    CBotRunner runner(options, password);
    const int status = runner.Run(stderr);
    for (const std::string& message : runner.GetErrorMessages())
        std::fprintf(stderr, "wbn-bot: %s\n", message.c_str());
    const std::string summary = options.json ? runner.FormatJson() : runner.FormatText();
    std::fputs(summary.c_str(), stdout);
    return status;
}
