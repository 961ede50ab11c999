/*
 * Turns the service's command-line arguments into SSvcOptions, either for running the service or
 * for one "user" account command. Parse first hands every argument to CArgs. CArgs stores each
 * option's value, collects the plain words and notes whether --listen and --handle appeared. Parse
 * then uses the words to choose the command and checks which options go together. Every error
 * message goes to the caller's error string through CArgs::Fail, and the caller's options change
 * only when parsing succeeds. ParseListen splits ADDR:PORT for --listen, and Usage returns the
 * help text.
 */
#include "SvcOptions.h"

#include <charconv>

namespace {

// The whole text must be a decimal number within [low, high]. "7000x" fails because from_chars
// stops before the end, and "70000" fails the range for a port. An empty string, a leading '+' or
// spaces also fail, and *value is left unchanged on failure.
bool ToInt(const std::string& text, int low, int high, int* value) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || v < low || v > high) return false;
    *value = v;
    return true;
}

// Reads the options of the service and the user commands; positional words are handed back.
class CArgs {
public:
    // Only a reference to args is kept, so the vector must outlive the reader.
    CArgs(const std::vector<std::string>& args, std::string* error) : m_args(args), m_error(error) {}

    // Options and plain words may come in any order. A word is anything not starting with '-',
    // plus a lone "-".
    bool Run(SSvcOptions* o, std::vector<std::string>* words) {
        for (m_pos = 0; m_pos < m_args.size(); ++m_pos) {
            const std::string& a = m_args[m_pos];
            // --help ends parsing at once: the arguments after it are not looked at, but a bad
            // option before it has already failed.
            if (a == "--help" || a == "-h") {
                o->command = ESvcCommand::Help;
                return true;
            }
            if (a.size() < 2 || a[0] != '-') {
                words->push_back(a);
                continue;
            }
            std::string value;
            if (a == "--fast") {
                o->fast = true;
            } else if (a == "--data") {
                // A repeated option overwrites its earlier value, so the last one wins.
                if (!Value(a, &o->dataDir)) return false;
            } else if (a == "--db") {
                if (!Value(a, &o->dbUrl)) return false;
            } else if (a == "--listen") {
                if (!Value(a, &value)) return false;
                if (!CSvcOptions::ParseListen(value, &o->listenHost, &o->listenPort)) {
                    return Fail("--listen wants ADDR:PORT (for example 0.0.0.0:7000 or [::1]:7000), not '" +
                                value + "'");
                }
                // Presence is tracked separately because no field can show it: port 0 is a valid
                // listen port.
                m_listen = true;
            } else if (a == "--tls-cert") {
                if (!Value(a, &o->tlsCert)) return false;
            } else if (a == "--tls-key") {
                if (!Value(a, &o->tlsKey)) return false;
            } else if (a == "--salons") {
                if (!Value(a, &o->salonsFile)) return false;
            } else if (a == "--public-host") {
                if (!Value(a, &o->publicHost)) return false;
            } else if (a == "--notice") {
                if (!Value(a, &o->noticeFile)) return false;
            } else if (a == "--min-version") {
                if (!Value(a, &o->minVersion)) return false;
            } else if (a == "--update-url") {
                if (!Value(a, &o->updateUrl)) return false;
            } else if (a == "--update-notice") {
                if (!Value(a, &o->updateFile)) return false;
            } else if (a == "--handle") {
                if (!Value(a, &o->handle)) return false;
                // Recorded so Parse can reject --handle outside 'user add'.
                m_handle = true;
            } else if (a == "--io-threads" || a == "--work-threads") {
                if (!Value(a, &value)) return false;
                // Both thread options share the same 1 to 64 range, and the option's name selects
                // which field gets the value.
                int* target = a == "--io-threads" ? &o->ioThreads : &o->workThreads;
                if (!ToInt(value, 1, 64, target)) return Fail(a + " wants a number from 1 to 64");
            } else {
                return Fail("unknown option '" + a + "'");
            }
        }
        return true;
    }

