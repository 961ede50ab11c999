#include "MahjongWatchMask.h"

#include <algorithm>
#include <span>
#include <vector>

#include "Pai.h"
#include "TgmPacket.h"

namespace {

// A slot that holds a tile holds an unknown one; empty slots (0) and the empty wall's draw (-1)
// stay what they are.
void Conceal(int32_t* code) {
    if (*code > 0) *code = MJ_PAI_UNKNOWN;
}

// A request that was not the one carried out: everything it took from the asker's hand.
void MaskRequest(SCmdInf* cmd) {
    switch (cmd->cmd) {
        case CMD_CHIE:
        case CMD_PON:
        case CMD_KAN:
            for (int32_t& h : cmd->fuuro.hai)
                Conceal(&h);
            // A concealed or an added kan names a tile of the asker's own; the other calls name
            // the discard, which everybody saw.
            if (cmd->fuuro.type == FUURO_ANKAN || cmd->fuuro.type == FUURO_KAKAN) Conceal(&cmd->fuuro.tile);
            break;
        case CMD_RIITI:
        case CMD_OPENRIITI:
            Conceal(&cmd->sute.tile);
            break;
        default:
            // Wins are announced whether chosen or not; nothing else carries a tile.
            break;
    }
}

// The payload of a hand start or a command, masked; false when it does not decode.
bool MaskPayload(uint8_t type, std::span<const uint8_t> payload, CCmnData* out) {
    const void* data = payload.data();
    const int len = static_cast<int>(payload.size());
    if (type == TGM_PKT_STAGE_START) {
        SMjStageStart start{};
        if (!MJ_DecodeStageStart(data, len, &start)) return false;
        CMahjongWatchMask::MaskStageStart(&start);
        return MJ_EncodeStageStart(start, out);
    }
    if (payload.empty()) return false;
    switch (payload[0]) {
        case MJ_STEP_TUMO: {
            SMjTumo tumo{};
            if (!MJ_DecodeTumo(data, len, &tumo)) return false;
            CMahjongWatchMask::MaskTumo(&tumo);
            return MJ_EncodeTumo(tumo, out);
        }
        case MJ_STEP_SUTE: {
            SSuteInf sute{};
            if (!MJ_DecodeSute(data, len, &sute)) return false;
            CMahjongWatchMask::MaskSute(&sute);
            return MJ_EncodeSute(sute, out);
        }
        case MJ_STEP_CMD: {
            SMjCmdStep step{};
            if (!MJ_DecodeCmdStep(data, len, &step)) return false;
            CMahjongWatchMask::MaskCmdStep(&step);
            return MJ_EncodeCmdStep(step, out);
        }
        default:
            return false;
    }
}

bool MaskOne(const STgmPacketView& packet, CCmnData* out) {
    const uint8_t type = packet.head.type;
    if (type == TGM_PKT_STAGE_START || type == TGM_PKT_COMMAND) {
        CCmnData payload;
        if (!MaskPayload(type, packet.payload, &payload)) return false;
        const auto* bytes = static_cast<const uint8_t*>(payload.Data(0));
        return CTgmPacket::Build(out, packet.head, std::span<const uint8_t>(bytes, payload.Size()));
    }
    if (type == TGM_PKT_RECOVER) {
        STgmRecoverView recover;
        std::vector<STgmPacketView> packets;
        if (!CTgmPacket::DecodeRecover(packet.payload, &recover) ||
            !CTgmPacket::Split(recover.data, &packets)) {
            return false;
        }
        std::vector<uint8_t> data;
        data.reserve(recover.data.size());
        for (const STgmPacketView& inner : packets) {
            // A recovery packet holds game packets only; another recovery inside it is a fault.
            if (inner.head.type == TGM_PKT_RECOVER) return false;
            CCmnData masked;
            if (!MaskOne(inner, &masked)) return false;
            const auto* bytes = static_cast<const uint8_t*>(masked.Data(0));
            data.insert(data.end(), bytes, bytes + masked.Size());
        }
        return CTgmPacket::BuildRecover(out, packet.head, recover.members, data);
    }
    return out->Set(packet.bytes.data(), static_cast<int>(packet.bytes.size()));
}

}  // namespace

void CMahjongWatchMask::MaskStageStart(SMjStageStart* start) {
    for (auto& hand : start->hands) {
        for (int32_t& code : hand)
            Conceal(&code);
    }
}

void CMahjongWatchMask::MaskSute(SSuteInf* sute) {
    sute->tenpai = 0;
}

void CMahjongWatchMask::MaskTumo(SMjTumo* tumo) {
    Conceal(&tumo->tile);
}

void CMahjongWatchMask::MaskCmdStep(SMjCmdStep* step) {
    const int others = std::clamp(step->count - 1, 0, MJ_SEAT_COUNT - 1);
    for (int i = 0; i < others; ++i)
        MaskRequest(&step->others[i]);
}

bool CMahjongWatchMask::MaskPacket(const void* data, int len, CCmnData* out) {
    STgmPacketView packet;
    if (!out || !CTgmPacket::Parse(data, len, &packet)) return false;
    // A packet longer than the one it starts with is no single packet.
    if (packet.bytes.size() != static_cast<size_t>(len)) return false;
    CCmnData masked;
    if (!MaskOne(packet, &masked)) return false;
    *out = masked;
    return true;
}
