/*
 * Renders a loaded log and its parsed game either as a readable text report or as one JSON object.
 * Both walk the same data in the same order: the header, the members with the seat each entry sits
 * at, the forty rule fields of the game start, each hand with its results and scores, and the game
 * end. Shift-JIS names go through CLogGame::Utf8, and rule, time and wind kinds index fixed
 * tables, falling back to an empty text or "?" when out of range.
 */
#include "LogInfo.h"

#include <cstdio>
#include <cstring>

#include "JsonWriter.h"
#include "Rule.h"
#include "Yaku.h"

namespace {

// Index i names the i-th int32 word of SRule as RuleField reads it, so this order must follow the
// layout of SRule.
const char* const kRuleFields[40] = {
    "tonpuu",           "reserved1",          "tobi",        "notenOyaRenchan", "agariYameNasi",
    "furitenRiitiNasi", "ryanhanShibari",     "sujiKuikae",  "kyuusyuKyuuhai",  "suufuuRenda",
    "suukaiKan",        "tripleRonRyuukyoku", "suuninRiiti", "nagasiMangan",    "kazoeYakuman",
    "paaren",           "siisanPuutaa",       "daisyarin",   "uraDoraNasi",     "kanUraNasi",
    "ippatuNasi",       "kuitanNasi",         "pinzumoNasi", "openRiiti",       "startPoint",
    "notenBappuNasi",   "agariCheck",         "chonboOyaKo", "renpuuhai4fu",    "umaBig",
    "umaSmall",         "sekiJunJuni",        "sanrenkou",   "doubleYakuman",   "doubleRon",
    "akaDora",          "kanDoraNasi",        "juniten",     "ruleKind",        "timeKind"};

// Indexed by the kind from 0; RuleName and TimeName return an empty text for any other value.
const char* const kRuleNames[MJ_RULE_KIND_COUNT] = {"公式ルール", "競技ルール", "競技ルール（喰い断無）",
                                                    "雀荘ルール（東南戦）", "雀荘ルール（東風戦）"};
const char* const kTimeNames[MJ_TIME_KIND_COUNT] = {"１５秒ルール", "１０秒ルール", "５秒ルール"};
const char* const kWinds[4] = {"東", "南", "西", "北"};

const char* RuleName(int kind) {
    return kind >= 0 && kind < MJ_RULE_KIND_COUNT ? kRuleNames[kind] : "";
}

const char* TimeName(int kind) {
    return kind >= 0 && kind < MJ_TIME_KIND_COUNT ? kTimeNames[kind] : "";
}

// Winds are counted from 1: 1 picks the first entry, and anything outside 1-4 gives "?".
const char* Wind(int w) {
    return w >= 1 && w <= 4 ? kWinds[w - 1] : "?";
}

std::string Time(const ZELCMN_TIME& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// Copies the rule whole into an array of int32 words and returns word i, the field kRuleFields[i]
// names.
int RuleField(const SRule& rule, int i) {
    int32_t fields[sizeof(SRule) / sizeof(int32_t)];
    std::memcpy(fields, &rule, sizeof fields);
    return fields[i];
}

// The four seat values in seat order separated by spaces, e.g. 250 250 250 250.
std::string Points(const int* p) {
    std::string out;
    for (int s = 0; s < MJ_SEAT_COUNT; ++s)
        out += (s ? " " : "") + std::to_string(p[s]);
    return out;
}

// The inverse of the start record's entry table: the 1-based seat an entry sits at, or 0 when it
// sits at none.
int SeatOfEntry(const CLogGame& game, int entry) {
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        if (game.GetStart().kyoku.entry[s] == entry) return s + 1;
    }
    return 0;
}

std::string YakuName(int id) {
    // The engine's yaku names are Shift-JIS; 64 bounds how far the conversion reads.
    return CLogGame::Utf8(GetYakuName(id), 64);
}

}  // namespace

const char* CLogInfo::ResultKind(const SAgariInf& r) {
    const int id = r.yaku[0][0];
    // The checks run in this order, so an id of 0 is a draw before anything else; unlike
    // CLogGame::IsWin, the winner's seat is not checked.
    if (id == 0) return "draw";
    if (id == YAKU_CHONBO_YAKUNASI || id == YAKU_CHONBO_FURITEN) return "chombo";
    if (id >= YAKU_KYUUSYUKYUUHAI && id <= YAKU_SUUNINRIITI) return "abort";
    if (id == YAKU_NAGASIMANGAN) return "nagashi";
    return "win";
}

