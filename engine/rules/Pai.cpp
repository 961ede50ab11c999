#include "Pai.h"

#include "CmnDebug.h"

void MJ_ReportBadKind(int code, int kind) {
    CmnDebugPrint(" *********** Error!! MJ_PAI_KIND:: %d : %d\r\n", code, kind);
}

bool MJ_IsAka(int code) {
    if ((code & MJ_PAI_AKA) == 0) return false;
    const int kind = MJ_PAI_KIND(code);
    return kind == 5 || kind == 15 || kind == 25;
}

bool MJ_IsSuupai(int code) {
    const int kind = MJ_PAI_KIND(code);
    return kind >= 1 && kind <= 29 && kind % 10 != 0;
}

bool MJ_IsJihai(int code) {
    const int kind = MJ_PAI_KIND(code);
    return kind >= 31 && kind <= 37;
}

bool MJ_IsRoutouhai(int code) {
    const int kind = MJ_PAI_KIND(code);
    return MJ_IsSuupai(kind) && (kind % 10 == 1 || kind % 10 == 9);
}

bool MJ_IsYaochuuhai(int code) {
    return MJ_IsRoutouhai(code) || MJ_IsJihai(code);
}

bool MJ_IsTanyaohai(int code) {
    return MJ_IsSuupai(code) && !MJ_IsRoutouhai(code);
}

bool MJ_IsSamePai(int a, int b) {
    return MJ_PAI_KIND(a) == MJ_PAI_KIND(b);
}

int MJ_DoraNext(int code) {
    const int kind = MJ_PAI_KIND(code);
    if (MJ_IsSuupai(kind)) return kind % 10 == 9 ? kind - 8 : kind + 1;
    if (kind >= MJ_TON && kind <= MJ_PEI) return kind == MJ_PEI ? MJ_TON : kind + 1;
    if (kind >= MJ_HAKU && kind <= MJ_TYUN) return kind == MJ_TYUN ? MJ_HAKU : kind + 1;
    return 0;
}

int MJ_PaiNumber(int code) {
    const int kind = MJ_PAI_KIND(code);
    return MJ_IsSuupai(kind) ? kind % 10 : 0;
}

int MJ_PaiSuit(int code) {
    const int kind = MJ_PAI_KIND(code);
    if (!MJ_IsValidKind(kind)) return -1;
    return kind / 10;
}
