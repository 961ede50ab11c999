#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

#include "PlayerInfo.h"
#include "Rule.h"

class CGameNotifyTarget;
class CMahjongAlone;
class CMahjongClient;
class CMahjongReplay;
class CMahjongWatcher;
class CZELTGM_ReplayMgr;
class QObject;

// The game controller: the kind of game running and the rule and time choice of the next one.
// One instance for the program.
class CGameCtrl {
public:
    enum Kind { KIND_NONE = 0, KIND_ONLINE = 1, KIND_WATCH = 3, KIND_SOLO = 4, KIND_REPLAY = 5 };
    static constexpr int RULE_COUNT = 5;
    static constexpr int TIME_COUNT = 3;

    static CGameCtrl& Instance();

    CGameCtrl();
    ~CGameCtrl();
    CGameCtrl(const CGameCtrl&) = delete;
    CGameCtrl& operator=(const CGameCtrl&) = delete;

    // Remembers the rule kind (0..4) and time kind (0..2) and fills the rule record of that kind;
    // other values are ignored.
    void SetRule(int ruleKind, int timeKind);
    // The rule of a salon's games: its rule kind from the service; for a salon the service does
    // not know, kind 0 with nothing but the start points and the uma set.
    void SetRuleFromSalon(int salonId, int timeKind);
    const SRule& GetRule() const { return m_rule; }
    int GetRuleKind() const { return m_ruleKind; }
    int GetTimeKind() const { return m_timeKind; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    // Ends whatever game runs: the game object is destroyed (its threads stop first). A solo
    // game left before its end keeps the hands settled so far in its log file.
    void EndGame();
    // True while an online game is being played (the framework between game start and end).
    bool IsNetGameRunning() const;
    // True while a solo game is being played (from its start until the person's client has
    // seen its end): leaving it then abandons it.
    bool IsSoloGameRunning() const;
    // True while the user sits at an online table whose game has not started and that others
    // have joined (more than two in the room): leaving then keeps the table rather than
    // returning to the lobby.
    bool IsTableWaiting() const;

    // Each start ends any running game first. The game object reports to window with message.
    // A solo game: the person's member record (null: the default "あなた" record), the log in
    // logDir (made when missing), the chosen rule; realTime false runs without pacing (the
    // program's demonstrations and tests). Null when the game could not start.
    CMahjongAlone* StartSolo(QObject* window, int message, const stWBNSVC_TAKUMEMBER_DETAIL* user,
                             const QString& logDir, bool realTime = true);
    // A replay of a log file; null when no reader accepts it or it holds no game to play, and
    // then *refusal says why in words for the user (CLogRefusal); empty when it started.
    CMahjongReplay* StartReplay(QObject* window, int message, const QString& logFile,
                                QString* refusal = nullptr, bool realTime = true);
    // An online player's client or a spectator client for the room's table, with the salon's
    // rule and the room's speed; handed to the room interface, which connects it to the game.
    CMahjongClient* StartOnline(QObject* window, int message, int salonId, int speed);
    CMahjongWatcher* StartWatch(QObject* window, int message, int salonId, int speed);

    CMahjongClient* GetGame() const { return m_game.get(); }
    CZELTGM_ReplayMgr* GetReplayCtrl() const { return m_replay; }

    // The next free solo log name of a day in dir: "ALNyyyymmdd-nnn.wlg", nnn from 001 up to 998;
    // empty when all are taken or the directory cannot be made.
    static QString MakeSoloLogName(const QString& dir, const QDate& day);
    // The member record of a person playing without logging in.
    static stWBNSVC_TAKUMEMBER_DETAIL DefaultUser();

    // The name and description lines of a rule kind; a kind above 4 means the current one.
    QString RuleName(int ruleKind) const;
    QStringList RuleText(int ruleKind) const;
    // The name of a time kind; none above 2.
    static QString TimeName(int timeKind);

private:
    int m_kind = KIND_NONE;
    int m_ruleKind = 0;
    int m_timeKind = 0;
    SRule m_rule{};
    // The target goes after the game that posts to it.
    std::unique_ptr<CGameNotifyTarget> m_target;
    std::unique_ptr<CMahjongClient> m_game;
    CZELTGM_ReplayMgr* m_replay = nullptr;
};
