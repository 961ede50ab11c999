// Fuzz target for the mahjong payload and answer decoders, which take bytes straight from the
// network and from game logs. Every input is decoded as every payload kind; besides not
// crashing or reading past the input, whatever a decoder accepts must encode again and decode
// back to the same record, since the server, the clients and the log all rely on one form.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CmnData.h"
#include "MahjongProtocol.h"

namespace {

// The records are plain integers without padding, so equal images mean equal records.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
using Encoder = bool (*)(const T&, CCmnData*);
template <class T>
using Decoder = bool (*)(const void*, int, T*);

template <class T>
void CheckKind(const uint8_t* data, int len, Decoder<T> decode, Encoder<T> encode) {
    T first;
    std::memset(&first, 0, sizeof(T));
    if (!decode(data, len, &first)) return;
    CCmnData again;
    if (!encode(first, &again)) __builtin_trap();
    T second;
    std::memset(&second, 0xA5, sizeof(T));
    if (!decode(again.Data(), again.Size(), &second) || !Same(first, second)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Payloads are a few hundred bytes at most; the cap keeps lengths within int.
    if (size > (1u << 16)) return 0;
    const int len = static_cast<int>(size);
    CheckKind<SMjGameStart>(data, len, &MJ_DecodeGameStart, &MJ_EncodeGameStart);
    CheckKind<SMjStageStart>(data, len, &MJ_DecodeStageStart, &MJ_EncodeStageStart);
    CheckKind<SMjTumo>(data, len, &MJ_DecodeTumo, &MJ_EncodeTumo);
    CheckKind<SSuteInf>(data, len, &MJ_DecodeSute, &MJ_EncodeSute);
    CheckKind<SMjCmdStep>(data, len, &MJ_DecodeCmdStep, &MJ_EncodeCmdStep);
    CheckKind<SMjStageEnd>(data, len, &MJ_DecodeStageEnd, &MJ_EncodeStageEnd);
    CheckKind<SMjGameEnd>(data, len, &MJ_DecodeGameEnd, &MJ_EncodeGameEnd);
    CheckKind<SMjAnswer>(data, len, &MJ_DecodeAnswer, &MJ_EncodeAnswer);
    return 0;
}
