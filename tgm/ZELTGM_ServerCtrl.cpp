#include "ZELTGM_ServerCtrl.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "CmnBuffer.h"
#include "CmnTick.h"
#include "CmnTime.h"
#include "TgmClientCtrl.h"
#include "TgmPacket.h"
#include "ZELNet_ChannelCtrl.h"
#include "ZELTGM_BaseAI.h"
#include "ZELTGM_BaseServer.h"

namespace {

// Extra time is granted in whole seconds of one byte; the limit itself never grows past what a
// signed tick difference can measure.
constexpr int kMaxWaitSeconds = 255;
constexpr int kMaxLimitMs = INT_MAX / 2;

int32_t TicksSince(uint32_t tick) {
    return static_cast<int32_t>(CmnGetTick() - tick);
}

std::span<const uint8_t> BytesOf(const CCmnData& data) {
    if (data.Size() <= 0) return {};
    return std::span<const uint8_t>(data.Data(0), static_cast<size_t>(data.Size()));
}

// Puts the control's state back when a game callback throws in the middle of a step, so the
// fault leaves the game where it was.
class CStateRestore {
public:
    CStateRestore(int* state, bool* gameOver)
        : m_state(state), m_gameOver(gameOver), m_old(*state), m_oldOver(*gameOver) {}
    ~CStateRestore() {
        if (!m_done) {
            *m_state = m_old;
            *m_gameOver = m_oldOver;
        }
    }
    CStateRestore(const CStateRestore&) = delete;
    CStateRestore& operator=(const CStateRestore&) = delete;
    void Done() { m_done = true; }

private:
    int* m_state;
    bool* m_gameOver;
    int m_old;
    bool m_oldOver;
    bool m_done = false;
};

}  // namespace

CZELTGM_ServerCtrl::CZELTGM_ServerCtrl(CZELTGM_BaseServer* server, CZELNet_ChannelCtrl* channels)
    : m_server(server), m_channels(channels) {
    if (server) {
        try {
            const int players = server->GetPlayers();
            m_seats.reserve(static_cast<size_t>(players));
            for (int entry = 1; entry <= players; ++entry) {
                CZELTGM_BaseAI* ai = nullptr;
                try {
                    ai = server->GenerateAI(entry);
                } catch (...) {
                    // A seat without a computer player still works: it passes for an absent
                    // person.
                    ai = nullptr;
                }
                m_seats.push_back(std::make_unique<CTgmClientCtrl>(entry, ai));
            }
            m_ready = true;
        } catch (...) {
            m_seats.clear();
            m_ready = false;
        }
        server->AttachCtrl(this);
    }
    if (channels) channels->AttachIF(this);
}

CZELTGM_ServerCtrl::~CZELTGM_ServerCtrl() {
    Stop();
    CZELTGM_BaseServer* server = nullptr;
    {
        std::lock_guard<CCmnMutex> guard(m_lock);
        server = m_server;
        m_server = nullptr;
    }
    if (server && server->GetCtrl() == this) server->AttachCtrl(nullptr);
    m_seats.clear();
}

void CZELTGM_ServerCtrl::Stop() {
    // A game running at processor speed inside one entry point stops after its current step.
    m_stopping = true;
    {
        std::lock_guard<std::mutex> guard(m_gateLock);
        m_closing = true;
    }
    // Once only: a second Stop (the destructor's) must not touch a channel control that may
    // have gone in between.
    if (CZELNet_ChannelCtrl* channels = std::exchange(m_channels, nullptr)) channels->DetachIF(this);
    {
        std::unique_lock<std::mutex> guard(m_gateLock);
        m_gateDone.wait(guard, [this] { return m_active == 0; });
    }
    bool timing = false;
    {
        std::lock_guard<CCmnMutex> guard(m_lock);
        timing = m_timing;
        m_timing = false;
    }
    if (timing) {
        // Nothing arms a timer any more. Restarting the (now empty) timer joins its threads
        // without limit, so no expiry can still be on its way into this object afterwards.
        KillTimer(TIMER_LIMIT);
        KillTimer(TIMER_STEP);
        CCmnTimer::Start(nullptr, 10, 0);
    }
}

