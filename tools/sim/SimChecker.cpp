#include "SimChecker.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "Pai.h"
#include "PaiNotation.h"

namespace {

constexpr int kDealt = 52;
constexpr int kLiveEnd = 122;  // the live wall is W[52..121]
// Replacement tiles of the 1st to 4th kan.
constexpr int kRinshan[4] = {134, 135, 132, 133};

std::string Seat(int seat) {
    return "seat " + std::to_string(seat);
}

// Counts of every tile code (low byte, red mark kept).
using Counts = std::array<int, 256>;

bool IsKan(int type) {
    return type == FUURO_ANKAN || type == FUURO_MINKAN || type == FUURO_KAKAN;
}

// Shares are rounded down to a multiple of 100: toward minus infinity when negative.
int RoundDown100(int v) {
    return v >= 0 ? v / 100 * 100 : -((-v + 99) / 100 * 100);
}

}  // namespace

std::string CSimChecker::CheckPoints(const STable& t) {
    long sum = static_cast<long>(t.kyoku.kyoutaku) * 1000;
    for (int p : t.point)
        sum += p;
    if (sum != 4L * t.startPoint) {
        return "points " + std::to_string(t.point[0]) + " " + std::to_string(t.point[1]) + " " +
               std::to_string(t.point[2]) + " " + std::to_string(t.point[3]) + " and " +
               std::to_string(t.kyoku.kyoutaku) + " sticks do not add up to " +
               std::to_string(4 * t.startPoint);
    }
    return {};
}

namespace {

// Calls put(code, -1) for every place a tile is in: the live tiles not drawn, the dead wall less
// its replacement tiles drawn (unless withWall is off), hands, melds, ponds (a called discard
// counts in the meld only). False (with why) when a seat has no record.
template <class Put>
bool WalkPlaces(const CSimChecker::STable& t, Put&& put, std::string* why, bool withWall = true) {
    const CSimChecker::SWall& w = t.wall;
    // Still in the wall: the live tiles not drawn, and the dead wall (with the live tiles that
    // kans moved into it) less its replacement tiles drawn.
    unsigned drawnRinshan = 0;  // bits by position - 132
    for (int r = 0; r < w.rinshanDrawn; ++r)
        drawnRinshan |= 1u << (kRinshan[r] - 132);
    for (int i = kDealt + w.liveDrawn; withWall && i < 136; ++i) {
        if (i < 132 || !((drawnRinshan >> (i - 132)) & 1)) put(w.tiles[i], -1);
    }
    if (!t.inHand) {
        for (int i = 0; i < kDealt + w.liveDrawn; ++i)
            put(w.tiles[i], -1);
        return true;
    }
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        const SCha* c = t.cha[s];
        if (!c) {
            *why = Seat(s + 1) + " has no record";
            return false;
        }
        for (int i = 0; i < c->tehaiCount && i < MJ_TEHAI_MAX; ++i)
            put(c->tehai[i], -1);
        put(c->tumo, -1);
        for (int i = 0; i < c->fuuroCount && i < MJ_FUURO_MAX; ++i) {
            const SFuuro& f = c->fuuro[i];
            if (IsKan(f.type)) put(f.tile, -1);
            for (int h : f.hai)
                put(h, -1);
        }
        for (int i = 0; i < c->suteCount && i < MJ_SUTE_MAX; ++i) {
            if (!(c->suteFlag[i] & SUTE_NAKARE)) put(c->sute[i], -1);
        }
    }
    return true;
}

}  // namespace

