#pragma once

#include <string>
#include <vector>

#include "LogContent.h"

// The wbn-log commands on their arguments (the program name left out):
//   info FILE [--json]
//   verify FILE
//   export --format tenhou6|mjai FILE [-o OUT]
// Output goes to *out (or to OUT), messages to *err. Exit status: 0 done; 1 a log that reads
// but does not verify; 2 bad arguments, a missing or unreadable file, or output that cannot be
// written.
class CLogTool {
public:
    static int Run(const std::vector<std::string>& args, std::string* out, std::string* err);

    // The same commands on a log already in memory (tests, and the file commands after loading).
    static int Info(const SLogContent& log, bool json, std::string* out, std::string* err);
    static int Verify(const SLogContent& log, std::string* out, std::string* err);
    // format "tenhou6" or "mjai".
    static int Export(const SLogContent& log, const std::string& format, std::string* out, std::string* err);

    static const char* Usage();
};
