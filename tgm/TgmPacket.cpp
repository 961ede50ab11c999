/*
 * Builds and parses game packets: a fixed header carrying type, entry, target, sub, sequence
 * number, time and payload length, followed by a payload whose form depends on the type. Each
 * builder checks the type and the sizes in 64 bits, then writes the caller's block; the structured
 * forms first collect the whole packet in a PacketWriter and hand it over in one Set. The parsers
 * return spans into the caller's bytes without copying, so every view stays valid only as long as
 * those bytes do. Member blocks are shared by the member, daiuti and recover forms.
 */
#include "TgmPacket.h"

#include <climits>
#include <cstring>
#include <utility>

#include "CmnTime.h"
#include "NetTime.h"

namespace {

// Packets travel in byte blocks whose sizes are ints; nothing larger is ever built or accepted.
constexpr uint64_t kMaxPacketSize = INT_MAX;
// Payloads stop at INT_MAX less the header, so a whole packet still fits the int sizes the byte
// blocks take.
constexpr uint64_t kMaxPayloadSize = kMaxPacketSize - TGM_HEADER_SIZE;

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

uint32_t GetU32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// Lengths inside payloads are signed 32-bit on the wire.
int32_t GetI32(const uint8_t* p) {
    // Bytes FF FF FF FF read as -1, which every length check in this file refuses.
    return static_cast<int32_t>(GetU32(p));
}

// Collects a packet in a vector and hands it to the byte block only when it is whole, so a
// refused packet leaves the caller's block as it was, and a payload that lives in that very
// block is copied before the block is touched.
class PacketWriter {
public:
    // Callers pass a payload size already checked against kMaxPayloadSize, so the reserved sum
    // never exceeds INT_MAX.
    explicit PacketWriter(uint64_t payloadSize) { m_bytes.reserve(TGM_HEADER_SIZE + payloadSize); }

