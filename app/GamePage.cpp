#include "GamePage.h"

#include "AppMessages.h"
#include "AutoPlayer.h"
#include "BmpButton.h"
#include "ChatWnd.h"
#include "GameCtrl.h"
#include "LogRefusal.h"
#include "MessageBox.h"
#include "MsgBox.h"
#include "NotifyEvent.h"
#include "OperationCtrl.h"
#include "OperationWnd_Game.h"
#include "OperationWnd_Log.h"
#include "OperationWnd_Watch.h"
#include "PageCtrl.h"
#include "RoomCtrlIF.h"
#include "ServiceLink.h"
#include "SettingCtrl.h"
#include "SjisText.h"
#include "TakuWnd_Flat.h"
#include "TakuWnd_Solid.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <utility>

#include "MahjongAlone.h"
#include "MahjongClient.h"
#include "MahjongReplay.h"

namespace {

struct SAutoplay {
    bool on = false;
    int delayMs = 300;
    bool realTime = true;
};

SAutoplay& Autoplay() {
    static SAutoplay autoplay;
    return autoplay;
}

const QString kAppName = QStringLiteral("Tumvar");
// Only the hands already settled can be kept: a hand being played has no result to replay.
const QString kSoloLeaveQuestion =
    QStringLiteral("対局を中断して退出しますか？\r\n（終了した局までの牌譜が保存されます）");

}  // namespace

CGamePage::CGamePage(QWidget* view, CPageCtrl* ctrl, int layoutMode)
    : CBasePage(view, ctrl, CPageCtrl::PAGE_GAME, layoutMode), m_ops(std::make_unique<COperationCtrl>()) {
    m_leave = new CBmpButton(this, WbnMsg::GAME_COMMAND, CMD_LEAVE, 0, 0);
    m_leave->SetPicture(85);
    m_toggle = new CBmpButton(this, WbnMsg::GAME_COMMAND, CMD_TOGGLE_SIDE, 0, 0);
    m_toggle->SetPicture(86);
    m_topLeft = new CBmpButton(this, WbnMsg::GAME_COMMAND, 48, 0, 0);
    m_topLeft->SetPicture(48);
    m_topLeft->setEnabled(false);
    m_topRight = new CBmpButton(this, WbnMsg::GAME_COMMAND, 47, 0, 0);
    m_topRight->SetPicture(47);
    m_topRight->setEnabled(false);
    m_takuStatus = new QPushButton(QStringLiteral("卓状況"), this);
    m_takuStatus->setEnabled(false);
    m_autoTimer.setSingleShot(true);
    connect(&m_autoTimer, &QTimer::timeout, this, [this] { AutoplayStep(); });
    PlaceControls();
}

CGamePage::~CGamePage() {
    // The game posts to this page and the views read it: it must be gone before they are.
    if (m_taku != nullptr) m_taku->SetGame(nullptr);
    m_ops->Clear();
}

void CGamePage::SetAutoplay(bool on, int delayMs, bool realTime) {
    Autoplay() = SAutoplay{on, std::max(delayMs, 0), realTime};
}

bool CGamePage::IsAutoplay() {
    return Autoplay().on;
}

bool CGamePage::AskLogFile(QWidget* parent) {
    CSettingCtrl& settings = CSettingCtrl::Instance();
    const QString path =
        QFileDialog::getOpenFileName(parent, QStringLiteral("ログファイルを選択してください"),
                                     settings.GetLastLogDir(), QStringLiteral("Tumvarログファイル(*.wlg)"));
    if (path.isEmpty()) return false;
    settings.SetLogFile(QFileInfo(path).absoluteFilePath());
    return true;
}

bool CGamePage::IsSidePanelShown() const {
    return GetLayoutMode() == 1 || GetLayoutMode() == 3;
}

// ---- creation -----------------------------------------------------------------------------------

void CGamePage::OnActivate(int) {
    static constexpr int kKinds[] = {CGameCtrl::KIND_NONE, CGameCtrl::KIND_SOLO, CGameCtrl::KIND_REPLAY,
                                     CGameCtrl::KIND_ONLINE, CGameCtrl::KIND_WATCH};
    const int mode = GetActivation();
    CGameCtrl::Instance().SetKind(mode >= 1 && mode <= 4 ? kKinds[mode] : CGameCtrl::KIND_NONE);
    m_takuStatus->setEnabled(mode == CPageCtrl::GAME_ONLINE || mode == CPageCtrl::GAME_WATCH);
    CreateViews();
    update();
}

