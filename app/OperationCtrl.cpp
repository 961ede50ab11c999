/*
 * Runs the user's decisions at the table. Game states and notify codes become three things: a
 * selection state (none, offered, choosing, sent), a per-second countdown, and a phase (normal,
 * wait requested or granted, result acknowledgement). The chosen action goes to the
 * CMahjongClient. Input comes from hand clicks and hovers, table buttons and panel actions. Tick,
 * called each second while ticking, answers for the user when time runs out. Each decision gets a
 * fresh m_decision stamp that clicks must carry. m_timeouts counts run-out discards; while it is
 * nonzero, decisions are answered after one second until Back resets it. Prepare supplies the game
 * before states arrive.
 */
#include "OperationCtrl.h"

#include <QApplication>

#include <algorithm>

#include "MahjongClient.h"
#include "Pai.h"

namespace {

// Table buttons 1..5: pon, chi, kan, riichi, win.
constexpr int kButtonCommands[COperationCtrl::kButtonCount] = {
    COperationCtrl::CMD_PON, COperationCtrl::CMD_CHIE, COperationCtrl::CMD_KAN, COperationCtrl::CMD_RIITI,
    COperationCtrl::CMD_AGARI};
// Pictures of the table buttons by state (not offered, offered, being chosen, chosen).
constexpr int kButtonPictures[COperationCtrl::kButtonCount][4] = {{180, 181, 182, 182},
                                                                  {177, 178, 179, 179},
                                                                  {183, 184, 185, 185},
                                                                  {191, 192, 193, 193},
                                                                  {186, 187, 188, 188}};
// The win button on the user's own draw.
constexpr int kTumoPictures[4] = {186, 189, 190, 190};

// One row per time kind 0..2; TimesOf and Prepare fall back to row 0 for any other kind.
constexpr COperationCtrl::STimes kTimes[3] = {
    {15, 10, 10, 20, 3},
    {10, 5, 10, 15, 3},
    {5, 3, 10, 15, 3},
};

// Empty slots yield a tile of 0 or less, and kind 0 stands for "no tile" in every check below.
int Kind(int tile) {
    return tile > 0 ? MJ_PAI_KIND(tile) : 0;
}

}  // namespace

COperationCtrl::COperationCtrl() : m_times(kTimes[0]) {}

COperationCtrl::~COperationCtrl() = default;

COperationCtrl::STimes COperationCtrl::TimesOf(int timeKind) {
    return timeKind >= 0 && timeKind <= 2 ? kTimes[timeKind] : kTimes[0];
}

void COperationCtrl::Clear() {
    m_game = nullptr;
    m_seq = 0;
    m_countdown = 0;
    m_timeouts = 0;
    m_awayCut = false;
    m_phase = PHASE_NORMAL;
    m_waitsLeft = 0;
    m_ticking = false;
    m_autoPass = false;
    ClearSelection();
    // Even a clear advances the stamp, so clicks stamped before it are refused.
    NewDecision();
}

void COperationCtrl::Prepare(CMahjongClient* game, int timeKind) {
    m_game = game;
    m_timeKind = timeKind >= 0 && timeKind <= 2 ? timeKind : 0;
    m_times = TimesOf(m_timeKind);
}

bool COperationCtrl::OnState(int state, int code, uint32_t seq) {
    switch (state) {
        case STATE_GAME_START:
            // Reloads the times of the current kind for the new game.
            Prepare(m_game, m_timeKind);
            NewDecision();
            ClearSelection();
            m_countdown = 0;
            m_ticking = false;
            return false;
        case STATE_HAND_START:
            return HandStart(seq);
        case STATE_PLAY:
            return OnCode(code, seq);
        case STATE_HAND_END:
            return HandEnd(seq);
        case STATE_GAME_END:
            GameEnd();
            return false;
        default:
            return false;
    }
}

bool COperationCtrl::HandStart(uint32_t seq) {
    m_seq = seq;
    NewDecision();
    m_awayCut = false;
    // The allowance of wait requests is renewed every hand.
    m_waitsLeft = m_times.waits;
    m_phase = PHASE_NORMAL;
    m_countdown = 0;
    m_ticking = false;
    ClearSelection();
    return false;
}

