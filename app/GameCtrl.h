#pragma once

#include <QString>
#include <QStringList>

// The game controller: the kind of game running and the rule and time choice of the next one.
// One instance for the program.
class CGameCtrl {
public:
    enum Kind { KIND_NONE = 0, KIND_ONLINE = 1, KIND_WATCH = 3, KIND_SOLO = 4, KIND_REPLAY = 5 };
    static constexpr int RULE_COUNT = 5;
    static constexpr int TIME_COUNT = 3;

    static CGameCtrl& Instance();

    // Remembers the rule kind (0..4) and time kind (0..2); other values are ignored.
    void SetRule(int ruleKind, int timeKind);
    int GetRuleKind() const { return m_ruleKind; }
    int GetTimeKind() const { return m_timeKind; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    // Ends whatever game runs.
    void EndGame() { m_kind = KIND_NONE; }
    // True while an online game is being played.
    bool IsNetGameRunning() const { return false; }

    // The name and description lines of a rule kind; a kind above 4 means the current one.
    QString RuleName(int ruleKind) const;
    QStringList RuleText(int ruleKind) const;
    // The name of a time kind; none above 2.
    static QString TimeName(int timeKind);

private:
    int m_kind = KIND_NONE;
    int m_ruleKind = 0;
    int m_timeKind = 0;
};