void CGamePage::CreateViews() {
    DestroyViews();
    const int mode = GetActivation();
    const bool small = IsSmall();
    // Solid for option 1, and for option 0 outside a replay; flat otherwise, small in the
    // small layout.
    const int option = CSettingCtrl::Instance().GetTakuOption();
    const bool solid = !small && (option == 1 || (option == 0 && mode != CPageCtrl::GAME_REPLAY));
    if (solid)
        m_taku = new CTakuWnd_Solid(this);
    else
        m_taku = new CTakuWnd_Flat(small, this);
    m_taku->Create(this, mode >= 1 && mode <= 4 ? mode : CTakuWnd::MODE_SOLO);
    m_taku->SetOperation(m_ops.get());
    connect(m_taku, &CTakuWnd::OperationChanged, this, [this] {
        if (m_opWnd != nullptr) m_opWnd->Refresh();
    });

    CRoomCtrlIF* room = &CRoomCtrlIF::Instance();
    const int h = height();
    if (mode == CPageCtrl::GAME_REPLAY)
        m_opWnd = new COperationWnd_Log(this, this, nullptr);
    else if (mode == CPageCtrl::GAME_WATCH)
        m_opWnd = new COperationWnd_Watch(this, this);
    else
        m_opWnd = new COperationWnd_Game(this, this, m_ops.get());
    if (!small) m_chatLog = new CChatWnd(this, 728, 405, 262, 295 - (715 - h), true, room);
    m_chatShort = small ? new CChatWnd(this, 30, h - 55, 277, 55, false, room)
                        : new CChatWnd(this, 31, h - 54, 368, 54, false, room);
    m_entry = new CMessageBox(this, small ? 307 : 400, h - CMessageBox::HEIGHT, small ? 297 : 298,
                              MSG_PHRASE_LIST, room);
    PlaceControls();
}

void CGamePage::DestroyViews() {
    m_autoTimer.stop();
    if (m_taku != nullptr) m_taku->SetGame(nullptr);
    m_ops->Clear();
    delete m_taku;
    m_taku = nullptr;
    delete m_opWnd;
    m_opWnd = nullptr;
    delete m_chatLog;
    m_chatLog = nullptr;
    delete m_chatShort;
    m_chatShort = nullptr;
    delete m_entry;
    m_entry = nullptr;
}

void CGamePage::OnLayoutChanged() {
    PlaceControls();
}

void CGamePage::PlaceControls() {
    const bool small = IsSmall();
    const int h = height();
    m_leave->move(0, h - 55);
    m_toggle->move(small ? 604 : 697, h - 55);
    const bool side = IsSidePanelShown();
    m_topLeft->move(width() - 137, 7);
    m_topRight->move(width() - 65, 7);
    m_topLeft->setVisible(side);
    m_topRight->setVisible(side);
    m_takuStatus->setGeometry(small ? QRect(655, 67, 100, 30) : QRect(748, 15, 90, 30));
    m_takuStatus->setVisible(side);
    if (m_taku != nullptr) m_taku->move(0, 0);
    if (m_opWnd != nullptr) m_opWnd->move(small ? 307 : 400, h - 55);
    if (m_chatLog != nullptr) m_chatLog->setVisible(side);
    // The chat entry's phrase list opens over the operation panel, so it lies above it.
    if (m_taku != nullptr) m_taku->raise();
    if (m_opWnd != nullptr) m_opWnd->raise();
    if (m_entry != nullptr) m_entry->raise();
    m_leave->raise();
    m_toggle->raise();
}

stWBNSVC_TAKUMEMBER_DETAIL CGamePage::SoloUser() {
    // The logged-in user plays under his own details; anybody else as the default person.
    stWBNSVC_TAKUMEMBER_DETAIL user{};
    const SUserRecord* current = CServiceLink::Instance().GetCurrentUser();
    if (current != nullptr) std::memcpy(&user, current->detail, sizeof user);
    return user.handleName[0] != 0 ? user : CGameCtrl::DefaultUser();
}

