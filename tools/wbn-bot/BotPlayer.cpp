/*
 * The seated bot's game client is the computer player on a framework base client. It overrides the
 * stage-end and game-end handlers so that, after the computer player has handled the packet, the
 * bot's observer is told. Replayed packets are not reported.
 */
#include "BotPlayer.h"

#include "BotGameObserver.h"
#include "BotWatcher.h"

CBotPlayer::CBotPlayer(int character, CBotGameObserver* observer)
    // Entry 0: the room gives the seat when the game starts.
    : CZELTGM_BaseClient(0), CMahjongAI(0, character), m_observer(observer) {}

CBotPlayer::~CBotPlayer() = default;

bool CBotPlayer::OnStageEnd(uint32_t seq, const void* data, int len, bool replay) {
    // The computer player handles the packet first, and its return value is passed back unchanged.
    const bool decide = CMahjongAI::OnStageEnd(seq, data, len, replay);
    if (!replay && m_observer) m_observer->OnHandEnd();
    return decide;
}

bool CBotPlayer::OnGameEnd(uint32_t seq, const void* data, int len, bool replay) {
    const bool decide = CMahjongAI::OnGameEnd(seq, data, len, replay);
    // This goes through the same routine the spectator client uses, so a seated bot and a watching
    // bot report a game end the same way.
    if (!replay && m_observer) CBotWatcher::ReportGameEnd(*this, m_observer);
    return decide;
}
