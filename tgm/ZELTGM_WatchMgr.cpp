/*
 * Follows a game server's outgoing packets so that a spectator's recovery packet can be built at
 * any time. NotifySendData records every whole packet for recovery, remembers its seq and keeps
 * member blocks by entry. GetInitPacket assembles these into one recovery packet. Both take the
 * same lock, so reporting and serving may run on different threads.
 */
#include "ZELTGM_WatchMgr.h"

#include <mutex>
#include <span>

#include "TgmPacket.h"

void CZELTGM_WatchMgr::Init() {
    std::lock_guard lock(m_lock);
    m_recover.Clear();
}

void CZELTGM_WatchMgr::NotifySendData(const void* packet, int len) {
    STgmPacketView view;
    // Parsing happens before the lock, so a damaged packet costs no lock and changes nothing, not
    // even the seq.
    if (!CTgmPacket::Parse(packet, len, &view)) return;
    std::lock_guard lock(m_lock);
    m_recover.Record(view);
    m_seq = view.head.seq;
    const uint8_t type = view.head.type;
    if (type != TGM_PKT_MEMBER_INFO && type != TGM_PKT_DAIUTI_START && type != TGM_PKT_DAIUTI_STOP) return;
    if (view.payload.size() < static_cast<size_t>(TGM_MEMBER_HEAD_SIZE)) return;
    // The server is trusted but the bytes may have been damaged on the way: a payload that
    // breaks off still yields the blocks before the break, and nothing past the payload is read.
    std::vector<STgmMemberBlock> blocks;
    CTgmPacket::DecodeMembers(view.payload, &blocks);
    for (const STgmMemberBlock& block : blocks) {
        // An empty block leaves the entry's earlier information in place and does not raise the
        // player count.
        if (block.info.empty()) continue;
        SMember& member = m_members[block.entry];
        member.identity = block.identity;
        member.info.assign(block.info.begin(), block.info.end());
        // The count is the highest entry with information: blocks for entries 1 and 3 give 3, and
        // GetInitPacket then sends three blocks, entry 2 empty.
        if (block.entry > m_playerCount) m_playerCount = block.entry;
    }
}

bool CZELTGM_WatchMgr::IsRecoverReqData(const void* packet, int len) {
    // Only the type byte is checked, once a whole header's length is present.
    if (!packet || len < TGM_HEADER_SIZE) return false;
    return static_cast<const uint8_t*>(packet)[0] == TGM_PKT_RECOVER_REQUEST;
}

bool CZELTGM_WatchMgr::GetInitPacket(CCmnData* out) {
    if (!out) return false;
    std::lock_guard lock(m_lock);
    std::vector<STgmMemberBlock> blocks;
    blocks.reserve(static_cast<size_t>(m_playerCount));
    for (int entry = 1; entry <= m_playerCount; ++entry) {
        STgmMemberBlock block;
        block.entry = static_cast<uint8_t>(entry);
        const auto found = m_members.find(entry);
        if (found != m_members.end()) {
            block.identity = found->second.identity;
            block.info = found->second.info;
        }
        blocks.push_back(block);
    }
    CCmnData data;
    // On failure out is left untouched.
    if (!m_recover.Add(&data)) return false;
    std::span<const uint8_t> dataBytes;
    // The span stays empty when there is no recovery data, so Data(0) is never asked of an empty
    // buffer.
    if (data.Size() > 0) dataBytes = std::span<const uint8_t>(data.Data(0), static_cast<size_t>(data.Size()));
    const STgmPacketHeader head =
        CTgmPacket::MakeHeader(TGM_PKT_RECOVER, TGM_ENTRY_NONE, TGM_ENTRY_WATCHER, 0, m_seq);
    return CTgmPacket::BuildRecover(out, head, blocks, dataBytes);
}

int CZELTGM_WatchMgr::GetPlayerCount() const {
    std::lock_guard lock(m_lock);
    return m_playerCount;
}

uint32_t CZELTGM_WatchMgr::GetSeqNo() const {
    std::lock_guard lock(m_lock);
    return m_seq;
}