bool COperationCtrl::OnCode(int code, uint32_t seq) {
    if (!m_game) return false;
    if (code == CMahjongClient::NOTIFY_WAIT) {
        const int wait = m_game->GetWaitFlag(m_game->GetMySeki());
        // The server's wait flag for the user's seat is 0 or less: a wait that was requested or
        // running is over, and the countdown stops.
        if (wait <= 0 && (m_phase == PHASE_WAIT_REQUESTED || m_phase == PHASE_WAIT_GRANTED)) {
            m_phase = PHASE_NORMAL;
            m_countdown = 0;
        } else if (wait > 0 && m_phase == PHASE_WAIT_REQUESTED && AnyOffered()) {
            m_phase = PHASE_WAIT_GRANTED;
            m_countdown = wait;
            m_ticking = true;
        }
        // The result tells the caller whether the countdown should keep running.
        return m_ticking;
    }
    // These codes do not open a new decision, so the current state and countdown stay as they are.
    if (code == CMahjongClient::NOTIFY_DAIUTI_START || code == CMahjongClient::NOTIFY_DAIUTI_STOP)
        return m_ticking;

    // Any other play code is a new decision: the stamp advances, and the old selection and
    // countdown are dropped.
    m_seq = seq;
    NewDecision();
    m_awayCut = false;
    ClearSelection();
    m_countdown = 0;
    m_ticking = false;
    // Nothing on offer means nothing to decide and no countdown.
    if (m_game->GetSelCommandCount() <= 0) return false;
    m_phase = PHASE_NORMAL;
    m_sel = SEL_OFFERED;
    // Away mode takes precedence over every other timing choice.
    if (m_timeouts > 0) {
        // The user has let a decision run out: act by itself at the next second until the user
        // touches the hand or a button again.
        m_countdown = 1;
        m_awayCut = true;
    } else if (Offers(CMahjongClient::SEL_SUTE)) {
        m_countdown = m_times.turn;
        const CPlayerCtrl* me = m_game->GetPlayerCtrl(0);
        // A riichi hand with only the discard on offer is passed at once.
        if (m_game->HaveToSuteHai() && me && me->IsRiiti() != 0 && m_game->GetSelCommandCount() == 1) {
            // In riichi the drawn tile goes out anyway; there is nothing to decide.
            ExecPass();
            return false;
        }
    } else {
        m_countdown = m_times.call;
        // Auto-pass answers calls but never a win.
        if (m_autoPass && !Offers(CMahjongClient::SEL_AGARI)) {
            ExecPass();
            return false;
        }
    }
    m_ticking = true;
    return true;
}

bool COperationCtrl::HandEnd(uint32_t seq) {
    m_seq = seq;
    NewDecision();
    m_awayCut = false;
    ClearSelection();
    m_countdown = 0;
    m_ticking = false;
    if (!m_game) return false;
    // A present user gets kAckSeconds to look at the result; Tick then passes on their behalf.
    if (m_timeouts == 0) {
        m_phase = PHASE_ACK;
        m_countdown = kAckSeconds;
        m_ticking = true;
        return true;
    }
    // The user is away: do not hold the table up for the result sheet.
    m_game->ExecNOP(m_seq);
    return false;
}

void COperationCtrl::GameEnd() {
    NewDecision();
    m_awayCut = false;
    ClearSelection();
    m_countdown = 0;
    m_ticking = false;
    m_phase = PHASE_NORMAL;
}

int COperationCtrl::Tick() {
    // A countdown already at zero just stops the ticking.
    if (m_countdown <= 0) {
        m_ticking = false;
        return m_countdown;
    }
    // For example, from 3 the ticks return 2 and 1. The third tick reaches 0, and the control
    // acts.
    if (--m_countdown > 0) return m_countdown;
    m_ticking = false;
    if (!m_game) return m_countdown;
    // A user still choosing when time runs out is first given a wait if one is left; no action is
    // taken then.
    if (m_phase == PHASE_NORMAL && m_sel == SEL_CHOOSING && RequestWait()) return m_countdown;
    // An answered decision needs no action.
    if (m_sel == SEL_SENT) return m_countdown;
    if (m_game->HaveToSuteHai()) {
        // A run-out discard counts as a timeout, which makes the following decisions answer
        // themselves after one second.
        ++m_timeouts;
        AutoDiscard();
    } else if (AnyOffered() || m_phase == PHASE_ACK) {
        ExecPass();
    }
    return m_countdown;
}

