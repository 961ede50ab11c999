// Placeholder so the library links while the computer player is written.
#include "MahjongAI.h"

class CAIStatusBa {};
class CAIStatusCha {};

CMahjongAI::CMahjongAI(int entry) : CMahjongAI(entry, 0) {}
CMahjongAI::CMahjongAI(int entry, int character)
    : CZELTGM_BaseClient(entry), CMahjongClient(entry, nullptr, 0), m_character(character) {}
CMahjongAI::~CMahjongAI() = default;
int CMahjongAI::GetParam(int) const {
    return 0;
}
const stWBNSVC_TAKUMEMBER_DETAIL* CMahjongAI::GetCharacterInfo(int) {
    return nullptr;
}
void CMahjongAI::OnNotify(int, uint32_t) {}
bool CMahjongAI::Action() {
    return false;
}
uint8_t CMahjongAI::GetAIIdentity() {
    return static_cast<uint8_t>(m_character);
}
bool CMahjongAI::OnGameStart(uint32_t s, const void* d, int l, bool r) {
    return CMahjongClient::OnGameStart(s, d, l, r);
}
bool CMahjongAI::OnGameEnd(uint32_t s, const void* d, int l, bool r) {
    return CMahjongClient::OnGameEnd(s, d, l, r);
}
bool CMahjongAI::OnStageStart(uint32_t s, const void* d, int l, bool r) {
    return CMahjongClient::OnStageStart(s, d, l, r);
}
bool CMahjongAI::OnStageEnd(uint32_t s, const void* d, int l, bool r) {
    return CMahjongClient::OnStageEnd(s, d, l, r);
}
bool CMahjongAI::OnCommand(uint32_t s, uint8_t e, const void* d, int l, bool r, int& delay) {
    return CMahjongClient::OnCommand(s, e, d, l, r, delay);
}
