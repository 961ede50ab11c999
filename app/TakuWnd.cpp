/*
 * Runs the play table for one game. OnGameState takes each game state (1 and 2 before the start, 3
 * prepare, 4 hand start, 5 play record, 6 hand end, 7 game end) and drives the operation control
 * (m_ops), the draw control (m_draw), the four member plates, the sound worker and the result
 * sheet, then repaints. Painting goes paintEvent → RenderTo → DrawAll, which gathers every tile of
 * pond, melds and hand per position through Map and draws them, then the centre, plates, dice,
 * buttons, announcements and the sheet. A left press records its target and the decision stamp of
 * the last painting, and its release acts only on the same target while that stamp is still
 * current. The 1 s timer ticks the control's countdown and the 400 ms timer lets timed drawing
 * expire.
 */
#include "TakuWnd.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "CmnTick.h"
#include "GameCtrl.h"
#include "MahjongAI.h"
#include "MahjongClient.h"
#include "MahjongReport.h"
#include "MahjongWatcher.h"
#include "MsgBox.h"
#include "NotifyEvent.h"
#include "OperationCtrl.h"
#include "RoomCtrlIF.h"
#include "SettingCtrl.h"
#include "SjisText.h"
#include "TakuSheetWnd.h"
#include "UserInfoWnd.h"
#include "WbnGdi.h"
#include "WbnRes.h"
#include "ZELTGM_ReplayMgr.h"

namespace {

// The pictures of each table button for its states 0 not offered, 1 offered, 2 being chosen,
// 3 chosen; the win button has its own set on the user's own draw.
constexpr int kButtonPictures[5][4] = {{180, 181, 182, 182},
                                       {177, 178, 179, 179},
                                       {183, 184, 185, 185},
                                       {191, 192, 193, 193},
                                       {186, 187, 188, 188}};
// Indexed by the same button state 0..3 as kButtonPictures; DrawButtons uses it for button 4 only
// while the user is the one on turn to draw.
constexpr int kTumoPictures[4] = {186, 189, 190, 190};

// Codes of 256 and above carry a shade or mark added by the collectors (256 × shade), so a plain
// tile must lie in 1..255 and its low seven bits must name a valid kind; zero and negatives are
// rejected.
bool IsDrawable(int tile) {
    const int kind = tile & 0x7f;
    return tile > 0 && tile < 256 && MJ_IsValidKind(kind);
}

}  // namespace

CTakuWnd::CTakuWnd(QWidget* parent) : QWidget(parent) {
    // Tracking lets mouseMoveEvent follow the hover over the hand with no button held.
    setMouseTracking(true);
    // paintEvent covers the whole widget with a full-size image, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Timer 1 drives OpTick (the decision countdown); timer 2 runs m_draw.Expire for what is shown
    // only for a while. Neither runs until OnGameState starts it.
    m_timer1.setInterval(1000);
    m_timer2.setInterval(400);
    connect(&m_timer1, &QTimer::timeout, this, [this] { OnTimer1(); });
    connect(&m_timer2, &QTimer::timeout, this, [this] { OnTimer2(); });
    // Each plate learns its screen position 0..3 (0 is the bottom, the user's side).
    for (int pos = 0; pos < 4; ++pos)
        m_member[pos].SetPosition(pos);
    // The window's own control keeps m_ops from ever being null; SetOperation may replace it with
    // an outside one.
    m_ownOps = std::make_unique<COperationCtrl>();
    m_ops = m_ownOps.get();
}

void CTakuWnd::SetOperation(COperationCtrl* operation) {
    // A null argument returns to the window's own control rather than leaving m_ops empty.
    m_ops = operation != nullptr ? operation : m_ownOps.get();
    update();
}

CTakuWnd::~CTakuWnd() {
    // Stop returns at once even when a sound is playing; the worker then finishes that sound by
    // itself.
    m_sound.Stop();
}

// The layout's size is fixed first because the card positions, the sheet's place and the start
// button all depend on it.
bool CTakuWnd::Create(QWidget* parent, int pageMode) {
    if (parent != nullptr) setParent(parent);
    m_pageMode = pageMode;
    const SLayout& lay = Layout();
    setFixedSize(lay.width, lay.height);
    m_draw.SetSpectator(pageMode == MODE_WATCH);
    m_assist = CSettingCtrl::Instance().GetHelper() == 0;
    m_draw.SetAssist(m_assist);
    // Open hands only exist for a replay or a spectator; a player's own table always starts at
    // level 0.
    m_openLevel =
        (pageMode == MODE_REPLAY || pageMode == MODE_WATCH) ? CSettingCtrl::Instance().GetOpenLevel() : 0;
    m_draw.SetOpenHands(m_openLevel > 0);
    // A layout 700 px wide or more has four cards in a row, 165 px apart; the smaller one has
    // three cards at fixed points, since ShowCards leaves the user's own member out there.
    if (lay.width >= 700) {
        for (int i = 0; i < 4; ++i)
            m_cards[i] = new CUserInfoWnd(this, 32 + 165 * i, 50);
    } else {
        const QPoint at[3] = {{36, 113}, {232, 45}, {428, 113}};
        for (int i = 0; i < 3; ++i)
            m_cards[i] = new CUserInfoWnd(this, at[i].x(), at[i].y());
    }
    // The cards stay hidden until ShowCards fills them for the waiting room.
    for (CUserInfoWnd* card : m_cards)
        if (card != nullptr) card->hide();
    m_sheet = new CTakuSheetWnd(this);
    // Centred: for an 800×600 layout the 506×370 sheet starts at (147, 115).
    QRect sheet((lay.width - CTakuSheetWnd::kWidth) / 2, (lay.height - CTakuSheetWnd::kHeight) / 2,
                CTakuSheetWnd::kWidth, CTakuSheetWnd::kHeight);
    // A sheet may cover the centre display whole, but never cut across it: the solid table's
    // display in its corner stays whole under a sheet raised above it.
    const QRect centre = CentreDisplayRect();
    if (centre.intersects(sheet) && !sheet.contains(centre))
        sheet.moveBottom(std::max(centre.top() - 4, sheet.height() - 1));
    m_sheet->move(sheet.topLeft());
    m_startOk = new QPushButton(QStringLiteral("開始ＯＫ"), this);
    // Centred 75 px above the bottom edge; it is only visible online and stays disabled until
    // ShowCards finds the room ready.
    m_startOk->setGeometry((lay.width - 100) / 2, lay.height - 50 - 25, 100, 25);
    m_startOk->setVisible(pageMode == MODE_ONLINE);
    m_startOk->setEnabled(false);
    connect(m_startOk, &QPushButton::clicked, this, [this] {
        if (!CMsgBox::AskOkCancel(
                this,
                QStringLiteral("参加者全員が【開始ＯＫ】を押すと、ダイウチを入れてのCOMP対戦となります。\r\n"
                               "後から人は入れませんが、よろしいですか？"),
                CMsgBox::Icon::Question, QStringLiteral("COMP対戦確認")))
            return;
        // Disabled before the request goes out, so a second click cannot send it twice.
        m_startOk->setEnabled(false);
        CRoomCtrlIF::Instance().StartOK();
    });
    m_sound.Start();
    return true;
}