void COperationCtrl::OnCommandButton(int index) {
    Command(ButtonCommand(index));
}

int64_t COperationCtrl::PanelParam(int action, uint32_t decision) {
    // The action fills the low 8 bits and the decision the bits above. For example, action 2 with
    // decision 5 gives 0x502.
    return (static_cast<int64_t>(decision) << 8) | (action & 0xff);
}

void COperationCtrl::OnPanelParam(int64_t param) {
    // Splits the value back into the action and the stamp packed by PanelParam.
    OnPanelAction(static_cast<int>(param & 0xff), static_cast<uint32_t>(param >> 8));
}

void COperationCtrl::OnPanelAction(int action, uint32_t decision) {
    // The panel's buttons are lit only while something is on offer: a stale one always beeps.
    if (decision != 0 && !IsClickCurrent({decision, true})) return;
    switch (action) {
        case ACT_WAIT:
            Back();
            RequestWait();
            break;
        case ACT_PON:
            Command(CMD_PON);
            break;
        case ACT_CHIE:
            Command(CMD_CHIE);
            break;
        case ACT_KAN:
            Command(CMD_KAN);
            break;
        case ACT_RIITI:
            Command(CMD_RIITI);
            break;
        case ACT_AGARI:
            Command(CMD_AGARI);
            break;
        default:
            break;
    }
}

void COperationCtrl::Command(int command) {
    Back();
    // Commands are taken only while something is offered or being chosen.
    if (!m_game || (m_sel != SEL_OFFERED && m_sel != SEL_CHOOSING)) return;
    if (command < CMD_CHIE || command > CMD_RIITI || !Offers(command)) return;
    switch (command) {
        case CMD_CHIE:
        case CMD_PON:
        case CMD_KAN:
            // Pressing any of these three while choosing cancels the choosing instead of starting
            // a new one.
            if (m_sel == SEL_CHOOSING) {
                LeaveChoosing();
                return;
            }
            ListCandidates(command);
            // Several candidates let the user pick in the hand, and one is sent at once. With
            // none, nothing happens.
            if (m_candidates.size() > 1) {
                EnterChoosing(command);
            } else if (m_candidates.size() == 1) {
                const SCandidate c = m_candidates.front();
                bool ok = false;
                if (command == CMD_KAN)
                    ok = m_game->ExecKan(c.tile);
                else if (command == CMD_CHIE)
                    ok = m_game->ExecChie(c.pair[0], c.pair[1]);
                else
                    ok = m_game->ExecPon(c.pair[0], c.pair[1]);
                if (ok)
                    Sent(command);
                else
                    Beep();
            }
            return;
        case CMD_AGARI:
            if (m_game->ExecRon())
                Sent(command);
            else
                Beep();
            return;
        case CMD_RIITI:
            // Riichi only toggles choosing; the tile comes from a later hand click.
            if (m_sel == SEL_CHOOSING)
                LeaveChoosing();
            else
                EnterChoosing(CMD_RIITI);
            return;
        default:
            return;
    }
}