bool CZELTGM_ServerCtrl::EnterGate() {
    std::lock_guard<std::mutex> guard(m_gateLock);
    if (m_closing) return false;
    ++m_active;
    return true;
}

void CZELTGM_ServerCtrl::LeaveGate() {
    std::lock_guard<std::mutex> guard(m_gateLock);
    if (--m_active == 0) m_gateDone.notify_all();
}

template <class F>
void CZELTGM_ServerCtrl::Guarded(F&& handle) {
    if (!EnterGate()) return;
    try {
        std::lock_guard<CCmnMutex> guard(m_lock);
        try {
            if (m_server) {
                handle();
                RunDueSteps();
            }
        } catch (...) {
            // A fault of the game or of a computer player ends this handling only; the control
            // stays usable.
            m_stepDue = false;
        }
    } catch (...) {
    }
    LeaveGate();
}

// ---- settings and queries ----

bool CZELTGM_ServerCtrl::Start(const void* data, int len, int needed) {
    const int players = GetPlayers();
    return StartGame(data, len, (needed <= 0 || needed > players) ? players : needed);
}

bool CZELTGM_ServerCtrl::StartUnattended(const void* data, int len) {
    return StartGame(data, len, 0);
}

bool CZELTGM_ServerCtrl::StartGame(const void* data, int len, int needed) {
    bool ok = false;
    Guarded([&] {
        if (!m_ready || m_seats.empty()) return;
        if (data && len > 0) {
            if (!m_startData.Set(data, len)) return;
        } else {
            m_startData.Clear();
        }
        m_needed = needed;
        m_state = STATUS_ENTRY;
        m_started = false;
        m_gameOver = false;
        m_log.Clear();
        m_recover.Clear();
        m_lastStage.Clear();
        m_startTime = {};
        m_endTime = {};
        ok = SendStage(TGM_PKT_ENTRY_REQUEST, 0, 0, CCmnData());
    });
    return ok;
}

void CZELTGM_ServerCtrl::SetSpeed(int normal, int afterGameStart, int afterStageEnd) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    m_paceNormal = std::clamp(normal, 0, kMaxLimitMs);
    m_paceGameStart = std::clamp(afterGameStart, 0, kMaxLimitMs);
    m_paceStageEnd = std::clamp(afterStageEnd, 0, kMaxLimitMs);
}

void CZELTGM_ServerCtrl::SetTimeout(int inGame, int entry, int afterGameEnd, int afterStageEnd) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    m_gameLimit = std::min(inGame, kMaxLimitMs);
    m_entryLimit = std::min(entry, kMaxLimitMs);
    m_gameEndLimit = std::min(afterGameEnd, kMaxLimitMs);
    m_stageEndLimit = std::min(afterStageEnd, kMaxLimitMs);
}

CZELTGM_ServerCtrl::SSpeed CZELTGM_ServerCtrl::GetSpeed() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return {m_paceNormal, m_paceGameStart, m_paceStageEnd};
}

CZELTGM_ServerCtrl::STimeouts CZELTGM_ServerCtrl::GetTimeouts() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return {m_gameLimit, m_entryLimit, m_stageEndLimit, m_gameEndLimit};
}

CZELTGM_ServerCtrl::SLimit CZELTGM_ServerCtrl::GetRunningLimit() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return m_limit;
}

void CZELTGM_ServerCtrl::SetTimeoutSubstitution(bool on) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    m_timeoutSubstitution = on;
}

int CZELTGM_ServerCtrl::GetStatus() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return m_state;
}

uint32_t CZELTGM_ServerCtrl::GetSeqNo() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return m_seq;
}

bool CZELTGM_ServerCtrl::GetUserInfo(int entry, CCmnData* out) {
    if (!out) return false;
    std::lock_guard<CCmnMutex> guard(m_lock);
    CTgmClientCtrl* seat = Seat(entry);
    return seat && seat->GetShownInfo(out);
}

bool CZELTGM_ServerCtrl::LastSendData(CCmnData* out) {
    if (!out) return false;
    std::lock_guard<CCmnMutex> guard(m_lock);
    STgmPacketView view;
    if (!CTgmPacket::Parse(m_lastStage.Data(0), m_lastStage.Size(), &view)) return false;
    if (view.payload.empty()) {
        out->Clear();
        return true;
    }
    return out->Set(view.payload.data(), static_cast<int>(view.payload.size()));
}

