#include "GameCtrl.h"

namespace {

QStringList BaseLines(bool eastOnly) {
    return {eastOnly ? QStringLiteral("・東風戦") : QStringLiteral("・東南戦"),
            QStringLiteral("・喰い断あり"),
            QStringLiteral("・後付けあり"),
            QStringLiteral("・25000点持ちの30000点返し"),
            QStringLiteral("・ウマ10,20"),
            QStringLiteral("・喰い換えなし"),
            QStringLiteral("・アガリ止めあり（自動）")};
}

QStringList CompetitionLines(bool kuitan) {
    return {QStringLiteral("・東南戦"),
            kuitan ? QStringLiteral("・喰い断あり") : QStringLiteral("・喰い断なし"),
            QStringLiteral("・後付けあり"),
            QStringLiteral("・30000点持ちの30000点返し"),
            QStringLiteral("・一発／槓ドラ／裏ドラなし"),
            QStringLiteral("・現物以外の喰い換えあり"),
            QStringLiteral("・アガリ止めなし"),
            QStringLiteral("・順位点あり"),
            QStringLiteral("　（一人浮き）+30/-4/-8/-18"),
            QStringLiteral("　（二人浮き）+22/+8/-8/-22"),
            QStringLiteral("　（三人浮き）+18/+8/+4/-30")};
}

QStringList ParlourLines(bool eastOnly) {
    return BaseLines(eastOnly) + QStringList{QStringLiteral("・赤３枚入り"),
                                             QStringLiteral("・トビあり"),
                                             QStringLiteral("　（0点継続、トビ賞なし）"),
                                             QStringLiteral("・ダブロン／トリプルロンあり"),
                                             QStringLiteral("　（リーチ棒は上家取り）"),
                                             QStringLiteral("・流し満貫あり（アガリ扱い）"),
                                             QStringLiteral("・途中流局あり（親連荘）"),
                                             QStringLiteral("　　四風連打"),
                                             QStringLiteral("　　九種九牌倒牌"),
                                             QStringLiteral("　　四開槓")};
}

}  // namespace

CGameCtrl& CGameCtrl::Instance() {
    static CGameCtrl instance;
    return instance;
}

void CGameCtrl::SetRule(int ruleKind, int timeKind) {
    if (ruleKind < 0 || ruleKind >= RULE_COUNT || timeKind < 0 || timeKind >= TIME_COUNT) return;
    m_ruleKind = ruleKind;
    m_timeKind = timeKind;
}

QString CGameCtrl::RuleName(int ruleKind) const {
    static const char* const kNames[RULE_COUNT] = {"公式ルール", "競技ルール", "競技ルール（喰い断無）",
                                                   "雀荘ルール（東南戦）", "雀荘ルール（東風戦）"};
    if (ruleKind < 0 || ruleKind >= RULE_COUNT) ruleKind = m_ruleKind;
    return QString::fromUtf8(kNames[ruleKind]);
}

QStringList CGameCtrl::RuleText(int ruleKind) const {
    if (ruleKind < 0 || ruleKind >= RULE_COUNT) ruleKind = m_ruleKind;
    switch (ruleKind) {
        case 1:
            return CompetitionLines(true);
        case 2:
            return CompetitionLines(false);
        case 3:
            return ParlourLines(false);
        case 4:
            return ParlourLines(true);
        default:
            return BaseLines(false);
    }
}

QString CGameCtrl::TimeName(int timeKind) {
    static const char* const kNames[TIME_COUNT] = {"１５秒ルール", "１０秒ルール", "５秒ルール"};
    if (timeKind < 0 || timeKind >= TIME_COUNT) return {};
    return QString::fromUtf8(kNames[timeKind]);
}