void CTakuWnd::SetSoundPlayer(CTakuSound::Player player) {
    m_sound.Stop();
    // Start ignores a call while a worker runs, so the old worker must be stopped first for the
    // new player to take effect.
    m_sound.Start(std::move(player));
}

void CTakuWnd::SetGame(CMahjongClient* game) {
    m_game = game;
    // Cleared so the next OnGameState binds the sheet and the control to this game; a replay also
    // chooses its opening seat again.
    m_bound = false;
    m_seatChosen = false;
    if (m_sheet != nullptr) m_sheet->SetGame(game);
    m_draw.Reset(game);
    ReloadPlayers();
    update();
}

uint32_t CTakuWnd::Now() const {
    // A nonzero m_fixedNow freezes the clock that every time-based drawing and expiry reads.
    return m_fixedNow != 0 ? m_fixedNow : CmnGetTick();
}

int CTakuWnd::SoundOption() const {
    return CSettingCtrl::Instance().GetSoundOption();
}

void CTakuWnd::QueueSound(int sound, int pos) {
    const int option = SoundOption();
    // Option 2 silences the table; a sound of 0 or less is none, as a plate's OnCode gives for a
    // record it does not voice.
    if (option == 2 || sound <= 0) return;
    // Option 0 lets every player call in the voice of his profile; option 1 is the machine
    // voice for everybody.
    const int voice = option == 0 && pos >= 0 && pos < 4 ? m_member[pos].GetVoice() : 0;
    m_sound.Queue(sound, voice);
}

void CTakuWnd::ShowCards() {
    stWBNSVC_TAKUMEMBER_DETAIL members[4]{};
    // The count is clamped to 0..4 so it can never run past the four details read.
    const int count = std::clamp(CRoomCtrlIF::Instance().GetTakuMembers(members), 0, 4);
    // The small table has three cards: the user's own is left out.
    const int own = Layout().width < 700 && m_game != nullptr ? m_game->GetEntryNo() - 1 : -1;
    int card = 0;
    for (int i = 0; i < count; ++i) {
        if (i == own || card >= 4 || m_cards[card] == nullptr) continue;
        m_cards[card++]->SetDetail(reinterpret_cast<const unsigned char*>(&members[i]));
    }
    // Cards left over are cleared, so a member who left no longer shows.
    for (; card < 4; ++card)
        if (m_cards[card] != nullptr) m_cards[card]->SetDetail(nullptr);
    for (CUserInfoWnd* shown : m_cards)
        if (shown != nullptr) shown->show();
    if (m_startOk != nullptr && m_pageMode == MODE_ONLINE)
        m_startOk->setEnabled(CRoomCtrlIF::Instance().CanStartOK());
}

void CTakuWnd::ReloadPlayers() {
    for (CTakuMember& member : m_member)
        member.Update(m_game, m_started);
    // A spectator of a room that hides the hands sees every hand face down.
    if (m_pageMode == MODE_WATCH) m_draw.SetHiddenMask(CRoomCtrlIF::Instance().IsWatchFuse() ? 0xF : 0);
}

void CTakuWnd::OnGameState(int state, int code, uint32_t sequence) {
    m_timer1.stop();
    m_timer2.stop();
    // Binding happens once per game, on the first state after SetGame.
    if (m_game != nullptr && !m_bound) {
        m_bound = true;
        if (m_sheet != nullptr) m_sheet->SetGame(m_game);
        // Prepared only when the control is not already serving this game, so an outside control
        // keeps what it holds.
        if (m_ops->GetGame() != m_game) OpPrepare();
        ReloadPlayers();
    }
    // A replay goes back and forth: the hand shown is the replay's stage.
    if (m_pageMode == MODE_REPLAY)
        if (const CZELTGM_ReplayMgr* replay = CGameCtrl::Instance().GetReplayCtrl())
            m_kyokuCount = replay->GetStage();
    m_state = state;
    m_code = code;
    m_sequence = sequence;
    const uint32_t now = Now();
    // States 1 and 2 are the waiting room: the cards follow every change until the game starts,
    // and state 1 also sounds.
    if ((state == 1 || state == 2) && !m_started) {
        // A replay has no room and nobody enters: its table stays empty until the first hand.
        if (m_pageMode != MODE_REPLAY) ShowCards();
        if (state == 1) QueueSound(1);
    }
    // This runs before m_started is set, so the ReloadPlayers just below already reads the plates
    // from the chosen seat.
    if (state >= 3 && m_pageMode == MODE_REPLAY && !m_seatChosen) OpenAtOwnSeat();
    // The first state of 3 or more ends the waiting room once: cards and start button are hidden
    // for good.
    if (state >= 3 && !m_started) {
        m_started = true;
        for (CUserInfoWnd* card : m_cards)
            if (card != nullptr) card->hide();
        if (m_startOk != nullptr) m_startOk->hide();
        ReloadPlayers();
    }
    switch (state) {
        case 3:
            OpPrepare();
            if (m_sheet) m_sheet->ShowKind(CTakuSheetWnd::KIND_NONE);
            break;
        case 4:
            OpHandStart(sequence);
            // Outside a replay the count advances by one per hand start; a replay took it from its
            // stage above.
            if (m_pageMode != MODE_REPLAY) ++m_kyokuCount;
            // The draw control is reset after the control's hand start, then the plates reread the
            // new hand.
            m_draw.Reset(m_game);
            ReloadPlayers();
            if (m_sheet) m_sheet->ShowKind(CTakuSheetWnd::KIND_NONE);
            QueueSound(2);
            break;
        case 5: {
            if (m_sheet) m_sheet->ShowKind(CTakuSheetWnd::KIND_NONE);
            // The expiry timer runs through every play record; timer 1 only when the control says
            // a countdown started.
            m_timer2.start();
            if (OpOnCode(code, sequence)) m_timer1.start();
            if (code == CMahjongClient::NOTIFY_WAIT) break;
            // These two codes change the players: the plates reload and the drawing restarts from
            // the game rather than following the code.
            if (code == CMahjongClient::NOTIFY_DAIUTI_START || code == CMahjongClient::NOTIFY_DAIUTI_STOP) {
                QApplication::beep();
                ReloadPlayers();
                m_draw.Reset(m_game);
                break;
            }
            // The draw control and each plate see the code with the same time, and each plate's
            // sound is queued in that player's voice.
            m_draw.OnCode(m_game, code, now);
            for (int pos = 0; pos < 4; ++pos)
                QueueSound(m_member[pos].OnCode(m_game, code, now), pos);
            ReloadPlayers();
            // One sound at most: a call the user may answer, off turn, with assist on and no auto
            // pass, takes sound 4 over the discard sound 3.
            if (m_game != nullptr && !m_game->AmTumoBan() && m_game->GetSelCommandCount() > 0 && m_assist &&
                !m_ops->IsAutoPass())
                QueueSound(4);
            else if (code == CMahjongClient::NOTIFY_SUTE)
                QueueSound(3);
            break;
        }
        case 6:
            // A replay decides nothing: no acknowledgement runs out at its hand ends.
            if (m_pageMode != MODE_REPLAY && OpHandEnd(sequence)) m_timer1.start();
            if (m_sheet) m_sheet->SetCountdown(m_pageMode != MODE_REPLAY ? OpCountdown() : 0);
            // A player with no command at the hand end loses the call picture still shown on his
            // plate.
            for (int pos = 0; pos < 4; ++pos) {
                const SCmdInf* cmd = m_game ? m_game->CmdInf(pos) : nullptr;
                if (cmd == nullptr || cmd->cmd == CMD_NONE) m_member[pos].DropAnnounce();
            }
            // Reset first, since it would undo the reveal that follows.
            m_draw.Reset(m_game);
            m_draw.RevealAtHandEnd(m_game);
            ReloadPlayers();
            if (m_sheet) m_sheet->ShowKind(CTakuSheetWnd::KIND_RESULT);
            break;
        case 7:
            OpGameEnd();
            ReloadPlayers();
            if (m_sheet) m_sheet->ShowKind(CTakuSheetWnd::KIND_RANKING);
            break;
        default:
            break;
    }
    // The hand may have changed under a resting cursor, so the mark is placed again on what now
    // lies there.
    RefreshHover();
    update();
}

