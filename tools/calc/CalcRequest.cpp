/*
 * Turns the calculator's command-line words into an SCalcRequest and refuses requests that no game
 * could produce. ParseCalcRequest reads the command word first, then options, melds and one
 * positional concealed hand in any order. After the loop it checks the hand size against the meld
 * count, then the mode rules (CheckSituation for score), then the tile counts, and finally infers
 * red fives. The helper lambdas and checks report through a shared problem string, which fail
 * moves into *error. The usage functions assemble their help from shared text blocks.
 */
#include "CalcRequest.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "Pai.h"
#include "PaiNotation.h"

namespace {

// Accepts only a whole decimal text within [lo, hi]; "12x", an empty text or an overflow all fail.
// *out is left unchanged on any failure.
bool ParseInt(const std::string& text, int lo, int hi, int* out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return false;
    *out = value;
    return true;
}

// Matches upper-case letters only, mapping E to 1 through N to 4. *out is untouched for anything
// else.
bool ParseWind(const std::string& text, int* out) {
    static const char* const kWinds[] = {"E", "S", "W", "N"};
    for (int i = 0; i < 4; ++i) {
        if (text == kWinds[i]) {
            *out = i + 1;
            return true;
        }
    }
    return false;
}

// Checks that a meld's tiles make the meld its option names.
bool CheckMeld(const SCalcMeld& meld, const std::string& option, std::string* error) {
    const std::vector<int>& t = meld.tiles;
    // Chi and pon take three tiles, and every kan option takes four.
    const size_t want = meld.type == FUURO_CHIE || meld.type == FUURO_PON ? 3 : 4;
    if (t.size() != want) {
        *error = option + " needs " + std::to_string(want) + " tiles, got " + std::to_string(t.size());
        return false;
    }
    if (meld.type == FUURO_CHIE) {
        std::array<int, 3> kinds = {MJ_PAI_KIND(t[0]), MJ_PAI_KIND(t[1]), MJ_PAI_KIND(t[2])};
        // Sorting the kinds lets the tiles come in any order: 5m3m4m sorts to the kinds of 3m, 4m,
        // 5m and passes. The lowest kind must be a number tile, which keeps honours out of runs.
        std::sort(kinds.begin(), kinds.end());
        if (!MJ_IsSuupai(kinds[0]) || kinds[1] != kinds[0] + 1 || kinds[2] != kinds[0] + 2) {
            *error = option + " " + MJ_ToMpsz(t.data(), 3) + " is not a run of one suit";
            return false;
        }
        return true;
    }
    // Pon and every kan must repeat the first tile's kind, compared with MJ_IsSamePai.
    for (int code : t) {
        if (!MJ_IsSamePai(code, t[0])) {
            *error = option + " " + MJ_ToMpsz(t.data(), static_cast<int>(t.size())) + " is not " +
                     std::to_string(want) + " of one kind";
            return false;
        }
    }
    return true;
}

// Every physical tile named anywhere, for the four-of-a-kind and red-five checks.
bool CheckTileCounts(const SCalcRequest& r, std::string* error) {
    // The count array is indexed by kind, and the red array by suit.
    int count[MJ_KIND_COUNT] = {};
    int red[3] = {};
    auto take = [&](int code) {
        ++count[MJ_PAI_KIND(code)];
        // Red fives are tallied per suit by kind / 10, the same index that picks the letter from
        // "mps" in the error text.
        if (MJ_IsAka(code)) ++red[MJ_PAI_KIND(code) / 10];
    };
    for (int c : r.closed)
        take(c);
    if (r.win) take(r.win);
    for (const SCalcMeld& m : r.melds) {
        for (int c : m.tiles)
            take(c);
    }
    // Indicators count as physical tiles too, so three 1m in the hand plus two 1m indicators make
    // five and fail.
    for (int c : r.dora)
        take(c);
    for (int c : r.ura)
        take(c);
    // Kind 0 is never checked.
    for (int kind = 1; kind < MJ_KIND_COUNT; ++kind) {
        if (count[kind] > 4) {
            *error =
                "more than four of " + MJ_ToMpsz(&kind, 1) + " (" + std::to_string(count[kind]) + " given)";
            return false;
        }
    }
    for (int suit = 0; suit < 3; ++suit) {
        if (red[suit] > 1) {
            *error = std::string("more than one red five of ") + "mps"[suit];
            return false;
        }
    }
    return true;
}

// Refuses situations no game can have. The evaluator plays the rest in a game's order: calls
// and kans made before a riichi, the riichi, concealed kans declared after it, the win.
bool CheckSituation(const SCalcRequest& r, std::string* error) {
    auto fail = [&](const char* why) {
        *error = why;
        return false;
    };
    const auto has = [&](auto pred) { return std::any_of(r.melds.begin(), r.melds.end(), pred); };
    const bool anyKan = has([](const SCalcMeld& m) { return m.type >= FUURO_ANKAN; });
    // Only a concealed kan keeps the hand closed, so any other meld type makes the hand open.
    const bool open = has([](const SCalcMeld& m) { return m.type != FUURO_ANKAN; });
    // Either riichi flag counts as a riichi in the checks below; the two together are refused on
    // the next line.
    const bool riichi = r.riichi || r.doubleRiichi;
    if (r.riichi && r.doubleRiichi) return fail("--riichi and --double-riichi exclude each other");
    if (riichi && open)
        return fail("riichi needs a closed hand: chi, pon, open and added kans make it impossible");
    if (r.ippatsu && !riichi) return fail("--ippatsu needs --riichi or --double-riichi");
    if (r.ippatsu && r.rinshan)
        return fail(
            "--ippatsu and --rinshan exclude each other: the kan after the riichi is a call, which ends "
            "ippatsu");
    if (r.ippatsu && r.chankan)
        return fail(
            "--ippatsu and --chankan exclude each other: the robbed added kan is a call, which ends ippatsu");
    if (r.ippatsu && r.doubleRiichi && anyKan)
        return fail(
            "--double-riichi --ippatsu with a kan: the kan is a call either before the first discard "
            "(no double riichi) or between the riichi and the win (no ippatsu)");
    // This refuses only ron on the last tile. With --tsumo, haitei and ippatsu may combine, except
    // after a double riichi.
    if (r.ippatsu && r.haitei && !r.tsumo)
        return fail(
            "--ippatsu and houtei (--haitei by ron) exclude each other: riichi needs four tiles left in "
            "the wall, so the own draw of the last tile ends the go-around at the latest");
    if (r.ippatsu && r.haitei && r.doubleRiichi)
        return fail(
            "--double-riichi --ippatsu --haitei: the wall is far from empty one go-around after the "
            "first discard");
    if (r.rinshan && !anyKan) return fail("--rinshan needs a kan");
    if (r.rinshan && !r.tsumo) return fail("--rinshan is a self-drawn win: add --tsumo");
    if (r.chankan && r.tsumo) return fail("--chankan is a win on another's kan: not with --tsumo");
    if (r.haitei && r.rinshan) return fail("--haitei and --rinshan exclude each other");
    if (r.haitei && r.chankan) return fail("--haitei and --chankan exclude each other");
    // Tenhou and chiihou happen before any call or own discard, so every flag that implies a meld,
    // a discard or a late wall is refused.
    if (r.firstTurn) {
        if (!r.melds.empty()) return fail("--first-turn: no meld can exist before the first turn");
        if (riichi) return fail("--first-turn excludes riichi: a riichi is declared with a discard");
        if (r.haitei)
            return fail("--first-turn and --haitei exclude each other: the wall is full on the first turn");
        if (r.chankan)
            return fail(
                "--first-turn and --chankan exclude each other: an added kan needs an earlier pon, a call");
        // seatWind 1 is East (ParseWind maps E to 1), which the usage text names as the dealer.
        if (!r.tsumo && r.seatWind == 1)
            return fail("--first-turn by ron is impossible for the dealer: he discards before anyone else");
    }
    if (r.chankan) {
        // Counts every other copy of the winning tile's kind named anywhere in the request. The
        // robbed kan holds the other three, so any copy at all is refused. Example: --chankan
        // --win 5p with a 5p in the hand gives seen 1 and fails.
        int seen = 0;
        auto count = [&](int code) { seen += MJ_IsSamePai(code, r.win) ? 1 : 0; };
        std::for_each(r.closed.begin(), r.closed.end(), count);
        for (const SCalcMeld& m : r.melds)
            std::for_each(m.tiles.begin(), m.tiles.end(), count);
        std::for_each(r.dora.begin(), r.dora.end(), count);
        std::for_each(r.ura.begin(), r.ura.end(), count);
        if (seen > 0) {
            const int kind = MJ_PAI_KIND(r.win);
            *error = "--chankan: the robbed added kan holds the other three tiles of " + MJ_ToMpsz(&kind, 1) +
                     ", but " + std::to_string(seen) + " more are given";
            return false;
        }
    }
    // Ura indicators are only turned over for a riichi, so they are refused otherwise.
    if (!r.ura.empty() && !riichi) return fail("--ura needs riichi");
    if (r.dora.size() > 5 || r.ura.size() > 5) return fail("at most five dora and five ura indicators");
    // The five-indicator limit applies to each list separately, and ura indicators may not
    // outnumber dora indicators.
    if (r.ura.size() > r.dora.size()) return fail("more ura indicators than dora indicators");
    return true;
}

// Usage text blocks shared by the three usage functions. Only the score form and the full usage
// include the situation block.
constexpr const char* kScoreForm = "wbn-calc score CLOSED --win TILE [melds] [situation] [--json]\n";
constexpr const char* kWaitsForm = "wbn-calc waits CLOSED [melds] [--json]\n";
constexpr const char* kTiles =
    "\n"
    "Tiles in mpsz notation: digits then m, p, s or z; 0 is a red five;\n"
    "1z-7z are East, South, West, North, White, Green, Red. Example: 123m406p789s1122z\n"
    "CLOSED is the concealed hand without the winning tile: 13 tiles, 3 fewer per meld.\n"
    "\n"
    "melds:     --chi 345m  --pon 555m  --ankan 1111p  --minkan 2222s  --kakan 3333s\n"
    "           (repeatable; the meld's own tiles; --kakan is a pon made into an added kan)\n";
constexpr const char* kSituation =
    "situation (score):\n"
    "  --tsumo               self-drawn (default: ron on another player's discard)\n"
    "  --riichi | --double-riichi\n"
    "                        closed hand only (concealed kans allowed)\n"
    "  --ippatsu             won within one go-around of the riichi, no call between\n"
    "  --rinshan             self-drawn on the replacement tile of the last kan\n"
    "  --chankan             ron on another player's added kan of the winning tile\n"
    "  --haitei              the last tile: haitei with --tsumo, houtei by ron\n"
    "  --first-turn          before the own first discard with no call: tenhou or chiihou\n"
    "                        with --tsumo\n"
    "  --seat-wind E|S|W|N   default S; E is the dealer\n"
    "  --round-wind E|S|W|N  default E\n"
    "  --dora IND, --ura IND indicator tiles, repeatable (--ura needs riichi)\n"
    "  --aka                 red fives in play (implied by a red five)\n"
    "  --honba N  --rule 0-4\n"
    "Flags no game can combine are refused (for example --first-turn with --riichi).\n";
constexpr const char* kOutput = "output:    --json\n";

}  // namespace