std::string CSimChecker::CheckTiles(const STable& t) {
    const SWall& w = t.wall;
    if (w.liveDrawn < 0 || w.nokori < 0 || w.rinshanDrawn < 0 || w.rinshanDrawn > 4 ||
        kDealt + w.liveDrawn + w.nokori > kLiveEnd)
        return "wall counters out of range: drawn " + std::to_string(w.liveDrawn) + ", left " +
               std::to_string(w.nokori) + ", replacements " + std::to_string(w.rinshanDrawn);
    // The tiles still in the wall are the wall's own: what the wall's counts less those leave is
    // the counts of the tiles dealt and drawn (the first 52 + drawn, and the replacement tiles
    // drawn). The wall's order stays as dealt for the whole hand, so those counts are kept per
    // thread with the order they were taken from, and grow with the tiles drawn since; any other
    // order is counted afresh.
    struct SWallCounts {
        std::array<int32_t, 136> tiles{};
        std::array<int16_t, 256> dealt{};  // counts of tiles[0 .. dealtLength)
        int dealtLength = 0;
        int walled = -1;
    };
    thread_local SWallCounts known;
    if (known.walled < 0 || known.tiles != w.tiles) {
        known.tiles = w.tiles;
        known.walled = 0;
        for (int code : w.tiles)
            known.walled += code > 0;
        known.dealt = {};
        known.dealtLength = 0;
    }
    if (known.walled != 136) return "the wall does not hold 136 tiles";
    const int dealt = kDealt + w.liveDrawn;
    if (dealt < known.dealtLength) {
        known.dealt = {};
        known.dealtLength = 0;
    }
    for (; known.dealtLength < dealt; ++known.dealtLength) {
        const int code = w.tiles[known.dealtLength];
        known.dealt[static_cast<uint8_t>(code)] += code > 0 ? 1 : 0;
    }

    // Those counts less every tile found in a hand, a meld or a pond: a sound table ends at zero
    // everywhere. (No code is counted more often than there are places, a few hundred, so
    // nothing wraps.) Codes 0 and below are no tiles and count nothing.
    std::array<int16_t, 256> balance = known.dealt;
    for (int r = 0; r < w.rinshanDrawn; ++r) {
        const int code = w.tiles[kRinshan[r]];
        balance[static_cast<uint8_t>(code)] += code > 0 ? 1 : 0;
    }
    std::string why;
    if (!WalkPlaces(
            t, [&balance](int code, int sign) { balance[static_cast<uint8_t>(code)] += code > 0 ? sign : 0; },
            &why, false))
        return why;
    if (balance == std::array<int16_t, 256>{}) return {};

    // Only a faulty table is counted again, both ways apart, to name the first tile out of place.
    Counts wall{}, placed{};
    for (int code : w.tiles) {
        if (code > 0) ++wall[static_cast<uint8_t>(code)];
    }
    WalkPlaces(
        t,
        [&placed](int code, int) {
            if (code > 0) ++placed[static_cast<uint8_t>(code)];
        },
        &why);
    for (int code = 0; code < 256; ++code) {
        if (wall[code] != placed[code]) {
            return "tile " + std::to_string(code) + " (" + MJ_ToMpsz(&code, 1) +
                   "): " + std::to_string(wall[code]) + " in the wall's order, " +
                   std::to_string(placed[code]) + " found in places";
        }
    }
    return {};
}

std::string CSimChecker::CheckHandSizes(const STable& t) {
    if (!t.inHand) return {};
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        const SCha* c = t.cha[s];
        if (!c) return Seat(s + 1) + " has no record";
        const int held = c->tehaiCount + (c->tumo != 0 ? 1 : 0);
        const int base = 13 - 3 * c->fuuroCount;
        const bool turn = t.kyoku.tumoBan == s + 1;
        if (held != base && !(turn && held == base + 1)) {
            return Seat(s + 1) + " holds " + std::to_string(held) + " concealed tiles with " +
                   std::to_string(c->fuuroCount) + " melds" + (turn ? " on its turn" : "");
        }
    }
    return {};
}

std::string CSimChecker::CheckMirror(int seat, const SCha& server, int serverPoint, const SCha& mirror,
                                     int mirrorPoint) {
    // Nearly always the two records are equal byte for byte; only then is the field-by-field look
    // below skipped, which names what differs and leaves the unused fields out.
    static_assert(std::has_unique_object_representations_v<SCha>, "equal bytes must mean equal records");
    if (serverPoint == mirrorPoint && std::memcmp(&server, &mirror, sizeof server) == 0) return {};
    const std::string who = Seat(seat) + ": mirror differs in ";
    if (serverPoint != mirrorPoint)
        return who + "points (" + std::to_string(serverPoint) + " / " + std::to_string(mirrorPoint) + ")";
    if (server.tehaiCount != mirror.tehaiCount ||
        std::memcmp(server.tehai, mirror.tehai, sizeof(server.tehai)) != 0 || server.tumo != mirror.tumo)
        return who + "the hand";
    if (server.fuuroCount != mirror.fuuroCount ||
        std::memcmp(server.fuuro, mirror.fuuro, sizeof(server.fuuro)) != 0)
        return who + "the melds";
    if (server.suteCount != mirror.suteCount ||
        std::memcmp(server.sute, mirror.sute, sizeof(server.sute)) != 0 ||
        std::memcmp(server.suteFlag, mirror.suteFlag, sizeof(server.suteFlag)) != 0)
        return who + "the discards";
    if (server.riiti != mirror.riiti) return who + "riichi";
    if (server.tenpai != mirror.tenpai || server.matiCount != mirror.matiCount ||
        std::memcmp(server.mati, mirror.mati, sizeof(server.mati)) != 0)
        return who + "the waits";
    if (server.furiten != mirror.furiten) return who + "furiten";
    if (server.menzen != mirror.menzen) return who + "the closed-hand mark";
    if (server.kaze != mirror.kaze || server.cha != mirror.cha) return who + "the seat";
    if (std::memcmp(&server.agari, &mirror.agari, sizeof(server.agari)) != 0)
        return who + "the hand's result";
    return {};
}

namespace {

std::string YakuList(const SAgariInf& r) {
    std::string out;
    for (const auto& y : r.yaku) {
        if (y[0] == 0) break;
        out += (out.empty() ? "" : " ") + std::to_string(y[0]) + ":" + std::to_string(y[1]);
    }
    return out.empty() ? "none" : out;
}

}  // namespace