const char* CLogInfo::RuleFieldName(int i) {
    // Any index outside 0-39 gives null, which callers must check before use.
    return i >= 0 && i < 40 ? kRuleFields[i] : nullptr;
}

std::string CLogInfo::Text(const SLogContent& log, const CLogGame& game) {
    std::string out;
    out += "title:  " + CLogGame::Utf8(log.title) + "\n";
    out += "remark: " + CLogGame::Utf8(log.remark) + "\n";
    out += "start:  " + Time(log.startTime) + "\n";
    out += "end:    " + Time(log.endTime) + "\n";
    out += "rule:   " + std::to_string(log.ruleKind) + " " + RuleName(log.ruleKind) + "\n";
    out += "time:   " + std::to_string(log.timeKind) + " " + TimeName(log.timeKind) + "\n";
    // A layout of 0 marks content made in memory, so the text leaves the line out.
    if (log.layout > 0) out += "layout: " + std::to_string(log.layout) + "\n";
    out += "members:\n";
    for (size_t i = 0; i < log.members.size(); ++i) {
        const stWBNSVC_TAKUMEMBER_DETAIL& m = log.members[i];
        // Entries are counted from 1 in the start record, hence i + 1.
        const int seat = SeatOfEntry(game, static_cast<int>(i) + 1);
        out += "  entry " + std::to_string(i + 1) + (seat ? ", seat " + std::to_string(seat) : "") + ": " +
               CLogGame::Utf8(m.handleName, sizeof m.handleName) + " (" +
               CLogGame::Utf8(m.rankName, sizeof m.rankName) + ")\n";
    }
    const SRule& rule = game.GetStart().rule;
    out += "rule set:";
    for (int i = 0; i < 40; ++i)
        out += std::string(i % 5 == 0 ? "\n  " : " ") + kRuleFields[i] + "=" +
               std::to_string(RuleField(rule, i));
    out += "\nhands:\n";
    int n = 0;
    for (const SLogHand& hand : game.GetHands()) {
        const SKyokuInf& k = hand.start.kyoku;
        out += "  " + std::to_string(++n) + ". " + Wind(k.bakaze) + std::to_string(k.kyoku) +
               "局 dealer seat " + std::to_string(k.oya) + ", honba " + std::to_string(k.honba) +
               ", sticks " + std::to_string(k.kyoutaku) + ", start " + Points(k.point) + "\n";
        // A hand without an end record shows only its start line and this note.
        if (!hand.ended) {
            out += "     (not settled)\n";
            continue;
        }
        for (int i = 0; i < hand.end.count; ++i) {
            const SAgariInf& r = hand.end.result[i];
            out += std::string("     ") + ResultKind(r);
            if (r.cha != 0) out += " seat " + std::to_string(r.cha);
            if (r.furikomi != 0) out += " from seat " + std::to_string(r.furikomi);
            // The colon is written only when the result lists at least one yaku.
            if (r.yaku[0][0] != 0) out += ":";
            for (int y = 0; y < MJ_YAKU_MAX && r.yaku[y][0] != 0; ++y)
                out += " " + YakuName(r.yaku[y][0]) + "(" + std::to_string(r.yaku[y][1]) + ")";
            // Only wins show han, fu, limit name and points; a nonzero pointKo follows after a
            // slash, e.g. point 2000 and pointKo 1000 print as 2000/1000.
            if (std::strcmp(ResultKind(r), "win") == 0) {
                out += "; " + std::to_string(r.han) + " han " + std::to_string(r.fu) + " fu";
                if (r.mangan > 0) out += " " + CLogGame::Utf8(GetManganName(r.mangan), 64);
                out += ", " + std::to_string(r.point) + (r.pointKo ? "/" + std::to_string(r.pointKo) : "");
            }
            out += "; moves " + Points(r.move) + "\n";
        }
        out += "     scores " + Points(hand.end.point) + "\n";
    }
    if (game.HasEnd())
        out += (game.GetEnd().flag != 0 ? "final: " : "interrupted (no end settlement): ") +
               Points(game.GetEnd().point) + "\n";
    return out;
}