bool CZELTGM_ServerCtrl::GetLog(CCmnData* out) {
    if (!out) return false;
    std::lock_guard<CCmnMutex> guard(m_lock);
    out->Clear();
    return m_log.Size() == 0 || out->Set(&m_log);
}

ZELCMN_TIME CZELTGM_ServerCtrl::GetStartTime() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return m_startTime;
}

ZELCMN_TIME CZELTGM_ServerCtrl::GetEndTime() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return m_endTime;
}

bool CZELTGM_ServerCtrl::IsSubstituted(int entry) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    CTgmClientCtrl* seat = Seat(entry);
    return seat && seat->IsSubstituted();
}

bool CZELTGM_ServerCtrl::GetAIAnswer(int entry, CCmnData* out) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    CTgmClientCtrl* seat = Seat(entry);
    return seat && m_state != STATUS_ENTRY && seat->PeekAIAnswer(out);
}

void CZELTGM_ServerCtrl::DetachServer(CZELTGM_BaseServer* server) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    if (m_server == server) m_server = nullptr;
}

CTgmClientCtrl* CZELTGM_ServerCtrl::Seat(int entry) {
    if (entry < 1 || entry > GetPlayers()) return nullptr;
    return m_seats[static_cast<size_t>(entry - 1)].get();
}

bool CZELTGM_ServerCtrl::OwnsSeat(int no, const CTgmClientCtrl* seat) const {
    return no >= 1 && seat && seat->GetChannel() == no;
}

CTgmClientCtrl* CZELTGM_ServerCtrl::SeatOfChannel(int no) {
    if (no < 1) return nullptr;
    for (const auto& seat : m_seats) {
        if (seat->GetChannel() == no) return seat.get();
    }
    return nullptr;
}

// ---- entry points ----

void CZELTGM_ServerCtrl::OnConnect(int) {
    // A client announces itself (entry or recovery request); a bare connection means nothing.
}

void CZELTGM_ServerCtrl::OnDisconnect(int no, int) {
    Guarded([&] {
        bool seated = false;
        // One connection may have entered more than one seat; none of them may keep waiting for
        // a person who is gone.
        for (const auto& seat : m_seats) {
            if (no < 1 || seat->GetChannel() != no) continue;
            seated = true;
            seat->SetChannel(0);
            seat->ClearAnswer();
            if (!seat->IsSubstituted()) {
                seat->SetSubstituted(true);
                const auto entry = static_cast<uint8_t>(seat->GetEntry());
                SendMembers(TGM_PKT_DAIUTI_START, entry, seat->GetIdentity(), {entry});
            }
        }
        if (seated) StepIfAllowed();
    });
}

void CZELTGM_ServerCtrl::OnDataRecv(int no, const void* data, int len) {
    // Channels are numbered from 1; anything else is no connection at all.
    if (no < 1 || !data || len < TGM_HEADER_SIZE) return;
    Guarded([&] {
        HandleRecv(no, std::span<const uint8_t>(static_cast<const uint8_t*>(data), static_cast<size_t>(len)));
    });
}

void CZELTGM_ServerCtrl::OnTimeout(int id) {
    Guarded([&] {
        if (id == TIMER_LIMIT) {
            // An expiry may have been on its way while the limit was replaced or extended; only
            // the running limit, really over, takes the step.
            if (m_limit.active && TicksSince(m_limit.start) >= m_limit.duration) Step();
        } else if (id == TIMER_STEP) {
            StepIfAllowed();
        }
    });
}

// ---- received packets ----

void CZELTGM_ServerCtrl::HandleRecv(int no, std::span<const uint8_t> bytes) {
    STgmPacketView packet;
    if (!CTgmPacket::Parse(bytes, &packet)) return;
    const STgmPacketHeader& head = packet.head;
    if (head.target != TGM_TARGET_SERVER) {
        Relay(no, packet);
        return;
    }
    const int entry = head.entry;
    if (head.type == TGM_PKT_RECOVER_REQUEST) {
        // Spectators ask too; the answer goes back on the connection that asked.
        if (Seat(entry) || entry == TGM_ENTRY_WATCHER) SendRecover(no, entry);
        return;
    }
    CTgmClientCtrl* seat = Seat(entry);
    if (!seat) return;
    if (head.type == TGM_PKT_ENTRY) {
        HandleEntry(no, seat, packet);
        return;
    }
    // Everything else speaks for a seat, so it must come over that seat's own connection.
    if (!OwnsSeat(no, seat)) return;
    switch (head.type) {
        case TGM_PKT_WAIT_REQUEST:
            HandleWait(seat, packet);
            break;
        case TGM_PKT_USER_DATA:
            HandleUserData(seat, packet);
            break;
        case TGM_PKT_PASS:
        case TGM_PKT_CLIENT_COMMAND:
            HandleAnswer(seat, packet);
            break;
        default:
            break;
    }
}