void CTakuWnd::OnTimer1() {
    // Taken before the tick, so the away sound plays only on the tick that turns the control away,
    // not on each one after.
    const bool wasAway = m_ops->IsAway();
    // The timer stops once the tick reports nothing left to count.
    if (OpTick() <= 0) m_timer1.stop();
    // The first discard the control makes for the user is announced: from now on it plays
    // one second into every decision, and the notice on the table says so.
    if (!wasAway && m_ops->IsAway()) QueueSound(kAwaySound);
    if (m_sheet != nullptr)
        m_sheet->SetCountdown(m_state == 6 && m_pageMode != MODE_REPLAY ? OpCountdown() : 0);
    update();
    emit OperationChanged();
}

void CTakuWnd::OnTimer2() {
    m_draw.Expire(m_game, Now());
    update();
}

void CTakuWnd::OnSheetAnswer(int value) {
    // Answers 1 and 2 acknowledge only at a hand end; 4 leaves only at the game end; any other
    // pairing, such as 2 at the game end, is ignored.
    if (m_state == 6 && (value == 1 || value == 2)) {
        // The timer is stopped and the sheet's countdown cleared before the sheet hides, so no
        // countdown stays visible once the result is answered.
        m_timer1.stop();
        OpAcknowledge();
        if (m_sheet) {
            m_sheet->SetCountdown(0);
            m_sheet->ShowKind(CTakuSheetWnd::KIND_NONE);
        }
        emit OperationChanged();
    } else if (m_state == 7 && value == 4) {
        CNotifyEvent::Post(parentWidget(), kLeaveMessage);
    }
}

void CTakuWnd::ShowReport(const QByteArray& text, const QByteArray& record) {
    // A record shorter than the report structure is dropped whole; otherwise its first 18 int32
    // fields are copied.
    if (m_sheet == nullptr || record.size() < static_cast<int>(sizeof(WBN_REPORT_INFO))) return;
    std::array<int32_t, 18> fields{};
    std::memcpy(fields.data(), record.constData(), sizeof fields);
    QStringList lines;
    // Lines split on LF with one trailing CR removed; blank lines before the first text are
    // skipped. Example: "\r\nA\r\n\r\nB\r\n\r\n" gives A, an empty line, B once the trailing
    // blanks go below.
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.endsWith('\r') ? line.left(line.size() - 1) : line;
        if (!trimmed.isEmpty() || !lines.isEmpty()) lines << CSjisText::ToQString(trimmed);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    m_sheet->SetReport(lines, fields);
}

void CTakuWnd::ToggleOpenHands() {
    // A replay cycles 0 → 1 → 2 → 0 when a wall can be shown face up, else it toggles 0 and 1; a
    // spectator toggles 0 and 1; a player's table keeps its level.
    if (m_pageMode == MODE_REPLAY) {
        // The small table has no room for a wall laid out face up.
        const bool small = Layout().tileSet == 1;
        const bool twoLevels =
            small || !Layout().wall || m_game == nullptr || m_game->AllYamaPai() == nullptr;
        m_openLevel = twoLevels ? (m_openLevel == 0 ? 1 : 0) : (m_openLevel + 1) % 3;
    } else if (m_pageMode == MODE_WATCH) {
        // A room that hides the hands from spectators keeps them hidden.
        if (CRoomCtrlIF::Instance().IsWatchFuse()) return;
        m_openLevel = m_openLevel == 0 ? 1 : 0;
    } else {
        return;
    }
    // The level is stored in the settings, so Create opens the next replay or watched table at it.
    CSettingCtrl::Instance().SetOpenLevel(m_openLevel);
    m_draw.SetOpenHands(m_openLevel > 0);
    m_draw.Reset(m_game);
    update();
}

void CTakuWnd::Rotate(int direction) {
    // The viewpoint belongs to the spectator client (a replay is one too): every position-based
    // query then answers from the new seat.
    auto* watcher = dynamic_cast<CMahjongWatcher*>(m_game);
    // Only a spectator game can turn; a direction of 0 changes nothing, and otherwise only its
    // sign counts.
    if (watcher == nullptr || direction == 0) return;
    if (direction < 0)
        watcher->GoLeft();
    else
        watcher->GoRight();
    // Every position-based drawing now answers from the new seat, so the drawing and the plates
    // start over.
    m_draw.Reset(m_game);
    ReloadPlayers();
    update();
}

// Returns the entry 1..4 of the user's member, or 0 when it cannot tell.
int CTakuWnd::OwnEntry(CMahjongClient* game, const QByteArray& userName) {
    if (game == nullptr) return 0;
    auto computer = [](const stWBNSVC_TAKUMEMBER_DETAIL& detail) {
        for (int c = 1; c <= CMahjongAI::kCharacterCount; ++c) {
            const stWBNSVC_TAKUMEMBER_DETAIL* character = CMahjongAI::GetCharacterInfo(c);
            // Bounded by the field's size, since a handle filling its field need not end in a
            // zero.
            if (character != nullptr &&
                std::strncmp(character->handleName, detail.handleName, sizeof detail.handleName) == 0)
                return true;
        }
        return false;
    };
    int person = 0;
    // people counts members who match no computer character; a name match returns before any count
    // is used.
    int people = 0;
    for (int entry = 1; entry <= 4; ++entry) {
        const stWBNSVC_TAKUMEMBER_DETAIL* detail = game->GetMemberInfo(entry);
        if (detail == nullptr || detail->handleName[0] == 0) continue;
        const QByteArray name(detail->handleName,
                              static_cast<int>(strnlen(detail->handleName, sizeof detail->handleName)));
        // The user's own name says it best; else the one person among computer players is the
        // one whose game it was.
        if (!userName.isEmpty() && name == userName) return entry;
        if (!computer(*detail)) {
            person = entry;
            ++people;
        }
    }
    // Example: a computer, a person, a computer and an empty seat give 2 when the name does not
    // match; two people give 0.
    return people == 1 ? person : 0;
}

