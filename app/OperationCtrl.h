#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CMahjongClient;

// The logic behind the user's own decisions during a game: which commands the game offers the
// user's seat, the countdown of each decision, choosing the tiles of a call, the wait requests,
// auto-pass and the actions taken by itself when the time runs out. It draws nothing: the table
// view draws the five command buttons, the countdown, the marked slots and the selection marker
// from the queries below and hands clicks on the hand and on its buttons to the entry points.
//
// Hand slots are the client's hand indices: 0 the drawn tile, 1.. the hand tiles in order.
// Everything runs on the window thread; the one-second clock is driven from outside (Tick), so
// tests can advance time without waiting.
class COperationCtrl {
public:
    // Selection state.
    enum ESel { SEL_NONE = 0, SEL_OFFERED = 1, SEL_CHOOSING = 2, SEL_SENT = 3 };
    // Phase of the current decision.
    enum EPhase { PHASE_NORMAL = 1, PHASE_WAIT_REQUESTED = 2, PHASE_WAIT_GRANTED = 3, PHASE_ACK = 4 };
    // Commands (the client's selectable command kinds).
    enum ECommand { CMD_NONE = 0, CMD_CHIE = 1, CMD_PON = 2, CMD_KAN = 3, CMD_AGARI = 4, CMD_RIITI = 5 };
    // Actions of the operation panel (message 1125, wparam 2).
    enum EAction { ACT_WAIT = 1, ACT_PON = 2, ACT_CHIE = 3, ACT_KAN = 4, ACT_RIITI = 5, ACT_AGARI = 6 };
    // Game page states this control reacts to.
    enum EState {
        STATE_GAME_START = 3,
        STATE_HAND_START = 4,
        STATE_PLAY = 5,
        STATE_HAND_END = 6,
        STATE_GAME_END = 7
    };
    // Table button states.
    enum EButton { BTN_OFF = 0, BTN_OFFERED = 1, BTN_CHOOSING = 2, BTN_CHOSEN = 3 };

    static constexpr int kButtonCount = 5;  // table command buttons 1..5
    static constexpr int kMarkMax = 4;
    static constexpr int kAckSeconds = 10;  // the hand-end acknowledgement

    // Seconds of one time kind.
    struct STimes {
        int turn;      // own discard
        int call;      // call decision
        int choose;    // choosing tiles; also the extension of a wait during a call decision
        int waitSute;  // extension of a wait on a discard
        int waits;     // wait requests per hand
    };
    // The times of kind 0..2 (others give kind 0's).
    static STimes TimesOf(int timeKind);

    // One candidate of a call: the tile concerned and, for chi and pon, the two hand tiles.
    struct SCandidate {
        int32_t tile;
        int32_t pair[2];
    };

    COperationCtrl();
    ~COperationCtrl();
    COperationCtrl(const COperationCtrl&) = delete;
    COperationCtrl& operator=(const COperationCtrl&) = delete;

    // Forgets game, selection, phase and countdown (the page is shown or hidden).
    void Clear();
    // Binds the game and loads the times of the time kind.
    void Prepare(CMahjongClient* game, int timeKind);
    CMahjongClient* GetGame() const { return m_game; }
    int GetTimeKind() const { return m_timeKind; }
    const STimes& GetTimes() const { return m_times; }

    // ---- input from the game page ----
    // A game page state change with the notification code and its sequence number; answers
    // whether the one-second clock must run.
    bool OnState(int state, int code, uint32_t seq);
    bool HandStart(uint32_t seq);
    bool OnCode(int code, uint32_t seq);
    bool HandEnd(uint32_t seq);
    void GameEnd();
    // One second passed; answers the countdown left (0 or less: the clock may stop).
    int Tick();
    // The clock should be running.
    bool IsTicking() const { return m_ticking; }

    // ---- clicks ----
    // Table command button 1..5 (pon, chi, kan, riichi, win).
    void OnCommandButton(int index);
    // Operation panel action (EAction). decision is the decision on offer when the panel's
    // button went down (0: not known, the present one): a click on one that a record has
    // replaced since does nothing but beep.
    void OnPanelAction(int action, uint32_t decision = 0);
    // The operation panel's message carries the action in its low byte and the decision its
    // button went down on above it.
    static int64_t PanelParam(int action, uint32_t decision);
    void OnPanelParam(int64_t param);
    // A command by kind (ECommand).
    void Command(int command);
    void OnHandClick(int slot);
    // The visible pass of a call decision: answers it as a click on the hand would (nothing
    // happens on the own turn or when nothing is on offer).
    void Pass();
    // The user moved the mouse onto a slot of the hand (-1: off the hand): marks what a click
    // there would use, and counts as the user being back.
    void OnHandHover(int slot);
    // Marks what a click on the slot would use without counting as the user's touch (the view
    // refreshes the marks of a resting cursor when a new decision arrives).
    void Mark(int slot);
    // The wait request (panel button, right click on the table); false when refused.
    bool RequestWait();
    // The result sheet was confirmed.
    void Acknowledge();
    // Switching auto-pass on also passes the call on offer now (not a win), just as if it had
    // been on when the call came.
    void SetAutoPass(bool on);
    bool IsAutoPass() const { return m_autoPass; }
    // Called when the game refuses a command; the default beeps.
    void SetBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    // ---- the decision a click was aimed at ----
    // The decision on offer: a new number whenever a record replaces what the user decides on
    // (also when the new record asks nothing of the user).
    struct SStamp {
        uint32_t decision = 0;
        bool deciding = false;  // it asked something of the user
    };
    uint32_t GetDecision() const { return m_decision; }
    SStamp Stamp() const { return {m_decision, IsDeciding()}; }
    // A click acts only on the decision that was on screen when its button went down: false
    // when a record has replaced that decision since; it then beeps when either decision asked
    // something of the user (a click during others' turns stays silent).
    bool IsClickCurrent(const SStamp& pressed);