void CZELTGM_ServerCtrl::HandleEntry(int no, CTgmClientCtrl* seat, const STgmPacketView& packet) {
    STgmEntryView entry;
    if (!CTgmPacket::DecodeEntry(packet.payload, &entry)) return;
    seat->SetChannel(no);
    if (entry.hasInfo) {
        seat->SetPersonInfo(entry.info);
        if (m_state == STATUS_ENTRY) seat->SetSubstituted(false);
    }
    if (m_state != STATUS_ENTRY) {
        // Back in a running game: the table as it stands, not a new entry.
        SendRecover(no, seat->GetEntry());
        return;
    }
    seat->SetAnswer(packet);
    SendMembers(TGM_PKT_MEMBER_INFO, 0, 0, {seat->GetEntry()});
    std::vector<int> others;
    for (const auto& other : m_seats) {
        if (other.get() != seat && !other->IsSubstituted()) others.push_back(other->GetEntry());
    }
    if (!others.empty()) SendMembers(TGM_PKT_MEMBER_INFO, 0, 0, others, no);
    StepIfAllowed();
}

void CZELTGM_ServerCtrl::HandleWait(CTgmClientCtrl* seat, const STgmPacketView& packet) {
    STgmWaitView wait;
    if (!CTgmPacket::DecodeWait(packet.payload, &wait)) return;
    const int entry = seat->GetEntry();
    int seconds = wait.seconds;
    if (!m_server->OnWaitReq(entry, &seconds, wait.extra.data(), static_cast<int>(wait.extra.size()))) return;
    seconds = std::clamp(seconds, 0, kMaxWaitSeconds);
    if (seconds > 0) {
        if (m_limit.active) {
            m_limit.duration = std::min(m_limit.duration + seconds * 1000, kMaxLimitMs);
            m_limit.asker = entry;
            const int left = m_limit.duration - TicksSince(m_limit.start);
            ArmTimer(TIMER_LIMIT, std::max(left, 1));
        }
        seat->SetWaitExtended(true);
    } else {
        seat->SetWaitExtended(false);
    }
    SendWaitNotice(entry, seconds, wait.extra);
}

void CZELTGM_ServerCtrl::HandleUserData(CTgmClientCtrl* seat, const STgmPacketView& packet) {
    CCmnData out;
    const int entry = seat->GetEntry();
    if (!m_server->OnUserData(&out, entry, packet.payload.data(), static_cast<int>(packet.payload.size())))
        return;
    CCmnData built;
    const STgmPacketHeader head =
        CTgmPacket::MakeHeader(TGM_PKT_USER_DATA, static_cast<uint8_t>(entry), TGM_TARGET_ALL, 0, m_seq);
    if (CTgmPacket::Build(&built, head, BytesOf(out))) SendAll(built, false);
}

void CZELTGM_ServerCtrl::HandleAnswer(CTgmClientCtrl* seat, const STgmPacketView& packet) {
    // A late answer to an earlier packet neither counts nor ends a wait.
    if (packet.head.seq != m_seq) return;
    if (seat->IsWaitExtended()) SendWaitNotice(seat->GetEntry(), 0, {});
    seat->SetAnswer(packet);
    StepIfAllowed();
}