    bool SawListen() const { return m_listen; }
    bool SawHandle() const { return m_handle; }
    // Public so Parse can report its own checks through the same error string; it returns false,
    // to be used in return statements.
    bool Fail(const std::string& text) {
        *m_error = text;
        return false;
    }

private:
    // Takes the next argument as the value and moves m_pos past it, so the loop in Run does not
    // read it again. The next argument is taken even if it starts with '-': "--data --fast" sets
    // the data directory to "--fast".
    bool Value(const std::string& option, std::string* out) {
        if (m_pos + 1 >= m_args.size()) return Fail(option + " needs a value");
        *out = m_args[++m_pos];
        if (out->empty()) return Fail(option + " needs a value");
        return true;
    }

    const std::vector<std::string>& m_args;
    std::string* m_error;
    size_t m_pos = 0;
    bool m_listen = false;
    bool m_handle = false;
};

}  // namespace

bool CSvcOptions::ParseListen(const std::string& text, std::string* host, uint16_t* port) {
    std::string h;
    std::string p;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        // Rejects a missing ']' and a ']' not followed directly by ':', including a ']' at the
        // very end.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        h = text.substr(1, close - 1);
        p = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        if (colon == std::string::npos || text.find(':') != colon) return false;
        h = text.substr(0, colon);
        p = text.substr(colon + 1);
    }
    int value = 0;
    // An empty host fails, as in ":7000" or "[]:7000". The port must be a whole number from 0 to
    // 65535.
    if (h.empty() || !ToInt(p, 0, 65535, &value)) return false;
    *host = h;
    *port = static_cast<uint16_t>(value);
    return true;
}

// Options are built in a local copy and assigned to *options only at the end, so a failed parse
// leaves the caller's options as they were.
bool CSvcOptions::Parse(const std::vector<std::string>& args, SSvcOptions* options, std::string* error) {
    SSvcOptions o;
    std::vector<std::string> words;
    CArgs reader(args, error);
    if (!reader.Run(&o, &words)) return false;
    if (o.command == ESvcCommand::Help) {
        *options = o;
        return true;
    }

    // Without words, the command is to run the service, which needs --listen. The TLS files must
    // be given both or neither, and --update-notice needs --update-url.
    if (words.empty()) {
        o.command = ESvcCommand::Serve;
        if (!reader.SawListen()) return reader.Fail("--listen ADDR:PORT is needed (see --help)");
        if (o.tlsCert.empty() != o.tlsKey.empty()) {
            return reader.Fail("--tls-cert and --tls-key go together");
        }
        if (!o.updateFile.empty() && o.updateUrl.empty()) {
            return reader.Fail("--update-notice needs --update-url");
        }
        if (reader.SawHandle()) return reader.Fail("--handle belongs to 'user add'");
    } else {
        if (words[0] != "user") return reader.Fail("unknown command '" + words[0] + "' (see --help)");
        if (words.size() < 2)
            return reader.Fail("'user' needs a command: add, passwd, disable, enable, list or face");
        const std::string& verb = words[1];
        // wanted counts every word, including "user" and the verb: 3 for the commands taking an
        // ID, 2 for list, 4 for face. For example, "user face bob pic.png" has 4 words.
        size_t wanted = 3;
        if (verb == "add") {
            o.command = ESvcCommand::UserAdd;
        } else if (verb == "passwd") {
            o.command = ESvcCommand::UserPasswd;
        } else if (verb == "disable") {
            o.command = ESvcCommand::UserDisable;
        } else if (verb == "enable") {
            o.command = ESvcCommand::UserEnable;
        } else if (verb == "list") {
            o.command = ESvcCommand::UserList;
            wanted = 2;
        } else if (verb == "face") {
            o.command = ESvcCommand::UserFace;
            wanted = 4;
        } else {
            return reader.Fail("unknown user command '" + verb + "'");
        }
        // The message shows the expected form: "user disable ID" for a wrong count after disable.
        if (words.size() != wanted) {
            const std::string form = wanted == 2   ? "user list"
                                     : wanted == 4 ? "user face ID FILE"
                                                   : "user " + verb + " ID";
            return reader.Fail("the command is '" + form + "'");
        }
        if (wanted >= 3) o.userId = words[2];
        if (wanted == 4) o.facePath = words[3];
        if (reader.SawHandle() && o.command != ESvcCommand::UserAdd) {
            return reader.Fail("--handle belongs to 'user add'");
        }
        if (reader.SawListen()) return reader.Fail("--listen belongs to the service, not to 'user'");
    }
    // --data is checked last, for both kinds of command, so its error appears only once every
    // other check has passed.
    if (o.dataDir.empty()) return reader.Fail("--data DIR is needed (see --help)");
    *options = o;
    return true;
}