void CGamePage::OnShowPage() {
    m_shown = true;
    m_state = STATE_IDLE;
    m_ops->Clear();
    m_reportsHanded = 0;
    if (m_taku == nullptr) CreateViews();
    const int mode = GetActivation();
    CRoomCtrlIF& room = CRoomCtrlIF::Instance();
    m_salonId = 0;
    m_takuNo = 0;
    if (mode == CPageCtrl::GAME_ONLINE || mode == CPageCtrl::GAME_WATCH) {
        room.SetRoomMode(CRoomCtrlIF::ROOM_GAME);
        m_salonId = room.GetSalonID();
        m_takuNo = room.GetTakuNo();
    } else {
        const stWBNSVC_TAKUMEMBER_DETAIL user = SoloUser();
        room.SetRoomMode(CRoomCtrlIF::ROOM_LOCAL, user.handleName);
    }
    room.MemberTarget().Set(this, MSG_MEMBERS);
    room.ChatTarget().Set(this, MSG_CHAT);
    room.ReportTarget().Set(this, MSG_REPORT);
    PlaceControls();
    if (m_entry != nullptr) {
        m_entry->setEnabled(true);
        m_entry->GetEdit()->setFocus();
    }
    m_takuStatus->setEnabled(mode == CPageCtrl::GAME_ONLINE || mode == CPageCtrl::GAME_WATCH);
    StartGame();
    RefreshTitle();
    RefreshChat();
    update();
}

void CGamePage::StartGame() {
    CGameCtrl& ctrl = CGameCtrl::Instance();
    // Notifications of an earlier game still queued must not reach this one; the new game
    // posts from the moment it starts, so the old ones go before.
    ctrl.EndGame();
    QCoreApplication::removePostedEvents(this, CNotifyEvent::EventType());
    CSettingCtrl& settings = CSettingCtrl::Instance();
    const int mode = GetActivation();
    m_autoplay = false;
    m_autoRetries = m_autoFollowed = m_autoPlain = 0;
    CMahjongClient* game = nullptr;
    switch (mode) {
        case CPageCtrl::GAME_SOLO: {
            const SAutoplay& autoplay = Autoplay();
            m_autoplay = autoplay.on;
            const stWBNSVC_TAKUMEMBER_DETAIL user = SoloUser();
            game = ctrl.StartSolo(this, MSG_GAME, &user, settings.GetLogSaveDir(), autoplay.realTime);
            break;
        }
        case CPageCtrl::GAME_REPLAY: {
            QString refusal;
            // Unpaced: the replay panel's timer steps it on the window thread.
            game = ctrl.StartReplay(this, MSG_GAME, settings.GetLogFile(), &refusal, false);
            if (game == nullptr) {
                // An empty table is no place to stay: once this switch is over the page goes
                // back, and the message tells which file and what is wrong with it.
                m_refusal = CLogRefusal::Message(settings.GetLogFile(), refusal);
                CNotifyEvent::Post(this, MSG_REPLAY_REFUSED, 0, 0);
            }
            break;
        }
        case CPageCtrl::GAME_WATCH:
            game = ctrl.StartWatch(this, MSG_GAME, m_salonId, CRoomCtrlIF::Instance().getSpeed());
            if (auto* panel = qobject_cast<COperationWnd_Watch*>(m_opWnd))
                panel->SetWatchFuse(CRoomCtrlIF::Instance().IsWatchFuse());
            break;
        case CPageCtrl::GAME_ONLINE:
            // The table's waiting room: the room connects the client when the game begins.
            game = ctrl.StartOnline(this, MSG_GAME, m_salonId, CRoomCtrlIF::Instance().getSpeed());
            break;
        default:
            break;
    }
    if (m_taku != nullptr) m_taku->SetGame(game);
    m_ops->Prepare(game, ctrl.GetTimeKind());
    if (mode == CPageCtrl::GAME_REPLAY && game != nullptr) {
        delete m_opWnd;
        m_opWnd = new COperationWnd_Log(this, this, ctrl.GetReplayCtrl());
        m_opWnd->show();
        PlaceControls();
        // A replay has no entry to wait for.
        ChangeState(STATE_WAITING, 0, 0);
        ChangeState(STATE_ENTERED, CMahjongClient::NOTIFY_ENTRY, 0);
    }
    if (m_opWnd != nullptr) m_opWnd->Refresh();
}