// Full usage for both commands, with the waits form indented under "usage: ".
std::string CalcUsage() {
    return std::string("usage: ") + kScoreForm + "       " + kWaitsForm + kTiles + kSituation + kOutput;
}

std::string CalcUsage(SCalcRequest::EMode mode) {
    if (mode == SCalcRequest::MODE_WAITS) return std::string("usage: ") + kWaitsForm + kTiles + kOutput;
    return std::string("usage: ") + kScoreForm + kTiles + kSituation + kOutput;
}

// Chooses the usage by the first argument alone. Anything else, or no arguments at all, gets the
// full text.
std::string CalcUsageFor(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "score") return CalcUsage(SCalcRequest::MODE_SCORE);
    if (!args.empty() && args[0] == "waits") return CalcUsage(SCalcRequest::MODE_WAITS);
    return CalcUsage();
}

bool ParseCalcRequest(const std::vector<std::string>& args, SCalcRequest* request, std::string* error) {
    // The request is built in the local r and copied to *request only on success or help, so a
    // failed parse leaves *request unchanged.
    SCalcRequest r;
    // Filled by the tiles, oneTile and value lambdas and by CheckMeld, CheckSituation and
    // CheckTileCounts; the caller then passes it to fail.
    std::string problem;
    auto fail = [&](std::string why) {
        *error = std::move(why);
        return false;
    };
    auto tiles = [&](const std::string& what, const std::string& text, std::vector<int>* out) {
        std::string why;
        if (!MJ_ParseMpsz(text, out, &why)) {
            problem = what + ": " + why;
            return false;
        }
        return true;
    };
    // Used for --win, --dora and --ura. The text must parse to exactly one tile, so "5m5m" fails.
    auto oneTile = [&](const std::string& what, const std::string& text, int* out) {
        std::vector<int> codes;
        if (!tiles(what, text, &codes)) return false;
        if (codes.size() != 1) {
            problem = what + " takes exactly one tile, got \"" + text + "\"";
            return false;
        }
        *out = codes[0];
        return true;
    };

    size_t i = 0;
    // Help as the very first word also sets helpAll, which help given after a command does not.
    if (i < args.size() && (args[i] == "-h" || args[i] == "--help")) {
        r.help = true;
        r.helpAll = true;
        *request = r;
        return true;
    }
    if (i >= args.size()) return fail("missing command: score or waits");
    if (args[i] == "score") {
        r.mode = SCalcRequest::MODE_SCORE;
    } else if (args[i] == "waits") {
        r.mode = SCalcRequest::MODE_WAITS;
    } else {
        return fail("unknown command \"" + args[i] + "\" (score or waits)");
    }
    ++i;
    bool haveClosed = false;
    std::string situationOption;  // the first option that only a score request takes
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help after the command returns at once without the later checks, so an incomplete
        // request that contains -h still succeeds.
        if (a == "-h" || a == "--help") {
            r.help = true;
            *request = r;
            return true;
        }
        // Consumes the next word by advancing the loop index, so the loop's ++i then moves past
        // the value. An option at the end with no value fails.
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                problem = a + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        static const struct {
            const char* option;
            int type;
        } kMelds[] = {{"--chi", FUURO_CHIE},
                      {"--pon", FUURO_PON},
                      {"--ankan", FUURO_ANKAN},
                      {"--minkan", FUURO_MINKAN},
                      {"--kakan", FUURO_KAKAN}};
        bool handled = false;
        // Melds may repeat and keep their order of appearance. Each meld's shape is checked here,
        // while the meld count and tile totals are checked after the loop.
        for (const auto& m : kMelds) {
            if (a != m.option) continue;
            SCalcMeld meld;
            meld.type = m.type;
            if (!value(&v) || !tiles(a, v, &meld.tiles) || !CheckMeld(meld, a, &problem))
                return fail(problem);
            r.melds.push_back(meld);
            handled = true;
        }
        if (handled) continue;
        // Records the first dash word that is neither a meld nor --json, --win included, so that a
        // waits request can name it when refusing.
        if (a != "--json" && !a.empty() && a[0] == '-' && situationOption.empty()) situationOption = a;
        if (a == "--win") {
            if (!value(&v) || !oneTile(a, v, &r.win)) return fail(problem);
        } else if (a == "--tsumo") {
            r.tsumo = true;
        } else if (a == "--riichi") {
            r.riichi = true;
        } else if (a == "--double-riichi") {
            r.doubleRiichi = true;
        } else if (a == "--ippatsu") {
            r.ippatsu = true;
        } else if (a == "--rinshan") {
            r.rinshan = true;
        } else if (a == "--chankan") {
            r.chankan = true;
        } else if (a == "--haitei") {
            r.haitei = true;
        } else if (a == "--first-turn") {
            r.firstTurn = true;
        } else if (a == "--aka") {
            r.aka = true;
        } else if (a == "--json") {
            r.json = true;
        } else if (a == "--seat-wind" || a == "--round-wind") {
            if (!value(&v)) return fail(problem);
            if (!ParseWind(v, a == "--seat-wind" ? &r.seatWind : &r.roundWind)) {
                return fail(a + " takes E, S, W or N, not \"" + v + "\"");
            }
        } else if (a == "--dora" || a == "--ura") {
            int tile = 0;
            if (!value(&v) || !oneTile(a, v, &tile)) return fail(problem);
            (a == "--dora" ? r.dora : r.ura).push_back(tile);
        } else if (a == "--honba") {
            if (!value(&v)) return fail(problem);
            if (!ParseInt(v, 0, 99, &r.honba)) return fail("--honba takes a number 0-99, not \"" + v + "\"");
        } else if (a == "--rule") {
            if (!value(&v)) return fail(problem);
            if (!ParseInt(v, 0, 4, &r.rule)) return fail("--rule takes 0-4, not \"" + v + "\"");
        } else if (!a.empty() && a[0] == '-') {
            return fail("unknown option " + a);
        } else if (!haveClosed) {
            if (!tiles("hand", a, &r.closed)) return fail(problem);
            haveClosed = true;
        } else {
            return fail("unexpected argument \"" + a + "\" (the hand was already given)");
        }
    }

    if (!haveClosed) return fail("missing the concealed hand");
    // Each meld replaces three concealed tiles, kans included: two melds leave 13 - 6 = 7.
    const int expected = 13 - 3 * static_cast<int>(r.melds.size());
    // Checked before the size comparison, since five melds would make expected -2.
    if (r.melds.size() > 4) return fail("at most four melds");
    if (static_cast<int>(r.closed.size()) != expected) {
        return fail("the concealed hand has " + std::to_string(r.closed.size()) + " tiles; with " +
                    std::to_string(r.melds.size()) + " meld(s) it needs " + std::to_string(expected));
    }
    // Waits accepts only melds and --json. Score needs --win and a situation that CheckSituation
    // allows.
    if (r.mode == SCalcRequest::MODE_WAITS) {
        if (!situationOption.empty())
            return fail("waits takes no " + situationOption +
                        " (only melds and --json; the rest is for score)");
    } else {
        // A winning tile code of 0 means --win was not given.
        if (!r.win) return fail("score needs the winning tile: --win TILE");
        if (!CheckSituation(r, &problem)) return fail(problem);
    }
    // Tile counts are checked in both modes, after the mode checks, so a mode error is reported
    // first.
    if (!CheckTileCounts(r, &problem)) return fail(problem);
    // A red five in the hand, the winning tile or the melds turns on aka even without --aka. Red
    // indicators do not.
    for (int c : r.closed)
        r.aka |= MJ_IsAka(c);
    r.aka |= MJ_IsAka(r.win);
    for (const SCalcMeld& m : r.melds) {
        for (int c : m.tiles)
            r.aka |= MJ_IsAka(c);
    }
    *request = r;
    return true;
}