    // Must be called first: it resizes the vector to the header and would drop anything written
    // before. The length field always comes from payloadSize, whatever head carries.
    void Header(STgmPacketHeader head, uint64_t payloadSize) {
        head.length = static_cast<uint32_t>(payloadSize);
        m_bytes.resize(TGM_HEADER_SIZE);
        CTgmPacket::EncodeHeader(head, m_bytes.data());
    }
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U32(uint32_t v) {
        uint8_t b[4];
        PutU32(b, v);
        Bytes(std::span<const uint8_t>(b, 4));
    }
    void Bytes(std::span<const uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // Writes the eight-byte head that DecodeMemberBlock reads back (entry, identity, two zero
    // bytes, big-endian info length), then the info itself.
    void MemberBlock(const STgmMemberBlock& block) {
        U8(block.entry);
        U8(block.identity);
        U8(0);
        U8(0);
        U32(static_cast<uint32_t>(block.info.size()));
        Bytes(block.info);
    }

    // This single Set is the only place where the caller's block changes.
    bool Finish(CCmnData* out) const { return out->Set(m_bytes.data(), static_cast<int>(m_bytes.size())); }

private:
    std::vector<uint8_t> m_bytes;
};

// A block with info needs an entry in 1..TGM_ENTRY_MAX_PLAYER; an empty block passes with any
// entry, just as DecodeMemberBlock accepts it.
bool MemberBlockFits(const STgmMemberBlock& block) {
    if (block.info.size() > kMaxPayloadSize) return false;
    return block.info.empty() || (block.entry >= 1 && block.entry <= TGM_ENTRY_MAX_PLAYER);
}

// Size of the blocks back to back, or more than kMaxPayloadSize when one does not fit.
uint64_t MemberBlocksSize(std::span<const STgmMemberBlock> blocks) {
    uint64_t size = 0;
    for (const STgmMemberBlock& block : blocks) {
        if (!MemberBlockFits(block)) return kMaxPayloadSize + 1;
        size += TGM_MEMBER_HEAD_SIZE + block.info.size();
        // Stopping as soon as the sum passes the limit keeps it far from 64-bit overflow, since
        // each addend is itself at most the limit plus one head.
        if (size > kMaxPayloadSize) return size;
    }
    return size;
}

// One block at the front of bytes; its size through *used.
bool DecodeMemberBlock(std::span<const uint8_t> bytes, STgmMemberBlock* out, size_t* used) {
    if (bytes.size() < static_cast<size_t>(TGM_MEMBER_HEAD_SIZE)) return false;
    const int32_t length = GetI32(bytes.data() + 4);
    // The subtraction cannot wrap after the check above; a negative length, or one reaching past
    // the bytes, refuses the block.
    if (length < 0 || static_cast<size_t>(length) > bytes.size() - TGM_MEMBER_HEAD_SIZE) return false;
    const uint8_t entry = bytes[0];
    // Entries are checked only for blocks with info, the same rule MemberBlockFits applies when
    // building.
    if (length > 0 && (entry < 1 || entry > TGM_ENTRY_MAX_PLAYER)) return false;
    out->entry = entry;
    out->identity = bytes[1];
    // The info is a view into the caller's bytes, not a copy.
    out->info = bytes.subspan(TGM_MEMBER_HEAD_SIZE, static_cast<size_t>(length));
    *used = TGM_MEMBER_HEAD_SIZE + static_cast<size_t>(length);
    return true;
}

// Types that have a dedicated builder are kept out of Build, so their payloads always go through
// the checked forms; every other type takes any payload.
bool IsOpaqueForm(uint8_t type) {
    switch (type) {
        case TGM_PKT_RECOVER:
        case TGM_PKT_WAIT_REQUEST:
        case TGM_PKT_WAIT_NOTICE:
        case TGM_PKT_ENTRY:
        case TGM_PKT_MEMBER_INFO:
        case TGM_PKT_DAIUTI_START:
        case TGM_PKT_DAIUTI_STOP:
            return false;
        default:
            return true;
    }
}

}  // namespace

// Stamps the current local time. The length is not set here; each builder in this file overwrites
// it from the payload size.
STgmPacketHeader CTgmPacket::MakeHeader(uint8_t type, uint8_t entry, uint8_t target, uint8_t sub,
                                        uint32_t seq) {
    STgmPacketHeader head;
    head.type = type;
    head.entry = entry;
    head.target = target;
    head.sub = sub;
    head.seq = seq;
    CCmnTime::GetTime(&head.time);
    return head;
}

// Only these six types move the sequence number on; the wait and member packets, among others,
// leave it as it is.
bool CTgmPacket::AdvancesSeq(uint8_t type) {
    switch (type) {
        case TGM_PKT_ENTRY_REQUEST:
        case TGM_PKT_GAME_START:
        case TGM_PKT_GAME_END:
        case TGM_PKT_STAGE_START:
        case TGM_PKT_STAGE_END:
        case TGM_PKT_COMMAND:
            return true;
        default:
            return false;
    }
}

// Layout: bytes 0 to 3 hold type, entry, target and sub; 4 to 7 the sequence; from 8 the time in
// network form; 16 to 19 the payload length; 20 to 23 zero.
void CTgmPacket::EncodeHeader(const STgmPacketHeader& head, uint8_t out[TGM_HEADER_SIZE]) {
    out[0] = head.type;
    out[1] = head.entry;
    out[2] = head.target;
    out[3] = head.sub;
    PutU32(out + 4, head.seq);
    ZELCMN_TIME netTime{};
    CNetTime::ToNetTime(&head.time, &netTime);
    std::memcpy(out + 8, &netTime, sizeof netTime);
    PutU32(out + 16, head.length);
    PutU32(out + 20, 0);
}

// Reads only the header; whether the payload is actually present is left to Parse. Bytes 20 to 23
// are ignored.
bool CTgmPacket::DecodeHeader(std::span<const uint8_t> bytes, STgmPacketHeader* out) {
    if (!out || bytes.size() < static_cast<size_t>(TGM_HEADER_SIZE)) return false;
    const uint8_t* p = bytes.data();
    out->type = p[0];
    out->entry = p[1];
    out->target = p[2];
    out->sub = p[3];
    out->seq = GetU32(p + 4);
    // The network form differs from the local one only in the year's byte order.
    out->time.year = static_cast<uint16_t>((p[8] << 8) | p[9]);
    out->time.month = p[10];
    out->time.day = p[11];
    out->time.hour = p[12];
    out->time.minute = p[13];
    out->time.second = p[14];
    out->time.dayOfWeek = p[15];
    out->length = GetU32(p + 16);
    return true;
}

bool CTgmPacket::Parse(std::span<const uint8_t> bytes, STgmPacketView* out) {
    STgmPacketHeader head;
    if (!out || !DecodeHeader(bytes, &head)) return false;
    // Compared in 64 bits: a length near 2^32 must not wrap around into a small packet.
    if (head.length > kMaxPayloadSize || head.length > bytes.size() - TGM_HEADER_SIZE) return false;
    out->head = head;
    // The view covers this packet only, so any bytes after it stay available to Split; both spans
    // point into the caller's memory.
    out->bytes = bytes.first(TGM_HEADER_SIZE + static_cast<size_t>(head.length));
    out->payload = out->bytes.subspan(TGM_HEADER_SIZE);
    return true;
}

bool CTgmPacket::Parse(const void* data, int len, STgmPacketView* out) {
    // A negative or short length is refused before it is turned into a size_t.
    if (!data || len < TGM_HEADER_SIZE) return false;
    return Parse(std::span<const uint8_t>(static_cast<const uint8_t*>(data), static_cast<size_t>(len)), out);
}

// Out is cleared first, and on failure it keeps the packets parsed before the bad one. Each pass
// consumes at least a header, so the loop ends; empty input gives an empty list and true.
bool CTgmPacket::Split(std::span<const uint8_t> bytes, std::vector<STgmPacketView>* out) {
    if (!out) return false;
    out->clear();
    while (!bytes.empty()) {
        STgmPacketView view;
        if (!Parse(bytes, &view)) return false;
        out->push_back(view);
        bytes = bytes.subspan(view.bytes.size());
    }
    return true;
}

bool CTgmPacket::Build(CCmnData* out, const STgmPacketHeader& head, std::span<const uint8_t> payload) {
    if (!out || !IsOpaqueForm(head.type) || payload.size() > kMaxPayloadSize) return false;
    // A payload that lives in the very block being written goes through a copy (the writer);
    // any other is written straight into the block, as every packet of a game is.
    const unsigned char* storage = out->GetBuffer(0);
    // Compares the payload's address with the block's current storage, as GetBuffer(0) and
    // GetBufferSize report it.
    const bool inside = storage != nullptr && !payload.empty() && payload.data() >= storage &&
                        payload.data() < storage + out->GetBufferSize();
    if (inside) {
        PacketWriter writer(payload.size());
        writer.Header(head, payload.size());
        writer.Bytes(payload);
        return writer.Finish(out);
    }
    STgmPacketHeader sized = head;
    sized.length = static_cast<uint32_t>(payload.size());
    uint8_t header[TGM_HEADER_SIZE];
    EncodeHeader(sized, header);
    // Whole or nothing, as the writer's single Set would leave it: a block that cannot take the
    // payload too ends up empty.
    if (!out->Set(header, TGM_HEADER_SIZE)) return false;
    if (!payload.empty() && !out->Add(payload.data(), static_cast<int>(payload.size()))) {
        out->Clear();
        return false;
    }
    return true;
}

// A null payload is accepted only with length 0, and a negative length is refused.
bool CTgmPacket::Build(CCmnData* out, const STgmPacketHeader& head, const void* payload, int len) {
    if (len < 0 || (len > 0 && !payload)) return false;
    if (len == 0) return Build(out, head, std::span<const uint8_t>());
    return Build(out, head,
                 std::span<const uint8_t>(static_cast<const uint8_t*>(payload), static_cast<size_t>(len)));
}

bool CTgmPacket::BuildWait(CCmnData* out, const STgmPacketHeader& head, uint8_t seconds,
                           std::span<const uint8_t> extra) {
    if (!out || (head.type != TGM_PKT_WAIT_REQUEST && head.type != TGM_PKT_WAIT_NOTICE)) return false;
    // The limit is checked by subtraction, so adding the wait head cannot overflow.
    if (extra.size() > kMaxPayloadSize - TGM_WAIT_HEAD_SIZE) return false;
    const uint64_t size = TGM_WAIT_HEAD_SIZE + extra.size();
    // Payload: seconds, three zero bytes, then extra.
    PacketWriter writer(size);
    writer.Header(head, size);
    writer.U8(seconds);
    writer.U8(0);
    writer.U8(0);
    writer.U8(0);
    writer.Bytes(extra);
    return writer.Finish(out);
}

bool CTgmPacket::BuildEntry(CCmnData* out, const STgmPacketHeader& head, std::span<const uint8_t> info) {
    // The info length word goes first and is written even for empty info, so DecodeEntry reports
    // hasInfo for every entry built here.
    if (!out || head.type != TGM_PKT_ENTRY || info.size() > kMaxPayloadSize - 4) return false;
    const uint64_t size = 4 + info.size();
    PacketWriter writer(size);
    writer.Header(head, size);
    writer.U32(static_cast<uint32_t>(info.size()));
    writer.Bytes(info);
    return writer.Finish(out);
}

bool CTgmPacket::BuildMembers(CCmnData* out, const STgmPacketHeader& head,
                              std::span<const STgmMemberBlock> blocks) {
    if (!out) return false;
    if (head.type != TGM_PKT_MEMBER_INFO && head.type != TGM_PKT_DAIUTI_START &&
        head.type != TGM_PKT_DAIUTI_STOP) {
        return false;
    }
    // An unfit block or an oversized sum both come back above the limit.
    const uint64_t size = MemberBlocksSize(blocks);
    if (size > kMaxPayloadSize) return false;
    PacketWriter writer(size);
    writer.Header(head, size);
    for (const STgmMemberBlock& block : blocks)
        writer.MemberBlock(block);
    return writer.Finish(out);
}

bool CTgmPacket::BuildRecover(CCmnData* out, const STgmPacketHeader& head,
                              std::span<const STgmMemberBlock> members, std::span<const uint8_t> data) {
    if (!out || head.type != TGM_PKT_RECOVER || members.size() > static_cast<size_t>(TGM_MAX_PLAYERS))
        return false;
    const uint64_t blocksSize = MemberBlocksSize(members);
    if (blocksSize > kMaxPayloadSize || data.size() > kMaxPayloadSize) return false;
    const uint64_t size = TGM_RECOVER_HEAD_SIZE + blocksSize + data.size();
    // Blocks and data may each fit yet not together: two parts of just under INT_MAX each sum far
    // past it, so the total is checked again.
    if (size > kMaxPayloadSize) return false;
    PacketWriter writer(size);
    writer.Header(head, size);
    writer.U32(static_cast<uint32_t>(members.size()));
    writer.U32(static_cast<uint32_t>(data.size()));
    for (const STgmMemberBlock& block : members)
        writer.MemberBlock(block);
    writer.Bytes(data);
    return writer.Finish(out);
}

bool CTgmPacket::DecodeWait(std::span<const uint8_t> payload, STgmWaitView* out) {
    if (!out || payload.size() < static_cast<size_t>(TGM_WAIT_HEAD_SIZE)) return false;
    // The three bytes after the seconds are not checked.
    out->seconds = payload[0];
    out->extra = payload.subspan(TGM_WAIT_HEAD_SIZE);
    return true;
}

// An empty payload means no info; otherwise the length word must match the rest exactly. A 10-byte
// payload needs length 6, and 5 or 7 is refused.
bool CTgmPacket::DecodeEntry(std::span<const uint8_t> payload, STgmEntryView* out) {
    if (!out) return false;
    if (payload.empty()) {
        out->hasInfo = false;
        out->info = {};
        return true;
    }
    if (payload.size() < 4) return false;
    const int32_t length = GetI32(payload.data());
    if (length < 0 || static_cast<size_t>(length) != payload.size() - 4) return false;
    out->hasInfo = true;
    out->info = payload.subspan(4);
    return true;
}

bool CTgmPacket::DecodeMembers(std::span<const uint8_t> payload, std::vector<STgmMemberBlock>* out) {
    if (!out) return false;
    // Cleared first; a failing block leaves the blocks decoded before it in out. Trailing bytes
    // too short for a head fail the whole payload.
    out->clear();
    while (!payload.empty()) {
        STgmMemberBlock block;
        size_t used = 0;
        if (!DecodeMemberBlock(payload, &block, &used)) return false;
        out->push_back(block);
        payload = payload.subspan(used);
    }
    return true;
}

bool CTgmPacket::DecodeRecover(std::span<const uint8_t> payload, STgmRecoverView* out) {
    if (!out || payload.size() < static_cast<size_t>(TGM_RECOVER_HEAD_SIZE)) return false;
    const int32_t count = GetI32(payload.data());
    const int32_t dataLength = GetI32(payload.data() + 4);
    if (count < 0 || count > TGM_MAX_PLAYERS || dataLength < 0) return false;
    std::span<const uint8_t> rest = payload.subspan(TGM_RECOVER_HEAD_SIZE);
    // Members are gathered locally, so out changes only when the whole payload checks out; the
    // reserve is bounded by the count check above.
    std::vector<STgmMemberBlock> members;
    members.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        STgmMemberBlock block;
        size_t used = 0;
        if (!DecodeMemberBlock(rest, &block, &used)) return false;
        members.push_back(block);
        rest = rest.subspan(used);
    }
    // The data must fill the rest exactly: with dataLength 3, a rest of 3 bytes passes and one of
    // 4 is refused.
    if (rest.size() != static_cast<size_t>(dataLength)) return false;
    out->playerCount = count;
    out->members = std::move(members);
    out->data = rest;
    return true;
}