void COperationCtrl::OnHandClick(int slot) {
    // Every hand click counts as the user being back, even one that does nothing else.
    Back();
    if (!m_game || (m_sel != SEL_OFFERED && m_sel != SEL_CHOOSING)) return;
    const int tile = TileAt(slot);
    if (Kind(tile) == 0) return;
    if (m_sel == SEL_CHOOSING) {
        bool ok = false;
        if (m_command == CMD_CHIE || m_command == CMD_PON) {
            int a = 0, b = 0, partner = -1;
            // A tile without a usable partner is ignored without a beep.
            if (!FindPair(slot, &a, &b, &partner)) return;
            ok = m_command == CMD_CHIE ? m_game->ExecChie(a, b) : m_game->ExecPon(a, b);
        } else if (m_command == CMD_KAN) {
            // A kan is matched by kind, so any copy of the candidate's kind selects it.
            const auto it = std::find_if(m_candidates.begin(), m_candidates.end(),
                                         [&](const SCandidate& c) { return Kind(c.tile) == Kind(tile); });
            if (it == m_candidates.end()) return;
            ok = m_game->ExecKan(it->tile);
        } else if (m_command == CMD_RIITI) {
            // The game would send a riichi on a tile that breaks the wait as a plain discard:
            // the user asked for a riichi, so such a click is refused instead.
            if (!KeepsWaiting(tile)) {
                Beep();
                return;
            }
            ok = m_game->ExecRiiti(slot, 0);
        }
        if (ok)
            Sent(m_command);
        else
            Beep();
        return;
    }
    if (m_game->HaveToSuteHai()) {
        // A forbidden tile is ignored without a beep; Mark already shows it as forbidden.
        if (IsForbidden(slot)) return;
        if (m_game->ExecSute(slot))
            Sent(CMahjongClient::SEL_SUTE);
        else
            Beep();
        return;
    }
    // Outside a discard, a click on the hand passes the call on offer.
    if (AnyOffered()) ExecPass();
}

void COperationCtrl::Pass() {
    Back();
    // CanPass excludes discard decisions, which cannot be passed.
    if (!CanPass()) return;
    if (!ExecPass()) Beep();
}

void COperationCtrl::SetAutoPass(bool on) {
    m_autoPass = on;
    // Ticked while a call is on offer: that call is passed as it would have been had the box
    // been ticked before it came. A win is always left to the user.
    if (on && CanPass() && !Offers(CMahjongClient::SEL_AGARI)) ExecPass();
}

bool COperationCtrl::IsClickCurrent(const SStamp& pressed) {
    // A stale click beeps only if it was made during a decision or one is running now.
    if (pressed.decision == m_decision) return true;
    if (pressed.deciding || IsDeciding()) Beep();
    return false;
}

bool COperationCtrl::CanPass() const {
    return IsDeciding() && AnyOffered() && !Offers(CMahjongClient::SEL_SUTE);
}

void COperationCtrl::OnHandHover(int slot) {
    // Only the hand itself counts as the user being back; leaving it does not.
    if (slot >= 0) Back();
    Mark(slot);
}

void COperationCtrl::Mark(int slot) {
    // Marks are rebuilt from nothing on each hover.
    ClearMarks();
    if (!m_game || (m_sel != SEL_OFFERED && m_sel != SEL_CHOOSING)) return;
    const int tile = TileAt(slot);
    if (Kind(tile) == 0) return;
    if (m_sel == SEL_CHOOSING) {
        if (m_command == CMD_CHIE || m_command == CMD_PON) {
            int a = 0, b = 0, partner = -1;
            if (FindPair(slot, &a, &b, &partner)) {
                // Both the clicked tile and its partner are marked.
                m_marks[m_markCount++] = slot;
                m_marks[m_markCount++] = partner;
            }
        } else if (m_command == CMD_KAN) {
            const bool candidate =
                std::any_of(m_candidates.begin(), m_candidates.end(),
                            [&](const SCandidate& c) { return Kind(c.tile) == Kind(tile); });
            if (!candidate) return;
            const CPlayerCtrl* me = m_game->GetPlayerCtrl(0);
            // Slots 0 through count are scanned, one more than the hand count, and capped by
            // kMarkMax.
            const int count = me ? std::clamp(me->GetTehaiCount(), 0, 13) : 0;
            for (int s = 0; s <= count && m_markCount < kMarkMax; ++s)
                if (Kind(TileAt(s)) == Kind(tile)) m_marks[m_markCount++] = s;
        } else if (m_command == CMD_RIITI) {
            if (KeepsWaiting(tile))
                m_marks[m_markCount++] = slot;
            else
                m_forbiddenMark = true;
        }
        return;
    }
    if (m_game->HaveToSuteHai()) {
        if (IsForbidden(slot))
            m_forbiddenMark = true;
        else
            m_marks[m_markCount++] = slot;
    }
}