void CGamePage::OnHidePage() {
    m_shown = false;
    CRoomCtrlIF::Instance().ResetTargets();
    DestroyViews();
    QCoreApplication::removePostedEvents(this, CNotifyEvent::EventType());
    m_state = STATE_IDLE;
    window()->setWindowTitle(kAppName);
}

// ---- notifications --------------------------------------------------------------------------------

void CGamePage::OnNotify(int message, qintptr wparam, qintptr lparam) {
    switch (message) {
        case MSG_GAME:
            OnGameNotify(static_cast<int>(wparam), static_cast<uint32_t>(lparam));
            break;
        case MSG_COMMAND:
            if (wparam == CMD_ACTION) {
                m_ops->OnPanelParam(lparam);
                if (m_taku != nullptr) m_taku->update();
                if (m_opWnd != nullptr) m_opWnd->Refresh();
            } else if (wparam == CMD_LEAVE) {
                Leave();
            } else if (wparam == CMD_TOGGLE_SIDE) {
                // 1 <-> 2 in the normal layout, 3 <-> 4 in the small one.
                static constexpr int kToggled[] = {0, 2, 1, 4, 3};
                const int mode = GetLayoutMode();
                if (mode >= 1 && mode <= 4) PageCtrl()->Resize(kToggled[mode]);
            }
            break;
        case MSG_MEMBERS:
            update();
            if (m_state < STATE_GAME_START) ChangeState(STATE_WAITING, 0, 0);
            break;
        case MSG_PHRASE_LIST:
            if (m_opWnd != nullptr) m_opWnd->setEnabled(wparam == 0);
            break;
        case MSG_OPEN_HANDS:
            if (m_taku != nullptr) m_taku->ToggleOpenHands();
            break;
        case MSG_WATCH_SEAT:
            if (m_taku != nullptr) m_taku->Rotate(wparam < 0 ? -1 : 1);
            break;
        case MSG_CHAT:
            RefreshChat();
            break;
        case MSG_REPORT:
            if (m_taku != nullptr) {
                const CRoomCtrlIF& room = CRoomCtrlIF::Instance();
                m_taku->ShowReport(room.GetReportText(), room.GetReportRecord());
                m_taku->update();
            }
            break;
        case MSG_LEAVE:
            Leave();
            break;
        case MSG_REPLAY_REFUSED:
            ReturnFromRefusedReplay();
            break;
        default:
            break;
    }
}

void CGamePage::ReturnFromRefusedReplay() {
    const QString text = std::exchange(m_refusal, QString());
    if (text.isEmpty()) return;
    int page = PageCtrl()->GetPreviousIndex();
    int activation = PageCtrl()->GetPreviousActivation();
    // From a game (a log dropped on a running table) there is no game to go back to.
    if (page == CPageCtrl::PAGE_GAME) {
        page = CPageCtrl::PAGE_MENU;
        activation = 0;
    }
    // This handler is the page's own posted message, so the switch can happen at once and the
    // message box stands over the page the user is back on.
    PageCtrl()->DoSwitch(page, activation, false);
    CMsgBox::Show(window(), text);
}

void CGamePage::OnGameNotify(int code, uint32_t sequence) {
    // A notification that outlived its game (or its page) has nothing left to show.
    if (!m_shown || CGameCtrl::Instance().GetGame() == nullptr) return;
    int state = STATE_PLAY;
    switch (code) {
        case CMahjongClient::NOTIFY_ENTRY:
            if (m_state > STATE_ENTERED) return;
            state = STATE_ENTERED;
            break;
        case CMahjongClient::NOTIFY_GAME_START:
            state = STATE_GAME_START;
            break;
        case CMahjongClient::NOTIFY_GAME_END:
            state = STATE_GAME_END;
            break;
        case CMahjongClient::NOTIFY_KYOKU_START:
            state = STATE_HAND_START;
            break;
        case CMahjongClient::NOTIFY_KYOKU_END:
            state = STATE_HAND_END;
            break;
        default:
            break;
    }
    ChangeState(state, code, sequence);
}

