/*
 * Turns decoded old log records, fed one at a time in file order, into framed packets appended to
 * a byte vector. State carries across calls: the last round record and its sequence number,
 * whether a game start was made, its rule set, and for each seat the substitute identity and
 * whether it is on. A hand start depends on earlier round and rule records, and a substitute-off
 * record depends on earlier substitute-on records. Emit and EmitMember frame the encoded payloads;
 * an encoding or framing failure drops that packet and nothing else.
 */
#include "MahjongLogOldTranslator.h"

#include "CmnRand.h"
#include "TgmPacket.h"

namespace {

// Face values 1 to 6 count as a recorded die; 0 or any other value counts as not recorded.
bool IsDie(int v) {
    return v >= 1 && v <= 6;
}

}  // namespace

// Assigning a default-constructed object returns every field to its initializer: no round record,
// not started, an all-zero rule and no substitutes on.
void CMahjongLogOldTranslator::Reset() {
    *this = CMahjongLogOldTranslator();
}

// Every other field stays zero-initialised, so ruleKind and timeKind read 0 through GetRule when
// the game start was made from a hand start.
SRule CMahjongLogOldTranslator::DefaultRule() {
    SRule rule{};
    rule.startPoint = 25000;
    rule.umaBig = 20000;
    rule.umaSmall = 10000;
    return rule;
}

void CMahjongLogOldTranslator::Emit(uint8_t type, uint8_t entry, uint8_t sub, uint32_t seq,
                                    const CCmnData& payload, std::vector<uint8_t>* out) {
    STgmPacketHeader head;
    head.type = type;
    head.entry = entry;
    head.target = TGM_TARGET_ALL;
    head.sub = sub;
    head.seq = seq;
    CCmnData packet;
    // Only whole packets are appended, so a frame that cannot be built leaves out as it was.
    if (!CTgmPacket::Build(&packet, head, payload.Data(), payload.Size())) return;
    out->insert(out->end(), packet.Data(), packet.Data() + packet.Size());
}

void CMahjongLogOldTranslator::EmitGameStart(const SRule& rule, const SKyokuInf& kyoku, uint32_t seq,
                                             std::vector<uint8_t>* out) {
    CCmnData payload;
    // If the encoder fails, m_started stays false and the next hand start tries again with the
    // default rule. Once the payload encodes, the rule and the started flag are kept even if Emit
    // could not frame it.
    if (!MJ_EncodeGameStart(SMjGameStart{rule, kyoku}, &payload)) return;
    Emit(TGM_PKT_GAME_START, 0, 0, seq, payload, out);
    m_rule = rule;
    m_started = true;
}

// Seat and identity are cut to one byte each. The header's sub byte carries the identity on start
// and 0 on stop.
void CMahjongLogOldTranslator::EmitMember(uint8_t type, int entry, int sub, int identity, uint32_t seq,
                                          std::vector<uint8_t>* out) {
    // The old records name the seat only; the member information is not in them.
    STgmMemberBlock block;
    block.entry = static_cast<uint8_t>(entry);
    block.identity = static_cast<uint8_t>(identity);
    STgmPacketHeader head;
    head.type = type;
    head.entry = static_cast<uint8_t>(entry);
    head.target = TGM_TARGET_ALL;
    head.sub = static_cast<uint8_t>(sub);
    head.seq = seq;
    CCmnData packet;
    if (!CTgmPacket::BuildMembers(&packet, head, {&block, 1})) return;
    out->insert(out->end(), packet.Data(), packet.Data() + packet.Size());
}

