#include "AutoPlayer.h"

#include "MahjongClient.h"
#include "MahjongRecords.h"
#include "OperationCtrl.h"
#include "Pai.h"

int CAutoPlayer::Step(COperationCtrl& ops, const SMjAnswer* advice) {
    if (ops.GetGame() == nullptr) return RESULT_NONE;
    if (ops.GetPhase() == COperationCtrl::PHASE_ACK) {
        ops.Acknowledge();
        return RESULT_ACK;
    }
    if (ops.GetSelState() != COperationCtrl::SEL_OFFERED) return RESULT_NONE;
    if (advice != nullptr && Follow(ops, *advice)) return RESULT_FOLLOWED;
    // Whatever half-done choice the advice left behind is given up first.
    if (ops.GetSelState() == COperationCtrl::SEL_CHOOSING) ops.Command(ops.GetChosenCommand());
    if (ops.GetSelState() == COperationCtrl::SEL_OFFERED) PlainStep(ops);
    return RESULT_PLAIN;
}

int CAutoPlayer::SlotOf(const COperationCtrl& ops, int tile, bool fromDrawn) {
    const CMahjongClient& game = *ops.GetGame();
    if (MJ_PAI_KIND(tile) == 0) return -1;
    if (fromDrawn && game.TehaiNoToHai(0) == tile) return 0;
    for (int slot = 1; slot <= MJ_TEHAI_MAX; ++slot)
        if (game.TehaiNoToHai(slot) == tile) return slot;
    if (game.TehaiNoToHai(0) == tile) return 0;
    for (int slot = 0; slot <= MJ_TEHAI_MAX; ++slot)
        if (MJ_PAI_KIND(game.TehaiNoToHai(slot)) == MJ_PAI_KIND(tile)) return slot;
    return -1;
}

bool CAutoPlayer::Follow(COperationCtrl& ops, const SMjAnswer& advice) {
    const CMahjongClient& game = *ops.GetGame();
    auto sent = [&ops] { return ops.GetSelState() == COperationCtrl::SEL_SENT; };
    // A click on a hand slot discards on the own turn and passes on a call decision.
    auto click = [&](int slot) {
        if (slot < 0 || (game.HaveToSuteHai() && ops.IsForbidden(slot))) return false;
        ops.OnHandClick(slot);
        return sent() || ops.GetSelState() == COperationCtrl::SEL_NONE;
    };

    switch (advice.kind) {
        case MJ_ANSWER_PASS:
            return click(game.HaveToSuteHai() ? 0 : SlotOf(ops, game.TehaiNoToHai(1), false));
        case MJ_ANSWER_SUTE:
            return game.HaveToSuteHai() && click(SlotOf(ops, advice.sute.tile, advice.sute.tedasi == 0));
        case MJ_ANSWER_CMD:
            break;
        default:
            return false;
    }

    const SCmdInf& cmd = advice.cmd;
    switch (cmd.cmd) {
        case CMD_AGARI:
            ops.Command(COperationCtrl::CMD_AGARI);
            return sent();
        case CMD_RIITI:
        case CMD_OPENRIITI:
            // Riichi is chosen like a person does: the button, then the tile to lay sideways.
            if (ops.Offered(COperationCtrl::CMD_RIITI) == COperationCtrl::BTN_OFF) return false;
            ops.Command(COperationCtrl::CMD_RIITI);
            return click(SlotOf(ops, cmd.sute.tile, cmd.sute.tedasi == 0)) && sent();
        case CMD_CHIE:
        case CMD_PON: {
            const int command = cmd.cmd == CMD_CHIE ? COperationCtrl::CMD_CHIE : COperationCtrl::CMD_PON;
            ops.Command(command);
            if (sent()) return true;  // a single pair goes at once
            if (ops.GetSelState() != COperationCtrl::SEL_CHOOSING) return false;
            // The meld lists the called tile and the two from the hand. A click on a hand tile
            // takes the first pair holding it, which need not be the advised one: the tile to
            // click is the one whose hover marks the advised pair, as a person would look.
            int pair[2] = {0, 0};
            int n = 0;
            bool calledSkipped = false;
            for (int tile : cmd.fuuro.hai) {
                if (!calledSkipped && tile == cmd.fuuro.tile)
                    calledSkipped = true;
                else if (n < 2)
                    pair[n++] = tile;
            }
            if (n != 2) return false;
            for (int slot = 0; slot <= MJ_TEHAI_MAX; ++slot) {
                if (MJ_PAI_KIND(game.TehaiNoToHai(slot)) != MJ_PAI_KIND(pair[0]) &&
                    MJ_PAI_KIND(game.TehaiNoToHai(slot)) != MJ_PAI_KIND(pair[1]))
                    continue;
                ops.OnHandHover(slot);
                if (ops.GetMarkedCount() != 2) continue;
                const int a = MJ_PAI_KIND(game.TehaiNoToHai(ops.GetMarkedSlot(0)));
                const int b = MJ_PAI_KIND(game.TehaiNoToHai(ops.GetMarkedSlot(1)));
                if ((a == MJ_PAI_KIND(pair[0]) && b == MJ_PAI_KIND(pair[1])) ||
                    (a == MJ_PAI_KIND(pair[1]) && b == MJ_PAI_KIND(pair[0])))
                    return click(slot) && sent();
            }
            return false;
        }
        case CMD_KAN:
            ops.Command(COperationCtrl::CMD_KAN);
            if (sent()) return true;
            return ops.GetSelState() == COperationCtrl::SEL_CHOOSING &&
                   click(SlotOf(ops, cmd.fuuro.tile, true)) && sent();
        default:
            return false;
    }
}

void CAutoPlayer::PlainStep(COperationCtrl& ops) {
    const CMahjongClient& game = *ops.GetGame();
    auto offered = [&ops] { return ops.GetSelState() == COperationCtrl::SEL_OFFERED; };
    if (ops.Offered(COperationCtrl::CMD_AGARI) != COperationCtrl::BTN_OFF) {
        ops.Command(COperationCtrl::CMD_AGARI);
    } else if (ops.Offered(COperationCtrl::CMD_RIITI) != COperationCtrl::BTN_OFF) {
        // The first tile whose discard keeps the hand ready.
        ops.Command(COperationCtrl::CMD_RIITI);
        for (int slot = 0; slot <= MJ_TEHAI_MAX && ops.GetSelState() == COperationCtrl::SEL_CHOOSING; ++slot)
            if (ops.IsSlotUsable(slot)) ops.OnHandClick(slot);
        if (ops.GetSelState() == COperationCtrl::SEL_CHOOSING) ops.Command(COperationCtrl::CMD_RIITI);
    }
    if (!offered()) return;
    if (game.HaveToSuteHai()) {
        // The drawn tile, else the last one that may go.
        for (int i = 0; i <= MJ_TEHAI_MAX && offered(); ++i) {
            const int slot = i == 0 ? 0 : MJ_TEHAI_MAX + 1 - i;
            if (game.TehaiNoToHai(slot) != 0 && !ops.IsForbidden(slot)) ops.OnHandClick(slot);
        }
    } else {
        // A call passes: a click on the hand while only calls are offered.
        for (int slot = 1; slot <= MJ_TEHAI_MAX && offered(); ++slot)
            if (game.TehaiNoToHai(slot) != 0) ops.OnHandClick(slot);
    }
}