void CTakuWnd::OpenAtOwnSeat() {
    auto* watcher = dynamic_cast<CMahjongWatcher*>(m_game);
    if (watcher == nullptr) return;
    const SKyokuInf& k = m_game->GetKyokuInf();
    const int own = OwnEntry(m_game, CRoomCtrlIF::Instance().GetUserName());
    int seki = 0;
    // The seat 1..4 whose entry is the user's; stays 0 when no entry matches.
    for (int s = 1; s <= 4 && own > 0; ++s)
        if (k.entry[s - 1] == own) seki = s;
    // Without a person of its own the log is seen from the dealer's seat, known from the first
    // hand on.
    if (seki == 0) seki = k.oya;
    // Before the first hand the dealer is not known yet: the choice is left open and the next
    // state tries again.
    if (seki < 1 || seki > 4) return;
    // Chosen once: afterwards the seat is the user's to turn.
    m_seatChosen = true;
    // Already at that seat: chosen, with nothing to turn.
    if (seki == m_game->GetSeki(0)) return;
    watcher->SetSeki(seki);
    m_draw.Reset(m_game);
}

bool CTakuWnd::event(QEvent* e) {
    if (e->type() == CNotifyEvent::EventType()) {
        auto* notify = static_cast<CNotifyEvent*>(e);
        // Every notification is taken here; only the sheet's message is acted on, carrying its
        // answer in the wparam.
        if (notify->GetMessage() == kSheetMessage) OnSheetAnswer(static_cast<int>(notify->GetWParam()));
        return true;
    }
    return QWidget::event(e);
}

// ---- the operation control's side ---------------------------------------------------------------

int CTakuWnd::OpButtonState(int command, bool* kyuusyu) const {
    // kyuusyu may be null; when given it is cleared, so a missing game leaves it false.
    if (kyuusyu) *kyuusyu = false;
    if (m_game == nullptr) return 0;
    return m_ops->Offered(command, kyuusyu);
}

bool CTakuWnd::OpIsMarked(int slot) const {
    return m_ops->IsMarked(slot);
}
int CTakuWnd::OpCountdown() const {
    return m_ops->GetCountdown();
}
int CTakuWnd::OpMarker() const {
    // A negative picture is treated as none, so DrawButtons' test skips it.
    return std::max(0, m_ops->MarkerPicture());
}
void CTakuWnd::OpPrepare() {
    m_ops->Prepare(m_game, CGameCtrl::Instance().GetTimeKind());
}
void CTakuWnd::OpHandStart(uint32_t sequence) {
    if (m_ops->HandStart(sequence)) m_timer1.start();
}
bool CTakuWnd::OpOnCode(int code, uint32_t sequence) {
    return m_ops->OnCode(code, sequence);
}
bool CTakuWnd::OpHandEnd(uint32_t sequence) {
    return m_ops->HandEnd(sequence);
}
void CTakuWnd::OpGameEnd() {
    m_ops->GameEnd();
}
int CTakuWnd::OpTick() {
    return m_ops->Tick();
}
void CTakuWnd::OpButton(int index) {
    // The control counts its command buttons from 1.
    m_ops->OnCommandButton(index + 1);
}
void CTakuWnd::OpRequestWait() {
    m_ops->RequestWait();
}
void CTakuWnd::OpClickSlot(int slot) {
    // The draw control learns the clicked slot before the control acts on it.
    m_draw.SetClickedSlot(slot);
    m_ops->OnHandClick(slot);
}
void CTakuWnd::OpHoverSlot(int slot) {
    m_ops->OnHandHover(slot);
}
void CTakuWnd::OpAcknowledge() {
    m_ops->Acknowledge();
}

// ---- mouse ----------------------------------------------------------------------------------------

int CTakuWnd::SlotAt(QPoint at) const {
    const SLayout& lay = Layout();
    // Slots are 1..count for the hand tiles in order, 0 for the drawn tile after its gap, and -1
    // for nothing. Example: handX 100, pitch 30, 13 tiles, gap 10: x 450 gives slot 12, x 505
    // gives 0, x 495 (in the gap) gives -1.
    if (at.y() < lay.clickTop || at.y() >= lay.clickBottom) return -1;
    const CTakuDrawCtrl::SHand& hand = m_draw.Hand(0);
    const int x = at.x() - lay.handX[0];
    if (x < 0) return -1;
    const int end = lay.pitch * hand.count;
    if (x < end) return x / lay.pitch + 1;
    if (hand.hasTumo && x >= end + lay.tumoGap && x < end + lay.tumoGap + lay.pitch) return 0;
    return -1;
}

QRect CTakuWnd::ButtonRect(int index) const {
    const QPoint origin = Layout().buttons;
    // Buttons are 40×30 at 50 px steps from the layout's origin.
    return QRect(origin.x() + 50 * index, origin.y(), 40, 30);
}

QRect CTakuWnd::CommandStripRect() const {
    // Five buttons, then the countdown box 255 px right of the first, the marker beside it and
    // the pass.
    const QPoint box = ButtonRect(0).topLeft() + QPoint(255, 0);
    // The countdown box is 28 px wide, then 4 px, then the 44 px marker.
    return ButtonRect(0).united(ButtonRect(4)).united(QRect(box, QSize(28 + 4 + 44, 22))).united(PassRect());
}

QRect CTakuWnd::PassRect() const {
    // As high as the countdown box, so that it keeps clear of what lies under the strip.
    const QPoint box = ButtonRect(0).topLeft() + QPoint(255, 0);
    // Example: buttons at (300, 500) put the countdown box at (555, 500) and the pass at (635,
    // 500), 44×22.
    return QRect(box.x() + 28 + 4 + 44 + 4, box.y(), 44, 22);
}

bool CTakuWnd::IsPassShown() const {
    // Shown only during play, with the strip visible and the control offering a pass.
    return m_game != nullptr && m_state == 5 && AreButtonsShown() && m_ops->CanPass();
}

QRect CTakuWnd::AwayNoticeRect() const {
    return Layout().notice;
}

bool CTakuWnd::IsAwayNoticeShown() const {
    // It belongs to the command strip: not over a result sheet, never in a replay.
    return m_game != nullptr && m_started && m_state >= 4 && m_state <= 6 && AreButtonsShown() &&
           m_ops->IsAway();
}

QString CTakuWnd::AwayNoticeText() {
    return QStringLiteral("時間切れ：自動で打牌中（手牌をクリックすると戻ります）");
}

QRect CTakuWnd::PlateRect(int pos) const {
    const SLayout& lay = Layout();
    // The side positions turn the plate: a 120×40 plate is 40×120 at positions 1 and 3, centred on
    // its layout point.
    const QSize size = (pos & 1) == 0 ? lay.plateSize : lay.plateSize.transposed();
    return QRect(lay.plate[pos & 3] - QPoint(size.width() / 2, size.height() / 2), size);
}