    // ---- queries for drawing ----
    // Commands are on offer and nothing has been sent yet.
    bool IsDeciding() const { return m_sel == SEL_OFFERED || m_sel == SEL_CHOOSING; }
    // A call decision (another player's discard, not the own turn) is on offer: the visible
    // pass is shown.
    bool CanPass() const;
    // The user has let a discard run out and has not touched the hand since: the control acts
    // for the user one second into every decision.
    bool IsAway() const { return m_timeouts > 0; }
    // The command of table button 1..5 (CMD_NONE outside).
    static int ButtonCommand(int index);
    // The state (EButton) of the table button for a command; nine-terminals receives whether
    // an offered win is a nine-terminals declaration.
    int Offered(int command, bool* nineTerminals = nullptr) const;
    int ButtonState(int index) const { return Offered(ButtonCommand(index)); }
    // The picture of table button 1..5 in its present state (-1 outside).
    int ButtonPicture(int index) const;
    // A panel action may be taken now (its button is enabled).
    bool IsActionEnabled(int action) const;
    bool CanRequestWait() const;
    int GetCountdown() const { return m_countdown; }
    int GetSelState() const { return m_sel; }
    int GetChosenCommand() const { return m_command; }
    int GetPhase() const { return m_phase; }
    int GetTimeouts() const { return m_timeouts; }
    int GetWaitsLeft() const { return m_waitsLeft; }
    uint32_t GetSequence() const { return m_seq; }
    int GetMarkedCount() const { return m_markCount; }
    int GetMarkedSlot(int i) const;
    bool IsMarked(int slot) const;
    bool IsForbiddenMark() const { return m_forbiddenMark; }
    // The selection marker beside the countdown (-1 for none).
    int MarkerPicture() const;
    const std::vector<SCandidate>& GetCandidates() const { return m_candidates; }
    // The slot's tile may not be discarded now (swap-call restriction).
    bool IsForbidden(int slot) const;
    // A click on the slot would act on the present decision: while choosing, the tile belongs
    // to a candidate (for riichi: its discard leaves the hand waiting); on the own discard, the
    // tile may go. Decisions where a click only passes count every slot as usable.
    bool IsSlotUsable(int slot) const;

private:
    void ClearSelection();
    void ClearMarks();
    void Beep();
    bool Offers(int kind) const;
    bool AnyOffered() const;
    void ListCandidates(int command);
    void EnterChoosing(int command);
    void LeaveChoosing();
    void Sent(int command);
    void SendPair(int command, int a, int b);
    bool FindPair(int slot, int* a, int* b, int* partnerSlot) const;
    int FindSlot(int tile, int exceptSlot) const;
    int TileAt(int slot) const;
    // Discarding the tile leaves the user's hand waiting, as a riichi needs.
    bool KeepsWaiting(int tile) const;
    bool ExecPass();
    bool AutoDiscard();
    // A record replaced the decision.
    void NewDecision();
    // The user touched the hand or a button: the control stops acting for the user, and a
    // decision it had cut to one second gets its own time back.
    void Back();

    CMahjongClient* m_game = nullptr;
    int m_timeKind = 0;
    STimes m_times{};
    uint32_t m_seq = 0;
    int m_countdown = 0;
    int m_sel = SEL_NONE;
    int m_command = CMD_NONE;
    int m_markCount = 0;
    int m_marks[kMarkMax]{};
    bool m_forbiddenMark = false;
    int m_timeouts = 0;
    // The present decision's countdown was cut to one second because the user was away.
    bool m_awayCut = false;
    uint32_t m_decision = 1;
    std::vector<SCandidate> m_candidates;
    int m_phase = PHASE_NORMAL;
    int m_waitsLeft = 0;
    bool m_ticking = false;
    bool m_autoPass = false;
    std::function<void()> m_beep;
};