void CZELTGM_ServerCtrl::Relay(int no, const STgmPacketView& packet) {
    // Only user data travels between clients. Anything else with a target would reach the
    // others as if the server had sent it (a forged stage packet, say), so it goes nowhere.
    if (packet.head.type != TGM_PKT_USER_DATA) return;
    // The sender may speak only as itself: a seat's connection for its seat, any other
    // connection as a spectator.
    const CTgmClientCtrl* sender = Seat(packet.head.entry);
    if (sender ? !OwnsSeat(no, sender) : (packet.head.entry != TGM_ENTRY_WATCHER || SeatOfChannel(no)))
        return;
    const int len = static_cast<int>(packet.bytes.size());
    if (packet.head.target == TGM_TARGET_ALL) {
        SendData(packet.bytes.data(), len, false);
        return;
    }
    const CTgmClientCtrl* target = Seat(packet.head.target);
    if (target && target->GetChannel() != 0) SendData(target->GetChannel(), packet.bytes.data(), len, false);
}

// ---- steps ----

bool CZELTGM_ServerCtrl::CanStep() {
    // Without a pacing time the step is due as soon as it is armed: no clock to read.
    if (!m_stepArmed || (m_paced && TicksSince(m_nextStep) < 0)) return false;
    for (int entry = 1; entry <= m_needed; ++entry) {
        if (Seat(entry)->HoldsBack(m_state)) return false;
    }
    return true;
}

void CZELTGM_ServerCtrl::StepIfAllowed() {
    if (CanStep()) Step();
}

void CZELTGM_ServerCtrl::RunDueSteps() {
    while (m_stepDue && !m_stopping) {
        m_stepDue = false;
        StepIfAllowed();
    }
}

void CZELTGM_ServerCtrl::Step() {
    if (!m_server) return;
    StopTimers();
    for (const auto& seat : m_seats) {
        const auto entry = static_cast<uint8_t>(seat->GetEntry());
        if (seat->IsAnswered()) {
            if (seat->IsSubstituted()) {
                seat->SetSubstituted(false);
                SendMembers(TGM_PKT_DAIUTI_STOP, entry, 0, {entry});
            }
        } else {
            seat->TakeAIAnswer();
            if (seat->IsDecision() && !seat->IsSubstituted()) {
                seat->SetSubstituted(true);
                SendMembers(TGM_PKT_DAIUTI_START, entry, seat->GetIdentity(), {entry});
            }
        }
    }
    CStateRestore restore(&m_state, &m_gameOver);
    StepByState();
    restore.Done();
}

void CZELTGM_ServerCtrl::StepByState() {
    // The game writes the next payload into a block kept for it, so its storage is reused from
    // step to step.
    CCmnData& out = m_stepOut;
    out.Clear();
    switch (m_state) {
        case STATUS_ENTRY:
            if (!m_started) {
                SendMembers(TGM_PKT_MEMBER_INFO, 0, 0, [this] {
                    std::vector<int> all;
                    for (const auto& seat : m_seats)
                        all.push_back(seat->GetEntry());
                    return all;
                }());
                m_started = true;
                ArmTimers(0);
            } else {
                m_state = STATUS_GAME_START;
                CCmnTime::GetTime(&m_startTime);
                m_server->OnGameStart(&out, m_startData.Data(0), m_startData.Size());
                SendStage(TGM_PKT_GAME_START, 0, 0, out);
            }
            break;
        case STATUS_GAME_START:
            m_state = STATUS_STAGE_START;
            m_server->OnStageStart(&out);
            SendStage(TGM_PKT_STAGE_START, 0, 0, out);
            break;
        case STATUS_STAGE_START:
        case STATUS_COMMAND: {
            const bool first = m_state == STATUS_STAGE_START;
            m_state = STATUS_COMMAND;
            // One answer block per seat, emptied for every step.
            if (!m_answers || m_answers->GetMax() < GetPlayers())
                m_answers = std::make_unique<CCmnBuffer>(GetPlayers());
            CCmnBuffer& answers = *m_answers;
            answers.RemoveAll();
            CollectAnswers(&answers);
            int entry = 0;
            const bool ended = first ? m_server->OnFirstCommand(&entry, &out, &answers)
                                     : m_server->OnNetCommand(&entry, &out, &answers);
            // A stage the first answers already decided ends at once as well: nothing else
            // would move the game on.
            if (ended) {
                EndStage();
            } else {
                SendCommandResult(entry, out);
            }
            break;
        }
        case STATUS_STAGE_END:
            if (m_gameOver) {
                EndGame();
            } else {
                m_state = STATUS_STAGE_START;
                m_server->OnStageStart(&out);
                SendStage(TGM_PKT_STAGE_START, 0, 0, out);
            }
            break;
        case STATUS_GAME_END:
            break;
        default:
            EndGame();
            break;
    }
}

