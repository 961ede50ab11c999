// Placeholder so the library links while the protocol is written.
#include "MahjongProtocol.h"
void MJ_EncodeRule(const SRule&, uint8_t*) {}
SRule MJ_DecodeRule(const uint8_t*) {
    return {};
}
void MJ_EncodeKyokuInf(const SKyokuInf&, uint8_t*) {}
SKyokuInf MJ_DecodeKyokuInf(const uint8_t*) {
    return {};
}
void MJ_EncodeDoraInf(const SDoraInf&, uint8_t*) {}
SDoraInf MJ_DecodeDoraInf(const uint8_t*) {
    return {};
}
void MJ_EncodeHands(const MJ_HANDS&, uint8_t*) {}
MJ_HANDS MJ_DecodeHands(const uint8_t*) {
    return {};
}
void MJ_EncodeSuteInf(const SSuteInf&, uint8_t*) {}
SSuteInf MJ_DecodeSuteInf(const uint8_t*) {
    return {};
}
void MJ_EncodeFuuro(const SFuuro&, uint8_t*) {}
SFuuro MJ_DecodeFuuro(const uint8_t*) {
    return {};
}
void MJ_EncodeAgariInf(const SAgariInf&, uint8_t*) {}
SAgariInf MJ_DecodeAgariInf(const uint8_t*) {
    return {};
}
void MJ_EncodeCmdInf(const SCmdInf&, uint8_t*) {}
SCmdInf MJ_DecodeCmdInf(const uint8_t*) {
    return {};
}
bool MJ_EncodeGameStart(const SMjGameStart&, CCmnData*) {
    return false;
}
bool MJ_DecodeGameStart(const void*, int, SMjGameStart*) {
    return false;
}
bool MJ_EncodeStageStart(const SMjStageStart&, CCmnData*) {
    return false;
}
bool MJ_DecodeStageStart(const void*, int, SMjStageStart*) {
    return false;
}
bool MJ_EncodeTumo(const SMjTumo&, CCmnData*) {
    return false;
}
bool MJ_DecodeTumo(const void*, int, SMjTumo*) {
    return false;
}
bool MJ_EncodeSute(const SSuteInf&, CCmnData*) {
    return false;
}
bool MJ_DecodeSute(const void*, int, SSuteInf*) {
    return false;
}
bool MJ_EncodeCmdStep(const SMjCmdStep&, CCmnData*) {
    return false;
}
bool MJ_DecodeCmdStep(const void*, int, SMjCmdStep*) {
    return false;
}
bool MJ_EncodeStageEnd(const SMjStageEnd&, CCmnData*) {
    return false;
}
bool MJ_DecodeStageEnd(const void*, int, SMjStageEnd*) {
    return false;
}
bool MJ_EncodeGameEnd(const SMjGameEnd&, CCmnData*) {
    return false;
}
bool MJ_DecodeGameEnd(const void*, int, SMjGameEnd*) {
    return false;
}
bool MJ_EncodeAnswer(const SMjAnswer&, CCmnData*) {
    return false;
}
bool MJ_DecodeAnswer(const void*, int, SMjAnswer*) {
    return false;
}
