// wbn-log: inspects, verifies and converts game logs (.wlg).
#include <cstdio>
#include <string>
#include <vector>

#include "LogTool.h"

// Both streams are written only after Run returns, output first and errors second; Run's status
// becomes the exit code.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out;
    std::string err;
    const int status = CLogTool::Run(args, &out, &err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
}