// A null out returns before any state changes, so even a round record is not kept.
void CMahjongLogOldTranslator::Translate(const SMjOldRecord& rec, std::vector<uint8_t>* out) {
    if (out == nullptr) return;
    CCmnData payload;
    switch (rec.kind) {
        // A round record sends nothing; it and its sequence number wait for the next game start.
        case MJOLD_KYOKU:
            m_kyoku = rec.kyoku;
            m_hasKyoku = true;
            m_kyokuSeq = rec.seq;
            break;
        case MJOLD_RULE:
            // Before any round record, m_kyoku is still zero-initialised, and that is what the
            // game start carries.
            EmitGameStart(rec.rule, m_kyoku, rec.seq, out);
            break;
        case MJOLD_HAND_START: {
            // Only the first hand start of a game that had no rule record gets here. Its game
            // start uses the round record's sequence number when one was kept.
            if (!m_started) {
                // Without a kept round record the hand's own stands in for it.
                EmitGameStart(DefaultRule(), m_hasKyoku ? m_kyoku : rec.kyoku,
                              m_hasKyoku ? m_kyokuSeq : rec.seq, out);
            }
            SMjStageStart start{rec.kyoku, rec.dora, rec.hands};
            // If either die is out of range, both are redrawn, so the pair always comes from one
            // source. CmnRand() % 6 + 1 lands in 1..6; a draw of 17, for example, gives 6.
            if (!IsDie(start.kyoku.sai[0]) || !IsDie(start.kyoku.sai[1])) {
                start.kyoku.sai[0] = static_cast<int8_t>(CmnRand() % 6 + 1);
                start.kyoku.sai[1] = static_cast<int8_t>(CmnRand() % 6 + 1);
            }
            if (MJ_EncodeStageStart(start, &payload)) Emit(TGM_PKT_STAGE_START, 0, 0, rec.seq, payload, out);
            break;
        }
        case MJOLD_TUMO: {
            // Scores are copied seat by seat in seat order.
            const SMjTumo tumo{rec.seat,
                               rec.tile,
                               rec.kyoutaku,
                               rec.dora,
                               {rec.point[0], rec.point[1], rec.point[2], rec.point[3]}};
            if (MJ_EncodeTumo(tumo, &payload)) Emit(TGM_PKT_COMMAND, 0, 0, rec.seq, payload, out);
            break;
        }
        case MJOLD_SUTE:
            if (MJ_EncodeSute(rec.sute, &payload)) Emit(TGM_PKT_COMMAND, 0, 0, rec.seq, payload, out);
            break;
        // The step holds one request only, the one that was chosen, because the old record keeps
        // nothing else.
        case MJOLD_CMD: {
            SMjCmdStep step{};
            step.seat = rec.seat;
            step.count = 1;
            step.chosen = rec.cmd;
            // f refers into step itself, so the meld filled in below is the one that gets encoded.
            SFuuro& f = step.chosen.fuuro;
            // The old forms keep only the called tile of a pon or kan; the meld is laid out of it.
            if (rec.cmd.cmd >= CMD_CHIE && rec.cmd.cmd <= CMD_KAN && f.type >= FUURO_PON &&
                f.type <= FUURO_MINKAN)
                f.hai[0] = f.hai[1] = f.hai[2] = f.tile;
            if (MJ_EncodeCmdStep(step, &payload)) Emit(TGM_PKT_COMMAND, 0, 0, rec.seq, payload, out);
            break;
        }
        // Only result[0] is set; the other result slots stay zero-initialised.
        case MJOLD_HAND_END: {
            SMjStageEnd end{};
            for (int i = 0; i < MJ_SEAT_COUNT; ++i)
                end.point[i] = rec.point[i];
            end.count = 1;
            end.result[0] = rec.agari;
            if (MJ_EncodeStageEnd(end, &payload)) Emit(TGM_PKT_STAGE_END, 0, 0, rec.seq, payload, out);
            break;
        }
        case MJOLD_GAME_END: {
            const SMjGameEnd end{rec.flag, {rec.point[0], rec.point[1], rec.point[2], rec.point[3]}};
            if (MJ_EncodeGameEnd(end, &payload)) Emit(TGM_PKT_GAME_END, 0, 0, rec.seq, payload, out);
            break;
        }
        case MJOLD_DAIUTI_ON:
            // Seats are 1-based; a seat outside 1..MJ_SEAT_COUNT sends nothing. A second start on
            // a seat replaces its stored identity and sends another start packet.
            if (rec.seat >= 1 && rec.seat <= MJ_SEAT_COUNT) {
                m_identity[rec.seat - 1] = rec.value;
                m_on[rec.seat - 1] = true;
                EmitMember(TGM_PKT_DAIUTI_START, rec.seat, rec.value, rec.value, rec.seq, out);
            }
            break;
        case MJOLD_DAIUTI_OFF:
            // Only seats that are on and whose mark is 0 are stopped. For example, with seats 1
            // and 2 on and marks {1,0,1,1}, only seat 2 stops, with the identity it started with.
            for (int i = 0; i < MJ_SEAT_COUNT; ++i) {
                if (!m_on[i] || rec.marks[i] != 0) continue;
                m_on[i] = false;
                EmitMember(TGM_PKT_DAIUTI_STOP, i + 1, 0, m_identity[i], rec.seq, out);
            }
            break;
        // Any other kind sends nothing and leaves the state unchanged.
        default:
            break;
    }
}
