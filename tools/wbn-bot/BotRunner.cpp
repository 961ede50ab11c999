/*
 * Runs every bot of a run on its own thread, each logging in, getting to its table, voting and
 * waiting for its games. In open mode, each run of four consecutive bots forms a group: the first
 * opens a table and publishes it, and the rest wait for that number and join. An optional reporter
 * thread writes a progress line every second until all bot threads have joined. Afterwards,
 * Summarise merges the games the bots saw into one list of distinct games, checks that their final
 * scores agree, and feeds the JSON and text reports and the exit status.
 */
#include "BotRunner.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "JsonWriter.h"
#include "SvcMsgCodes.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the three who join wait for the first of their group to open a table, and how long
// a seated bot waits for the others to come before it votes.
constexpr int kGatherMs = 60000;
// How long a spectator waits for its table to start playing when the run has no limit.
constexpr int kWatchWaitMs = 300000;

}  // namespace

// Four bots of an open run: the first opens a table, the others join the table it names.
struct CBotRunner::SGroup {
    // Guards table, which the opener writes and the joiners read.
    std::mutex lock;
    // Signalled once the opener has published a table number or a failure.
    std::condition_variable named;
    int table = 0;  // 0 not yet, -1 the opener failed
    // The number of bots in this group, which is also how many members a bot waits for before
    // voting in open mode.
    int size = 0;
};

CBotRunner::CBotRunner(const CBotOptions& options, std::string password)
    : m_options(options), m_password(std::move(password)) {
    // Every bot gets the same settings except its id, which comes from UserId.
    for (int i = 0; i < options.clients; ++i) {
        CBotClient::SSettings s;
        s.host = options.host;
        s.port = options.port;
        s.caFile = options.caFile;
        s.id = options.UserId(i);
        s.password = m_password;
        s.salon = options.salon;
        s.character = options.character;
        s.fast = options.fast;
        s.rate = options.rate;
        s.chat = options.chat;
        m_clients.push_back(std::make_unique<CBotClient>(s));
    }
    // Bots are grouped by consecutive fours; with 10 clients the group sizes are 4, 4 and 2, and
    // bot i belongs to group i / 4.
    for (int first = 0; first < options.clients; first += 4) {
        auto group = std::make_unique<SGroup>();
        group->size = std::min(4, options.clients - first);
        m_groups.push_back(std::move(group));
    }
}

CBotRunner::~CBotRunner() = default;

// Only the first line counts. A trailing carriage return from a CRLF file is dropped, and a line
// that is then empty is refused.
bool CBotRunner::ReadPassword(const std::string& file, std::string* out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) {
        *error = "cannot read the password file " + file;
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
        *error = "the first line of " + file + " (the password) is empty";
        return false;
    }
    *out = line;
    return true;
}