std::vector<QRect> CTakuWnd::PondRows(int pos, int count) const {
    const SLayout& lay = Layout();
    const bool even = (pos & 1) == 0;
    const QSize upright = TileSize(pos, false, true);
    const QSize sideways = TileSize(pos + 1, false, true);
    const int uprightAlong = even ? upright.width() : upright.height();
    const int uprightDepth = even ? upright.height() : upright.width();
    const int sidewaysAlong = even ? sideways.width() : sideways.height();
    const int pitch = lay.pondPitch[pos & 1];
    // Six tiles centred on the table's middle in this position's own along coordinate.
    const int start = PondAlongCentre(pos) - 3 * pitch;
    const int d0 = PondFirstRow(pos);
    std::vector<QRect> rows;
    for (int row = 0; row < 3 && count > 6 * row; ++row) {
        // Rows hold six tiles, the third takes all beyond twelve: 15 discards give rows of 6, 6
        // and 3; 20 give 6, 6 and 8.
        const int tiles = row < 2 ? std::min(6, count - 6 * row) : count - 12;
        // A riichi tile lying sideways takes its own length instead of the step.
        const int along = (tiles - 1) * pitch + std::max(uprightAlong, sidewaysAlong);
        // Each further row lies rowPitch nearer the player's edge.
        rows.push_back(Map(pos, start, d0 - row * lay.rowPitch[pos & 1], along, uprightDepth));
    }
    return rows;
}

bool CTakuWnd::IsSlotDimmed(int slot) const {
    if (m_game == nullptr || m_state != 5) return false;
    const int sel = m_ops->GetSelState();
    // Only while the control offers or is taking a choice; otherwise no tile is dimmed.
    if (sel != COperationCtrl::SEL_OFFERED && sel != COperationCtrl::SEL_CHOOSING) return false;
    return !m_ops->IsSlotUsable(slot);
}

void CTakuWnd::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    m_mouseInside = true;
    m_mousePos = at;
    // The right button asks for a wait anywhere on the table, at any state.
    if (e->button() == Qt::RightButton) {
        OpRequestWait();
        update();
        emit OperationChanged();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    // The click is aimed at what the user saw when the button went down: the decision of the
    // last painting, not one a notification brought in since.
    m_press = PressAt(at, m_shownPass);
    m_press.stamp = m_shown;
}

void CTakuWnd::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The press is cleared whatever happens next, so a release never acts twice.
    const SPress press = std::exchange(m_press, SPress{});
    if (press.target == PRESS_NONE) return;
    // Let go elsewhere, the press is given up, as with any button.
    const SPress here = PressAt(e->position().toPoint(), true);
    if (here.target != press.target || here.index != press.index) return;
    ActOn(press);
}

CTakuWnd::SPress CTakuWnd::PressAt(QPoint at, bool passShown) const {
    SPress press;
    // Buttons are tested before the pass and the pass before the hand.
    for (int i = 0; i < 5 && AreButtonsShown(); ++i)
        if (ButtonRect(i).contains(at)) {
            press.target = PRESS_BUTTON;
            press.index = i;
            return press;
        }
    if (passShown && PassRect().contains(at)) {
        press.target = PRESS_PASS;
        return press;
    }
    const int slot = SlotAt(at);
    if (slot >= 0) {
        press.target = PRESS_SLOT;
        press.index = slot;
    }
    return press;
}

void CTakuWnd::ActOn(const SPress& press) {
    // A record that came between the press and now has replaced the decision the click was
    // meant for (a pass on a call that ran out must not discard on the draw after it).
    if (!m_ops->IsClickCurrent(press.stamp)) {
        update();
        return;
    }
    switch (press.target) {
        case PRESS_BUTTON:
            // A button the control no longer offers is ignored without a repaint.
            if (OpButtonState(kButtonCommand[press.index], nullptr) <= 0) return;
            OpButton(press.index);
            break;
        case PRESS_PASS:
            m_ops->Pass();
            break;
        case PRESS_SLOT:
            OpClickSlot(press.index);
            // The hand closes up under the cursor: the mark follows the tile now under it.
            RefreshHover();
            break;
        default:
            return;
    }
    update();
    emit OperationChanged();
}

void CTakuWnd::leaveEvent(QEvent* e) {
    m_mouseInside = false;
    // Leaving removes the hover mark only when one was set.
    if (m_hoverSlot >= 0) {
        m_hoverSlot = -1;
        m_ops->Mark(-1);
        update();
    }
    QWidget::leaveEvent(e);
}

void CTakuWnd::RefreshHover() {
    if (!m_mouseInside) return;
    m_hoverSlot = SlotAt(m_mousePos);
    m_ops->Mark(m_hoverSlot);
}

void CTakuWnd::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    // Windows shown or hidden under a resting cursor bring moves that go nowhere: only a
    // cursor that really moved is the user's hand.
    const bool moved = at != m_mousePos;
    m_mouseInside = true;
    m_mousePos = at;
    const int slot = SlotAt(at);
    // The pointing cursor marks what a click would act on: a tile, a shown pass or an offered
    // button.
    bool active = slot >= 0 || (IsPassShown() && PassRect().contains(at));
    for (int i = 0; i < 5 && !active && AreButtonsShown(); ++i)
        active = ButtonRect(i).contains(at) && OpButtonState(kButtonCommand[i], nullptr) > 0;
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Moving on the hand is the user's touch even within one tile, also when the cursor had
    // been resting there when the decision came.
    const bool back = moved && slot >= 0 && m_ops->IsAway();
    if (slot != m_hoverSlot || back) {
        m_hoverSlot = slot;
        OpHoverSlot(slot);
        update();
    }
}

// ---- drawing --------------------------------------------------------------------------------------

int CTakuWnd::EdgeLength(int pos) const {
    // Even positions lie along the width, odd ones along the height.
    return (pos & 1) == 0 ? Layout().width : Layout().height;
}

// lx runs along the position's edge from that player's left, d is the distance from that edge.
// Example 800×600, position 1, lx 100, d 20, along 30, depth 40: QRect(740, 470, 40, 30).
QRect CTakuWnd::Map(int pos, int lx, int d, int along, int depth) const {
    const int w = Layout().width;
    const int h = Layout().height;
    switch (pos & 3) {
        case 0:
            return QRect(lx, h - d - depth, along, depth);
        case 1:
            return QRect(w - d - depth, h - lx - along, depth, along);
        case 2:
            return QRect(w - lx - along, d, along, depth);
        default:
            return QRect(d, lx, depth, along);
    }
}

QSize CTakuWnd::TileSize(int view, bool faceDown, bool lying) const {
    int w = 0, h = 0;
    const SLayout& lay = Layout();
    // Any valid code gives the size of its form.
    if (lay.solid)
        WbnResGetPaiSize_Solid(1, view & 3, faceDown, lying, &w, &h);
    else
        WbnResGetPaiSize(1, view & 3, lay.tileSet, faceDown, lying, &w, &h);
    return QSize(w, h);
}

