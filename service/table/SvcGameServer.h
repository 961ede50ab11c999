#pragma once

#include <functional>

#include "MahjongServer.h"

// The game server of a hosted table: the mahjong server, which also tells its host when the
// game is over. The framework hands it the finished game's packet stream (SaveLog) right after
// the game's end went out; the log is written first, then the host hears of it. That call comes
// on a framework thread under the server control's lock: the host must only take note there
// (post its work elsewhere), never call back into the framework.
class CSvcGameServer : public CMahjongServer {
public:
    explicit CSvcGameServer(std::function<void()> onGameOver) : m_onGameOver(std::move(onGameOver)) {}

    void SaveLog(const void* data, int len) override;

private:
    std::function<void()> m_onGameOver;
};