void CZELTGM_ServerCtrl::CollectAnswers(CCmnBuffer* answers) {
    for (const auto& seat : m_seats) {
        STgmPacketView answer;
        const CCmnData& bytes = seat->GetAnswer();
        if (!CTgmPacket::Parse(bytes.Data(0), bytes.Size(), &answer)) continue;
        if (answer.head.type != TGM_PKT_CLIENT_COMMAND || answer.payload.empty()) continue;
        answers->Set(seat->GetEntry() - 1, answer.payload.data(), static_cast<int>(answer.payload.size()));
    }
}

void CZELTGM_ServerCtrl::SendCommandResult(int entry, const CCmnData& out) {
    uint8_t sub = 0;
    CTgmClientCtrl* seat = Seat(entry);
    if (seat && seat->IsAIAnswer()) {
        // Only the computer player's answers carry an identity; a person's never does,
        // whatever its client wrote into the header.
        STgmPacketView answer;
        const CCmnData& bytes = seat->GetAnswer();
        if (CTgmPacket::Parse(bytes.Data(0), bytes.Size(), &answer)) sub = answer.head.sub;
    }
    SendStage(TGM_PKT_COMMAND, seat ? static_cast<uint8_t>(entry) : 0, sub, out);
}

void CZELTGM_ServerCtrl::EndStage() {
    CCmnData& out = m_endOut;
    out.Clear();
    m_state = STATUS_STAGE_END;
    m_gameOver = m_server->OnStageEnd(&out);
    SendStage(TGM_PKT_STAGE_END, 0, 0, out);
}

void CZELTGM_ServerCtrl::EndGame() {
    CCmnData out;
    m_state = STATUS_GAME_END;
    CCmnTime::GetTime(&m_endTime);
    m_server->OnGameEnd(true, &out);
    SendStage(TGM_PKT_GAME_END, 0, 0, out);
    m_server->SaveLog(m_log.Data(0), m_log.Size());
}

// ---- sending ----

bool CZELTGM_ServerCtrl::SendStage(uint8_t type, uint8_t entry, uint8_t sub, const CCmnData& payload) {
    CCmnData& packet = m_packet;
    const STgmPacketHeader head = CTgmPacket::MakeHeader(type, entry, TGM_TARGET_ALL, sub, m_seq + 1);
    if (!CTgmPacket::Build(&packet, head, BytesOf(payload))) return false;
    m_seq = head.seq;
    m_lastStage.Set(&packet);
    m_recover.Record(packet.Data(0), packet.Size());
    STgmPacketView view;
    CTgmPacket::Parse(packet.Data(0), packet.Size(), &view);
    int displayDelay = 0;
    for (const auto& seat : m_seats)
        displayDelay = std::max(displayDelay, seat->OnStagePacket(m_state, view));
    ArmTimers(displayDelay);
    SendAll(packet, true);
    return true;
}

bool CZELTGM_ServerCtrl::SendMembers(uint8_t type, uint8_t entry, uint8_t sub,
                                     const std::vector<int>& entries, int no) {
    std::vector<CCmnData> infos(entries.size());
    std::vector<STgmMemberBlock> blocks;
    blocks.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        CTgmClientCtrl* seat = Seat(entries[i]);
        if (!seat) continue;
        seat->GetShownInfo(&infos[i]);
        blocks.push_back({static_cast<uint8_t>(seat->GetEntry()), seat->GetIdentity(), BytesOf(infos[i])});
    }
    CCmnData packet;
    const STgmPacketHeader head = CTgmPacket::MakeHeader(type, entry, TGM_TARGET_ALL, sub, m_seq);
    if (!CTgmPacket::BuildMembers(&packet, head, blocks)) return false;
    if (no != 0) return SendData(no, packet.Data(0), packet.Size(), false);
    SendAll(packet, true);
    return true;
}

