/*
 * Keeps the program's single game controller. It owns one game object at a time together with the
 * notify target that object posts to, and it holds the rule record for the next game. Each Start
 * method first ends the previous game through EndGame. It then builds a CGameNotifyTarget for the
 * window and creates the game of its kind. Online and watch games are also handed to the room
 * interface, and EndGame takes them back from the room before destroying them. The rule tables at
 * the top give the description lines that RuleText shows for each rule kind.
 */
#include "GameCtrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "CmnSjis.h"
#include "GameNotifyTarget.h"
#include "LogRefusal.h"
#include "MahjongAlone.h"
#include "MahjongReplay.h"
#include "MahjongWatcher.h"
#include "RoomCtrlIF.h"
#include "ServiceLink.h"

namespace {

// These lines are shared by kind 0 and both parlour kinds; eastOnly changes only the first line.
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

// The parlour rules are the base list with their own lines appended, so they always begin with the
// base lines.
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
    // Created on the first call; at program exit its destructor ends any game still running.
    static CGameCtrl instance;
    return instance;
}

CGameCtrl::CGameCtrl() {
    // Kind 0 with time 0, so GetRule holds a filled record before any SetRule.
    SetPredefinedRule(&m_rule, 0, 0);
}

CGameCtrl::~CGameCtrl() {
    EndGame();
}

void CGameCtrl::SetRule(int ruleKind, int timeKind) {
    // A kind or time out of range leaves the kind, the time and the rule record exactly as they
    // were.
    if (ruleKind < 0 || ruleKind >= RULE_COUNT || timeKind < 0 || timeKind >= TIME_COUNT) return;
    m_ruleKind = ruleKind;
    m_timeKind = timeKind;
    SetPredefinedRule(&m_rule, ruleKind, timeKind);
}

void CGameCtrl::SetRuleFromSalon(int salonId, int timeKind) {
    const int kind = CServiceLink::Instance().GetSalonRuleKind(salonId);
    // The time is clamped rather than refused, so 5 becomes 2 and -1 becomes 0.
    const int time = std::clamp(timeKind, 0, TIME_COUNT - 1);
    if (kind >= 0 && kind < RULE_COUNT) {
        SetRule(kind, time);
        return;
    }
    m_ruleKind = 0;
    m_timeKind = time;
    // Value-initialising the rule zeroes every other field before only the start points and the
    // uma are set.
    m_rule = SRule{};
    m_rule.startPoint = 25000;
    m_rule.umaBig = 20000;
    m_rule.umaSmall = 10000;
}

void CGameCtrl::EndGame() {
    // A solo game stopped before its end would lose every hand played: the hands settled so far
    // go to its log before the game goes (nothing is written once its end has been logged).
    if (m_kind == KIND_SOLO) {
        // The cast limits GameStop to a game object that really is a CMahjongAlone.
        if (auto* alone = dynamic_cast<CMahjongAlone*>(m_game.get())) alone->GameStop();
    }
    m_kind = KIND_NONE;
    m_replay = nullptr;
    // The room lets go of the client before it is destroyed.
    CRoomCtrlIF& room = CRoomCtrlIF::Instance();
    // The room's pointer is cleared only while it still points at this game, so a controller set
    // by other code is left alone.
    if (m_game && room.GetGameCtrler() == m_game.get()) room.SetGameCtrler(nullptr);
    // The game is destroyed before its target, because the game posts through that target.
    m_game.reset();
    m_target.reset();
}

bool CGameCtrl::IsTableWaiting() const {
    // Status 0 is a table before its start; it counts as waiting only with more than two members
    // in the room.
    return m_kind == KIND_ONLINE && m_game && m_game->GetCtrlStatus() == 0 &&
           CRoomCtrlIF::Instance().GetMemberCount() > 2;
}

bool CGameCtrl::IsNetGameRunning() const {
    if (m_kind != KIND_ONLINE || !m_game) return false;
    const int status = m_game->GetCtrlStatus();
    // Statuses 1 to 98 count as running; 0 and anything above 98 do not.
    return status >= 1 && status <= 98;
}

bool CGameCtrl::IsSoloGameRunning() const {
    if (m_kind != KIND_SOLO || !m_game) return false;
    const int status = m_game->GetCtrlStatus();
    return status >= 1 && status <= 98;
}

stWBNSVC_TAKUMEMBER_DETAIL CGameCtrl::DefaultUser() {
    stWBNSVC_TAKUMEMBER_DETAIL user{};
    const std::string name = CmnUtf8ToSjis("あなた").value_or("");
    const std::string rank = CmnUtf8ToSjis("無階級").value_or("");
    // The record is zero-filled and at most size-1 bytes are copied, so each name stays terminated
    // even when the conversion runs long; a failed conversion leaves the field empty.
    std::memcpy(user.handleName, name.data(), std::min(name.size(), sizeof user.handleName - 1));
    std::memcpy(user.rankName, rank.data(), std::min(rank.size(), sizeof user.rankName - 1));
    user.faceNo = 99;
    user.faceSet = 1;
    return user;
}

