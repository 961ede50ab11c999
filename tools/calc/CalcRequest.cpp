#include "CalcRequest.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "Pai.h"
#include "PaiNotation.h"

namespace {

bool ParseInt(const std::string& text, int lo, int hi, int* out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return false;
    *out = value;
    return true;
}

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
    const size_t want = meld.type == FUURO_CHIE || meld.type == FUURO_PON ? 3 : 4;
    if (t.size() != want) {
        *error = option + " needs " + std::to_string(want) + " tiles, got " + std::to_string(t.size());
        return false;
    }
    if (meld.type == FUURO_CHIE) {
        std::array<int, 3> kinds = {MJ_PAI_KIND(t[0]), MJ_PAI_KIND(t[1]), MJ_PAI_KIND(t[2])};
        std::sort(kinds.begin(), kinds.end());
        if (!MJ_IsSuupai(kinds[0]) || kinds[1] != kinds[0] + 1 || kinds[2] != kinds[0] + 2) {
            *error = option + " " + MJ_ToMpsz(t.data(), 3) + " is not a run of one suit";
            return false;
        }
        return true;
    }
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
    int count[MJ_KIND_COUNT] = {};
    int red[3] = {};
    auto take = [&](int code) {
        ++count[MJ_PAI_KIND(code)];
        if (MJ_IsAka(code)) ++red[MJ_PAI_KIND(code) / 10];
    };
    for (int c : r.closed)
        take(c);
    if (r.win) take(r.win);
    for (const SCalcMeld& m : r.melds) {
        for (int c : m.tiles)
            take(c);
    }
    for (int c : r.dora)
        take(c);
    for (int c : r.ura)
        take(c);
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

}  // namespace

const char* CalcUsage() {
    return "usage: wbn-calc score CLOSED --win TILE [options]\n"
           "       wbn-calc waits CLOSED [meld options]\n"
           "\n"
           "Tiles in mpsz notation: digits then m, p, s or z; 0 is a red five;\n"
           "1z-7z are East, South, West, North, White, Green, Red. Example: 123m406p789s1122z\n"
           "CLOSED is the concealed hand before the winning tile (13, 10, 7, 4 or 1 tiles).\n"
           "\n"
           "melds:     --chi 345m  --pon 555m  --ankan 1111p  --minkan 2222s  --kakan 3333s  (repeatable)\n"
           "situation: --tsumo (default ron)  --riichi | --double-riichi  --ippatsu  --rinshan  --chankan\n"
           "           --haitei (last tile)  --first-turn  --seat-wind E|S|W|N (default S)\n"
           "           --round-wind E|S|W|N (default E)  --dora IND  --ura IND (indicators, repeatable)\n"
           "           --aka (red fives in play; implied by a red five)  --honba N  --rule 0-4\n"
           "output:    --json\n";
}

bool ParseCalcRequest(const std::vector<std::string>& args, SCalcRequest* request, std::string* error) {
    SCalcRequest r;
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
    if (i < args.size() && (args[i] == "-h" || args[i] == "--help")) {
        r.help = true;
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
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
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
    const int expected = 13 - 3 * static_cast<int>(r.melds.size());
    if (r.melds.size() > 4) return fail("at most four melds");
    if (static_cast<int>(r.closed.size()) != expected) {
        return fail("the concealed hand has " + std::to_string(r.closed.size()) + " tiles; with " +
                    std::to_string(r.melds.size()) + " meld(s) it needs " + std::to_string(expected));
    }
    const bool anyKan = std::any_of(r.melds.begin(), r.melds.end(), [](const SCalcMeld& m) {
        return m.type == FUURO_ANKAN || m.type == FUURO_MINKAN || m.type == FUURO_KAKAN;
    });
    const bool open =
        std::any_of(r.melds.begin(), r.melds.end(), [](const SCalcMeld& m) { return m.type != FUURO_ANKAN; });
    if (r.mode == SCalcRequest::MODE_WAITS) {
        if (r.win) return fail("waits takes no --win");
    } else {
        if (!r.win) return fail("score needs the winning tile: --win TILE");
        if (r.riichi && r.doubleRiichi) return fail("--riichi and --double-riichi exclude each other");
        if ((r.riichi || r.doubleRiichi) && open)
            return fail("riichi needs a closed hand (only concealed kans)");
        if (r.ippatsu && !r.riichi && !r.doubleRiichi)
            return fail("--ippatsu needs --riichi or --double-riichi");
        if (r.rinshan && !anyKan) return fail("--rinshan needs a kan");
        if (r.rinshan && !r.tsumo) return fail("--rinshan is a self-drawn win: add --tsumo");
        if (r.chankan && r.tsumo) return fail("--chankan is a win on another's kan: not with --tsumo");
        if (r.haitei && r.rinshan) return fail("--haitei and --rinshan exclude each other");
        if (r.haitei && r.chankan) return fail("--haitei and --chankan exclude each other");
        if (r.firstTurn && !r.melds.empty())
            return fail("--first-turn: no meld can exist before the first turn");
        if (!r.ura.empty() && !r.riichi && !r.doubleRiichi) return fail("--ura needs riichi");
        if (r.dora.size() > 5 || r.ura.size() > 5) return fail("at most five dora and five ura indicators");
        if (r.ura.size() > r.dora.size()) return fail("more ura indicators than dora indicators");
    }
    if (!CheckTileCounts(r, &problem)) return fail(problem);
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