void CTakuWnd::DrawTile(QPainter& dc, QPoint at, int tile, int view, bool faceDown, bool lying) const {
    const SLayout& lay = Layout();
    if (lay.solid)
        WbnResDrawPai_Solid(&dc, at.x(), at.y(), tile, view & 3, faceDown, lying);
    else
        DrawFlatPai(dc, at.x(), at.y(), tile, view & 3, lay.tileSet, faceDown, lying);
}

void CTakuWnd::CollectHand(std::vector<STileDraw>& out, int pos) const {
    const SLayout& lay = Layout();
    const CTakuDrawCtrl::SHand& hand = m_draw.Hand(pos);
    // The own hand's knowledge comes from the draw control; any other hand shows only when the
    // draw control opened it.
    const bool known = pos == 0 ? m_draw.IsKnown(0) : hand.open;
    // At the end of a hand the hands the game shows are laid down face up.
    const bool laid = m_state == 6 && known;
    const bool even = (pos & 1) == 0;
    auto place = [&](int lx, int tile, int slot) {
        const bool own = pos == 0;
        // A marked own tile stands 5 px out from the edge and its code carries 256 × 4.
        const bool marked = own && OpIsMarked(slot);
        const bool faceDown = !known || !IsDrawable(tile);
        const QSize size = TileSize(pos, faceDown, laid);
        const int along = even ? size.width() : size.height();
        const int depth = even ? size.height() : size.width();
        // Face-down tiles are drawn from code 0, so nothing of the tile's value reaches the
        // painter.
        const int code = faceDown ? 0 : tile + (marked ? 256 * 4 : 0);
        out.push_back({Map(pos, lx, lay.handD[pos] + (marked ? 5 : 0), along, depth), code, pos, faceDown,
                       laid, own && !faceDown && IsSlotDimmed(slot)});
    };
    for (int i = 0; i < hand.count; ++i) {
        // hand.emptied is 1-based: that slot is left out of the row while its place is kept.
        if (hand.emptied == i + 1) continue;
        place(lay.handX[pos] + lay.pitch * i, hand.tehai[i], i + 1);
    }
    if (hand.hasTumo && hand.emptied != 0)
        place(lay.handX[pos] + lay.pitch * hand.count + lay.tumoGap, hand.tumo, 0);
}

void CTakuWnd::CollectMelds(std::vector<STileDraw>& out, int pos) const {
    const SLayout& lay = Layout();
    const SCha* cha = m_game ? m_game->GetCha(pos) : nullptr;
    if (cha == nullptr) return;
    const bool even = (pos & 1) == 0;
    // Melds are laid from the right end of the player's edge inward, the first meld outermost.
    int right = EdgeLength(pos) - lay.meldEnd[pos];
    const int count = std::clamp(cha->fuuroCount, 0, MJ_FUURO_MAX);
    for (int k = 0; k < count; ++k) {
        const SFuuro& f = cha->fuuro[k];
        struct SItem {
            int tile;
            bool sideways;
            bool faceDown;
        };
        SItem items[4]{};
        int n = 0;
        // The called tile of a pon or added kan lies sideways: index 2 from fromPos 1, index 1
        // from 2, else index 0.
        const int side = f.fromPos == 1 ? 2 : (f.fromPos == 2 ? 1 : 0);  // called tile index of a pon
        switch (f.type) {
            case FUURO_CHIE:
                items[n++] = {f.hai[0], true, false};
                items[n++] = {f.hai[1], false, false};
                items[n++] = {f.hai[2], false, false};
                break;
            case FUURO_PON:
            case FUURO_KAKAN:
                for (int i = 0; i < 3; ++i)
                    items[n++] = {f.hai[i], i == side, false};
                break;
            case FUURO_MINKAN: {
                // The called tile of an open kan sits at index 3, 1 or 0 by the same rule; the
                // other three come from hai in order.
                const int at = f.fromPos == 1 ? 3 : (f.fromPos == 2 ? 1 : 0);
                int h = 0;
                for (int i = 0; i < 4; ++i)
                    items[n++] = i == at ? SItem{f.tile, true, false} : SItem{f.hai[h++], false, false};
                break;
            }
            case FUURO_ANKAN:
                items[n++] = {f.hai[0], false, true};
                items[n++] = {f.tile, false, false};
                items[n++] = {f.hai[1], false, false};
                // The two outer tiles of a closed kan lie face down.
                items[n++] = {f.hai[2], false, true};
                break;
            default:
                break;
        }
        if (n == 0) continue;
        int width = 0;
        for (int i = 0; i < n; ++i) {
            const QSize size = TileSize(items[i].sideways ? pos + 1 : pos, items[i].faceDown, true);
            // A sideways tile takes its turned extent along the edge, so the meld's width is the
            // sum of each tile's own along.
            width += items[i].sideways == even ? size.height() : size.width();
        }
        const int meldRight =
            lay.meldSlot > 0 ? EdgeLength(pos) - lay.meldEnd[pos] - lay.meldSlot * k : right;
        int lx = meldRight - width;
        for (int i = 0; i < n; ++i) {
            const int view = items[i].sideways ? (pos + 1) & 3 : pos;
            const QSize size = TileSize(view, items[i].faceDown, true);
            const int along = even ? size.width() : size.height();
            const int depth = even ? size.height() : size.width();
            const int tile = items[i].faceDown ? 0 : items[i].tile;
            out.push_back({Map(pos, lx, lay.handD[pos], along, depth), tile, view, items[i].faceDown, true});
            if (items[i].sideways && f.type == FUURO_KAKAN) {
                // The added tile of a kan lies on the sideways tile, lifted by kakanLift or, when
                // none is set, by one tile depth.
                const int lift = lay.kakanLift > 0 ? lay.kakanLift : depth;
                out.push_back({Map(pos, lx, lay.handD[pos] + lift, along, depth), f.tile, view, false, true});
            }
            lx += along;
        }
        right -= width + 3;
    }
}

int CTakuWnd::PondAlongCentre(int pos) const {
    const SLayout& lay = Layout();
    // The centre of the table's middle in each position's own along coordinate, so each pond
    // centres on it from its own side.
    const QPoint c = lay.centre.center();
    switch (pos & 3) {
        case 0:
            return c.x();
        case 1:
            return lay.height - c.y();
        case 2:
            return lay.width - c.x();
        default:
            return c.y();
    }
}

int CTakuWnd::PondFirstRow(int pos) const {
    const SLayout& lay = Layout();
    const QRect& c = lay.centre;
    const QSize upright = TileSize(pos, false, true);
    // The first row sits pondGap outside the table's middle, one upright tile deep, measured from
    // the player's edge.
    const int depth = (pos & 1) == 0 ? upright.height() : upright.width();
    switch (pos & 3) {
        case 0:
            return lay.height - (c.y() + c.height()) - lay.pondGap - depth;
        case 1:
            return lay.width - (c.x() + c.width()) - lay.pondGap - depth;
        case 2:
            return c.y() - lay.pondGap - depth;
        default:
            return c.x() - lay.pondGap - depth;
    }
}