std::string CLogInfo::Json(const SLogContent& log, const CLogGame& game) {
    CJsonWriter w;
    w.BeginObject();
    w.Key("title").Value(CLogGame::Utf8(log.title)).Key("remark").Value(CLogGame::Utf8(log.remark));
    w.Key("start").Value(Time(log.startTime)).Key("end").Value(Time(log.endTime));
    w.Key("ruleKind").Value(log.ruleKind).Key("ruleName").Value(RuleName(log.ruleKind));
    w.Key("timeKind").Value(log.timeKind).Key("timeName").Value(TimeName(log.timeKind));
    // The JSON always carries layout, 0 included, unlike the text.
    w.Key("layout").Value(log.layout);
    w.Key("members").BeginArray();
    for (size_t i = 0; i < log.members.size(); ++i) {
        const stWBNSVC_TAKUMEMBER_DETAIL& m = log.members[i];
        w.BeginObject().Key("entry").Value(static_cast<int>(i) + 1);
        w.Key("seat").Value(SeatOfEntry(game, static_cast<int>(i) + 1));
        w.Key("name").Value(CLogGame::Utf8(m.handleName, sizeof m.handleName));
        w.Key("rank").Value(CLogGame::Utf8(m.rankName, sizeof m.rankName));
        w.EndObject();
    }
    w.EndArray();
    const SRule& rule = game.GetStart().rule;
    w.Key("rule").BeginObject();
    for (int i = 0; i < 40; ++i)
        w.Key(kRuleFields[i]).Value(RuleField(rule, i));
    w.EndObject();
    w.Key("hands").BeginArray();
    for (const SLogHand& hand : game.GetHands()) {
        const SKyokuInf& k = hand.start.kyoku;
        w.BeginObject();
        w.Key("bakaze").Value(k.bakaze).Key("kyoku").Value(k.kyoku).Key("oya").Value(k.oya);
        w.Key("honba").Value(k.honba).Key("kyoutaku").Value(k.kyoutaku);
        w.Key("startPoints").Numbers(k.point, MJ_SEAT_COUNT);
        w.Key("settled").Value(hand.ended);
        // The hand's kind is that of its first result, or "none" when it is unsettled or has no
        // results.
        w.Key("kind").Value(hand.ended && hand.end.count > 0 ? ResultKind(hand.end.result[0]) : "none");
        w.Key("results").BeginArray();
        // Testing ended inside the loop gives unsettled hands an empty results array.
        for (int i = 0; hand.ended && i < hand.end.count; ++i) {
            const SAgariInf& r = hand.end.result[i];
            w.BeginObject().Key("kind").Value(ResultKind(r)).Key("cha").Value(r.cha);
            w.Key("furikomi").Value(r.furikomi).Key("yaku").BeginArray();
            for (int y = 0; y < MJ_YAKU_MAX && r.yaku[y][0] != 0; ++y) {
                w.BeginObject().Key("id").Value(r.yaku[y][0]).Key("name").Value(YakuName(r.yaku[y][0]));
                w.Key("han").Value(r.yaku[y][1]).EndObject();
            }
            w.EndArray();
            w.Key("han").Value(r.han).Key("fu").Value(r.fu).Key("mangan").Value(r.mangan);
            w.Key("point").Value(r.point).Key("pointKo").Value(r.pointKo).Key("move").Numbers(r.move,
                                                                                              MJ_SEAT_COUNT);
            w.EndObject();
        }
        w.EndArray();
        // Unsettled hands keep the points key, with null in place of the scores.
        if (hand.ended)
            w.Key("points").Numbers(hand.end.point, MJ_SEAT_COUNT);
        else
            w.Key("points").Null();
        w.EndObject();
    }
    w.EndArray();
    if (game.HasEnd())
        w.Key("final").Numbers(game.GetEnd().point, MJ_SEAT_COUNT);
    else
        w.Key("final").Null();
    // True only when an end record exists with flag 0; with no end record this is false and final
    // is null.
    w.Key("interrupted").Value(game.HasEnd() && game.GetEnd().flag == 0);
    w.EndObject();
    return w.Text() + "\n";
}
