/*
 * Runs the wbn-log command line. Run reads the command and its options, checks the command, format
 * and file, and loads the file with CLogFile::Load. It then passes the loaded content to Info,
 * Verify or Export, which can also be called directly on content already in memory. Info and
 * Export parse the packets with CLogGame before rendering, and Verify delegates to CLogVerifier.
 * Output and messages are appended to the caller's strings, never replaced, and every argument or
 * load error goes through Fail so it carries the same prefix and status.
 */
#include "LogTool.h"

#include <cstdio>

#include "LogFile.h"
#include "LogGame.h"
#include "LogInfo.h"
#include "LogVerifier.h"
#include "MjaiExporter.h"
#include "TenhouExporter.h"

namespace {

// Exit statuses: 1 is kept for a log that reads but does not verify, and 2 for every argument,
// load or write failure.
constexpr int kOk = 0;
constexpr int kNotVerified = 1;
constexpr int kBadInput = 2;

// Always returns kBadInput, so a caller can write `return Fail(...)`. Messages that end with
// Usage() already end in a newline, so they close with an empty line.
int Fail(std::string* err, const std::string& message) {
    *err += "wbn-log: " + message + "\n";
    return kBadInput;
}

// Binary mode keeps the text byte for byte. The file is closed even after a short write, and
// fclose is checked because buffered bytes may only fail when they are flushed.
bool WriteFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

const char* CLogTool::Usage() {
    return "usage: wbn-log info FILE [--json]\n"
           "       wbn-log verify FILE\n"
           "       wbn-log export --format tenhou6|mjai FILE [-o OUT]\n"
           "info prints the header, members, rule set, every hand and the final scores of a game log;\n"
           "verify reads it with every reader and replays it, checking the scores (exit status 1 when\n"
           "they do not match); a game left before its end (its game end not final, as a solo game\n"
           "left early is logged) verifies with the scores after its last hand and is reported as\n"
           "interrupted. export writes it as a tenhou.net/6 JSON log or as mjai JSON lines.\n"
           "tenhou6 writes the yaku in that format's spellings (門前清自摸和, 役牌 白, 場風 東 and\n"
           "自風 東 for a double wind), with dora and ura dora as separate ドラ and 裏ドラ entries. It\n"
           "lists every dora indicator the wall turned, one more per kan, as readers of the format\n"
           "turn one per kan; in rule sets without kan dora those kan indicators count for nothing:\n"
           "the result's ドラ entry is the game's, from the first indicator alone.\n"
           "Bad arguments or a file that cannot be read: exit status 2.\n";
}

// An option is accepted only by its own command, so `verify f --json` is rejected as an unknown
// option. Options are read before the command is checked, so a bad command with a dash argument
// reports the option first.
int CLogTool::Run(const std::vector<std::string>& args, std::string* out, std::string* err) {
    if (args.empty()) return Fail(err, std::string("no command given\n") + Usage());
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        *out += Usage();
        return kOk;
    }
    std::string file;
    std::string format;
    std::string output;
    bool json = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json" && command == "info") {
            json = true;
        } else if (a == "--format" && command == "export") {
            // The pre-increment consumes the value, so `export f --format` with nothing after it
            // fails here rather than reading past the end. The value is taken verbatim, even when
            // it starts with '-'.
            if (++i >= args.size()) return Fail(err, "--format needs tenhou6 or mjai");
            format = args[i];
        } else if (a == "-o" && command == "export") {
            if (++i >= args.size()) return Fail(err, "-o needs a file name");
            output = args[i];
        } else if (!a.empty() && a[0] == '-') {
            return Fail(err, "unknown option " + a + " for " + command + "\n" + Usage());
        } else if (file.empty()) {
            file = a;
        } else {
            return Fail(err, "more than one file given\n" + std::string(Usage()));
        }
    }
    if (command != "info" && command != "verify" && command != "export")
        return Fail(err, "unknown command " + command + "\n" + Usage());
    // The format is checked before the file, so `export` with neither option nor file reports the
    // missing format first.
    if (command == "export" && format != "tenhou6" && format != "mjai")
        return Fail(err, format.empty() ? "export needs --format tenhou6 or --format mjai"
                                        : "unknown format " + format + " (tenhou6 or mjai)");
    if (file.empty()) return Fail(err, "no file given\n" + std::string(Usage()));

    SLogContent log;
    int accepted = 0;
    std::string error;
    // accepted counts the readers that accept the file. Only verify looks at it; info and export
    // go on with whatever Load produced.
    if (CLogFile::Load(file, &log, &accepted, &error) != CLogFile::LOAD_OK) return Fail(err, error);

    if (command == "info") return Info(log, json, out, err);
    if (command == "verify") {
        // A file that no reader accepts, or that more than one reader accepts, is reported with
        // status 1, not 2, because it was loaded.
        if (accepted != 1) {
            *err +=
                "wbn-log: " + file + ": " + std::to_string(accepted) + " readers accept the file, not one\n";
            return kNotVerified;
        }
        return Verify(log, out, err);
    }
    std::string text;
    // With -o, the export goes into a local string so nothing reaches *out, and the file is
    // written only when the export succeeded. Without -o, it is appended straight to *out.
    const int status = Export(log, format, output.empty() ? out : &text, err);
    if (status != kOk || output.empty()) return status;
    if (!WriteFile(output, text)) return Fail(err, output + ": cannot write the file");
    return kOk;
}

// A packet section that CLogGame cannot parse is a bad input (status 2), not a failed
// verification.
int CLogTool::Info(const SLogContent& log, bool json, std::string* out, std::string* err) {
    CLogGame game;
    std::string error;
    if (!game.Parse(log.packets, &error)) return Fail(err, error);
    *out += json ? CLogInfo::Json(log, game) : CLogInfo::Text(log, game);
    return kOk;
}

// A failed verification is status 1, and its message gets the same prefix as Fail. Success prints
// the verifier's one-line summary after "ok: ".
int CLogTool::Verify(const SLogContent& log, std::string* out, std::string* err) {
    std::string summary;
    std::string error;
    if (!CLogVerifier::Verify(log, &summary, &error)) {
        *err += "wbn-log: " + error + "\n";
        return kNotVerified;
    }
    *out += "ok: " + summary + "\n";
    return kOk;
}

// Export repeats Run's format check so that direct callers, such as tests, get the same error for
// an unknown format. A log without a game start is refused before either exporter runs.
int CLogTool::Export(const SLogContent& log, const std::string& format, std::string* out, std::string* err) {
    CLogGame game;
    std::string error;
    if (!game.Parse(log.packets, &error)) return Fail(err, error);
    if (!game.HasStart()) return Fail(err, "the packet section holds no game start");
    if (format == "tenhou6")
        *out += CTenhouExporter::Export(log, game);
    else if (format == "mjai")
        *out += CMjaiExporter::Export(log, game);
    else
        return Fail(err, "unknown format " + format + " (tenhou6 or mjai)");
    return kOk;
}
