#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "CmnData.h"
#include "TgmPacketRecords.h"

// The one encoder and the one decoder of every framework packet form: the header, whole packets
// and runs of them, and the structured payloads (wait, entry, member blocks, recovery). Types
// 0, 1, 2, 11, 12, 21, 22, 41 and 201 carry opaque payloads (the game's own) and use the plain
// Build.
//
// Encoders replace *out with the whole packet, header included, and set the header's length
// from the payload; on failure (a type that does not belong to the form, a field out of range,
// a packet too large for a byte block) they answer false and leave *out untouched. Decoders
// answer false for short, oversized, inconsistent or out-of-range input and never look past the
// bytes they are given. Nothing here throws.
class CTgmPacket {
public:
    CTgmPacket() = delete;

    // A header for a packet sent now: the given fields, the current local time, length 0.
    static STgmPacketHeader MakeHeader(uint8_t type, uint8_t entry, uint8_t target, uint8_t sub,
                                       uint32_t seq);

    // True for the stage packets (0, 1, 2, 11, 12, 21) before which the server advances its
    // sequence counter; every other packet it sends carries the counter unchanged.
    static bool AdvancesSeq(uint8_t type);

    // Writes the 24 header bytes: the fields big-endian, the time in its network form, the
    // reserved word zero.
    static void EncodeHeader(const STgmPacketHeader& head, uint8_t out[TGM_HEADER_SIZE]);
    // Reads the first 24 bytes; false when fewer are given. The reserved word is not checked,
    // and the length is not compared with anything (Parse does that).
    static bool DecodeHeader(std::span<const uint8_t> bytes, STgmPacketHeader* out);

    // The packet at the start of bytes: false unless they hold the header and all the payload it
    // announces. Bytes after the packet are not part of it (out->bytes ends where it ends).
    static bool Parse(std::span<const uint8_t> bytes, STgmPacketView* out);
    static bool Parse(const void* data, int len, STgmPacketView* out);
    // Every packet of a run of packets laid back to back (a recording, recovery data). False
    // when the run ends in a broken packet; out then holds the whole packets before it.
    static bool Split(std::span<const uint8_t> bytes, std::vector<STgmPacketView>* out);

    // A packet with an opaque (or no) payload. Refuses the types that have their own form below.
    static bool Build(CCmnData* out, const STgmPacketHeader& head, std::span<const uint8_t> payload = {});
    static bool Build(CCmnData* out, const STgmPacketHeader& head, const void* payload, int len);
    // Wait request (51) or wait notice (52): {seconds, 0, 0, 0} then the extra data.
    static bool BuildWait(CCmnData* out, const STgmPacketHeader& head, uint8_t seconds,
                          std::span<const uint8_t> extra = {});
    // Entry (101): the 4-byte length of the user information, then the information.
    static bool BuildEntry(CCmnData* out, const STgmPacketHeader& head, std::span<const uint8_t> info);
    // Member information (102), substitute on (111) or off (112): the blocks back to back.
    // A block with information needs an entry of 1..253.
    static bool BuildMembers(CCmnData* out, const STgmPacketHeader& head,
                             std::span<const STgmMemberBlock> blocks);
    // Recovery (42): player count (= the number of blocks, at most 253), recovery length, one
    // block per seat, the recovery data.
    static bool BuildRecover(CCmnData* out, const STgmPacketHeader& head,
                             std::span<const STgmMemberBlock> members, std::span<const uint8_t> data);

    // Payload decoders. The three zero bytes after the seconds and the two after a block's
    // identity are padding and are not checked.
    static bool DecodeWait(std::span<const uint8_t> payload, STgmWaitView* out);
    // An empty payload is an entry without information; otherwise the length must be 0 or more
    // and cover the rest of the payload exactly.
    static bool DecodeEntry(std::span<const uint8_t> payload, STgmEntryView* out);
    // Blocks back to back filling the payload exactly (an empty payload holds none). On a fault
    // (a cut head, a negative length, a length past the payload, information under an entry
    // outside 1..253) the answer is false and out holds the whole blocks before the faulty one.
    static bool DecodeMembers(std::span<const uint8_t> payload, std::vector<STgmMemberBlock>* out);
    // The player count (0..253) and that many blocks, followed by exactly the recovery length
    // of data. The data is not looked into here (CTgmRecoverCtrl::Walk does that).
    static bool DecodeRecover(std::span<const uint8_t> payload, STgmRecoverView* out);
};