void CGamePage::ChangeState(int state, int code, uint32_t sequence) {
    // The end of a game is final, except in a replay, which may be wound back.
    if (m_state == STATE_GAME_END && GetActivation() != CPageCtrl::GAME_REPLAY) return;
    m_state = state;
    if (state == STATE_GAME_END && GetActivation() == CPageCtrl::GAME_SOLO) HandReport();
    if (state == STATE_HAND_START || state == STATE_PLAY) RefreshTitle();
    if (m_taku != nullptr) m_taku->OnGameState(state, code, sequence);
    if (m_opWnd != nullptr) m_opWnd->OnGameState(state, code);
    if (m_autoplay) m_autoTimer.start(Autoplay().delayMs);
}

void CGamePage::HandReport() {
    auto* alone = dynamic_cast<CMahjongAlone*>(CGameCtrl::Instance().GetGame());
    if (alone == nullptr) return;
    const WBN_REPORT_INFO* report = alone->GetReport();
    const QByteArray record(reinterpret_cast<const char*>(report), sizeof(WBN_REPORT_INFO));
    CRoomCtrlIF::Instance().SetGameReport(QByteArray(), record);
    ++m_reportsHanded;
}

QString CGamePage::GameTitle() const {
    const CMahjongClient* game = CGameCtrl::Instance().GetGame();
    const int mode = GetActivation();
    // A room's table is named until its first hand begins.
    if (m_state < STATE_HAND_START && m_salonId != 0 &&
        (mode == CPageCtrl::GAME_ONLINE || mode == CPageCtrl::GAME_WATCH)) {
        const QByteArray salon = CServiceLink::Instance().GetSalonName(m_salonId);
        return QStringLiteral("%1 〓 %2サロン %3卓 〓")
            .arg(kAppName, CSjisText::ToQString(salon))
            .arg(m_takuNo);
    }
    if (game == nullptr || m_state < STATE_HAND_START) return kAppName;
    static const QString kWinds[] = {QStringLiteral("東"), QStringLiteral("南"), QStringLiteral("西"),
                                     QStringLiteral("北")};
    const SKyokuInf& kyoku = game->GetKyokuInf();
    const QString wind = kyoku.bakaze >= 1 && kyoku.bakaze <= 4 ? kWinds[kyoku.bakaze - 1] : QString();
    return QStringLiteral("%1  【 %2 %3局 %4本場 】  リーチ棒 %5本  残り %6")
        .arg(kAppName, wind)
        .arg(kyoku.kyoku)
        .arg(kyoku.honba)
        .arg(kyoku.kyoutaku)
        .arg(game->GetDoraInf().nokori);
}

void CGamePage::RefreshTitle() {
    window()->setWindowTitle(GameTitle());
}

void CGamePage::RefreshChat() {
    if (m_chatLog != nullptr) m_chatLog->Refresh();
    if (m_chatShort != nullptr) m_chatShort->Refresh();
}

void CGamePage::Leave() {
    const int mode = GetActivation();
    CGameCtrl& ctrl = CGameCtrl::Instance();
    if (mode == CPageCtrl::GAME_ONLINE || mode == CPageCtrl::GAME_WATCH) {
        // Leaving a running online game forfeits it, so the user confirms first.
        if (ctrl.IsNetGameRunning()) {
            if (!CMsgBox::AskYesNo(this, QStringLiteral("ネットワーク対戦中です，終了しますか？"),
                                   CMsgBox::Icon::Warning))
                return;
        } else if (!ctrl.IsTableWaiting() && CServiceLink::Instance().JoinLobby()) {
            CRoomCtrlIF::Instance().ResetTargets();
            PageCtrl()->Switch(CPageCtrl::PAGE_LOBBY, 0);
            return;
        }
        // A table others are waiting at, or a lobby that cannot be entered again, is left for
        // the start page, so the user is never kept on a page that no longer hears the room.
    } else if (mode == CPageCtrl::GAME_SOLO && ctrl.IsSoloGameRunning()) {
        // Leaving abandons the game, so the user confirms first; the hands settled so far are
        // kept in the log when the game ends with the page (CGameCtrl::EndGame).
        if (!CMsgBox::AskYesNo(this, kSoloLeaveQuestion, CMsgBox::Icon::Warning)) return;
    }
    CRoomCtrlIF::Instance().ResetTargets();
    PageCtrl()->Switch(CPageCtrl::PAGE_MENU, 0);
}