bool COperationCtrl::RequestWait() {
    if (!m_game || !CanRequestWait()) return false;
    // The extension is added to the time still left. For example, 4 seconds left plus an extension
    // of 10 asks for 14.
    const int extension = Offers(CMahjongClient::SEL_SUTE) ? m_times.waitSute : m_times.choose;
    if (!m_game->PleaseWait(std::max(m_countdown, 0) + extension)) return false;
    m_phase = PHASE_WAIT_REQUESTED;
    // An allowance is used up only when PleaseWait accepts the request.
    --m_waitsLeft;
    return true;
}

void COperationCtrl::Acknowledge() {
    if (!m_game || m_phase != PHASE_ACK) return;
    ExecPass();
}

int COperationCtrl::ButtonCommand(int index) {
    // Indexes 1..5 map through the table; any other index gives CMD_NONE.
    return index >= 1 && index <= kButtonCount ? kButtonCommands[index - 1] : CMD_NONE;
}

int COperationCtrl::Offered(int command, bool* nineTerminals) const {
    if (nineTerminals) *nineTerminals = false;
    if (!m_game || command < CMD_CHIE || command > CMD_RIITI) return BTN_OFF;
    // The selected command's choosing or chosen state comes before what the game offers.
    if (command == m_command && m_sel == SEL_CHOOSING) return BTN_CHOOSING;
    if (command == m_command && m_sel == SEL_SENT) return BTN_CHOSEN;
    if (m_sel != SEL_OFFERED && m_sel != SEL_CHOOSING) return BTN_OFF;
    int special = 0;
    if (m_game->IsSelCommand(command, &special) == 0) return BTN_OFF;
    // The special flag is reported only for the win button.
    if (nineTerminals && command == CMD_AGARI) *nineTerminals = special != 0;
    return BTN_OFFERED;
}

int COperationCtrl::ButtonPicture(int index) const {
    if (index < 1 || index > kButtonCount) return -1;
    const int state = ButtonState(index);
    // On the user's own draw, the win button uses the draw pictures instead of its row.
    if (ButtonCommand(index) == CMD_AGARI && m_game && m_game->AmTumoBan()) return kTumoPictures[state];
    return kButtonPictures[index - 1][state];
}

bool COperationCtrl::IsActionEnabled(int action) const {
    switch (action) {
        case ACT_WAIT:
            return CanRequestWait();
        case ACT_PON:
            return m_sel == SEL_OFFERED && Offers(CMD_PON);
        case ACT_CHIE:
            return m_sel == SEL_OFFERED && Offers(CMD_CHIE);
        case ACT_KAN:
            return m_sel == SEL_OFFERED && Offers(CMD_KAN);
        case ACT_RIITI:
            return m_sel == SEL_OFFERED && Offers(CMD_RIITI);
        case ACT_AGARI:
            return m_sel == SEL_OFFERED && Offers(CMD_AGARI);
        default:
            return false;
    }
}

bool COperationCtrl::CanRequestWait() const {
    return m_waitsLeft > 0 && m_phase == PHASE_NORMAL && (m_sel == SEL_OFFERED || m_sel == SEL_CHOOSING) &&
           AnyOffered();
}

int COperationCtrl::GetMarkedSlot(int i) const {
    return i >= 0 && i < m_markCount ? m_marks[i] : -1;
}

bool COperationCtrl::IsMarked(int slot) const {
    return std::find(m_marks, m_marks + m_markCount, slot) != m_marks + m_markCount;
}

int COperationCtrl::MarkerPicture() const {
    // The forbidden marker takes precedence over the choosing markers.
    if (m_forbiddenMark) return 227;
    if (m_sel != SEL_CHOOSING) return -1;
    switch (m_command) {
        case CMD_CHIE:
            return 224;
        case CMD_PON:
            return 225;
        case CMD_KAN:
            return 226;
        default:
            return -1;
    }
}

bool COperationCtrl::IsForbidden(int slot) const {
    if (!m_game) return false;
    const int kind = Kind(TileAt(slot));
    if (kind == 0) return false;
    for (int i = 0; i < m_game->GetSelCommandCount(); ++i) {
        const CMahjongClient::SSelCommand& cmd = m_game->GetSelCommand(i);
        if (cmd.kind != CMahjongClient::SEL_SUTE) continue;
        // slot[10] gives how many forbidden tiles follow from slot[11]; at most two are read.
        const int count = std::clamp(cmd.slot[10], 0, 2);
        for (int k = 0; k < count; ++k)
            if (Kind(cmd.slot[11 + k]) == kind) return true;
    }
    return false;
}

