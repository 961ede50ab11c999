#pragma once

#include "CmnData.h"
#include "MahjongProtocol.h"

// What a spectator of a table that hides the hands may see of the game: the packets the game
// server sends to the whole table with every concealed tile of every seat replaced by
// MJ_PAI_UNKNOWN, as long as the hand runs. The dealt hands and the drawn tiles are concealed;
// so are the tiles a seat offered for a call that was not the one made (a chi passed over for a
// pon shows two of the asker's hand tiles). What the table shows stays: discards, the melds laid
// out, the dora indicators, the riichi discards, the results. A discard keeps its tile and
// whether it came from the hand, but not its tenpai mark: that is the concealed tiles' verdict
// (a riichi says it aloud, and keeps it). No record reveals the hands at the hand's end, so
// nothing there needs masking. The wall record goes as it is (its ura indicators are filled
// from the deal on): it holds no seat's tiles.
//
// Every record is taken apart with its protocol decoder and written again with its encoder;
// the masked forms are as long as the unmasked ones. A spectator's client mirrors such a table
// with CPlayerCtrl's unknown tiles.
class CMahjongWatchMask {
public:
    CMahjongWatchMask() = delete;

    // The records that carry concealed tiles, or what they make of a hand.
    static void MaskStageStart(SMjStageStart* start);
    static void MaskTumo(SMjTumo* tumo);
    static void MaskSute(SSuteInf* sute);
    static void MaskCmdStep(SMjCmdStep* step);

    // One framework packet as a spectator of such a table gets it, in *out: a hand start (11)
    // and the commands (21) masked, a recovery packet (42) rewritten packet by packet (its game
    // start and its hand so far), anything else as it is. False (out untouched; the packet must
    // not go out) for a broken packet, or a hand start, command or recovery packet that does
    // not decode: it could hold anything.
    static bool MaskPacket(const void* data, int len, CCmnData* out);
};