// ---- autoplay -------------------------------------------------------------------------------------

void CGamePage::AutoplayStep() {
    CMahjongClient* game = m_ops->GetGame();
    if (!m_autoplay || game == nullptr || !m_shown) return;
    COperationCtrl& ops = *m_ops;
    if (ops.GetSelState() == COperationCtrl::SEL_OFFERED && ops.GetPhase() != COperationCtrl::PHASE_ACK) {
        // The computer player behind the seat has judged the same record on the server's side;
        // its answer is taken once it is the answer to the record shown here.
        SMjAnswer advice{};
        uint32_t seq = 0;
        auto* alone = dynamic_cast<CMahjongAlone*>(game);
        const bool known = alone != nullptr && alone->GetComputerAnswer(&advice, &seq);
        if (known && seq != ops.GetSequence() && ++m_autoRetries <= kAutoRetries) {
            m_autoTimer.start(kAutoRetryMs);
            return;
        }
        const int done = CAutoPlayer::Step(ops, known && seq == ops.GetSequence() ? &advice : nullptr);
        m_autoFollowed += done == CAutoPlayer::RESULT_FOLLOWED ? 1 : 0;
        m_autoPlain += done == CAutoPlayer::RESULT_PLAIN ? 1 : 0;
    } else {
        CAutoPlayer::Step(ops, nullptr);
    }
    m_autoRetries = 0;
    if (m_taku != nullptr) m_taku->update();
    if (m_opWnd != nullptr) m_opWnd->Refresh();
}

// ---- drawing --------------------------------------------------------------------------------------

void CGamePage::Draw(QPainter& painter) {
    DrawBackground(painter);
    const bool small = IsSmall();
    const int h = height();
    const int tableWidth = small ? 625 : 718;
    const int tableBottom = small ? 491 : 660;

    // The strip under the table: short chat display and chat entry.
    painter.fillRect(QRect(0, tableBottom, tableWidth, h - tableBottom), CWbnGdi::Color(9));

    if (!IsSidePanelShown()) return;
    const QRect info = small ? QRect(625, 108, 160, h - 108) : QRect(728, 60, 262, 325);
    painter.fillRect(QRect(info.left(), info.top(), info.width(), 24), CWbnGdi::Color(2));
    painter.setPen(CWbnGdi::Color(8));
    painter.setFont(*CWbnGdi::Font(0));
    painter.drawText(QRect(info.left() + 8, info.top(), 80, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("ルール"));
    DrawPanelBox(painter, info.adjusted(0, 24, 0, 0), QString());
    painter.setPen(CWbnGdi::Color(9));
    // A running game shows its rule (a replay's comes from its log); the other kinds learn
    // theirs from the salon.
    const CGameCtrl& game = CGameCtrl::Instance();
    QStringList lines;
    if (game.GetGame() != nullptr || GetActivation() == CPageCtrl::GAME_SOLO)
        lines = QStringList{QStringLiteral("【%1】").arg(game.RuleName(game.GetRuleKind()))} +
                game.RuleText(game.GetRuleKind());
    // The longest rule has 19 lines: the font shrinks until every line fits whole, since a
    // line broken in the middle of a word reads badly; below 10 px it is broken after all.
    const QRect textRect = info.adjusted(10, 32, -6, -6);
    const QString text = lines.join(QLatin1Char('\n'));
    QFont font = *CWbnGdi::Font(small ? 1 : 0);
    for (int guard = 0; guard < 12; ++guard) {
        // Measured on the page's own bitmap, whose resolution the drawing uses.
        painter.setFont(font);
        const QRect need = painter.boundingRect(QRect(textRect.topLeft(), QSize(4000, 4000)),
                                                Qt::AlignLeft | Qt::AlignTop, text);
        const int size = QFontInfo(font).pixelSize();
        if ((need.width() <= textRect.width() && need.height() <= textRect.height()) || size <= 10) break;
        font.setPixelSize(size - 1);
    }
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, text);
}