void CZELTGM_ServerCtrl::SendWaitNotice(int entry, int seconds, std::span<const uint8_t> extra) {
    CCmnData packet;
    const STgmPacketHeader head =
        CTgmPacket::MakeHeader(TGM_PKT_WAIT_NOTICE, static_cast<uint8_t>(entry), TGM_TARGET_ALL, 0, m_seq);
    if (CTgmPacket::BuildWait(&packet, head, static_cast<uint8_t>(seconds), extra)) SendAll(packet, false);
}

void CZELTGM_ServerCtrl::SendRecover(int no, int entry) {
    std::vector<CCmnData> infos(m_seats.size());
    std::vector<STgmMemberBlock> blocks;
    blocks.reserve(m_seats.size());
    for (size_t i = 0; i < m_seats.size(); ++i) {
        m_seats[i]->GetShownInfo(&infos[i]);
        blocks.push_back(
            {static_cast<uint8_t>(m_seats[i]->GetEntry()), m_seats[i]->GetIdentity(), BytesOf(infos[i])});
    }
    CCmnData data;
    if (!m_recover.Add(&data)) return;
    CCmnData packet;
    const STgmPacketHeader head =
        CTgmPacket::MakeHeader(TGM_PKT_RECOVER, 0, static_cast<uint8_t>(entry), 0, m_seq);
    if (CTgmPacket::BuildRecover(&packet, head, blocks, BytesOf(data)))
        SendData(no, packet.Data(0), packet.Size(), false);
}

void CZELTGM_ServerCtrl::SendAll(const CCmnData& packet, bool log) {
    SendData(packet.Data(0), packet.Size(), false);
    // A log that can no longer grow keeps what it has; the game goes on regardless.
    if (log) m_log.Add(&packet);
}

// ---- timers ----

void CZELTGM_ServerCtrl::ArmTimers(int displayDelay) {
    int pace = m_paceNormal;
    if (m_state == STATUS_GAME_START) pace = m_paceGameStart;
    if (m_state == STATUS_STAGE_END) pace = m_paceStageEnd;
    const int wait = std::min(std::max(displayDelay, 0) + pace, kMaxLimitMs);
    m_paced = wait > 0;
    if (m_paced) m_nextStep = CmnGetTick() + static_cast<uint32_t>(wait);
    m_stepArmed = true;
    if (wait > 0) {
        ArmTimer(TIMER_STEP, wait);
    } else {
        DisarmTimer(TIMER_STEP);
        m_stepDue = true;
    }
    int limit = m_gameLimit;
    if (m_state == STATUS_ENTRY) limit = m_entryLimit;
    if (m_state == STATUS_STAGE_END) limit = m_stageEndLimit;
    if (m_state == STATUS_GAME_END) limit = m_gameEndLimit;
    // Running out of time is what hands a person's seat to its computer player; a game that
    // never does that has nothing to time after the entry.
    if (!m_timeoutSubstitution && m_state != STATUS_ENTRY) limit = 0;
    StartLimit(limit);
}

void CZELTGM_ServerCtrl::StartLimit(int limit) {
    m_limit = SLimit{};
    // A game that waits for nobody has nobody to time out: its computer players answer at once.
    if (limit > 0 && m_needed > 0) {
        m_limit.active = true;
        m_limit.duration = limit;
        m_limit.start = CmnGetTick();
        ArmTimer(TIMER_LIMIT, limit);
    } else {
        DisarmTimer(TIMER_LIMIT);
    }
}

void CZELTGM_ServerCtrl::ArmTimer(int id, int ms) {
    if (!m_timing) {
        // The timer's threads start with the first timer a game needs: a game without pacing
        // and time limits (a simulation) never needs them.
        // Even a start that failed half way is joined when the control goes.
        CCmnTimer::Start(nullptr, 10, 4);
        m_timing = true;
    }
    SetTimer(id, ms);
    m_armedTimers |= 1u << id;
}

void CZELTGM_ServerCtrl::DisarmTimer(int id) {
    // A timer never set since it was last killed has nothing to kill (a game that never paces
    // comes here at every step).
    if ((m_armedTimers & (1u << id)) == 0) return;
    KillTimer(id);
    m_armedTimers &= ~(1u << id);
}

void CZELTGM_ServerCtrl::StopTimers() {
    DisarmTimer(TIMER_LIMIT);
    DisarmTimer(TIMER_STEP);
    m_limit.active = false;
    m_stepArmed = false;
    m_stepDue = false;
}
