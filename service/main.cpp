// wbn-svcd: the online service, and the commands that manage its accounts.
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SvcOptions.h"
#include "SvcServe.h"
#include "SvcUserCommand.h"

namespace {

// The first line of standard input, not echoed when it is a terminal.
std::string ReadPasswordLine() {
    termios saved{};
    const bool quiet = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios noEcho = saved;
        noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho);
        std::cerr << "password: " << std::flush;
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    // Nothing read stays nothing, so that the command says the password is missing.
    return got ? line + "\n" : line;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    SSvcOptions options;
    std::string error;
    if (!CSvcOptions::Parse(args, &options, &error)) {
        std::cerr << "wbn-svcd: " << error << '\n';
        return 2;
    }
    switch (options.command) {
        case ESvcCommand::Help:
            std::cout << CSvcOptions::Usage();
            return 0;
        case ESvcCommand::Serve:
            return CSvcServe::Run(options);
        case ESvcCommand::UserAdd:
        case ESvcCommand::UserPasswd: {
            std::istringstream password(ReadPasswordLine());
            return CSvcUserCommand::Run(options, password, std::cout, std::cerr);
        }
        default:
            return CSvcUserCommand::Run(options, std::cin, std::cout, std::cerr);
    }
}
