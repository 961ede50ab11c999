/*
 * Parses wbn-bot's command line into a CBotOptions and supplies its usage text. Parse reads flags
 * and "name value" pairs in order and checks each value against its range. It then requires the
 * server, the CA file, the user and the password file. The result is written only when every
 * argument has passed. UserId derives each bot's login id from the one --user stem.
 */
#include "BotOptions.h"

#include <charconv>

namespace {

// Printed for --help and on bad arguments; it has to stay in step with the options Parse accepts.
const char* const kUsage =
    "usage: wbn-bot --server HOST:PORT --ca FILE --user ID --password-file F [--salon N]\n"
    "               [--open | --table T | --watch T] [--character C] [--games N] [--clients N]\n"
    "               [--chat] [--json] [--fast] [--rate N] [--timeout SECONDS]\n"
    "Logs in to wbn-svcd as ID (with --clients N as ID1 ... IDN, all with the password on the first\n"
    "line of F), joins the lobby of salon N (default 1) and plays whole games there with the computer\n"
    "player. Without --table or --watch the first bot opens a table and the others join it; every\n"
    "bot votes to start, plays --games N games (default 1) and leaves. --watch T watches table T\n"
    "while it plays. --character 1-8 chooses the computer player, --chat says a line now and then,\n"
    "--fast answers at once instead of pacing the table for a person's eyes, --rate N sends at most\n"
    "N messages a second per bot (default 35, inside the service's limit; 0: no limit, for a service\n"
    "started with --fast), --timeout ends the run with an error after SECONDS. A progress line goes to "
    "standard error; --json prints one JSON\n"
    "object as the last line (games, hands, final scores per user, errors by kind).\n"
    "Exit status 0 when every game finished without an error, 1 otherwise, 2 on bad arguments.\n";

// Accepts only a whole decimal number inside [low, high]. An empty text, a leading '+' or space,
// trailing characters or a number out of range all fail, and *out is then left unchanged.
bool ToInt(const std::string& text, int low, int high, int* out) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < low || value > high) return false;
    *out = value;
    return true;
}

// Shared return path for every parse failure; the message is stored only when the caller asked for
// one.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

const char* CBotOptions::Usage() {
    return kUsage;
}

std::string CBotOptions::UserId(int index) const {
    // With clients 3 and user "bot", indexes 0, 1 and 2 give "bot1", "bot2" and "bot3"; with one
    // client the id is used as it is.
    return clients > 1 ? user + std::to_string(index + 1) : user;
}

bool CBotOptions::Parse(const std::vector<std::string>& args, CBotOptions* out, std::string* error) {
    // Work goes into a local copy and is written to *out only on success, so a failed parse leaves
    // the caller's options as they were.
    CBotOptions o;
    bool sawServer = false;
    bool sawPlace = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns at once: arguments after it are not read, and the required-option checks are
        // skipped.
        if (a == "--help" || a == "-h") {
            o.help = true;
            *out = o;
            return true;
        }
        if (a == "--chat") {
            o.chat = true;
            continue;
        }
        if (a == "--json") {
            o.json = true;
            continue;
        }
        if (a == "--fast") {
            o.fast = true;
            continue;
        }
        if (a == "--open") {
            // Only one of the place options may appear, and repeating one counts as a clash too.
            // Other options may repeat, and the last value wins.
            if (sawPlace) return Fail(error, "--open, --table and --watch exclude each other");
            sawPlace = true;
            o.mode = MODE_OPEN;
            continue;
        }
        // Every option not handled above takes the next argument as its value; anything else is
        // rejected.
        static const char* const kWithValue[] = {"--server", "--ca",      "--user",    "--password-file",
                                                 "--salon",  "--table",   "--watch",   "--character",
                                                 "--games",  "--clients", "--timeout", "--rate"};
        bool known = false;
        for (const char* name : kWithValue)
            known = known || a == name;
        if (!known) return Fail(error, "unknown argument '" + a + "'");
        // The value must be present; a trailing option with nothing after it fails here.
        if (i + 1 >= args.size()) return Fail(error, a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--server") {
            // The last colon splits host from port, so "localhost:7000" gives host "localhost" and
            // port 7000. A colon at position 0 would leave the host empty and is rejected.
            const size_t colon = v.rfind(':');
            int port = 0;
            if (colon == std::string::npos || colon == 0 || !ToInt(v.substr(colon + 1), 1, 65535, &port))
                return Fail(error, "--server wants HOST:PORT (port 1-65535), not '" + v + "'");
            o.host = v.substr(0, colon);
            o.port = static_cast<unsigned short>(port);
            sawServer = true;
        } else if (a == "--ca") {
            if (v.empty()) return Fail(error, "--ca needs a file");
            o.caFile = v;
        } else if (a == "--user") {
            // Room for the number --clients appends within the 11 bytes of an id.
            if (v.empty() || v.size() > 11) return Fail(error, "--user wants an id of 1-11 bytes");
            o.user = v;
        } else if (a == "--password-file") {
            if (v.empty()) return Fail(error, "--password-file needs a file");
            o.passwordFile = v;
        } else if (a == "--salon") {
            // Parsing straight into the field is harmless on failure, since ToInt writes only a
            // valid value and a failure returns before the copy reaches *out.
            if (!ToInt(v, 1, 254, &o.salon))
                return Fail(error, "--salon wants a salon number 1-254, not '" + v + "'");
        } else if (a == "--table" || a == "--watch") {
            if (sawPlace) return Fail(error, "--open, --table and --watch exclude each other");
            sawPlace = true;
            if (!ToInt(v, 1, 254, &o.table))
                return Fail(error, a + " wants a table number 1-254, not '" + v + "'");
            o.mode = a == "--table" ? MODE_TABLE : MODE_WATCH;
        } else if (a == "--character") {
            if (!ToInt(v, 1, 8, &o.character)) return Fail(error, "--character wants 1-8, not '" + v + "'");
        } else if (a == "--games") {
            if (!ToInt(v, 1, 1000000, &o.games))
                return Fail(error, "--games wants a number from 1, not '" + v + "'");
        } else if (a == "--clients") {
            if (!ToInt(v, 1, 10000, &o.clients))
                return Fail(error, "--clients wants 1-10000, not '" + v + "'");
        } else if (a == "--rate") {
            if (!ToInt(v, 0, 100000, &o.rate))
                return Fail(error, "--rate wants messages a second (0: no limit), not '" + v + "'");
        } else if (a == "--timeout") {
            // The upper bound is 604800 seconds, which is one week.
            if (!ToInt(v, 0, 86400 * 7, &o.timeoutSeconds))
                return Fail(error, "--timeout wants seconds (0: no limit), not '" + v + "'");
        }
    }
    if (!sawServer) return Fail(error, "--server HOST:PORT is needed");
    if (o.caFile.empty()) return Fail(error, "--ca FILE is needed (the certificate the service gave)");
    if (o.user.empty()) return Fail(error, "--user ID is needed");
    if (o.passwordFile.empty()) return Fail(error, "--password-file F is needed");
    // The longest id belongs to the last bot. With a 10-byte user and --clients 10, that id is the
    // user plus "10", 12 bytes, so it is rejected; --clients 9 gives 11 bytes and passes.
    if (o.clients > 1 && o.UserId(o.clients - 1).size() > 11)
        return Fail(error,
                    "--user with --clients " + std::to_string(o.clients) + " makes ids longer than 11 bytes");
    *out = o;
    return true;
}
