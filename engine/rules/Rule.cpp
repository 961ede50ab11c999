/*
 * Fills an SRule for one of the five predefined kinds. Every call starts from an all-zero set,
 * then sets the start score and uma, and switches on the options that belong to competition or
 * parlour kinds.
 */
#include "Rule.h"

#include <cstring>

bool SetPredefinedRule(SRule* rule, int ruleKind, int timeKind) {
    if (!rule) return false;
    // The set is cleared before the range check, so a rejected kind still leaves it zeroed.
    std::memset(rule, 0, sizeof *rule);
    if (ruleKind < 0 || ruleKind >= MJ_RULE_KIND_COUNT) return false;
    rule->ruleKind = ruleKind;
    // timeKind is stored as given; it is not checked against MJ_TIME_KIND_COUNT.
    rule->timeKind = timeKind;
    const bool competition = ruleKind == 1 || ruleKind == 2;
    const bool parlour = ruleKind == 3 || ruleKind == 4;
    // Kind 1 starts at 30000 with no uma; kind 3 starts at 25000 with uma 20000 and 10000.
    rule->startPoint = competition ? 30000 : 25000;
    if (!competition) {
        rule->umaBig = 20000;
        rule->umaSmall = 10000;
    }
    if (competition) {
        rule->agariYameNasi = 1;
        rule->sujiKuikae = 1;
        rule->uraDoraNasi = 1;
        rule->kanUraNasi = 1;
        rule->ippatuNasi = 1;
        rule->kanDoraNasi = 1;
        rule->juniten = 1;
        rule->kuitanNasi = ruleKind == 2 ? 1 : 0;
    }
    if (parlour) {
        rule->tonpuu = ruleKind == 4 ? 1 : 0;
        rule->tobi = 1;
        rule->kyuusyuKyuuhai = 1;
        rule->suufuuRenda = 1;
        rule->suukaiKan = 1;
        rule->nagasiMangan = 1;
        rule->doubleRon = 1;
        rule->akaDora = 1;
    }
    return true;
}
