/*
 * Saves the game log first, then runs the optional game-over callback.
 */
#include "SvcGameServer.h"

void CSvcGameServer::SaveLog(const void* data, int len) {
    CMahjongServer::SaveLog(data, len);
    if (m_onGameOver) m_onGameOver();
}