QString CGameCtrl::MakeSoloLogName(const QString& dir, const QDate& day) {
    if (dir.isEmpty() || !QDir().mkpath(dir)) return {};
    const QString stem = QStringLiteral("%1/ALN%2-").arg(dir, day.toString(QStringLiteral("yyyyMMdd")));
    // Only existence is checked: with -001 and -002 present the result ends in -003.wlg, and
    // number 999 is never tried.
    for (int n = 1; n <= 998; ++n) {
        const QString name = stem + QStringLiteral("%1.wlg").arg(n, 3, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(name)) return name;
    }
    return {};
}

CMahjongAlone* CGameCtrl::StartSolo(QObject* window, int message, const stWBNSVC_TAKUMEMBER_DETAIL* user,
                                    const QString& logDir, bool realTime) {
    EndGame();
    m_kind = KIND_SOLO;
    m_target = std::make_unique<CGameNotifyTarget>(window);
    auto game = std::make_unique<CMahjongAlone>(m_target.get(), message);
    game->SetRealTime(realTime);
    const QString log = MakeSoloLogName(logDir, QDate::currentDate());
    // Without a log name the solo game still starts, only without a log file.
    if (!log.isEmpty()) game->SetLogFile(log.toStdString());
    // A null record and a record with an empty handle name both fall back to the default user.
    const stWBNSVC_TAKUMEMBER_DETAIL person = (user && user->handleName[0] != 0) ? *user : DefaultUser();
    game->SetUserInfo(&person);
    CMahjongAlone* alone = game.get();
    m_game = std::move(game);
    // m_game already owns the game, so a failed start goes through EndGame like any other game and
    // returns null.
    if (!alone->GameStart(&m_rule)) {
        EndGame();
        return nullptr;
    }
    return alone;
}

CMahjongReplay* CGameCtrl::StartReplay(QObject* window, int message, const QString& logFile, QString* refusal,
                                       bool realTime) {
    EndGame();
    if (refusal) refusal->clear();
    m_kind = KIND_REPLAY;
    m_target = std::make_unique<CGameNotifyTarget>(window);
    auto replay = std::make_unique<CMahjongReplay>(m_target.get(), message);
    replay->SetRealTime(realTime);
    // The path is handed over in the local file-system encoding, and a result of 0 means the
    // reader refused the log.
    if (replay->SetLogFile(QFile::encodeName(logFile).toStdString()) == 0) {
        if (refusal) {
            *refusal = CLogRefusal::Reason(logFile);
            // Only a file that changed in between reads now.
            if (refusal->isEmpty())
                *refusal = CLogRefusal::Describe({CMahjongLogReader::ERefusal::ReadError});
        }
        EndGame();
        return nullptr;
    }
    // The rule comes from the log's kind and time; values out of range leave the previous rule in
    // place.
    SetRule(replay->GetRuleKind(), replay->GetTimeKind());
    CMahjongReplay* started = replay.get();
    m_game = std::move(replay);
    if (started->Start() == 0) {
        // A log whose packets hold nothing the replay can show is as useless as a refused one.
        if (refusal) *refusal = QStringLiteral("再生できる対局の記録がありません");
        EndGame();
        return nullptr;
    }
    // The replay manager is taken only after a successful start, and EndGame clears it again.
    m_replay = started->GetController();
    return started;
}

CMahjongClient* CGameCtrl::StartOnline(QObject* window, int message, int salonId, int speed) {
    EndGame();
    m_kind = KIND_ONLINE;
    SetRuleFromSalon(salonId, speed);
    m_target = std::make_unique<CGameNotifyTarget>(window);
    // The seat (entry) is given by the room when the game link is made.
    m_game = std::make_unique<CMahjongClient>(0, m_target.get(), message);
    // The room keeps this pointer until EndGame takes it back.
    CRoomCtrlIF::Instance().SetGameCtrler(m_game.get());
    return m_game.get();
}

CMahjongWatcher* CGameCtrl::StartWatch(QObject* window, int message, int salonId, int speed) {
    EndGame();
    m_kind = KIND_WATCH;
    SetRuleFromSalon(salonId, speed);
    m_target = std::make_unique<CGameNotifyTarget>(window);
    auto watcher = std::make_unique<CMahjongWatcher>(m_target.get(), message);
    CMahjongWatcher* started = watcher.get();
    m_game = std::move(watcher);
    CRoomCtrlIF::Instance().SetGameCtrler(started);
    return started;
}

QString CGameCtrl::RuleName(int ruleKind) const {
    static const char* const kNames[RULE_COUNT] = {"公式ルール", "競技ルール", "競技ルール（喰い断無）",
                                                   "雀荘ルール（東南戦）", "雀荘ルール（東風戦）"};
    // Any kind outside 0..4, negative ones included, names the current kind.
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
        // Kind 0 uses the east-south base lines.
        default:
            return BaseLines(false);
    }
}

QString CGameCtrl::TimeName(int timeKind) {
    static const char* const kNames[TIME_COUNT] = {"１５秒ルール", "１０秒ルール", "５秒ルール"};
    // A time kind out of range gives an empty name.
    if (timeKind < 0 || timeKind >= TIME_COUNT) return {};
    return QString::fromUtf8(kNames[timeKind]);
}