// Blocks until every bot thread has finished. Returns 0 only when every bot completed at least
// --games games and no error of any kind was recorded, otherwise 1.
int CBotRunner::Run(std::FILE* progress) {
    std::vector<std::thread> threads;
    threads.reserve(m_clients.size());
    for (size_t i = 0; i < m_clients.size(); ++i)
        threads.emplace_back([this, i] { RunBot(static_cast<int>(i)); });

    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    std::thread reporter;
    if (progress) {
        // The reporter wakes every second to print progress and stops as soon as done is set. The
        // lock is released while printing, so setting done never waits on the output.
        reporter = std::thread([&] {
            std::unique_lock<std::mutex> guard(doneLock);
            while (!doneSignal.wait_for(guard, std::chrono::seconds(1), [&] { return done; })) {
                guard.unlock();
                Progress(progress, false);
                guard.lock();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    {
        const std::lock_guard<std::mutex> guard(doneLock);
        // done is set under the lock so the reporter's wait predicate cannot miss it between its
        // check and its sleep.
        done = true;
    }
    doneSignal.notify_all();
    if (reporter.joinable()) reporter.join();
    // A final line is printed after all bots have stopped, so the last counts always appear.
    if (progress) Progress(progress, true);

    Summarise();
    bool allPlayed = true;
    for (const auto& c : m_clients)
        allPlayed = allPlayed && c->GetGamesDone() >= m_options.games;
    return allPlayed && GetErrorCounts().empty() ? 0 : 1;
}

// Runs one bot from login to leaving. Every failure path still reaches Leave. In open mode, a
// failing opener still publishes -1 so its group's joiners stop waiting.
void CBotRunner::RunBot(int index) {
    CBotClient& bot = *m_clients[index];
    SGroup& group = *m_groups[index / 4];
    // Only the first bot of each group of four opens a table, and only in open mode.
    const bool opener = m_options.mode == CBotOptions::MODE_OPEN && index % 4 == 0;
    const auto deadline = m_options.timeoutSeconds > 0
                              ? Clock::now() + std::chrono::seconds(m_options.timeoutSeconds)
                              : Clock::time_point::max();
    auto publish = [&](int table) {
        {
            const std::lock_guard<std::mutex> guard(group.lock);
            group.table = table;
        }
        group.named.notify_all();
    };
    // Returns the wait, in milliseconds, capped by what is left before the deadline. With 12 s
    // left and a cap of 60000 it gives 12000; once the deadline has passed it gives 0. With no
    // timeout the cap is used as it is.
    auto msLeft = [&](int cap) {
        if (deadline == Clock::time_point::max()) return cap;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::clamp<int64_t>(left, 0, cap));
    };

    bool ok = bot.Login() && bot.JoinLobby();
    if (ok) {
        switch (m_options.mode) {
            case CBotOptions::MODE_OPEN:
                if (opener) {
                    int table = 0;
                    ok = bot.OpenTable(&table);
                    // The opener publishes the table number on success or -1 on failure, so
                    // joiners never wait out the gather time for a table that will not come.
                    publish(ok ? table : -1);
                } else {
                    int table = 0;
                    {
                        std::unique_lock<std::mutex> guard(group.lock);
                        // The wait ends once the table is non-zero, whether a number or -1; if
                        // time runs out, table stays 0, and that produces the "in time" error
                        // below.
                        group.named.wait_for(guard, std::chrono::milliseconds(msLeft(kGatherMs)),
                                             [&] { return group.table != 0; });
                        table = group.table;
                    }
                    if (table <= 0) {
                        bot.AddError("join", table == 0 ? "no table was opened to join in time"
                                                        : "the table to join could not be opened");
                        ok = false;
                    } else {
                        ok = bot.JoinTable(table);
                    }
                }
                break;
            case CBotOptions::MODE_TABLE:
                ok = bot.JoinTable(m_options.table);
                break;
            case CBotOptions::MODE_WATCH:
                ok = bot.WatchTable(m_options.table, msLeft(kWatchWaitMs));
                break;
        }
    } else if (opener) {
        // An opener that could not even log in or join the lobby must still release its group.
        publish(-1);
    }
    const bool watching = m_options.mode == CBotOptions::MODE_WATCH;
    // The bots of a group wait for each other before voting, or the first vote alone would
    // start the game with computer players in the empty seats.
    const int members =
        m_options.mode == CBotOptions::MODE_OPEN ? group.size : std::min(4, m_options.clients);
    // WaitGames counts finished games from the start, so pass number game waits until this bot has
    // finished game games in total.
    for (int game = 1; ok && game <= m_options.games; ++game) {
        if (!watching && !bot.VoteStart(members, msLeft(kGatherMs))) break;
        // When the connection was lost, that is already recorded as its own error, so a timeout
        // error is added only otherwise.
        if (!bot.WaitGames(game, deadline)) {
            if (!bot.IsLost())
                bot.AddError("timeout", "game " + std::to_string(game) + " did not finish within the " +
                                            std::to_string(m_options.timeoutSeconds) + " s of --timeout");
            break;
        }
    }
    bot.Leave();
}

// Rebuilds m_games from scratch. Player records come first and set the seat order; spectator
// records are then matched against them. A record differing in scores from the first one seen for
// its game adds a "scores" run error.
void CBotRunner::Summarise() {
    m_games.clear();
    // Maps user numbers to ids for the bots that logged in, so seats held by bots can be named in
    // the reports.
    std::map<int32_t, std::string> ids;
    for (const auto& c : m_clients) {
        if (c->GetLoggedUserNo() != 0) ids[c->GetLoggedUserNo()] = c->GetSettings().id;
    }
    auto sameScores = [](const SGame& g, const CBotClient::SGame& b) {
        for (const SSeat& s : g.seats) {
            // Scores are compared seat by seat using the entry numbers the first record fixed.
            if (b.pointByEntry[s.entry - 1] != s.score) return false;
        }
        return true;
    };
    auto add = [&](const CBotClient::SGame& b) {
        SGame g;
        g.salon = b.salon;
        g.table = b.table;
        g.ordinal = b.ordinal;
        g.hands = b.hands;
        g.seenBy = 1;
        for (int e = 1; e <= 4; ++e) {
            SSeat s;
            s.entry = e;
            s.userNo = b.userByEntry[e - 1];
            const auto id = ids.find(s.userNo);
            if (s.userNo != 0 && id != ids.end()) s.id = id->second;
            s.score = b.pointByEntry[e - 1];
            g.seats.push_back(s);
        }
        m_games.push_back(g);
    };
    // Players first: the seat order is theirs; a game is the same game for every bot of its
    // table that counted it as the same how-manieth.
    for (const auto& c : m_clients) {
        for (const auto& b : c->GetGames()) {
            // A seated record counts only once both the game-end packet and its own result
            // arrived; games cut short are left out.
            if (b.entry == SVCMSG_ENTRY_WATCHER || !b.ended || !b.result) continue;
            // Two bots saw the same game when salon, table and ordinal all match, for example both
            // counting it as game 2 at table 5.
            auto same = std::find_if(m_games.begin(), m_games.end(), [&](const SGame& g) {
                return g.salon == b.salon && g.table == b.table && g.ordinal == b.ordinal;
            });
            if (same == m_games.end()) {
                add(b);
                continue;
            }
            ++same->seenBy;
            if (!sameScores(*same, b))
                m_runErrors.push_back({"scores", c->GetSettings().id + ": final scores of game " +
                                                     std::to_string(b.ordinal) + " at table " +
                                                     std::to_string(b.table) + " differ from another bot's"});
        }
    }
    // Spectators saw one of those games (the one with their scores), or games of their own.
    for (const auto& c : m_clients) {
        for (const auto& b : c->GetGames()) {
            if (b.entry != SVCMSG_ENTRY_WATCHER || !b.ended) continue;
            bool played = false;
            auto same = m_games.end();
            for (auto g = m_games.begin(); g != m_games.end(); ++g) {
                // A spectator's ordinal is not compared, since it counts games from when it
                // started watching. Any game at its table with equal scores is taken; when several
                // match, the last one in the list wins.
                if (g->salon != b.salon || g->table != b.table || g->seenBy == 0) continue;
                played = true;
                if (sameScores(*g, b)) same = g;
            }
            if (same != m_games.end()) {
                ++same->seenBy;
            } else if (played) {
                m_runErrors.push_back({"scores", c->GetSettings().id + ": the watched game at table " +
                                                     std::to_string(b.table) +
                                                     " ended with scores no player saw"});
            } else {
                // A table no player of this run sat at is reported as its own game; later
                // spectators of that table can then match it.
                add(b);
            }
        }
    }
}

// Sums the hands of the merged games, so a game seen by several bots is counted once.
int CBotRunner::GetHands() const {
    int hands = 0;
    for (const SGame& g : m_games)
        hands += g.hands;
    return hands;
}

// Both per-bot errors and the run's own errors (the score checks) are counted; any entry here
// makes Run exit with 1.
std::map<std::string, int> CBotRunner::GetErrorCounts() const {
    std::map<std::string, int> counts;
    for (const auto& c : m_clients) {
        for (const auto& e : c->GetErrors())
            ++counts[e.kind];
    }
    for (const auto& e : m_runErrors)
        ++counts[e.kind];
    return counts;
}

std::vector<std::string> CBotRunner::GetErrorMessages() const {
    std::vector<std::string> out;
    for (const auto& c : m_clients) {
        for (const auto& e : c->GetErrors())
            out.push_back(e.message);
    }
    for (const auto& e : m_runErrors)
        out.push_back(e.message);
    return out;
}

// Hands shows the largest count of any one bot, while games sums the games done by all bots
// against games times clients.
void CBotRunner::Progress(std::FILE* out, bool last) {
    int hands = 0;
    int games = 0;
    int errors = 0;
    int online = 0;
    for (const auto& c : m_clients) {
        hands = std::max(hands, c->GetHands());
        games += c->GetGamesDone();
        errors += static_cast<int>(c->GetErrors().size());
        online += c->IsOnline() ? 1 : 0;
    }
    const std::string line = "wbn-bot: " + std::to_string(online) + "/" + std::to_string(m_clients.size()) +
                             " bots online, games " + std::to_string(games) + "/" +
                             std::to_string(m_options.games * static_cast<int>(m_clients.size())) +
                             ", hands " + std::to_string(hands) + ", errors " + std::to_string(errors);
    // On a terminal the line is rewritten in place; elsewhere, such as a log file, a line is
    // written only when it changed, or for the final report.
    const bool terminal = isatty(fileno(out)) != 0;
    if (terminal) {
        // One line, rewritten in place.
        std::fprintf(out, "\r%s\033[K%s", line.c_str(), last ? "\n" : "");
    } else if (line != m_lastProgress || last) {
        std::fprintf(out, "%s\n", line.c_str());
    }
    std::fflush(out);
    m_lastProgress = line;
}

// Writes the merged games, chat totals, packet-delay percentiles when any delays were recorded,
// error counts by kind and every error message, as one JSON object followed by a newline.
std::string CBotRunner::FormatJson() const {
    CJsonWriter w;
    w.BeginObject();
    w.Key("clients").Value(static_cast<int>(m_clients.size()));
    w.Key("games").Value(static_cast<int>(m_games.size()));
    w.Key("hands").Value(GetHands());
    w.Key("results").BeginArray();
    for (const SGame& g : m_games) {
        w.BeginObject();
        w.Key("salon").Value(g.salon).Key("table").Value(g.table).Key("game").Value(g.ordinal);
        w.Key("hands").Value(g.hands).Key("seenBy").Value(g.seenBy);
        w.Key("scores").BeginArray();
        for (const SSeat& s : g.seats) {
            w.BeginObject();
            w.Key("entry").Value(s.entry).Key("user").Value(static_cast<int>(s.userNo));
            if (!s.id.empty()) w.Key("id").Value(s.id);
            w.Key("score").Value(static_cast<int>(s.score));
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    int sent = 0;
    int received = 0;
    for (const auto& c : m_clients) {
        sent += c->GetChatSent();
        received += c->GetChatReceived();
    }
    w.Key("chat").BeginObject().Key("sent").Value(sent).Key("received").Value(received).EndObject();
    // The delays of the game packets, when the service stamps them (--stamp-packets).
    std::vector<int64_t> delays;
    for (const auto& c : m_clients) {
        const std::vector<int64_t> d = c->GetPacketDelays();
        delays.insert(delays.end(), d.begin(), d.end());
    }
    if (!delays.empty()) {
        std::sort(delays.begin(), delays.end());
        const auto at = [&](double q) {
            // The nearest rank, rounded: with 101 delays, q 0.95 gives index 95, and q 0.50 gives
            // index 50. Delays are in microseconds and shown in milliseconds.
            const auto i = static_cast<size_t>(q * static_cast<double>(delays.size() - 1) + 0.5);
            return static_cast<double>(delays[i]) / 1000.0;
        };
        w.Key("packets").Value(static_cast<int>(delays.size()));
        w.Key("p50_ms").Value(at(0.50)).Key("p95_ms").Value(at(0.95)).Key("p99_ms").Value(at(0.99));
        w.Key("max_ms").Value(static_cast<double>(delays.back()) / 1000.0);
    }
    w.Key("errors").BeginObject();
    for (const auto& [kind, count] : GetErrorCounts())
        w.Key(kind).Value(count);
    w.EndObject();
    w.Key("messages").BeginArray();
    for (const std::string& m : GetErrorMessages())
        w.Value(m);
    w.EndArray();
    w.EndObject();
    return w.Text() + "\n";
}

// One line per merged game, naming each seat by bot id, by user number, or as the computer for
// user number 0. A closing line gives the totals.
std::string CBotRunner::FormatText() const {
    std::string out;
    for (const SGame& g : m_games) {
        out += "salon " + std::to_string(g.salon) + " table " + std::to_string(g.table) + " game " +
               std::to_string(g.ordinal) + ": " + std::to_string(g.hands) + " hands;";
        for (const SSeat& s : g.seats) {
            const std::string who = s.userNo == 0   ? "computer"
                                    : !s.id.empty() ? s.id
                                                    : "user " + std::to_string(s.userNo);
            out += " " + who + " " + std::to_string(s.score);
        }
        out += "\n";
    }
    out += std::to_string(m_games.size()) + " games, " + std::to_string(GetHands()) + " hands";
    const auto errors = GetErrorCounts();
    int total = 0;
    for (const auto& [kind, count] : errors)
        total += count;
    out += ", " + std::to_string(total) + " errors\n";
    return out;
}