// The help text is written by hand, not built from the parser, so a change to an option or a range
// above needs a matching change here.
const char* CSvcOptions::Usage() {
    return R"(wbn-svcd: the Tumvar online service (accounts, salons, lobbies, tables, chat, statistics).

Running the service:
  wbn-svcd --listen ADDR:PORT --data DIR [options]

  --listen ADDR:PORT     where to accept clients: 0.0.0.0:7000 for every IPv4 address,
                         127.0.0.1:7000 for this machine only, [::]:7000 for IPv6; port 0
                         takes a free port (printed at the start)
  --data DIR             the service's directory: its database (unless --db), its certificate
                         and key when it made them itself; created when missing
  --db URL               the database: sqlite:PATH (default sqlite:DIR/wbn-svcd.sqlite) or a
                         PostgreSQL URI, postgresql://user@host/dbname (any libpq URI)
  --tls-cert FILE        the certificate chain (PEM, leaf first) clients see, and
  --tls-key FILE         its private key (PEM). Without them the service uses DIR/cert.pem and
                         DIR/key.pem, and makes them on the first start: a self-signed
                         certificate for the listen address, the public host, this machine's
                         name, localhost and 127.0.0.1, valid for ten years. It prints where
                         the certificate is and its SHA-256 fingerprint: give that file to the
                         clients as the certificate to trust, and compare the fingerprint.
  --public-host NAME     the name clients reach the service by; the certificate the service
                         makes for itself names it first
  --salons FILE          the salons (see below; default: the built-in salons, one per rule)
  --notice FILE          a text (UTF-8) every client shows after logging in
  --min-version VERSION  refuse clients older than this program version (e.g. 0.2.0)
  --update-url URL       where a refused client can download a newer program, and
  --update-notice FILE   the text (UTF-8) a refused client shows with it
  --io-threads N         threads serving the connections (default 2)
  --work-threads N       threads for log-ins and database work (default 2; every log-in
                         check takes 64 MiB for a moment)
  --fast                 no pacing at any table and no message rate limit (tests, bots)

  SIGINT or SIGTERM stops the service cleanly (exit status 0).

Accounts (with the same --data and --db as the service; the service may be running):
  wbn-svcd user add ID [--handle NAME] --data DIR     make an account; the password is read
                                                      from standard input (one line)
  wbn-svcd user passwd ID --data DIR                  a new password, from standard input
  wbn-svcd user disable ID --data DIR                 no more log-ins for the account
  wbn-svcd user enable ID --data DIR                  log-ins allowed again
  wbn-svcd user list --data DIR                       every account
  wbn-svcd user face ID FILE --data DIR               a picture (BMP, PNG, JPEG or GIF, at
                                                      most 64 KiB) becomes the user's face

  The first account, before or after the first start:
      wbn-svcd user add alice --handle Alice --data /var/lib/wbn-svcd
  then type the password (or pipe it in: printf '%s\n' "$PW" | wbn-svcd user add ...).
  Ids take at most 11 bytes (8 characters fit the log-in panel), handle names 23 bytes and
  passwords 23 bytes in Shift-JIS. A user without a handle name chooses one at his first
  log-in.

Salons file: one salon per line, '#' starts a comment; fields separated by '|':
  NUMBER | RULE | NAME | SHORT NAME [| FLAGS [| REQUIREMENT [| OPTION [| TABLE KIND]]]]
  NUMBER 1-254, RULE the rule kind 0-4 (0 official, 1 competition, 2 competition without open
  tanyao, 3 East-South, 4 East-only), NAME at most 31 and SHORT NAME at most 7 bytes in
  Shift-JIS, FLAGS a number (1 no watching, 2 spectators see hands face down, 4 spectators by
  relay, 8 time kind chosen per table, 256 no start vote), REQUIREMENT, OPTION and TABLE KIND
  numbers as the clients read them (default 0).
)";
}