std::string CSimChecker::CheckSameResult(const SAgariInf& a, const SAgariInf& b) {
    if (std::memcmp(a.yaku, b.yaku, sizeof(a.yaku)) != 0)
        return "yaku differ (" + YakuList(a) + " / " + YakuList(b) + ")";
    if (a.han != b.han || a.fu != b.fu) return "han/fu differ";
    if (a.mangan != b.mangan) return "limit differs";
    if (a.point != b.point || a.pointKo != b.pointKo || a.furikomi != b.furikomi) return "payment differs";
    if (std::memcmp(a.move, b.move, sizeof(a.move)) != 0) return "point moves differ";
    if (a.cha != b.cha) return "winner differs";
    return {};
}

std::string CSimChecker::CheckMoves(const SAgariInf& r, int sticksPaid) {
    const long sum = static_cast<long>(r.move[0]) + r.move[1] + r.move[2] + r.move[3];
    if (sum != 1000L * sticksPaid)
        return "point moves sum to " + std::to_string(sum) + " with " + std::to_string(sticksPaid) +
               " sticks paid out";
    return {};
}

bool CSimChecker::IsWin(const SAgariInf& r) {
    const int id = r.yaku[0][0];
    return id != 0 && id != 53 && id != 54 && !(id >= 71 && id <= 75);
}

int CSimChecker::ResultKind(const SAgariInf& first) {
    const int id = first.yaku[0][0];
    if (id >= 71 && id <= 75) return 4;
    if (id == 53 || id == 54) return 3;
    if (id == 0) return 2;
    return 1;
}

bool CSimChecker::DealerKeeps(const SHandEnd& h) {
    const int kind = ResultKind(h.end.result[0]);
    if (kind == 3 || kind == 4) return true;
    if (kind == 1) {
        for (int i = 0; i < h.end.count && i < MJ_SEAT_COUNT; ++i) {
            if (IsWin(h.end.result[i]) && h.end.result[i].cha == h.kyoku.oya) return true;
        }
        return false;
    }
    return h.dealerTenpai || (h.rule.notenOyaRenchan && h.kyoku.bakaze >= 2);
}

bool CSimChecker::ExpectGameOver(const SHandEnd& h) {
    if (h.rule.tobi) {
        for (int p : h.end.point) {
            if (p < 0) return true;
        }
    }
    const bool last = h.kyoku.kyoku == 4 && (h.kyoku.bakaze != 1 || h.rule.tonpuu);
    if (!last) return false;
    if (!DealerKeeps(h)) return true;
    if (h.rule.agariYameNasi || ResultKind(h.end.result[0]) != 1) return false;
    bool dealerWon = false;
    for (int i = 0; i < h.end.count && i < MJ_SEAT_COUNT; ++i)
        dealerWon = dealerWon || (IsWin(h.end.result[i]) && h.end.result[i].cha == h.kyoku.oya);
    if (!dealerWon) return false;
    const int oya = h.kyoku.oya - 1;
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        if (s != oya && h.end.point[s] >= h.end.point[oya]) return false;
    }
    return true;
}

std::array<int32_t, MJ_SEAT_COUNT> CSimChecker::ExpectFinalPoints(
    const SRule& rule, const std::array<int32_t, MJ_SEAT_COUNT>& point, int kyoutaku) {
    std::array<int32_t, MJ_SEAT_COUNT> out = point;
    // Order of places: more points first; ties by seat (which only matters with sekiJunJuni).
    std::array<int, MJ_SEAT_COUNT> order{0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return point[a] > point[b]; });
    // first[i]: the first place of the rank that place i shares.
    std::array<int, MJ_SEAT_COUNT> first{};
    for (int i = 0; i < MJ_SEAT_COUNT; ++i) {
        first[i] = (i > 0 && !rule.sekiJunJuni && point[order[i]] == point[order[i - 1]]) ? first[i - 1] : i;
    }
    auto sharers = [&](int place) {
        int n = 0;
        for (int i = 0; i < MJ_SEAT_COUNT; ++i)
            n += first[i] == first[place];
        return n;
    };
    // The places of one rank split what those places receive.
    auto share = [&](const std::array<int, MJ_SEAT_COUNT>& byPlace) {
        for (int i = 0; i < MJ_SEAT_COUNT; ++i) {
            const int n = sharers(i);
            int sum = 0;
            for (int j = first[i]; j < first[i] + n; ++j)
                sum += byPlace[j];
            out[order[i]] += RoundDown100(sum / n);
        }
    };
    const int top = sharers(0);
    for (int i = 0; i < top; ++i) {
        out[order[i]] += RoundDown100(kyoutaku * 1000 / top);
        out[order[i]] += RoundDown100((30000 - rule.startPoint) * 4 / top);
    }
    if (rule.umaBig > 0 || rule.umaSmall > 0)
        share({rule.umaBig, rule.umaSmall, -rule.umaSmall, -rule.umaBig});
    if (rule.juniten) {
        int above = 0;
        for (int p : out)
            above += p > 30000;
        if (above == 1) share({30000, -4000, -8000, -18000});
        if (above == 2) share({22000, 8000, -8000, -22000});
        if (above == 3) share({18000, 8000, 4000, -30000});
    }
    return out;
}