void CTakuWnd::CollectPond(std::vector<STileDraw>& out, int pos) const {
    const SLayout& lay = Layout();
    const SCha* cha = m_game ? m_game->GetCha(pos) : nullptr;
    if (cha == nullptr) return;
    const bool even = (pos & 1) == 0;
    const QSize upright = TileSize(pos, false, true);
    const int centre = PondAlongCentre(pos);
    const int d0 = PondFirstRow(pos);
    const int pitch = lay.pondPitch[pos & 1];
    const int rowPitch = lay.rowPitch[pos & 1];
    const int start = centre - 3 * pitch;
    const int count = std::clamp(cha->suteCount, 0, MJ_SUTE_MAX);
    const SLastAction& last = m_game->GetLastAction();
    const int seki = m_game->GetSeki(pos);
    int lx = start;
    for (int i = 0; i < count; ++i) {
        const int row = std::min(i / 6, 2);
        if (i == row * 6) lx = start;
        const int flag = cha->suteFlag[i];
        const bool riiti = (flag & SUTE_RIITI) != 0;
        const int view = riiti ? (pos + 1) & 3 : pos;
        const QSize size = TileSize(view, false, true);
        const int along = even ? size.width() : size.height();
        const int tileDepth = even ? size.height() : size.width();
        const bool tedasi = (flag & SUTE_TEDASI) != 0;
        int shade = 0;
        // Shade 4 marks the latest discard at this seat; otherwise the flag SUTE_NAKARE gives 1,
        // or 3 with assist on and SUTE_TEDASI, and 2 replaces 0 the same way.
        if (last.seat == seki && last.kind == LAST_SUTE && i == count - 1)
            shade = 4;
        else if ((flag & SUTE_NAKARE) != 0)
            shade = m_assist && tedasi ? 3 : 1;
        else
            shade = m_assist && tedasi ? 2 : 0;
        const int tile = cha->sute[i];
        // A code that cannot be drawn is skipped, yet still advances the row.
        if (IsDrawable(tile))
            out.push_back(
                {Map(pos, lx, d0 - row * rowPitch, along, tileDepth), tile + 256 * shade, view, false, true});
        // A sideways riiti tile advances by its own length plus the gap the pitch leaves beyond an
        // upright tile: pitch 26, upright 24, sideways 32 gives 34.
        lx += riiti ? along + (pitch - (even ? upright.width() : upright.height())) : pitch;
    }
}

QRect CTakuWnd::CentreDisplayRect() const {
    const QPoint at = Layout().centreDisplay;
    // A negative x means this layout has no centre display; the empty rect meets nothing.
    if (at.x() < 0) return {};
    int w = 0, h = 0;
    WbnResGetSize(237, &w, &h);
    return QRect(at, QSize(w, h));
}

QRect CTakuWnd::SheetCover() const {
    // The see-through kind shows the table: only the opaque kinds hide what lies under them.
    if (m_sheet == nullptr) return {};
    const int kind = m_sheet->GetKind();
    if (kind == CTakuSheetWnd::KIND_NONE || kind == CTakuSheetWnd::KIND_TABLE) return {};
    // The opaque kinds cover the sheet's whole rectangle in window coordinates.
    return m_sheet->geometry();
}

bool CTakuWnd::IsWonHandShown() const {
    // From the hand end on, including the ranking, when the hand ended in a win.
    return m_game != nullptr && m_state >= 6 && CTakuSheetWnd::HandEnd(m_game) == CTakuSheetWnd::END_WIN;
}

bool CTakuWnd::AreButtonsShown() const {
    // A replay has no decisions; a sheet is answered on the sheet itself.
    return m_pageMode != MODE_REPLAY &&
           (m_sheet == nullptr || m_sheet->GetKind() == CTakuSheetWnd::KIND_NONE);
}

void CTakuWnd::DrawCentre(QPainter& dc) const {
    const SLayout& lay = Layout();
    // Before the first hand there is no round, no wall and no stick to show.
    if (lay.centreDisplay.x() < 0 || m_game == nullptr || m_state < 4) return;
    // The whole display is left out when any part of it would lie under an opaque sheet.
    if (CentreDisplayRect().intersects(SheetCover())) return;
    const QPoint at = lay.centreDisplay;
    const SKyokuInf& k = m_game->GetKyokuInf();
    DrawPicture(dc, 237, at.x(), at.y(), 1);
    DrawPicture(dc, WbnResRoundPicture(k.bakaze - 1, k.kyoku), at.x() + 5, at.y() + 5, 1);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(26);
    font.setBold(true);
    dc.setFont(font);
    dc.setPen(CWbnGdi::Color(1));
    // Negative counts show 0; the count is shown as two digits, 105 as "05".
    const int nokori = std::max(0, m_game->GetDoraInf().nokori);
    dc.drawText(QRect(at.x() + 94, at.y() + 6, 32, 28), Qt::AlignLeft | Qt::AlignVCenter,
                QString::asprintf("%02d", nokori % 100));
    dc.drawText(QRect(at.x() + 40, at.y() + 37, 32, 28), Qt::AlignLeft | Qt::AlignVCenter,
                QString::asprintf("%d", k.honba));
    // The winner has taken the riichi sticks off the table.
    dc.drawText(QRect(at.x() + 94, at.y() + 37, 32, 28), Qt::AlignLeft | Qt::AlignVCenter,
                QString::asprintf("%d", IsWonHandShown() ? 0 : k.kyoutaku));
}

void CTakuWnd::DrawButtons(QPainter& dc) const {
    // The five buttons are always on the table: a command the game does not offer shows its
    // button off, so the strip never jumps in and out of sight during play.
    if (!AreButtonsShown()) return;
    const bool privacy = false;
    int states[5]{};
    bool kyuusyu = false;
    for (int i = 0; i < 5; ++i) {
        bool nine = false;
        // States are clamped to 0..3 so they always index the picture tables.
        states[i] = privacy ? 0 : std::clamp(OpButtonState(kButtonCommand[i], &nine), 0, 3);
        kyuusyu = kyuusyu || nine;
    }
    const int countdown = m_game != nullptr ? OpCountdown() : 0;
    const bool ownDraw = m_game != nullptr && m_game->AmTumoBan();
    for (int i = 0; i < 5; ++i) {
        const QRect r = ButtonRect(i);
        const int picture = i == 4 && ownDraw ? kTumoPictures[states[i]] : kButtonPictures[i][states[i]];
        DrawPicture(dc, picture, r.x(), r.y(), 1);
    }
    if (kyuusyu) {
        dc.setPen(CWbnGdi::Color(6));
        dc.setFont(CWbnGdi::Gothic(12, true));
        const QRect r = ButtonRect(4);
        dc.drawText(QRect(r.x() - 30, r.y() - 15, 100, 14), Qt::AlignCenter, QStringLiteral("※九種九牌"));
    }
    const QPoint box = ButtonRect(0).topLeft() + QPoint(255, 0);
    if (countdown > 0) {
        DrawPicture(dc, 175, box.x(), box.y(), 1);
        // The colour warns as time runs out: below 4 seconds colour 5, 4 and 5 colour 6, else 8.
        dc.setPen(CWbnGdi::Color(countdown < 4 ? 5 : (countdown < 6 ? 6 : 8)));
        dc.setFont(CWbnGdi::Gothic(16, true));
        dc.drawText(QRect(box.x(), box.y(), 28, 22), Qt::AlignCenter, QString::asprintf("%2d", countdown));
    }
    if (const int marker = OpMarker()) DrawPicture(dc, marker, box.x() + 32, box.y(), 1);
    DrawPass(dc);
}

