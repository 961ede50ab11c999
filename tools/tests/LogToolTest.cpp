/*
 * Plays real games to log files once per suite and checks the wbn-log tool against them: info and
 * verify output, the tenhou.net/6 and mjai exports, and refusal of bad files and arguments.
 * SetUpTestSuite records each game's rule kind, the server's final scores and the hand count in
 * s_games, which later tests compare with what the tool reports. Tampering tests load a log into
 * SLogContent, find packet offsets with FindPacket, change values there with AddBigEndian, and
 * expect CLogVerifier to refuse with a given phrase. A solo game left early and a byte-damage
 * sweep cover logs that stop or break before the game ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>

#include <unistd.h>

#include "BaCtrl.h"
#include "CmnEvent.h"
#include "JsonCheck.h"
#include "LogFile.h"
#include "LogGame.h"
#include "LogTool.h"
#include "LogVerifier.h"
#include "MahjongAlone.h"
#include "MahjongLog.h"
#include "MahjongNotifyTarget.h"
#include "MahjongServer.h"
#include "TenhouExporter.h"
#include "TgmPacket.h"
#include "Yaku.h"
#include "ZELTGM_ServerCtrl.h"

namespace {

// One game played by four computer players and saved by the server as a real log file.
struct SPlayedGame {
    std::string path;
    int rule = 0;
    // Per-seat scores the server held after the game, compared with the tool's final scores.
    int final[MJ_SEAT_COUNT] = {};
    // Hands played, taken from the size of the server's wall record.
    int hands = 0;
};

class LogToolTest : public ::testing::Test {
protected:
    // Runs once before the suite; the files go in a directory named by the process id so that
    // concurrent runs do not share files, and TearDownTestSuite removes it.
    static void SetUpTestSuite() {
        s_dir =
            (std::filesystem::temp_directory_path() / ("wbn-logtool-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(s_dir);
        // Four rule kinds: with and without red fives, East-South and East-only, with and
        // without kan dora (the seed of that one gives a hand with a kan). The short East-only
        // game comes last, for the damage test.
        const int kinds[][2] = {{3, 77}, {0, 5}, {1, 1}, {4, 11}};
        for (const auto& k : kinds) {
            SPlayedGame game;
            game.rule = k[0];
            game.path = s_dir + "/game-" + std::to_string(k[0]) + ".wlg";
            CMahjongServer server;
            server.SetSeed(static_cast<uint32_t>(k[1]));
            server.SetComputerPause(false);
            server.SetLogFile(game.path, s_dir);
            SRule rule{};
            SetPredefinedRule(&rule, k[0], 0);
            {
                // The controller lives only for the run; a game whose unattended start fails is
                // skipped, which the tests' check for four games then reports.
                CZELTGM_ServerCtrl ctrl(&server);
                ctrl.SetSpeed(0, 0, 0);
                ctrl.SetTimeout(0, 0, 0);
                if (!ctrl.StartUnattended(&rule, sizeof rule)) continue;
            }
            for (int s = 0; s < MJ_SEAT_COUNT; ++s)
                game.final[s] = server.GetBaCtrl()->GetKyokuInf().point[s];
            // Each hand's wall takes 136 entries in the server's record, so the record size over
            // 136 gives the hands; the short-wall case below removes one such block.
            game.hands = server.GetHaifuLog().Size() / 136;
            s_games.push_back(game);
        }
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(s_dir, ec);
    }

    // Loads a log through CLogFile expecting exactly one accepted file; a failure is recorded by
    // EXPECT, but the content is returned anyway.
    static SLogContent Load(const std::string& path) {
        SLogContent log;
        int accepted = 0;
        std::string error;
        EXPECT_EQ(CLogFile::Load(path, &log, &accepted, &error), CLogFile::LOAD_OK) << error;
        EXPECT_EQ(accepted, 1);
        return log;
    }

    // Supplies throwaway strings for output the caller does not want, and returns the tool's exit
    // status.
    static int Run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
        std::string o, e;
        const int status = CLogTool::Run(args, out ? out : &o, err ? err : &e);
        return status;
    }

    static std::string s_dir;
    static std::vector<SPlayedGame> s_games;
};

std::string LogToolTest::s_dir;
std::vector<SPlayedGame> LogToolTest::s_games;

// Offset in the packet section of the first packet of a type; -1 when there is none.
long FindPacket(const std::vector<uint8_t>& packets, uint8_t type) {
    // Steps from packet to packet by each parsed packet's byte size; the walk stops at the first
    // bytes that do not parse, so a packet after them is not found.
    size_t at = 0;
    STgmPacketView view;
    while (CTgmPacket::Parse(std::span<const uint8_t>(packets).subspan(at), &view)) {
        if (view.head.type == type) return static_cast<long>(at);
        at += view.bytes.size();
    }
    return -1;
}

// Reads four bytes at at as a big-endian unsigned value, adds add with unsigned wraparound and
// writes the result back. For example, 00 00 03 E8 (1000) with add -100 becomes 00 00 03 84 (900).
void AddBigEndian(std::vector<uint8_t>* bytes, size_t at, int add) {
    uint32_t v = (uint32_t{(*bytes)[at]} << 24) | (uint32_t{(*bytes)[at + 1]} << 16) |
                 (uint32_t{(*bytes)[at + 2]} << 8) | (*bytes)[at + 3];
    v += static_cast<uint32_t>(add);
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

TEST_F(LogToolTest, InfoDescribesTheGame) {
    ASSERT_EQ(s_games.size(), 4u);
    for (const SPlayedGame& played : s_games) {
        SCOPED_TRACE(played.path);
        std::string out;
        ASSERT_EQ(Run({"info", played.path, "--json"}, &out), 0);
        SJson info;
        ASSERT_TRUE(CJsonCheck::Parse(out, &info)) << out;
        EXPECT_EQ(info["ruleKind"].number, played.rule);
        EXPECT_EQ(info["rule"]["ruleKind"].number, played.rule);
        EXPECT_EQ(info["layout"].number, 3);
        // Four members, each at its own seat, each with a name.
        ASSERT_EQ(info["members"].Size(), 4u);
        std::set<long long> seats;
        for (const SJson& m : info["members"].items) {
            seats.insert(m["seat"].number);
            EXPECT_FALSE(m["name"].text.empty());
        }
        // Seats in the JSON are numbered 1 to 4, one member each.
        EXPECT_EQ(seats, (std::set<long long>{1, 2, 3, 4}));
        // Every hand, its scores running on into the next, and the server's final scores.
        const SJson& hands = info["hands"];
        ASSERT_EQ(static_cast<int>(hands.Size()), played.hands);
        for (size_t h = 0; h < hands.Size(); ++h) {
            ASSERT_TRUE(hands[h]["settled"].flag);
            ASSERT_GE(hands[h]["results"].Size(), 1u);
            for (const SJson& r : hands[h]["results"].items) {
                if (r["kind"].text != "win") continue;
                long long han = 0;
                // A win's han must equal the sum of its yaku's han, so a missing or extra yaku
                // shows up here.
                for (const SJson& y : r["yaku"].items) {
                    EXPECT_FALSE(y["name"].text.empty()) << "yaku " << y["id"].number;
                    han += y["han"].number;
                }
                EXPECT_EQ(han, r["han"].number);
            }
            if (h + 1 < hands.Size()) {
                for (size_t s = 0; s < 4; ++s)
                    EXPECT_EQ(hands[h + 1]["startPoints"][s].number, hands[h]["points"][s].number);
            }
        }
        for (int s = 0; s < MJ_SEAT_COUNT; ++s)
            EXPECT_EQ(info["final"][s].number, played.final[s]);
        // A game played to its end must carry interrupted as a real boolean set to false.
        EXPECT_EQ(info["interrupted"].type, SJson::BOOL);
        EXPECT_FALSE(info["interrupted"].flag);

        std::string text;
        ASSERT_EQ(Run({"info", played.path}, &text), 0);
        // The text form carries the same scores on a line starting "final:", each score after a
        // space.
        std::string final = "final:";
        for (int p : played.final)
            final += " " + std::to_string(p);
        EXPECT_NE(text.find(final + "\n"), std::string::npos) << text;
    }
}

TEST_F(LogToolTest, VerifyAcceptsRealLogsAndRefusesTamperedOnes) {
    ASSERT_FALSE(s_games.empty());
    for (const SPlayedGame& played : s_games) {
        std::string out, err;
        EXPECT_EQ(Run({"verify", played.path}, &out, &err), 0) << err;
        // rfind at position 0 checks the summary as a prefix naming the member and hand counts.
        EXPECT_EQ(out.rfind("ok: 4 members, " + std::to_string(played.hands) + " hands", 0), 0u) << out;
    }

    // A byte flipped in the stored packet section: no reader takes the file any more.
    const std::string path = s_games[0].path;
    std::string image;
    {
        std::ifstream in(path, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The packet section follows the header and four member and face records. One bit flipped 400
    // bytes into it makes the file unreadable, and the tool exits with 2.
    const size_t packetsAt = MJLOG_HEADER_SIZE + 4 * (MJLOG_MEMBER_SIZE + MJLOG_FACE_SIZE);
    ASSERT_GT(image.size(), packetsAt + 500);
    image[packetsAt + 400] ^= 0x10;
    const std::string flipped = s_dir + "/flipped.wlg";
    std::ofstream(flipped, std::ios::binary) << image;
    std::string err;
    EXPECT_EQ(Run({"verify", flipped}, nullptr, &err), 2);
    EXPECT_NE(err.find("not a game log"), std::string::npos) << err;

    // Contents that read but do not add up, or are broken.
    const SLogContent log = Load(path);
    // Offsets of the first hand end, game end and hand start packets, which the tamper functions
    // change.
    const long handEnd = FindPacket(log.packets, TGM_PKT_STAGE_END);
    const long gameEnd = FindPacket(log.packets, TGM_PKT_GAME_END);
    const long handStart = FindPacket(log.packets, TGM_PKT_STAGE_START);
    ASSERT_GT(handEnd, 0);
    ASSERT_GT(gameEnd, 0);
    struct SCase {
        const char* name;
        void (*tamper)(SLogContent*, long handEnd, long gameEnd, long handStart);
        const char* error;
    };
    // In each packet, the 32-bit field at offset 16 is treated as the payload length, and the
    // payload starts at offset 24. The cases add 1000 at the hand end's payload start, take 100 at
    // the game end's payload offset 8, cut the section 30 bytes past the hand end, blow up a
    // length, and shorten the hand start.
    const SCase cases[] = {
        {"a hand-end point",
         [](SLogContent* l, long he, long, long) { AddBigEndian(&l->packets, he + 24, 1000); },
         "hand 1 ends with"},
        {"a final score",
         [](SLogContent* l, long, long ge, long) { AddBigEndian(&l->packets, ge + 24 + 8, -100); },
         "final scores"},
        {"a cut section",
         [](SLogContent* l, long he, long, long) { l->packets.resize(static_cast<size_t>(he) + 30); },
         "broken"},
        {"a packet longer than the section",
         [](SLogContent* l, long he, long, long) { AddBigEndian(&l->packets, he + 16, 0x7fff0000); },
         "broken"},
        {"a hand start that does not decode",
         [](SLogContent* l, long, long, long hs) {
             // Shorten the payload to 8 bytes and drop the rest of the packet.
             const uint32_t len = 8;
             // Removes payload bytes 8 to 91, taking the hand start payload as 92 bytes, then adds
             // 8 - 92 = -84 so a length of 92 becomes 8.
             l->packets.erase(l->packets.begin() + hs + 24 + len, l->packets.begin() + hs + 24 + 92);
             AddBigEndian(&l->packets, hs + 16, static_cast<int>(len) - 92);
         },
         "does not decode"},
        {"a short wall section",
         [](SLogContent* l, long, long, long) { l->walls.resize(l->walls.size() - 136); }, "wall section"},
        {"a wall that is no set of tiles", [](SLogContent* l, long, long, long) { l->walls[5] = 200; },
         "complete set"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case tampers a fresh copy of the loaded content, so one case's changes never add to
        // another's.
        SLogContent bad = log;
        c.tamper(&bad, handEnd, gameEnd, handStart);
        std::string summary, error;
        EXPECT_FALSE(CLogVerifier::Verify(bad, &summary, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The end settlement against hand-worked cases: sticks and return bonus to the leaders, uma,
// shared ranks.
TEST(LogVerifierSettle, PaysTheEndBonuses) {
    SRule rule{};
    SetPredefinedRule(&rule, 0, 0);  // 25000 start, uma 20000/10000
    {
        const int pts[4] = {40000, 30000, 20000, 9000};  // 1000 left on the table
        // Uma is +20000, +10000, -10000 and -20000 by rank: 30000 → 40000, 20000 → 10000, 9000 →
        // -11000. The leader gets the 1000 stick, a 20000 bonus and 20000 uma, 81000 in all.
        const auto end = CLogVerifier::SettleGame(pts, 1, rule);
        EXPECT_EQ(end, (std::array<int, 4>{40000 + 1000 + 20000 + 20000, 40000, 10000, -11000}));
    }
    {
        const int pts[4] = {35000, 35000, 15000, 15000};  // two leaders share first and second
        // Tied at 35000, the two leaders split the 20000 and 10000 uma (15000 each) and the bonus
        // (10000 each). The two at 15000 split -10000 and -20000, ending at 0.
        const auto end = CLogVerifier::SettleGame(pts, 0, rule);
        EXPECT_EQ(end, (std::array<int, 4>{35000 + 10000 + 15000, 35000 + 10000 + 15000, 0, 0}));
    }
}

// The tenhou.net/6 log: one hand per game hand, 13-tile deals, takes and discards that line up,
// deltas that move only the sticks on the table into the game.
TEST_F(LogToolTest, ExportsTenhouLogs) {
    for (const SPlayedGame& played : s_games) {
        SCOPED_TRACE(played.path);
        std::string out;
        ASSERT_EQ(Run({"export", "--format", "tenhou6", played.path}, &out), 0);
        SJson t6;
        ASSERT_TRUE(CJsonCheck::Parse(out, &t6));
        ASSERT_EQ(t6["name"].Size(), 4u);
        // Among the played kinds, red fives are on only in rule kinds 3 and 4.
        EXPECT_EQ(t6["rule"]["aka"].number, played.rule == 3 || played.rule == 4 ? 1 : 0);
        const SJson& hands = t6["log"];
        ASSERT_EQ(static_cast<int>(hands.Size()), played.hands);
        for (size_t h = 0; h < hands.Size(); ++h) {
            const SJson& hand = hands[h];
            // A hand has 17 entries. Entry 0 holds counters, with the stick count at index 2, and
            // entries 2 and 3 hold the dora and ura indicators. From index 4, each seat has three
            // entries: deal, takes and discards. Entry 16 is the result.
            ASSERT_EQ(hand.Size(), 17u);
            int riichi = 0;
            for (int s = 0; s < 4; ++s) {
                ASSERT_EQ(hand[4 + 3 * s].Size(), 13u);
                // Takes minus discards is 1 for a seat whose last take ended the hand without a
                // discard, and 0 otherwise.
                const long diff =
                    static_cast<long>(hand[5 + 3 * s].Size()) - static_cast<long>(hand[6 + 3 * s].Size());
                EXPECT_TRUE(diff == 0 || diff == 1) << "hand " << h << " seat " << s;
                for (const SJson& d : hand[6 + 3 * s].items)
                    riichi += d.type == SJson::STRING && d.text[0] == 'r' ? 1 : 0;
            }
            const SJson& result = hand[16];
            ASSERT_GE(result.Size(), 2u);
            long long sum = 0;
            // Deltas are the arrays of four numbers after the result name; other entries are
            // skipped.
            for (size_t i = 1; i < result.Size(); ++i) {
                if (result[i].type == SJson::ARRAY && result[i].Size() == 4 &&
                    result[i][0].type == SJson::NUMBER) {
                    for (const SJson& d : result[i].items)
                        sum += d.number;
                }
            }
            if (result[0].text == "和了") {
                // Point payments cancel out, so the sum is only the sticks moved off the table: a
                // multiple of 1000, at most the sticks at the hand's start (hand[0][2]) plus its
                // riichi.
                EXPECT_EQ(sum % 1000, 0);
                EXPECT_GE(sum, 0);
                EXPECT_LE(sum, 1000LL * (hand[0][2].number + riichi));
                EXPECT_EQ(result[2].Size() >= 5, true);  // who, from, pao, description, a yaku
            } else if (result[0].text == "流局") {
                // A draw moves no sticks into the game, so its deltas sum to zero.
                EXPECT_EQ(sum, 0);
            }
        }
    }
}

// What review tools read of the dora in the tenhou.net/6 log: an indicator for every kan that
// drew its replacement tile (also without kan dora), ura indicators for every win in riichi, and
// dora and ura dora entries that add up to the scoring's one dora entry, parted as the
// indicators part them in the winning hand.
TEST_F(LogToolTest, TenhouDoraFollowTheKansAndTheScoring) {
    int kansWithoutKanDora = 0;
    for (const SPlayedGame& played : s_games) {
        SCOPED_TRACE(played.path);
        const SLogContent log = Load(played.path);
        CLogGame game;
        std::string error;
        ASSERT_TRUE(game.Parse(log.packets, &error)) << error;
        const SRule& rule = game.GetStart().rule;
        SJson t6;
        ASSERT_TRUE(CJsonCheck::Parse(CTenhouExporter::Export(log, game), &t6));
        ASSERT_EQ(t6["log"].Size(), game.GetHands().size());
        for (size_t h = 0; h < game.GetHands().size(); ++h) {
            const SLogHand& hand = game.GetHands()[h];
            const SJson& exported = t6["log"][h];
            int kans = 0;
            // A kan followed by the same seat's draw got its replacement tile, and each such kan
            // adds one dora indicator to the first one.
            for (size_t i = 0; i + 1 < hand.actions.size(); ++i) {
                const SLogAction& a = hand.actions[i];
                const SLogAction& next = hand.actions[i + 1];
                const bool replaced = a.kind == SLogAction::CMD && a.cmd.chosen.cmd == CMD_KAN &&
                                      next.kind == SLogAction::TUMO && next.seat == a.seat;
                kans += replaced ? 1 : 0;
            }
            EXPECT_EQ(exported[2].Size(), 1u + kans) << "hand " << h;
            // Counted so the suite proves that a kan happened under a rule without kan dora, where
            // the indicator is still expected.
            if (rule.kanDoraNasi != 0) kansWithoutKanDora += kans;

            const SJson& result = exported[16];
            size_t at = 2;  // the first win's details, after its deltas
            for (int i = 0; hand.ended && i < hand.end.count; ++i) {
                const SAgariInf& r = hand.end.result[i];
                if (!CLogGame::IsWin(r)) continue;
                // The scoring's dora yaku holds all dora han, ura included, and DoraHan splits it.
                // The export must write dora and ura dora separately, each only when above zero;
                // for example, an entry of 3 with 1 ura gives ドラ(2飜) and 裏ドラ(1飜).
                int doraEntry = 0;
                for (int y = 0; y < MJ_YAKU_MAX && r.yaku[y][0] != 0; ++y)
                    doraEntry += r.yaku[y][0] == YAKU_DORA ? r.yaku[y][1] : 0;
                const CLogGame::SDoraHan han = CLogGame::DoraHan(hand, r, rule);
                EXPECT_EQ(han.dora + han.ura, doraEntry) << "hand " << h << " seat " << r.cha;
                if (CLogGame::HasRiichi(hand, r) && rule.uraDoraNasi == 0) {
                    EXPECT_GE(exported[3].Size(), 1u) << "hand " << h;
                }
                std::vector<std::string> expected;
                if (doraEntry - han.ura > 0)
                    expected.push_back("ドラ(" + std::to_string(doraEntry - han.ura) + "飜)");
                if (han.ura > 0) expected.push_back("裏ドラ(" + std::to_string(han.ura) + "飜)");
                std::vector<std::string> written;
                for (const SJson& e : result[at].items) {
                    if (e.type == SJson::STRING &&
                        (e.text.rfind("ドラ(", 0) == 0 || e.text.rfind("裏ドラ(", 0) == 0))
                        written.push_back(e.text);
                }
                EXPECT_EQ(written, expected) << "hand " << h;
                // Each win takes two result entries, its deltas and then its details.
                at += 2;
            }
        }
    }
    EXPECT_GT(kansWithoutKanDora, 0) << "no game without kan dora has a kan";
}

// The mjai lines replayed: every line is JSON, every discard and call takes tiles the player
// holds, hands keep their size, and the scores of each hand follow from the last one's deltas
// and accepted riichi.
TEST_F(LogToolTest, ExportsMjaiEventsThatReplay) {
    for (const SPlayedGame& played : s_games) {
        SCOPED_TRACE(played.path);
        std::string out;
        ASSERT_EQ(Run({"export", "--format", "mjai", played.path}, &out), 0);
        std::istringstream lines(out);
        std::string line;
        std::vector<SJson> ev;
        while (std::getline(lines, line)) {
            SJson e;
            ASSERT_TRUE(CJsonCheck::Parse(line, &e)) << line;
            ev.push_back(e);
        }
        ASSERT_GE(ev.size(), 3u);
        EXPECT_EQ(ev.front()["type"].text, "start_game");
        EXPECT_EQ(ev.back()["type"].text, "end_game");

        // Per seat: held tiles as a multiset of names, melds called, and the score expected at the
        // next hand start.
        std::multiset<std::string> hand[4];
        int melds[4] = {};
        long long scores[4] = {};
        bool haveScores = false;
        int kyoku = 0;
        int lastActor = -1;
        std::string lastPai;
        // Removes one held copy of a tile; a tile not held fails the test, naming the seat, the
        // tile and the hand.
        auto take = [&](int actor, const std::string& pai) {
            auto it = hand[actor].find(pai);
            ASSERT_NE(it, hand[actor].end())
                << "seat " << actor << " does not hold " << pai << " (hand " << kyoku << ")";
            hand[actor].erase(it);
        };
        for (const SJson& e : ev) {
            const std::string& type = e["type"].text;
            if (type == "start_kyoku") {
                ++kyoku;
                for (int s = 0; s < 4; ++s) {
                    ASSERT_EQ(e["tehais"][s].Size(), 13u);
                    hand[s].clear();
                    for (const SJson& t : e["tehais"][s].items)
                        hand[s].insert(t.text);
                    melds[s] = 0;
                    // From the second hand on, the announced scores must equal the running total
                    // built from deltas and riichi.
                    if (haveScores) {
                        EXPECT_EQ(e["scores"][s].number, scores[s]) << "hand " << kyoku;
                    }
                    scores[s] = e["scores"][s].number;
                }
                haveScores = true;
            } else if (type == "tsumo") {
                hand[e["actor"].number].insert(e["pai"].text);
            } else if (type == "dahai") {
                const int a = static_cast<int>(e["actor"].number);
                take(a, e["pai"].text);
                // Each meld removes three tiles for good, a kan's fourth being made up by its
                // replacement draw. One pon leaves 13 - 2 = 11, and 10 after the discard, which is
                // 13 - 3. An ankan from 14 leaves 10, 11 after the replacement, and 10 after the
                // discard.
                EXPECT_EQ(hand[a].size(), 13u - 3u * melds[a]);
                lastActor = a;
                lastPai = e["pai"].text;
            } else if (type == "chi" || type == "pon" || type == "daiminkan") {
                const int a = static_cast<int>(e["actor"].number);
                // A call must name the seat and the tile of the discard just before it.
                EXPECT_EQ(e["target"].number, lastActor);
                EXPECT_EQ(e["pai"].text, lastPai);
                EXPECT_EQ(e["consumed"].Size(), type == "daiminkan" ? 3u : 2u);
                for (const SJson& t : e["consumed"].items)
                    take(a, t.text);
                ++melds[a];
            } else if (type == "ankan") {
                const int a = static_cast<int>(e["actor"].number);
                ASSERT_EQ(e["consumed"].Size(), 4u);
                for (const SJson& t : e["consumed"].items)
                    take(a, t.text);
                ++melds[a];
            } else if (type == "kakan") {
                // Kakan moves one held tile onto an existing pon, so the meld count does not
                // change.
                take(static_cast<int>(e["actor"].number), e["pai"].text);
            } else if (type == "reach_accepted") {
                // An accepted riichi takes the 1000 stick from that player's score.
                scores[e["actor"].number] -= 1000;
            } else if (type == "hora" || type == "ryukyoku") {
                for (int s = 0; s < 4; ++s)
                    scores[s] += e["deltas"][s].number;
            }
        }
        EXPECT_EQ(kyoku, played.hands);
    }
}

// A person at a solo table who never calls and leaves at the result of hand n (the table waits
// for his acknowledgement there).
class CLeavingPerson : public CMahjongNotifyTarget {
public:
    explicit CLeavingPerson(int leaveAt) : m_leaveAt(leaveAt) {}
    void Attach(CMahjongAlone* game) { m_game = game; }
    // Answers like a player who never calls: it wins when a win is offered, and otherwise passes
    // when a command is selectable or a hand result awaits acknowledgement. At the leaveAt-th hand
    // result it answers nothing, so the table stops there, and it signals m_left.
    void Post(int, int code, uint32_t seq) override {
        // Gone: nothing is answered any more. (A packet handed over again after the loopback's
        // repeated entry would otherwise be answered.)
        if (m_game == nullptr || m_gone) return;
        if (code == CMahjongClient::NOTIFY_KYOKU_END) {
            // The same hand result can arrive again with its sequence number unchanged; counting
            // it once keeps m_hands right.
            if (seq == m_lastHandEnd) return;
            m_lastHandEnd = seq;
            if (++m_hands == m_leaveAt) {
                m_gone = true;
                m_left.Set();
                return;
            }
        }
        // If ExecRon does not succeed, the player falls through to passing.
        if (m_game->IsSelCommand(CMahjongClient::SEL_AGARI) && m_game->ExecRon()) return;
        if (m_game->GetSelCommandCount() > 0 || code == CMahjongClient::NOTIFY_KYOKU_END)
            m_game->ExecNOP(seq);
    }
    bool WaitLeft(int ms) { return m_left.Wait(ms) == CCmnEvent::WAIT_SIGNALLED; }

private:
    const int m_leaveAt;
    int m_hands = 0;
    uint32_t m_lastHandEnd = 0;
    bool m_gone = false;
    CMahjongAlone* m_game = nullptr;
    CCmnEvent m_left;
};

// A solo game left after two hands: its log verifies, saying that the game was interrupted,
// with the scores after the second hand; info says the same. Scores that do not follow from
// the hands are refused as in a finished game.
TEST_F(LogToolTest, VerifiesAGameLeftBeforeItsEnd) {
    const std::string path = s_dir + "/stopped.wlg";
    std::string scores;
    {
        CLeavingPerson person(2);
        CMahjongAlone game(&person, 1124);
        person.Attach(&game);
        game.SetRealTime(false);
        game.SetLogFile(path);
        stWBNSVC_TAKUMEMBER_DETAIL me{};
        std::strcpy(me.handleName, "Leaver");
        ASSERT_TRUE(game.SetUserInfo(&me));
        game.GetServer()->SetSeed(9);
        SRule rule{};
        SetPredefinedRule(&rule, 0, 0);
        ASSERT_TRUE(game.GameStart(&rule));
        // Waits up to two minutes for the player to stop answering.
        ASSERT_TRUE(person.WaitLeft(120000));
        ASSERT_TRUE(game.GameStop());
        // The table waited at the second hand's result: its points are those after that hand.
        for (int s = 0; s < MJ_SEAT_COUNT; ++s)
            scores += " " + std::to_string(game.GetServer()->GetBaCtrl()->GetKyokuInf().point[s]);
    }
    std::string out, err;
    // Verify must report the interrupted game with the scores after two hands and no end
    // settlement.
    EXPECT_EQ(Run({"verify", path}, &out, &err), 0) << err;
    EXPECT_EQ(out,
              "ok: 4 members, 2 hands, interrupted (no end settlement), scores" + scores + ", layout 3\n");

    std::string text;
    ASSERT_EQ(Run({"info", path}, &text), 0);
    EXPECT_NE(text.find("\ninterrupted (no end settlement):" + scores + "\n"), std::string::npos) << text;
    // An interrupted game has no final line.
    EXPECT_EQ(text.find("final:"), std::string::npos) << text;
    std::string json;
    ASSERT_EQ(Run({"info", path, "--json"}, &json), 0);
    SJson info;
    ASSERT_TRUE(CJsonCheck::Parse(json, &info)) << json;
    EXPECT_TRUE(info["interrupted"].flag);
    EXPECT_EQ(info["hands"].Size(), 2u);

    SLogContent bad = Load(path);
    const long gameEnd = FindPacket(bad.packets, TGM_PKT_GAME_END);
    ASSERT_GT(gameEnd, 0);
    // Moving the stored game-end scores by 100 points is refused, just as it is for a finished
    // game.
    AddBigEndian(&bad.packets, static_cast<size_t>(gameEnd) + 24 + 8, -100);
    std::string summary, error;
    EXPECT_FALSE(CLogVerifier::Verify(bad, &summary, &error));
    EXPECT_NE(error.find("final scores"), std::string::npos) << error;
}

// Damaged packet sections (one byte changed at a time, all over the section) are either read or
// refused with a status, never read out of bounds (the sanitizer builds watch this).
TEST_F(LogToolTest, SurvivesDamagedPacketSections) {
    ASSERT_FALSE(s_games.empty());
    const SLogContent log = Load(s_games.back().path);
    // Changes every 151st byte, each in its own copy, by an xor that varies with the offset.
    for (size_t at = 0; at < log.packets.size(); at += 151) {
        SLogContent bad = log;
        bad.packets[at] ^= static_cast<uint8_t>(0x5A + at);
        std::string out, err;
        // Each tool entry point must return a status of at most 2 on the damaged content.
        EXPECT_LE(CLogTool::Info(bad, true, &out, &err), 2);
        EXPECT_LE(CLogTool::Verify(bad, &out, &err), 2);
        EXPECT_LE(CLogTool::Export(bad, "tenhou6", &out, &err), 2);
        EXPECT_LE(CLogTool::Export(bad, "mjai", &out, &err), 2);
    }
}

TEST_F(LogToolTest, RefusesBadArgumentsAndFiles) {
    ASSERT_FALSE(s_games.empty());
    const std::string garbage = s_dir + "/garbage.wlg";
    // 3000 bytes of 'x', which no reader may take as a log.
    std::ofstream(garbage, std::ios::binary) << std::string(3000, 'x');
    const std::string& good = s_games[0].path;
    // The cases are no arguments, an unknown command, a missing or extra file, an unknown option,
    // export with no format, an unknown format or no format value, a missing file, a garbage file,
    // and an output path in a missing directory.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frob", good},
        {"info"},
        {"info", good, good},
        {"info", good, "--frob"},
        {"export", good},
        {"export", "--format", "csv", good},
        {"export", "--format"},
        {"info", s_dir + "/missing.wlg"},
        {"verify", garbage},
        {"export", "--format", "mjai", good, "-o", s_dir + "/no/such/dir/out.json"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        std::string out, err;
        // Each must exit with 2 and an error prefixed "wbn-log: ".
        EXPECT_EQ(Run(args, &out, &err), 2) << joined;
        EXPECT_NE(err.find("wbn-log: "), std::string::npos) << joined;
    }
}

}  // namespace
