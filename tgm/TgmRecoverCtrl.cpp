/*
 * Keeps a table's recovery data in two byte blocks, the last game-start packet and the stage
 * packets recorded since, and takes recovery packets apart. Record sorts each sent packet by its
 * type into one block or the other, and Add appends the two blocks in that order. Walk parses the
 * outer packet, decodes its payload and splits the recovery data into packets, and writes to out
 * only once every check has passed.
 */
#include "TgmRecoverCtrl.h"

#include <climits>
#include <utility>
#include <vector>

#include "TgmPacket.h"

namespace {

// CCmnData refuses an empty write into a block that never held anything; an empty part of the
// record simply adds nothing.
bool AppendBlock(CCmnData* out, const CCmnData& block) {
    // An empty block counts as success: before any game start both blocks are empty, so Add
    // answers true and leaves out as it was.
    return block.Size() <= 0 || out->Add(&block);
}

}  // namespace

bool CTgmRecoverCtrl::Record(const void* packet, int len) {
    STgmPacketView view;
    if (!CTgmPacket::Parse(packet, len, &view)) return false;
    return Record(view);
}

bool CTgmRecoverCtrl::Record(const STgmPacketView& packet) {
    // A view built by hand may be shorter than a header, and the blocks take an int length, so
    // larger packets are refused.
    if (packet.bytes.size() < static_cast<size_t>(TGM_HEADER_SIZE) || packet.bytes.size() > INT_MAX) {
        return false;
    }
    const int size = static_cast<int>(packet.bytes.size());
    switch (packet.head.type) {
        case TGM_PKT_GAME_START:
            if (!m_gameStart.Set(packet.bytes.data(), size)) return false;
            // The stage block is cleared only after the new game start is stored; if Set fails,
            // the old stage packets stay.
            m_stage.Clear();
            return true;
        case TGM_PKT_STAGE_START:
            return m_stage.Set(packet.bytes.data(), size);
        case TGM_PKT_MEMBER_INFO:
        case TGM_PKT_DAIUTI_START:
        case TGM_PKT_DAIUTI_STOP:
        case TGM_PKT_RECOVER:
            return true;
        default:
            // For example, stage ends (12), commands (21), wait notices (52) and user data (201)
            // are appended after the stage start.
            return m_stage.Add(packet.bytes.data(), size);
    }
}

bool CTgmRecoverCtrl::Add(CCmnData* out) const {
    if (!out) return false;
    // Short-circuit order: when the game-start block cannot be appended, the stage block is not
    // tried.
    return AppendBlock(out, m_gameStart) && AppendBlock(out, m_stage);
}

void CTgmRecoverCtrl::Clear() {
    m_gameStart.Clear();
    m_stage.Clear();
}

bool CTgmRecoverCtrl::Walk(std::span<const uint8_t> packet, STgmRecoverWalk* out) {
    if (!out) return false;
    STgmPacketView view;
    if (!CTgmPacket::Parse(packet, &view) || view.head.type != TGM_PKT_RECOVER) return false;
    STgmRecoverView recover;
    if (!CTgmPacket::DecodeRecover(view.payload, &recover)) return false;
    std::vector<STgmPacketView> packets;
    if (!CTgmPacket::Split(recover.data, &packets)) return false;
    for (const STgmPacketView& inner : packets) {
        // A nested recovery packet would make a re-run recurse without end, so the whole walk is
        // refused.
        if (inner.head.type == TGM_PKT_RECOVER) return false;
    }
    out->head = view.head;
    out->recover = std::move(recover);
    out->packets = std::move(packets);
    return true;
}

bool CTgmRecoverCtrl::Walk(const void* packet, int len, STgmRecoverWalk* out) {
    // Refused before a span is built, so a negative len never reaches the size_t cast.
    if (!packet || len < TGM_HEADER_SIZE) return false;
    return Walk(std::span<const uint8_t>(static_cast<const uint8_t*>(packet), static_cast<size_t>(len)), out);
}
