/*
 * Tests the readers of the two older log layouts on files built by MahjongLogOldGen. One real
 * game, played once by GameLog and shared, must round-trip through every old form. Hand-built
 * record streams from ShortGame, under the small header from SmallHeader, test where a stream
 * stops, how records are translated, default game starts and substitute packets. A table of
 * damaged files checks which reader accepts each one and which refusal kind and offset it reports.
 * ReaderFor picks the reader for a form, so each test can loop over kForms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CmnTime.h"
#include "MahjongLogOldForm.h"
#include "MahjongLogOldGen.h"
#include "MahjongLogOldTranslator.h"
#include "MahjongLogReaderVer1.h"
#include "MahjongLogReaderVer2.h"
#include "MahjongLogReaderVer3.h"
#include "MahjongLogTestUtil.h"
#include "MahjongLogWriter.h"
#include "MahjongProtocol.h"
#include "PaiNotation.h"
#include "TgmPacket.h"

using namespace mjlogtest;

namespace {

// One real game's current log, played once for the whole program.
const CMahjongLogReaderVer3& GameLog() {
    // The static is set up once, on the first call, and every test shares it. If the game fails to
    // play, the reader is left unread, and the round-trip test's ASSERT_GT on the packet size
    // stops it.
    static std::unique_ptr<CMahjongLogReaderVer3> log = [] {
        auto r = std::make_unique<CMahjongLogReaderVer3>();
        // The temporary folder exists only inside this lambda, so the log is read before the
        // folder goes away.
        CTempDir dir;
        if (PlayLoggedGame(11, 0, dir.File("game.wlg"), dir.Path(), {}, nullptr))
            r->Read(dir.File("game.wlg").c_str());
        return r;
    }();
    return *log;
}

std::vector<STgmPacketView> Packets(const CMahjongLogReader& r) {
    std::vector<STgmPacketView> out;
    // EXPECT rather than ASSERT: a failed split is recorded, but whatever views were filled are
    // still returned.
    EXPECT_TRUE(CTgmPacket::Split({r.GetPackets(), static_cast<size_t>(r.GetPacketsSize())}, &out));
    return out;
}

// The packet types compared in the round trip. The current log's other packets, such as entry and
// member information, have no old record and are left out of the original list.
bool IsGamePacket(uint8_t type) {
    return type == TGM_PKT_GAME_START || type == TGM_PKT_STAGE_START || type == TGM_PKT_COMMAND ||
           type == TGM_PKT_STAGE_END || type == TGM_PKT_GAME_END;
}

Bytes PayloadOf(const STgmPacketView& v) {
    return Bytes(v.payload.begin(), v.payload.end());
}

// Any form other than layout 1, shape 1 included, is read by the version-2 reader.
std::unique_ptr<CMahjongLogReader> ReaderFor(int form) {
    if (form == MJOLD_FORM_LAYOUT1) return std::make_unique<CMahjongLogReaderVer1>();
    return std::make_unique<CMahjongLogReaderVer2>();
}

SMjOldRecord Rec(int kind, uint32_t seq) {
    SMjOldRecord r;
    r.kind = kind;
    r.seq = seq;
    return r;
}

SKyokuInf Kyoku(int dice1, int dice2) {
    // Four entries numbered 1 to 4 at 25000 points each, and every round field set to 1. Kyoku(0,
    // 0) gives a round without dice.
    SKyokuInf k{};
    for (int i = 0; i < 4; ++i) {
        k.entry[i] = i + 1;
        k.point[i] = 25000;
    }
    k.kitya = k.oya = k.bakaze = k.kyoku = 1;
    k.sai[0] = static_cast<int8_t>(dice1);
    k.sai[1] = static_cast<int8_t>(dice2);
    return k;
}

// A short stream: round record, rule set, hand start, draw, discard, a pon, hand end, game end.
std::vector<SMjOldRecord> ShortGame() {
    std::vector<SMjOldRecord> recs;
    SMjOldRecord r = Rec(MJOLD_KYOKU, 1);
    r.kyoku = Kyoku(0, 0);
    recs.push_back(r);
    r = Rec(MJOLD_RULE, 1);
    // SetPredefinedRule's first argument is the rule kind the tests later expect, for example
    // GetRuleKind() == 2 in TranslationOfAShortGame.
    SetPredefinedRule(&r.rule, 2, 1);
    recs.push_back(r);
    r = Rec(MJOLD_HAND_START, 2);
    r.kyoku = Kyoku(3, 5);
    r.dora.nokori = 70;
    r.dora.doraCount = 1;
    r.dora.dora[0] = MJ_ParseMpszTile("5m");
    recs.push_back(r);
    r = Rec(MJOLD_TUMO, 3);
    r.seat = 1;
    r.tile = MJ_ParseMpszTile("7z");
    r.dora = recs.back().dora;
    recs.push_back(r);
    r = Rec(MJOLD_SUTE, 4);
    r.sute = SSuteInf{MJ_ParseMpszTile("7z"), 0, 0};
    recs.push_back(r);
    r = Rec(MJOLD_CMD, 5);
    r.seat = 3;
    r.cmd.cmd = CMD_PON;
    r.cmd.cha = 3;
    // The three laid-out tiles are left zero, so the reader has to lay out the pon from its called
    // tile alone.
    r.cmd.fuuro = SFuuro{FUURO_PON, 1, 2, MJ_ParseMpszTile("7z"), {0, 0, 0}};
    recs.push_back(r);
    r = Rec(MJOLD_HAND_END, 6);
    r.point[0] = 33000;
    r.agari.cha = 3;
    r.agari.yaku[0][0] = 20;
    recs.push_back(r);
    r = Rec(MJOLD_GAME_END, 7);
    r.flag = 1;
    r.point[0] = 33000;
    recs.push_back(r);
    return recs;
}

SMjOldHeader SmallHeader(int form, int streamSize) {
    SMjOldHeader h;
    h.form = form;
    // Layout 1's version word here differs from the one OldHeaderOf writes, and the version-1
    // reader accepts files with either.
    h.version = form == MJOLD_FORM_LAYOUT1 ? 0x00010000u : 0x00020001u;
    h.streamSize = streamSize;
    std::strcpy(h.title, "old");
    std::strcpy(h.names[2], "third");
    std::strcpy(h.ranks[2], "rank3");
    // Set even for layout 1, where the reader still reports faceSet 0.
    h.memberByte[2] = 7;
    return h;
}

int RecordsOf(int form) {
    return form == MJOLD_FORM_LAYOUT1 ? MJOLD_RECORDS1 : MJOLD_RECORDS2;
}

// Shape 1 is layout 2 in layout 1's shape, as the refusal cases name it. It is read by the
// version-2 reader with record form 2.
const int kForms[] = {MJOLD_FORM_LAYOUT1, MJOLD_FORM_LAYOUT2, MJOLD_FORM_SHAPE1};

}  // namespace

// A real game written in each older layout reads back as the same game: every game packet of the
// original comes back in order with its sequence number; the payloads are equal except where the
// old records keep less (one request per commands step, one result per hand end, no laid-out
// tiles of a pon or kan).
TEST(MahjongLogOld, RealGameReadsBackInEveryLayout) {
    const CMahjongLogReaderVer3& log = GameLog();
    ASSERT_GT(log.GetPacketsSize(), 0);
    std::vector<STgmPacketView> original;
    for (const STgmPacketView& v : Packets(log))
        if (IsGamePacket(v.head.type)) original.push_back(v);

    for (const int form : kForms) {
        SCOPED_TRACE(form);
        const Bytes file = OldFileOf(form, log);
        std::unique_ptr<CMahjongLogReader> r = ReaderFor(form);
        ASSERT_NE(r->ReadMemory(file.data(), static_cast<int>(file.size())), 0);
        // The old header always yields four members, whatever the game's own member count.
        ASSERT_EQ(r->GetMemberCount(), 4);
        for (int i = 0; i < 4; ++i) {
            stWBNSVC_TAKUMEMBER_DETAIL m, given;
            ASSERT_TRUE(r->GetMember(i, &m));
            ASSERT_TRUE(log.GetMember(i, &given));
            EXPECT_STREQ(m.handleName, given.handleName);
            // The rank survives only to 11 characters, so the original is cut there before
            // comparing. strnlen bounds the read rank to 12 bytes in case it has no terminator.
            EXPECT_EQ(std::string(m.rankName, strnlen(m.rankName, 12)),
                      std::string(given.rankName, 11).c_str());
            // Every old member reads back with picture number 99 and user number 0.
            EXPECT_EQ(m.faceNo, 99);
            // Only layout 2 carries the member byte that OldHeaderOf writes as 10 + i; the other
            // forms read 0.
            EXPECT_EQ(m.faceSet, form == MJOLD_FORM_LAYOUT2 ? 10 + i : 0);
            EXPECT_EQ(m.userNo, 0);
            EXPECT_EQ(std::memcmp(r->GetFace(i), log.GetFace(i), MJLOG_FACE_SIZE), 0);
        }
        ASSERT_EQ(r->GetWallsSize(), log.GetWallsSize());
        EXPECT_EQ(std::memcmp(r->GetWalls(), log.GetWalls(), static_cast<size_t>(log.GetWallsSize())), 0);
        // Old files always read as rule kind 0 and time kind 1, whatever the original log holds.
        EXPECT_EQ(r->GetRuleKind(), 0);
        EXPECT_EQ(r->GetTimeKind(), 1);
        EXPECT_STREQ(r->GetTitle(), log.GetTitle());
        // The start time is compared only for layout 2 and the end time only for shape 1, each as
        // its 8 raw bytes. Shape 1's expected end time is formatted from the header's endSeconds.
        if (form == MJOLD_FORM_LAYOUT2) {
            EXPECT_EQ(std::memcmp(&r->GetStartTime(), &log.GetStartTime(), 8), 0);
        } else if (form == MJOLD_FORM_SHAPE1) {
            ZELCMN_TIME t{};
            const int64_t seconds = 1234571490;
            CCmnTime::FormatTime(&seconds, &t);
            EXPECT_EQ(std::memcmp(&r->GetEndTime(), &t, 8), 0);
        }

        const std::vector<STgmPacketView> back = Packets(*r);
        ASSERT_EQ(back.size(), original.size());
        for (size_t i = 0; i < back.size(); ++i) {
            const STgmPacketView& a = original[i];
            const STgmPacketView& b = back[i];
            ASSERT_EQ(b.head.type, a.head.type) << i;
            EXPECT_EQ(b.head.seq, a.head.seq) << i;
            // Every rebuilt packet is addressed to all.
            EXPECT_EQ(b.head.target, TGM_TARGET_ALL);
            SMjCmdStep ca{}, cb{};
            SMjStageEnd ea{}, eb{};
            if (MJ_DecodeCmdStep(a.payload.data(), static_cast<int>(a.payload.size()), &ca)) {
                ASSERT_TRUE(MJ_DecodeCmdStep(b.payload.data(), static_cast<int>(b.payload.size()), &cb));
                EXPECT_EQ(cb.seat, ca.seat);
                // The old record holds only the chosen request, so exactly one comes back.
                EXPECT_EQ(cb.count, 1);
                SCmdInf want = ca.chosen;
                const int type = want.fuuro.type;
                // For commands from chie to kan with a meld from pon to minkan, the reader lays
                // all three tiles as the called tile. The expectation is adjusted the same way
                // before the byte compare; for example, a pon of 7z expects {7z, 7z, 7z}.
                if (want.cmd >= CMD_CHIE && want.cmd <= CMD_KAN && type >= FUURO_PON && type <= FUURO_MINKAN)
                    want.fuuro.hai[0] = want.fuuro.hai[1] = want.fuuro.hai[2] = want.fuuro.tile;
                EXPECT_EQ(std::memcmp(&cb.chosen, &want, sizeof want), 0) << i;
            } else if (a.head.type == TGM_PKT_STAGE_END) {
                ASSERT_TRUE(MJ_DecodeStageEnd(a.payload.data(), static_cast<int>(a.payload.size()), &ea));
                ASSERT_TRUE(MJ_DecodeStageEnd(b.payload.data(), static_cast<int>(b.payload.size()), &eb));
                EXPECT_EQ(std::memcmp(ea.point, eb.point, sizeof ea.point), 0);
                EXPECT_EQ(eb.count, 1);
                // Only the first result survives, so the count is 1 and only result[0] is
                // compared.
                EXPECT_EQ(std::memcmp(&ea.result[0], &eb.result[0], sizeof(SAgariInf)), 0);
            } else {
                // Every other game packet must come back byte for byte.
                EXPECT_EQ(PayloadOf(b), PayloadOf(a)) << i << " type " << int(a.head.type);
            }
        }
    }
}

// The stream ends at the last whole record: a record cut short, an unknown kind, or fewer bytes
// than a record head left over. What came before is kept; the walls are what follows the stream.
TEST(MahjongLogOld, StreamStopsAtTheLastWholeRecord) {
    const std::vector<SMjOldRecord> recs = ShortGame();
    for (const int form : kForms) {
        SCOPED_TRACE(form);
        const int layout = RecordsOf(form);
        // whole is the full eight-record stream. last is the byte size of its final game-end
        // record, and head is the size of a record head in this layout.
        const Bytes whole = OldStream(layout, recs);
        const int last = MJ_OldRecordSize(layout, MJOLD_GAME_END);
        const int head = MJ_OldRecordHeadSize(layout);
        // All records but the game end, followed by the game end's bytes with the kind byte
        // overwritten. The kind sits at the record's first byte in form 1 and at its second in
        // form 2.
        Bytes unknown = OldStream(layout, {recs.begin(), recs.end() - 1});
        const size_t unknownAt = unknown.size();
        unknown.insert(unknown.end(), whole.end() - last, whole.end());
        if (layout == MJOLD_RECORDS1)
            unknown[unknownAt] = 3;
        else
            unknown[unknownAt + 1] = 3;
        struct SCase {
            const char* name;
            Bytes stream;
            int declared;  // the header's stream size (-1: the stream's own)
            size_t packets;
        };
        // Eight records give seven packets, because the round and rule records merge into one game
        // start. Each cut case loses only the game end, giving 6. The declared size of 0x7FFFFFFF
        // still gives 7, since the reader stops at the end of the file. The head case leaves head
        // − 1 bytes of the last record.
        const SCase cases[] = {
            {"whole", whole, -1, 7},
            {"file cut inside the last record", Bytes(whole.begin(), whole.end() - 5),
             static_cast<int>(whole.size()), 6},
            {"stream size cuts the last record", whole, static_cast<int>(whole.size()) - 1, 6},
            {"unknown kind", unknown, -1, 6},
            {"a head's worth missing", Bytes(whole.begin(), whole.end() - last + head - 1), -1, 6},
            {"stream size past the file", whole, 0x7FFFFFFF, 7},
            {"empty stream", Bytes(), -1, 0},
        };
        for (const SCase& c : cases) {
            // A declared size of −1 stands for the stream's own length.
            const int declared = c.declared >= 0 ? c.declared : static_cast<int>(c.stream.size());
            // No log means zero pictures, and no walls are appended. For example, declaring
            // whole.size() − 1 leaves one stream byte over as the walls, while a file cut short of
            // its declared size leaves none.
            const Bytes file = OldFile(SmallHeader(form, declared), nullptr, c.stream, {});
            std::unique_ptr<CMahjongLogReader> r = ReaderFor(form);
            ASSERT_NE(r->ReadMemory(file.data(), static_cast<int>(file.size())), 0) << c.name;
            EXPECT_EQ(Packets(*r).size(), c.packets) << c.name;
            // A stream size short of the stream leaves the rest to the walls.
            EXPECT_EQ(r->GetWallsSize(), std::max(0, static_cast<int>(c.stream.size()) - declared)) << c.name;
        }
    }
}

// The members of an old header, and the translation details: the kept round record goes into
// the game start, a hand start without dice gets dice, a pon is laid out of its called tile.
TEST(MahjongLogOld, TranslationOfAShortGame) {
    std::vector<SMjOldRecord> recs = ShortGame();
    // The hand start's dice are zeroed, so the reader must supply dice, checked below to fall in 1
    // to 6.
    recs[2].kyoku.sai[0] = recs[2].kyoku.sai[1] = 0;
    // A form-1 stream with 136 wall bytes, all set to 4, after it.
    Bytes stream = OldStream(MJOLD_RECORDS1, recs);
    Bytes full = OldFile(SmallHeader(MJOLD_FORM_LAYOUT1, static_cast<int>(stream.size())), nullptr, stream,
                         Bytes(136, 4));
    CMahjongLogReaderVer1 r;
    ASSERT_NE(r.ReadMemory(full.data(), static_cast<int>(full.size())), 0);
    stWBNSVC_TAKUMEMBER_DETAIL m;
    ASSERT_TRUE(r.GetMember(2, &m));
    EXPECT_STREQ(m.handleName, "third");
    EXPECT_STREQ(m.rankName, "rank3");
    EXPECT_EQ(m.faceNo, 99);
    EXPECT_EQ(m.faceSet, 0);  // layout 1 has no per-member byte
    EXPECT_STREQ(r.GetTitle(), "old");
    EXPECT_EQ(r.GetRuleKind(), 2);
    EXPECT_EQ(r.GetWallsSize(), 136);

    const std::vector<STgmPacketView> p = Packets(r);
    // Game start, hand start, draw, discard, pon, hand end and game end, so p[4] is the pon.
    ASSERT_EQ(p.size(), 7u);
    SMjGameStart start{};
    ASSERT_TRUE(MJ_DecodeGameStart(p[0].payload.data(), static_cast<int>(p[0].payload.size()), &start));
    EXPECT_EQ(start.rule.ruleKind, 2);
    EXPECT_EQ(start.kyoku.point[3], 25000);
    // Seq 1 is the round record's, not the hand start's 2, which shows that the kept round record
    // opens the game.
    EXPECT_EQ(p[0].head.seq, 1u);
    SMjStageStart hand{};
    ASSERT_TRUE(MJ_DecodeStageStart(p[1].payload.data(), static_cast<int>(p[1].payload.size()), &hand));
    EXPECT_GE(hand.kyoku.sai[0], 1);
    EXPECT_LE(hand.kyoku.sai[0], 6);
    EXPECT_GE(hand.kyoku.sai[1], 1);
    EXPECT_LE(hand.kyoku.sai[1], 6);
    EXPECT_EQ(hand.dora.dora[0], MJ_ParseMpszTile("5m"));
    SMjCmdStep pon{};
    ASSERT_TRUE(MJ_DecodeCmdStep(p[4].payload.data(), static_cast<int>(p[4].payload.size()), &pon));
    EXPECT_EQ(pon.seat, 3);
    EXPECT_EQ(pon.count, 1);
    for (const int t : pon.chosen.fuuro.hai)
        EXPECT_EQ(t, MJ_ParseMpszTile("7z"));
    EXPECT_EQ(p[6].head.type, TGM_PKT_GAME_END);
}

// A hand start before any rule record is preceded by a game start with the default rule set
// (and, without a round record, the hand's own).
TEST(MahjongLogOld, HandStartBeforeTheRuleMakesADefaultGameStart) {
    const std::vector<SMjOldRecord> recs = ShortGame();
    // Without a round record, the game start takes the hand's own round: honba 4 and seq 2. With
    // the round record first, it takes that record's: honba 0 and seq 1.
    for (const bool withKyoku : {false, true}) {
        std::vector<SMjOldRecord> some;
        if (withKyoku) some.push_back(recs[0]);
        some.push_back(recs[2]);
        // Only the hand start gets honba 4, so the expected honba shows which round went into the
        // game start.
        some.back().kyoku.honba = 4;
        const Bytes stream = OldStream(MJOLD_RECORDS2, some);
        const Bytes file =
            OldFile(SmallHeader(MJOLD_FORM_LAYOUT2, static_cast<int>(stream.size())), nullptr, stream, {});
        CMahjongLogReaderVer2 r;
        ASSERT_NE(r.ReadMemory(file.data(), static_cast<int>(file.size())), 0);
        const std::vector<STgmPacketView> p = Packets(r);
        ASSERT_EQ(p.size(), 2u);
        SMjGameStart start{};
        ASSERT_TRUE(MJ_DecodeGameStart(p[0].payload.data(), static_cast<int>(p[0].payload.size()), &start));
        const SRule want = CMahjongLogOldTranslator::DefaultRule();
        SRule sent{};
        uint8_t form[MJ_NET_RULE_SIZE];
        // The default rule is passed through the network rule form first, so the comparison is
        // with what a game start can carry.
        MJ_EncodeRule(want, form);
        sent = MJ_DecodeRule(form);
        EXPECT_EQ(std::memcmp(&start.rule, &sent, sizeof sent), 0);
        EXPECT_EQ(start.rule.startPoint, 25000);
        EXPECT_EQ(start.rule.umaBig, 20000);
        EXPECT_EQ(start.rule.umaSmall, 10000);
        EXPECT_EQ(start.kyoku.honba, withKyoku ? 0 : 4);
        EXPECT_EQ(p[0].head.seq, withKyoku ? 1u : 2u);
        EXPECT_EQ(p[1].head.type, TGM_PKT_STAGE_START);
    }
}

// Substitutes: a start names its entry and identity; a mark record stops exactly the entries
// whose marks it clears.
TEST(MahjongLogOld, SubstitutePackets) {
    std::vector<SMjOldRecord> recs;
    // Starts for entries 2 and 4 with values 42 and 44, both at seq 9.
    for (const int entry : {2, 4}) {
        SMjOldRecord r = Rec(MJOLD_DAIUTI_ON, 9);
        r.seat = entry;
        r.value = 40 + entry;
        recs.push_back(r);
    }
    SMjOldRecord off = Rec(MJOLD_DAIUTI_OFF, 10);
    off.marks[3] = 1;  // entry 4 still substituted, entry 2 cleared
    recs.push_back(off);
    // Entry 9 is out of range and the reader drops it, which is why only three packets come back.
    SMjOldRecord bad = Rec(MJOLD_DAIUTI_ON, 11);
    bad.seat = 9;  // no such entry: nothing
    recs.push_back(bad);
    for (const int form : kForms) {
        const Bytes stream = OldStream(RecordsOf(form), recs);
        const Bytes file = OldFile(SmallHeader(form, static_cast<int>(stream.size())), nullptr, stream, {});
        std::unique_ptr<CMahjongLogReader> r = ReaderFor(form);
        ASSERT_NE(r->ReadMemory(file.data(), static_cast<int>(file.size())), 0);
        const std::vector<STgmPacketView> p = Packets(*r);
        ASSERT_EQ(p.size(), 3u);
        // Each row gives the type, entry and sub byte. The stop has sub 0 and names entry 2, the
        // one whose mark was cleared.
        const uint8_t want[][3] = {
            {TGM_PKT_DAIUTI_START, 2, 42}, {TGM_PKT_DAIUTI_START, 4, 44}, {TGM_PKT_DAIUTI_STOP, 2, 0}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(p[i].head.type, want[i][0]);
            EXPECT_EQ(p[i].head.entry, want[i][1]);
            EXPECT_EQ(p[i].head.sub, want[i][2]);
            std::vector<STgmMemberBlock> blocks;
            // Each payload holds one member block naming the same entry as the head.
            ASSERT_TRUE(CTgmPacket::DecodeMembers(p[i].payload, &blocks));
            ASSERT_EQ(blocks.size(), 1u);
            EXPECT_EQ(blocks[0].entry, want[i][1]);
        }
        // The stop takes the off record's seq.
        EXPECT_EQ(p[2].head.seq, 10u);
    }
}

// Files each reader must refuse, and the reason each reports: the other layouts, headers or
// pictures cut short, versions of another layout, a negative stream size.
TEST(MahjongLogOld, RefusedFiles) {
    const Bytes stream1 = OldStream(MJOLD_RECORDS1, ShortGame());
    const Bytes stream2 = OldStream(MJOLD_RECORDS2, ShortGame());
    const Bytes l1 =
        OldFile(SmallHeader(MJOLD_FORM_LAYOUT1, static_cast<int>(stream1.size())), nullptr, stream1, {});
    const Bytes l2 =
        OldFile(SmallHeader(MJOLD_FORM_LAYOUT2, static_cast<int>(stream2.size())), nullptr, stream2, {});
    // A shape-1 header over a form-2 stream: valid only for the version-2 reader.
    const Bytes s1 =
        OldFile(SmallHeader(MJOLD_FORM_SHAPE1, static_cast<int>(stream2.size())), nullptr, stream2, {});
    CTempDir dir;
    std::vector<uint8_t> l3;
    {
        CMahjongLogWriter w;
        // A minimal current-layout file written by the writer, with empty texts and zero times.
        w.BuildHeader("", "", ZELCMN_TIME{}, ZELCMN_TIME{}, 0, 0);
        ASSERT_TRUE(w.Write(dir.File("v3.wlg").c_str()));
        l3 = ReadBytes(dir.File("v3.wlg"));
    }
    auto edit = [](Bytes b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
    // Sets the sign bit of a 4-byte size at at: its first byte if big-endian, its fourth if
    // little-endian. Layout 1 keeps the stream size little-endian at 4, and layout 2 big-endian at
    // 8.
    auto negative = [](Bytes b, bool bigEndian, size_t at) {
        b[bigEndian ? at : at + 3] = 0x80;
        return b;
    };
    using R = CMahjongLogReader::ERefusal;
    // why1 and why2: what each reader reports; at: the offset of the reason that is neither
    // acceptance nor another layout.
    struct SCase {
        const char* name;
        Bytes file;
        bool ok1, ok2;
        R why1, why2;
        int64_t at;
    };
    // Header cuts are one byte short of the full header, 1368 bytes for layout 1 and 1372 for
    // layout 2, and report the length present as the offset. A picture cut, for example 1368 + 4 ×
    // 6118 − 1, reports that length too. Layout 2's version byte 5 reports the field's start, 4.
    const SCase cases[] = {
        {"layout 1", l1, true, false, R::None, R::OtherLayout, -1},
        {"layout 2", l2, false, true, R::OtherLayout, R::None, -1},
        {"layout 2 in layout 1's shape", s1, false, true, R::OtherLayout, R::None, -1},
        {"current layout", l3, false, false, R::OtherLayout, R::OtherLayout, -1},
        {"layout 1 header cut", cut(l1, 1367), false, false, R::CutShort, R::OtherLayout, 1367},
        {"layout 2 header cut", cut(l2, 1371), false, false, R::OtherLayout, R::CutShort, 1371},
        {"shape 1 header cut", cut(s1, 1000), false, false, R::OtherLayout, R::CutShort, 1000},
        {"layout 1 pictures cut", cut(l1, 1368 + 4 * 6118 - 1), false, false, R::CutShort, R::OtherLayout,
         1368 + 4 * 6118 - 1},
        {"layout 2 pictures cut", cut(l2, 1372 + 4 * 6118 - 1), false, false, R::OtherLayout, R::CutShort,
         1372 + 4 * 6118 - 1},
        {"layout 1 version 3", edit(l1, 2, 3), false, false, R::OtherLayout, R::OtherLayout, -1},
        {"layout 2 version 1", edit(l2, 5, 1), false, false, R::OtherLayout, R::Unsupported, 4},
        {"layout 2 magic", edit(l2, 3, 0xE2), false, false, R::OtherLayout, R::OtherLayout, -1},
        {"layout 1 stream size negative", negative(l1, false, 4), false, false, R::BadField, R::OtherLayout,
         4},
        {"layout 2 stream size negative", negative(l2, true, 8), false, false, R::OtherLayout, R::BadField,
         8},
        {"nothing", Bytes(), false, false, R::OtherLayout, R::OtherLayout, -1},
    };
    for (const SCase& c : cases) {
        CMahjongLogReaderVer1 r1;
        CMahjongLogReaderVer2 r2;
        EXPECT_EQ(r1.ReadMemory(c.file.data(), static_cast<int>(c.file.size())) != 0, c.ok1) << c.name;
        EXPECT_EQ(r2.ReadMemory(c.file.data(), static_cast<int>(c.file.size())) != 0, c.ok2) << c.name;
        // A refused version-1 read keeps no members.
        if (!c.ok1) {
            EXPECT_EQ(r1.GetMemberCount(), 0) << c.name;
        }
        EXPECT_EQ(r1.GetRefusal().kind, c.why1) << c.name;
        EXPECT_EQ(r2.GetRefusal().kind, c.why2) << c.name;
        for (const CMahjongLogReader* r :
             {static_cast<CMahjongLogReader*>(&r1), static_cast<CMahjongLogReader*>(&r2)}) {
            const R why = r->GetRefusal().kind;
            // Offsets are checked only for specific faults, not for acceptance or another layout.
            if (why != R::None && why != R::OtherLayout) {
                EXPECT_EQ(r->GetRefusal().offset, c.at) << c.name;
            }
        }
        CMahjongLogReaderVer3 r3;
        // The current reader accepts only the current-layout file.
        EXPECT_EQ(r3.ReadMemory(c.file.data(), static_cast<int>(c.file.size())) != 0, c.file == l3) << c.name;
    }
    // Through a file too.
    ASSERT_TRUE(WriteBytes(dir.File("old.wlg"), l2));
    // Reading from disk rather than memory must accept the same layout-2 file.
    CMahjongLogReaderVer2 r;
    EXPECT_NE(r.Read(dir.File("old.wlg").c_str()), 0);
}