void CTakuWnd::DrawPass(QPainter& dc) const {
    if (!IsPassShown()) return;
    const QRect r = PassRect();
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(QPen(CWbnGdi::Color(8), 1));
    dc.setBrush(QColor(40, 72, 120));
    dc.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    dc.setPen(CWbnGdi::Color(8));
    dc.setFont(CWbnGdi::Gothic(13, true));
    dc.drawText(r, Qt::AlignCenter, QStringLiteral("パス"));
    dc.restore();
}

void CTakuWnd::DrawAwayNotice(QPainter& dc) const {
    if (!IsAwayNoticeShown()) return;
    const QRect r = AwayNoticeRect();
    if (r.isEmpty()) return;
    const QString text = AwayNoticeText();
    // The largest size up to 14 px at which the whole line fits, with room above and below.
    const int largest = std::clamp(r.height() - 6, 10, 14);
    QFont font = CWbnGdi::Gothic(largest, true);
    for (int size = largest; size > 9; --size) {
        font = CWbnGdi::Gothic(size, true);
        if (QFontMetrics(font).horizontalAdvance(text) <= r.width() - 12) break;
    }
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(QPen(QColor(255, 200, 0), 2));
    dc.setBrush(QColor(0, 0, 0, 200));
    dc.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
    dc.setPen(QColor(255, 230, 120));
    dc.setFont(font);
    dc.drawText(r, Qt::AlignCenter, text);
    dc.restore();
}

void CTakuWnd::DrawExtra(QPainter&, uint32_t) {}

void CTakuWnd::DrawPicture(QPainter& dc, int picture, int x, int y, int mode) const {
    WbnResDraw(&dc, picture, x, y, mode);
}

void CTakuWnd::DrawFlatPai(QPainter& dc, int x, int y, int tile, int view, int tileSet, bool faceDown,
                           bool lying) const {
    WbnResDrawPai(&dc, x, y, tile, view, tileSet, faceDown, lying);
}

void CTakuWnd::DrawAll(QPainter& dc, uint32_t now) {
    const SLayout& lay = Layout();
    // What this painting shows is what a click that starts now is aimed at.
    m_shown = m_ops->Stamp();
    m_shownPass = IsPassShown();
    DrawPicture(dc, lay.background, 0, 0, 0);
    if (lay.mat.x() >= 0) DrawPicture(dc, 173, lay.mat.x(), lay.mat.y(), 1);
    // Before the game starts only the background, the mat and the buttons show.
    if (m_game == nullptr || !m_started) {
        DrawButtons(dc);
        return;
    }
    DrawExtra(dc, now);
    std::vector<STileDraw> tiles;
    tiles.reserve(160);
    for (int pos = 0; pos < 4; ++pos) {
        CollectPond(tiles, pos);
        CollectMelds(tiles, pos);
        CollectHand(tiles, pos);
    }
    // Three-dimensional tiles overlap their neighbours: the nearer one (lower on the screen)
    // is drawn last.
    if (lay.solid)
        std::stable_sort(tiles.begin(), tiles.end(), [](const STileDraw& a, const STileDraw& b) {
            return a.rect.y() + a.rect.height() < b.rect.y() + b.rect.height();
        });
    // A sheet lies over the middle of the table: what it would cover in part is left out
    // rather than cut across by its edge.
    const QRect cover = SheetCover();
    for (const STileDraw& t : tiles) {
        if (t.rect.intersects(cover)) continue;
        DrawTile(dc, t.rect.topLeft(), t.tile, t.view, t.faceDown, t.lying);
        // A tile that cannot answer the decision is greyed, so the usable ones stand out.
        if (t.dim) dc.fillRect(t.rect, QColor(0, 0, 0, 110));
    }
    // Riiti sticks are hidden once a won hand shows, and each is left out under an opaque sheet.
    for (int pos = 0; pos < 4 && !IsWonHandShown(); ++pos) {
        const SCha* cha = m_game->GetCha(pos);
        if (cha != nullptr && cha->riiti != 0 && !lay.stick[pos].intersects(cover))
            DrawPicture(dc, (pos & 1) == 0 ? 222 : 223, lay.stick[pos].x(), lay.stick[pos].y(), 1);
    }
    DrawCentre(dc);
    for (int pos = 0; pos < 4; ++pos) {
        if (!PlateRect(pos).intersects(cover))
            m_member[pos].Draw(dc, lay.plate[pos], lay.plateSize, m_game, now);
    }
    const SKyokuInf& k = m_game->GetKyokuInf();
    // The dice show only at hand start and during play, beside the dealer's plate, half its height
    // plus 16 px toward the middle.
    if (lay.dice.x() != -1 && k.oya >= 1 && k.oya <= 4 && (m_state == 4 || m_state == 5)) {
        const int pos = m_game->SekiToPos(k.oya);
        const QPoint toward[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
        const QPoint at = lay.plate[pos] + toward[pos] * (lay.plateSize.height() / 2 + 16);
        for (int i = 0; i < 2; ++i) {
            // Values outside 1..6 are clamped, so the picture index stays within the dice
            // pictures.
            const int value = std::clamp<int>(k.sai[i], 1, 6);
            DrawPicture(dc, lay.dicePicture + value, at.x() - 22 + 23 * i, at.y() - 10, 1);
        }
    }
    DrawButtons(dc);
    DrawAwayNotice(dc);
    // The call announcement shows for a moment only: on top, so the buttons never hide it.
    for (int pos = 0; pos < 4; ++pos) {
        if (const int picture = m_member[pos].Announce(now)) {
            int w = 0, h = 0;
            WbnResGetSize(picture, &w, &h);
            DrawPicture(dc, picture, lay.announce[pos].x() - w / 2, lay.announce[pos].y() - h / 2, 1);
        }
    }
    // The sheet is painted into the same image at its own position, since this image covers the
    // whole widget.
    if (m_sheet != nullptr && m_sheet->GetKind() != CTakuSheetWnd::KIND_NONE) {
        dc.save();
        dc.translate(m_sheet->pos());
        m_sheet->Render(dc);
        dc.restore();
    }
}

void CTakuWnd::RenderTo(QImage& image) {
    const SLayout& lay = Layout();
    // The image is rebuilt only when its size differs from the layout.
    if (image.width() != lay.width || image.height() != lay.height)
        image = QImage(lay.width, lay.height, QImage::Format_ARGB32_Premultiplied);
    QPainter dc(&image);
    DrawAll(dc, Now());
}

void CTakuWnd::paintEvent(QPaintEvent*) {
    // Each frame is rendered whole into m_image and then copied, which the opaque-paint attribute
    // relies on.
    RenderTo(m_image);
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}