bool COperationCtrl::IsSlotUsable(int slot) const {
    if (!m_game) return false;
    const int tile = TileAt(slot);
    if (Kind(tile) == 0) return false;
    if (m_sel == SEL_CHOOSING) {
        switch (m_command) {
            case CMD_CHIE:
            case CMD_PON: {
                int a = 0, b = 0, partner = -1;
                return FindPair(slot, &a, &b, &partner);
            }
            case CMD_KAN:
                return std::any_of(m_candidates.begin(), m_candidates.end(),
                                   [&](const SCandidate& c) { return Kind(c.tile) == Kind(tile); });
            case CMD_RIITI:
                return KeepsWaiting(tile);
            default:
                return false;
        }
    }
    // When a discard is due, only tiles that are not forbidden are usable; in any other case,
    // every tile is.
    if (m_sel == SEL_OFFERED && m_game->HaveToSuteHai()) return !IsForbidden(slot);
    return true;
}

bool COperationCtrl::KeepsWaiting(int tile) const {
    const CPlayerCtrl* me = m_game ? m_game->GetPlayerCtrl(0) : nullptr;
    // The rule's furiten flag is passed on to the tenpai check.
    return me != nullptr && me->WillBeTenpai(tile, m_game->GetRule().furitenRiitiNasi != 0);
}

void COperationCtrl::ClearSelection() {
    m_sel = SEL_NONE;
    m_command = CMD_NONE;
    m_candidates.clear();
    ClearMarks();
}

void COperationCtrl::ClearMarks() {
    m_markCount = 0;
    std::fill(std::begin(m_marks), std::end(m_marks), 0);
    m_forbiddenMark = false;
}

void COperationCtrl::Beep() {
    // A beep hook, when set, replaces the system beep.
    if (m_beep)
        m_beep();
    else
        QApplication::beep();
}

bool COperationCtrl::Offers(int kind) const {
    return m_game && m_game->IsSelCommand(kind) != 0;
}

bool COperationCtrl::AnyOffered() const {
    return m_game && m_game->GetSelCommandCount() > 0;
}

void COperationCtrl::ListCandidates(int command) {
    m_candidates.clear();
    if (!m_game) return;
    for (int i = 0; i < m_game->GetSelCommandCount(); ++i) {
        const CMahjongClient::SSelCommand& cmd = m_game->GetSelCommand(i);
        if (cmd.kind != command) continue;
        if (command == CMD_KAN) {
            // Kan tiles sit at the even slots; the count clamp and the 2k bound keep the reads
            // inside kSelSlots.
            const int count = std::clamp(cmd.count, 0, CMahjongClient::kSelSlots / 2 + 1);
            for (int k = 0; k < count && 2 * k < CMahjongClient::kSelSlots; ++k)
                if (Kind(cmd.slot[2 * k]) != 0) m_candidates.push_back({cmd.slot[2 * k], {0, 0}});
        } else {
            // Chie and pon offers hold pairs in slot[2k] and slot[2k+1], at most six. Each
            // candidate carries the tile of the last action.
            const int count = std::clamp(cmd.count, 0, 6);
            const int called = m_game->GetLastAction().tile;
            for (int k = 0; k < count; ++k)
                if (Kind(cmd.slot[2 * k]) != 0 && Kind(cmd.slot[2 * k + 1]) != 0)
                    m_candidates.push_back({called, {cmd.slot[2 * k], cmd.slot[2 * k + 1]}});
        }
        // Only the first offer of this kind is used.
        return;
    }
}

void COperationCtrl::EnterChoosing(int command) {
    m_sel = SEL_CHOOSING;
    m_command = command;
    ClearMarks();
    // Riichi keeps the turn's countdown; a running wait keeps its own.
    if (command != CMD_RIITI && m_phase != PHASE_WAIT_REQUESTED && m_phase != PHASE_WAIT_GRANTED) {
        m_countdown = m_times.choose;
        m_ticking = true;
    }
    // Riichi has no candidates; KeepsWaiting decides each tile instead.
    if (command == CMD_RIITI) m_candidates.clear();
}

