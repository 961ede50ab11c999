/*
 * Out-of-line debug report used when a tile code's kind exceeds 37.
 */
#include "Pai.h"

#include "CmnDebug.h"

void MJ_ReportBadKind(int code, int kind) {
    CmnDebugPrint(" *********** Error!! MJ_PAI_KIND:: %d : %d\r\n", code, kind);
}
