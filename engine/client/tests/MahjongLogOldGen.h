/*
 * Turns a current game log into a file in one of the two older layouts, so the old readers can be
 * tested on a real game. OldFileOf drives the chain. OldRecordsOf splits the log's packet stream
 * and maps each decodable game or substitute packet to old records, and OldStream encodes them in
 * the layout's record form. OldHeaderOf fills the header from the log's members, title and times,
 * and OldFile lays out the header, four pictures, the stream and the walls. Packets that fail to
 * decode, or have no old counterpart, leave no record.
 */
#pragma once

// Makes game logs of the two older layouts from a current one, so that their readers can be
// tested end to end on real games: every packet with an old counterpart becomes its old record
// (through the old-form encoders), members become header names and ranks, pictures and walls are
// copied.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CmnData.h"
#include "MahjongLogOldForm.h"
#include "MahjongLogReaderVer3.h"
#include "MahjongProtocol.h"
#include "TgmPacket.h"

namespace mjlogtest {

// The old records a current packet stream stands for, in order.
inline std::vector<SMjOldRecord> OldRecordsOf(const uint8_t* packets, int size) {
    std::vector<SMjOldRecord> out;
    std::vector<STgmPacketView> views;
    // A negative size is treated as zero, so the cast to size_t cannot wrap into a huge length.
    // Split's result is not checked, so only the views it filled are translated.
    CTgmPacket::Split({packets, static_cast<size_t>(size > 0 ? size : 0)}, &views);
    // Per-seat substitute flags, indexed by entry minus one. A start sets a flag and a stop clears
    // it. Each off record carries a snapshot of all the flags taken after the clear.
    int marks[MJ_SEAT_COUNT] = {};
    for (const STgmPacketView& v : views) {
        const void* p = v.payload.data();
        const int n = static_cast<int>(v.payload.size());
        SMjOldRecord r;
        // Every record keeps its packet's sequence number, so the old reader can give it back to
        // the rebuilt packet.
        r.seq = v.head.seq;
        switch (v.head.type) {
            case TGM_PKT_GAME_START: {
                SMjGameStart s{};
                // A payload that fails to decode breaks out before push_back, so the packet leaves
                // nothing in the old stream.
                if (!MJ_DecodeGameStart(p, n, &s)) break;
                r.kind = MJOLD_KYOKU;
                r.kyoku = s.kyoku;
                out.push_back(r);
                // One game start becomes two records with the same seq: the round record, then the
                // rule record. r is reset between them, so the rule record carries no round data.
                r = SMjOldRecord{};
                r.seq = v.head.seq;
                r.kind = MJOLD_RULE;
                r.rule = s.rule;
                out.push_back(r);
                break;
            }
            case TGM_PKT_STAGE_START: {
                SMjStageStart s{};
                if (!MJ_DecodeStageStart(p, n, &s)) break;
                r.kind = MJOLD_HAND_START;
                r.kyoku = s.kyoku;
                r.dora = s.dora;
                r.hands = s.hands;
                out.push_back(r);
                break;
            }
            case TGM_PKT_COMMAND: {
                SMjTumo t{};
                SSuteInf s{};
                SMjCmdStep c{};
                // The command payload is tried as a draw, then a discard, then a command step, and
                // the first decoder that accepts it decides the record kind. A payload that none
                // of them accepts is dropped.
                if (MJ_DecodeTumo(p, n, &t)) {
                    r.kind = MJOLD_TUMO;
                    r.seat = t.seat;
                    r.tile = t.tile;
                    r.kyoutaku = t.kyoutaku;
                    r.dora = t.dora;
                    std::memcpy(r.point, t.point, sizeof r.point);
                } else if (MJ_DecodeSute(p, n, &s)) {
                    r.kind = MJOLD_SUTE;
                    r.sute = s;
                } else if (MJ_DecodeCmdStep(p, n, &c)) {
                    r.kind = MJOLD_CMD;
                    r.seat = c.seat;
                    // Only the chosen request is kept, so a step with several requests comes back
                    // with a count of 1.
                    r.cmd = c.chosen;
                } else {
                    break;
                }
                out.push_back(r);
                break;
            }
            case TGM_PKT_STAGE_END: {
                SMjStageEnd e{};
                if (!MJ_DecodeStageEnd(p, n, &e)) break;
                r.kind = MJOLD_HAND_END;
                std::memcpy(r.point, e.point, sizeof r.point);
                // Only the first result is kept. The round-trip test compares just result[0] and
                // expects a count of 1.
                r.agari = e.result[0];
                out.push_back(r);
                break;
            }
            case TGM_PKT_GAME_END: {
                SMjGameEnd e{};
                if (!MJ_DecodeGameEnd(p, n, &e)) break;
                r.kind = MJOLD_GAME_END;
                r.flag = e.flag;
                std::memcpy(r.point, e.point, sizeof r.point);
                out.push_back(r);
                break;
            }
            case TGM_PKT_DAIUTI_START:
                // An entry outside 1..MJ_SEAT_COUNT is dropped before it can index marks.
                if (v.head.entry < 1 || v.head.entry > MJ_SEAT_COUNT) break;
                r.kind = MJOLD_DAIUTI_ON;
                r.seat = v.head.entry;
                // The header's sub byte becomes the record value. In SubstitutePackets, value 42
                // comes back as sub 42.
                r.value = v.head.sub;
                marks[v.head.entry - 1] = 1;
                out.push_back(r);
                break;
            case TGM_PKT_DAIUTI_STOP:
                if (v.head.entry < 1 || v.head.entry > MJ_SEAT_COUNT) break;
                marks[v.head.entry - 1] = 0;
                r.kind = MJOLD_DAIUTI_OFF;
                // Example: seats 2 and 4 started and seat 2 stops, giving marks {0,0,0,1}. The old
                // record tells who is still substituted, not who stopped.
                std::memcpy(r.marks, marks, sizeof r.marks);
                out.push_back(r);
                break;
            default:
                break;
        }
    }
    return out;
}

// The record stream of records in a layout (MJOLD_RECORDS1 or 2).
inline std::vector<uint8_t> OldStream(int records, const std::vector<SMjOldRecord>& recs) {
    std::vector<uint8_t> out;
    for (const SMjOldRecord& r : recs) {
        CCmnData one;
        // Each record is encoded into its own buffer and appended. A record the encoder refuses is
        // skipped, so the stream can hold fewer records than recs.
        if (MJ_EncodeOldRecord(records, r, &one)) out.insert(out.end(), one.Data(), one.Data() + one.Size());
    }
    return out;
}

// The header of an old file (form EMjOldForm) with the members and times of a current log.
inline SMjOldHeader OldHeaderOf(int form, const CMahjongLogReaderVer3& log, int streamSize) {
    SMjOldHeader h;
    h.form = form;
    // Layout 1 gets one version word, and every other form, shape 1 included, gets the layout-2
    // word.
    h.version = form == MJOLD_FORM_LAYOUT1 ? 0x00010002u : 0x00020001u;
    h.streamSize = streamSize;
    // snprintf with "%s" cuts the text to the field and always ends it with a zero byte.
    std::snprintf(h.title, sizeof h.title, "%s", log.GetTitle());
    std::snprintf(h.remark, sizeof h.remark, "%s", log.GetRemark());
    for (int i = 0; i < MJOLD_MEMBERS; ++i) {
        stWBNSVC_TAKUMEMBER_DETAIL m{};
        // A member the log lacks is skipped, and its name, rank and member byte stay as the header
        // was constructed.
        if (!log.GetMember(i, &m)) continue;
        // Exactly the header field's size is copied and its last byte is then forced to zero, so a
        // name that fills the field loses its final character.
        std::memcpy(h.names[i], m.handleName, sizeof h.names[i]);
        h.names[i][MJOLD_NAME_SIZE - 1] = '\0';
        std::memcpy(h.ranks[i], m.rankName, sizeof h.ranks[i]);
        h.ranks[i][MJOLD_RANK_SIZE - 1] = '\0';
        // Member i gets byte 10 + i, for example 12 for member 2. The round-trip test reads this
        // back as faceSet for layout 2 only.
        h.memberByte[i] = static_cast<uint8_t>(10 + i);
    }
    h.startTime = log.GetStartTime();
    h.endTime = log.GetEndTime();
    // Fixed seconds, with the end 3600 after the start. The test formats 1234571490 itself and
    // compares the result with the end time read from shape 1.
    h.startSeconds = 1234567890;
    h.endSeconds = 1234571490;
    return h;
}

// A whole old file: header, four pictures (zeros where the log has none), the stream, the walls.
inline std::vector<uint8_t> OldFile(const SMjOldHeader& head, const CMahjongLogReaderVer3* log,
                                    const std::vector<uint8_t>& stream, const std::vector<uint8_t>& walls) {
    CCmnData h;
    MJ_EncodeOldHeader(head, &h);
    std::vector<uint8_t> out(h.Data(), h.Data() + h.Size());
    for (int i = 0; i < MJOLD_MEMBERS; ++i) {
        // With no log, or a member without a picture, 6118 zero bytes are written. The stream
        // therefore always starts at the header size plus 4 × 6118.
        const uint8_t* face = log != nullptr ? log->GetFace(i) : nullptr;
        if (face != nullptr)
            out.insert(out.end(), face, face + 6118);
        else
            out.insert(out.end(), 6118, 0);
    }
    // No separator lies between the stream and the walls. The header's streamSize is what tells a
    // reader where the walls begin.
    out.insert(out.end(), stream.begin(), stream.end());
    out.insert(out.end(), walls.begin(), walls.end());
    return out;
}

// An old file of the given form holding the same game as a current log.
inline std::vector<uint8_t> OldFileOf(int form, const CMahjongLogReaderVer3& log) {
    // Only layout 1 uses record form 1; layout 2 and shape 1 both use form 2.
    const int records = form == MJOLD_FORM_LAYOUT1 ? MJOLD_RECORDS1 : MJOLD_RECORDS2;
    const std::vector<uint8_t> stream =
        OldStream(records, OldRecordsOf(log.GetPackets(), log.GetPacketsSize()));
    const std::vector<uint8_t> walls(log.GetWalls(), log.GetWalls() + log.GetWallsSize());
    // The declared stream size is the encoded stream's real length, so the walls are read from
    // exactly the bytes after it.
    return OldFile(OldHeaderOf(form, log, static_cast<int>(stream.size())), &log, stream, walls);
}

}  // namespace mjlogtest
