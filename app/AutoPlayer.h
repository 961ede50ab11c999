#pragma once

#include "MahjongProtocol.h"

class COperationCtrl;

// Plays the person's own seat through the operation control, exactly as a person's clicks
// would: command buttons, tiles of the hand, the hand-end acknowledgement. It follows the
// computer player behind the seat when the game can say what that player would answer, and
// otherwise plays plainly: a win when offered, riichi when offered, the drawn tile, no calls.
class CAutoPlayer {
public:
    enum EResult { RESULT_NONE = 0, RESULT_ACK = 1, RESULT_FOLLOWED = 2, RESULT_PLAIN = 3 };
    // Acts on what the control offers now, following advice (null: play plainly). Answers what
    // it did: nothing (nothing offered), the hand-end acknowledgement, the advice, plain play.
    static int Step(COperationCtrl& ops, const SMjAnswer* advice);

private:
    // False when the advice could not be carried out (the control is left as it was found, or
    // with the offer still open).
    static bool Follow(COperationCtrl& ops, const SMjAnswer& advice);
    static void PlainStep(COperationCtrl& ops);
    // The hand slot holding tile (the drawn tile's slot 0 first when fromDrawn); the exact code
    // (a red five is not a plain five) before any tile of its kind; -1 when none.
    static int SlotOf(const COperationCtrl& ops, int tile, bool fromDrawn);
};