void COperationCtrl::LeaveChoosing() {
    m_sel = SEL_OFFERED;
    m_command = CMD_NONE;
    m_candidates.clear();
    ClearMarks();
}

void COperationCtrl::Sent(int command) {
    ClearSelection();
    m_sel = SEL_SENT;
    // The command is kept after the clear, so Offered shows its button as chosen.
    m_command = command;
    // The decision is answered: nothing may be done by itself any more.
    m_countdown = 0;
    m_ticking = false;
}

bool COperationCtrl::FindPair(int slot, int* a, int* b, int* partnerSlot) const {
    const int tile = TileAt(slot);
    const int kind = Kind(tile);
    if (kind == 0) return false;
    // A candidate holding the clicked tile itself (red or plain) wins over one of its kind.
    for (int pass = 0; pass < 2; ++pass) {
        for (const SCandidate& c : m_candidates) {
            for (int side = 0; side < 2; ++side) {
                const int mine = c.pair[side];
                const bool match = pass == 0 ? mine == tile : Kind(mine) == kind;
                if (!match) continue;
                const int other = c.pair[1 - side];
                // The clicked slot is excluded, so one tile cannot be its own partner.
                const int partner = FindSlot(other, slot);
                if (partner < 0) continue;
                *a = tile;
                *b = TileAt(partner);
                *partnerSlot = partner;
                return true;
            }
        }
    }
    return false;
}

int COperationCtrl::FindSlot(int tile, int exceptSlot) const {
    const CPlayerCtrl* me = m_game ? m_game->GetPlayerCtrl(0) : nullptr;
    if (!me) return -1;
    const int count = std::clamp(me->GetTehaiCount(), 0, 13);
    // The first pass looks for the exact tile and the second for its kind, so an exact copy wins.
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s <= count; ++s) {
            if (s == exceptSlot) continue;
            const int t = TileAt(s);
            if (Kind(t) == 0) continue;
            if (pass == 0 ? t == tile : Kind(t) == Kind(tile)) return s;
        }
    return -1;
}

int COperationCtrl::TileAt(int slot) const {
    if (!m_game || slot < 0 || slot > 13) return 0;
    return m_game->TehaiNoToHai(slot);
}

bool COperationCtrl::ExecPass() {
    // The selection is cleared and marked sent even when the NOP fails, so the pass is not
    // repeated on its own.
    const bool ok = m_game && m_game->ExecNOP(m_seq);
    ClearSelection();
    m_sel = SEL_SENT;
    m_countdown = 0;
    m_ticking = false;
    if (m_phase == PHASE_ACK) m_phase = PHASE_NORMAL;
    return ok;
}

void COperationCtrl::NewDecision() {
    // Kept within 24 bits, so that the panel's message carries it whole; never 0, which means
    // "not known".
    m_decision = m_decision % 0xFFFFFF + 1;
}

void COperationCtrl::Back() {
    // Any touch ends the count of timeouts and with it away mode.
    m_timeouts = 0;
    if (!m_awayCut) return;
    m_awayCut = false;
    // The user came back within the second the control had left: the decision gets the time
    // it would have had, instead of being answered for the user anyway.
    if (!IsDeciding() || m_phase != PHASE_NORMAL || m_countdown <= 0) return;
    // The decision gets back the full time of its kind.
    m_countdown = Offers(CMahjongClient::SEL_SUTE) ? m_times.turn : m_times.call;
    m_ticking = true;
}

bool COperationCtrl::AutoDiscard() {
    const CPlayerCtrl* me = m_game->GetPlayerCtrl(0);
    const int count = me ? std::clamp(me->GetTehaiCount(), 0, 13) : 0;
    // The first usable slot in hand order is discarded.
    for (int s = 0; s <= count; ++s) {
        if (Kind(TileAt(s)) == 0 || IsForbidden(s)) continue;
        if (m_game->ExecSute(s)) {
            Sent(CMahjongClient::SEL_SUTE);
            return true;
        }
        // Only one discard is tried; if the game refuses it, the loop stops and beeps.
        break;
    }
    Beep();
    return false;
}
