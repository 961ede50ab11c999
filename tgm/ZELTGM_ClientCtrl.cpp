#include "ZELTGM_ClientCtrl.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include "CmnTick.h"
#include "TgmPacket.h"
#include "TgmRecoverCtrl.h"
#include "ZELNet_ClientChannel.h"
#include "ZELTGM_BaseClient.h"

namespace {

const void* DataOf(std::span<const uint8_t> bytes) {
    return bytes.empty() ? nullptr : bytes.data();
}

int SizeOf(std::span<const uint8_t> bytes) {
    return static_cast<int>(bytes.size());
}

std::span<const uint8_t> SpanOf(const void* data, int len) {
    if (len <= 0 || !data) return {};
    return std::span<const uint8_t>(static_cast<const uint8_t*>(data), static_cast<size_t>(len));
}

// Runs one of the client's operations. What it throws stays here: the packet then counts as
// handled without an answer, and the server's time limit lets the computer player answer.
template <typename Fn>
bool Guarded(Fn&& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

CZELTGM_ClientCtrl::CZELTGM_ClientCtrl(CZELTGM_BaseClient* client, CZELNet_ClientChannel* channel, int wait)
    : m_client(client), m_wait(wait != 0), m_members(TGM_ENTRY_MAX_PLAYER) {
    if (client) client->AttachCtrl(this);
    if (channel) channel->AttachIF(this);
}

CZELTGM_ClientCtrl::~CZELTGM_ClientCtrl() {
    Close();
    if (CZELTGM_BaseClient* client = m_client.exchange(nullptr)) client->ForgetCtrl(this);
}

void CZELTGM_ClientCtrl::Close() {
    // A pacing wait ends at once and drops its packet; a packet being handed over is finished
    // before anything is released, and later deliveries find the control closing.
    m_abort.Set();
    std::unique_lock<std::mutex> lock(m_activeLock);
    m_entries.fetch_or(kClosing);
    m_activeDone.wait(lock, [this] { return (m_entries.load() & ~kClosing) == 0; });
}

void CZELTGM_ClientCtrl::ForgetClient(CZELTGM_BaseClient* client) {
    CZELTGM_BaseClient* expected = client;
    m_client.compare_exchange_strong(expected, nullptr);
}

bool CZELTGM_ClientCtrl::Enter() {
    unsigned entries = m_entries.load();
    do {
        if (entries & kClosing) return false;
    } while (!m_entries.compare_exchange_weak(entries, entries + 1));
    return true;
}

void CZELTGM_ClientCtrl::Leave() {
    // While nobody closes the control, leaving is one atomic step and nobody waits for it.
    unsigned entries = m_entries.load();
    while (!(entries & kClosing)) {
        if (m_entries.compare_exchange_weak(entries, entries - 1)) return;
    }
    // The destructor waits: it may release everything as soon as it sees no entry left, so the
    // last one leaves and notifies under the lock it waits with.
    std::lock_guard<std::mutex> guard(m_activeLock);
    m_entries.fetch_sub(1);
    m_activeDone.notify_all();
}

void CZELTGM_ClientCtrl::OnConnect() {
    // Every report of the connection enters again: a transport may report it before the
    // server's end is ready (the loopback does, and then reports it a second time), and the
    // server takes a repeated entry or recovery request in its stride.
    if (!Enter()) return;
    try {
        if (CZELTGM_BaseClient* client = m_client) {
            std::lock_guard<CCmnMutex> guard(m_lock);
            if (client->IsWatcher()) {
                SendLocked(TGM_PKT_RECOVER_REQUEST, TGM_TARGET_SERVER, {});
            } else {
                SendEntryLocked(client);
            }
        }
    } catch (...) {
    }
    Leave();
}

void CZELTGM_ClientCtrl::OnDisconnect() {
    if (!Enter()) return;
    try {
        SetPhase(PHASE_NONE);
        if (CZELTGM_BaseClient* client = m_client) Guarded([client] { client->OnNetClose(); });
    } catch (...) {
    }
    Leave();
}

void CZELTGM_ClientCtrl::OnDataRecv(const void* data, int len) {
    RecvData(data, len);
}

bool CZELTGM_ClientCtrl::RecvData(const void* data, int len) {
    if (!Enter()) return false;
    bool decide = false;
    try {
        std::lock_guard<CCmnMutex> guard(m_recvLock);
        STgmPacketView packet;
        if (CTgmPacket::Parse(data, len, &packet)) decide = Receive(packet, false);
    } catch (...) {
        decide = false;
    }
    Leave();
    return decide;
}

bool CZELTGM_ClientCtrl::IsStale(const STgmPacketHeader& head) const {
    switch (head.type) {
        // A new game's entry request restarts the numbering, and a replay steps back to game and
        // stage starts; user data relayed from another client carries that client's number,
        // which may lag behind.
        case TGM_PKT_ENTRY_REQUEST:
        case TGM_PKT_GAME_START:
        case TGM_PKT_STAGE_START:
        case TGM_PKT_USER_DATA:
            return false;
        default:
            return head.seq < m_seq;
    }
}

bool CZELTGM_ClientCtrl::Pace() {
    if (!m_wait) {
        // A control that never sleeps has nothing to time: it only drops the packet once it is
        // closing. (No clock is read: the computer player's control takes every packet of
        // every game.)
        if (m_abort.Check()) return false;
        m_handedOver = true;
        m_dispDelay.store(0, std::memory_order_release);
        return true;
    }
    if (m_handedOver) {
        const int64_t elapsed = static_cast<int32_t>(CmnGetTick() - m_lastTick);
        const int64_t pace = static_cast<int64_t>(std::max(m_dispDelay.load(), 0)) + kBasePaceMs;
        if (elapsed < pace) {
            const int64_t wait = std::min(pace, pace - elapsed);
            if (m_abort.Wait(static_cast<int>(std::min<int64_t>(wait, INT_MAX))) != CCmnEvent::WAIT_TIMEOUT)
                return false;
        }
    }
    m_lastTick = CmnGetTick();
    m_handedOver = true;
    m_dispDelay.store(0, std::memory_order_release);
    return true;
}

void CZELTGM_ClientCtrl::SetPhase(int phase) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    m_phase = phase;
}

bool CZELTGM_ClientCtrl::Receive(const STgmPacketView& packet, bool inner) {
    CZELTGM_BaseClient* client = m_client;
    if (!client) return false;
    const STgmPacketHeader& head = packet.head;
    // Structured payloads are taken apart first: a malformed packet leaves no trace, neither
    // in the pacing nor in the sequence number. Types a server never sends are dropped too.
    STgmRecoverWalk walk;
    STgmWaitView wait;
    std::vector<STgmMemberBlock> blocks;
    switch (head.type) {
        case TGM_PKT_ENTRY_REQUEST:
        case TGM_PKT_GAME_START:
        case TGM_PKT_GAME_END:
        case TGM_PKT_STAGE_START:
        case TGM_PKT_STAGE_END:
        case TGM_PKT_COMMAND:
        case TGM_PKT_USER_DATA:
            break;
        case TGM_PKT_RECOVER:
            if (!CTgmRecoverCtrl::Walk(packet.bytes, &walk)) return false;
            break;
        case TGM_PKT_WAIT_NOTICE:
            if (!CTgmPacket::DecodeWait(packet.payload, &wait)) return false;
            break;
        case TGM_PKT_MEMBER_INFO:
        case TGM_PKT_DAIUTI_START:
        case TGM_PKT_DAIUTI_STOP:
            if (!CTgmPacket::DecodeMembers(packet.payload, &blocks)) return false;
            break;
        default:
            return false;
    }
    const bool reRun = m_reRun;
    if (!reRun && !inner && IsStale(head)) return false;
    if (!reRun && !Pace()) return false;

    // The stage packets move the phase on (all but the game start only once a game started);
    // the sequence number and the phase change together, under one lock.
    const bool started = m_phase != PHASE_NONE;
    int phase = -1;
    switch (head.type) {
        case TGM_PKT_GAME_START:
            phase = PHASE_GAME_START;
            break;
        case TGM_PKT_GAME_END:
            phase = started ? PHASE_GAME_END : -1;
            break;
        case TGM_PKT_STAGE_START:
            phase = started ? PHASE_STAGE_START : -1;
            break;
        case TGM_PKT_STAGE_END:
            phase = started ? PHASE_STAGE_END : -1;
            break;
        case TGM_PKT_COMMAND:
            phase = started ? PHASE_COMMAND : -1;
            break;
        default:
            break;
    }
    if (head.type != TGM_PKT_USER_DATA) {
        std::lock_guard<CCmnMutex> guard(m_lock);
        // Release stores: whoever reads them without the lock sees them with what came before;
        // nothing pairs them with other stores the way a full barrier would be needed for.
        m_seq.store(head.seq, std::memory_order_release);
        if (phase >= 0) m_phase.store(phase, std::memory_order_release);
    }

    const uint32_t seq = head.seq;
    const void* data = DataOf(packet.payload);
    const int len = SizeOf(packet.payload);
    bool decide = false;
    bool answered = false;  // the client took a stage packet and said whether it decides
    switch (head.type) {
        case TGM_PKT_ENTRY_REQUEST:
            if (!reRun && !client->IsWatcher()) {
                std::lock_guard<CCmnMutex> guard(m_lock);
                SendEntryLocked(client);
            }
            return false;
        case TGM_PKT_GAME_START:
            answered = Guarded([&] { decide = client->OnGameStart(seq, data, len, reRun); });
            break;
        case TGM_PKT_GAME_END:
            if (!started) return false;
            answered = Guarded([&] { decide = client->OnGameEnd(seq, data, len, reRun); });
            break;
        case TGM_PKT_STAGE_START:
            if (!started) return false;
            answered = Guarded([&] { decide = client->OnStageStart(seq, data, len, reRun); });
            break;
        case TGM_PKT_STAGE_END:
            if (!started) return false;
            answered = Guarded([&] { decide = client->OnStageEnd(seq, data, len, reRun); });
            break;
        case TGM_PKT_COMMAND: {
            if (!started) return false;
            int delay = 0;
            answered = Guarded([&] { decide = client->OnCommand(seq, head.entry, data, len, reRun, delay); });
            m_dispDelay.store(answered ? std::max(delay, 0) : 0, std::memory_order_release);
            break;
        }
        case TGM_PKT_RECOVER:
            return ReceiveRecover(walk);
        case TGM_PKT_WAIT_NOTICE:
            if (!started) return false;
            Guarded([&] {
                client->OnWaitData(head.entry, wait.seconds, DataOf(wait.extra), SizeOf(wait.extra), reRun);
            });
            return false;
        case TGM_PKT_MEMBER_INFO:
            StoreMembers(blocks);
            Guarded([&] { client->OnEntry(reRun); });
            return false;
        case TGM_PKT_DAIUTI_START:
            StoreMembers(blocks);
            if (!started) return false;
            Guarded([&] { client->OnDaiutiStart(head.entry, head.sub, reRun); });
            return false;
        case TGM_PKT_DAIUTI_STOP:
            StoreMembers(blocks);
            if (!started) return false;
            Guarded([&] { client->OnDaiutiStop(head.entry, reRun); });
            return false;
        case TGM_PKT_USER_DATA:
            if (!started) return false;
            Guarded([&] { client->OnUserData(head.entry, data, len, reRun); });
            return false;
        default:
            return false;
    }

    if (!answered) return false;
    // A person's client acknowledges at once what needs no decision, so the server need not
    // wait for it; while re-running, the packets were answered long ago.
    if (!decide && !reRun && !client->IsWatcher() && AcknowledgesAtOnce()) {
        std::lock_guard<CCmnMutex> guard(m_lock);
        SendLocked(TGM_PKT_PASS, TGM_TARGET_SERVER, {});
    }
    return decide;
}

bool CZELTGM_ClientCtrl::ReceiveRecover(const STgmRecoverWalk& walk) {
    StoreMembers(walk.recover.members);
    if (walk.packets.empty()) return false;

    CZELTGM_BaseClient* client = m_client;
    if (!client) return false;
    // A replay manager may already be re-running; its mode is what follows the recovery.
    const bool outer = m_reRun.exchange(true);
    Guarded([client] { client->OnEntry(true); });
    for (size_t i = 0; i + 1 < walk.packets.size(); ++i) {
        if (m_abort.Check()) break;
        Receive(walk.packets[i], true);
    }
    m_reRun = outer;
    // The last packet is the one the server is waiting on: it is handed over as if it had come
    // alone, so the client can answer it.
    if (!m_abort.Check()) Receive(walk.packets.back(), true);
    return false;
}

void CZELTGM_ClientCtrl::StoreMembers(std::span<const STgmMemberBlock> blocks) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    for (const STgmMemberBlock& block : blocks) {
        // A block of length 0 stands for a seat without information; the decoder has checked
        // that every block with information names an entry of 1..253.
        if (block.info.empty()) continue;
        m_members[block.entry - 1].assign(block.info.begin(), block.info.end());
    }
}

bool CZELTGM_ClientCtrl::SendCommand(uint32_t seq, const void* data, int len) {
    CZELTGM_BaseClient* client = m_client;
    if (!client || client->IsWatcher() || (len > 0 && !data)) return false;
    try {
        std::lock_guard<CCmnMutex> guard(m_lock);
        if (m_reRun || m_phase == PHASE_NONE) return false;
        if (seq != 0 && seq != m_seq) return false;
        const std::span<const uint8_t> payload = SpanOf(data, len);
        return SendLocked(payload.empty() ? TGM_PKT_PASS : TGM_PKT_CLIENT_COMMAND, TGM_TARGET_SERVER,
                          payload);
    } catch (...) {
        return false;
    }
}

bool CZELTGM_ClientCtrl::SendWait(int seconds, const void* data, int len) {
    CZELTGM_BaseClient* client = m_client;
    if (!client || client->IsWatcher() || seconds < 0 || seconds > 255 || (len > 0 && !data)) return false;
    try {
        std::lock_guard<CCmnMutex> guard(m_lock);
        if (m_reRun || m_phase == PHASE_NONE) return false;
        return SendWaitLocked(static_cast<uint8_t>(seconds), SpanOf(data, len));
    } catch (...) {
        return false;
    }
}

bool CZELTGM_ClientCtrl::SendUserData(const void* data, int len, int target) {
    if (!m_client.load() || target < 0 || target > 255 || (len > 0 && !data)) return false;
    try {
        std::lock_guard<CCmnMutex> guard(m_lock);
        if (m_reRun) return false;
        return SendLocked(TGM_PKT_USER_DATA, static_cast<uint8_t>(target), SpanOf(data, len));
    } catch (...) {
        return false;
    }
}

bool CZELTGM_ClientCtrl::SendLocked(uint8_t type, uint8_t target, std::span<const uint8_t> payload) {
    CZELTGM_BaseClient* client = m_client;
    if (!client) return false;
    const STgmPacketHeader head =
        CTgmPacket::MakeHeader(type, static_cast<uint8_t>(client->GetEntryNo()), target, 0, m_seq);
    if (!CTgmPacket::Build(&m_send, head, payload)) return false;
    return Transmit();
}

bool CZELTGM_ClientCtrl::SendEntryLocked(CZELTGM_BaseClient* client) {
    CCmnData info;
    if (!client->GetUserInfo(&info)) return false;
    const STgmPacketHeader head = CTgmPacket::MakeHeader(
        TGM_PKT_ENTRY, static_cast<uint8_t>(client->GetEntryNo()), TGM_TARGET_SERVER, 0, m_seq);
    const std::span<const uint8_t> bytes =
        info.Size() > 0 ? std::span<const uint8_t>(info.Data(0), static_cast<size_t>(info.Size()))
                        : std::span<const uint8_t>();
    if (!CTgmPacket::BuildEntry(&m_send, head, bytes)) return false;
    return Transmit();
}

bool CZELTGM_ClientCtrl::SendWaitLocked(uint8_t seconds, std::span<const uint8_t> extra) {
    CZELTGM_BaseClient* client = m_client;
    if (!client) return false;
    const STgmPacketHeader head = CTgmPacket::MakeHeader(
        TGM_PKT_WAIT_REQUEST, static_cast<uint8_t>(client->GetEntryNo()), TGM_TARGET_SERVER, 0, m_seq);
    if (!CTgmPacket::BuildWait(&m_send, head, seconds, extra)) return false;
    return Transmit();
}

bool CZELTGM_ClientCtrl::Transmit() {
    return SendPacket(m_send.Data(0), m_send.Size());
}

bool CZELTGM_ClientCtrl::SendPacket(const void* data, int len) {
    return SendData(data, len, false);
}

bool CZELTGM_ClientCtrl::GetMemberInfo(int entry, CCmnData* out) const {
    if (!out || entry < 1 || entry > TGM_ENTRY_MAX_PLAYER) return false;
    std::lock_guard<CCmnMutex> guard(m_lock);
    const std::vector<uint8_t>& info = m_members[entry - 1];
    if (info.empty()) return false;
    return out->Set(info.data(), static_cast<int>(info.size()));
}

bool CZELTGM_ClientCtrl::SetMemberInfo(int entry, const void* data, int len) {
    if (entry < 1 || entry > TGM_ENTRY_MAX_PLAYER || (len > 0 && !data)) return false;
    try {
        std::lock_guard<CCmnMutex> guard(m_lock);
        std::vector<uint8_t>& info = m_members[entry - 1];
        const std::span<const uint8_t> bytes = SpanOf(data, len);
        info.assign(bytes.begin(), bytes.end());
        return true;
    } catch (...) {
        return false;
    }
}

bool CZELTGM_ClientCtrl::GetSendData(CCmnData* out) const {
    if (!out) return false;
    std::lock_guard<CCmnMutex> guard(m_lock);
    return m_send.Size() >= TGM_HEADER_SIZE && out->Set(&m_send);
}

bool CZELTGM_ClientCtrl::GetLastSendPayload(CCmnData* out) const {
    if (!out) return false;
    std::lock_guard<CCmnMutex> guard(m_lock);
    if (m_send.Size() < TGM_HEADER_SIZE) return false;
    const int size = m_send.Size() - TGM_HEADER_SIZE;
    if (size == 0) {
        out->Clear();
        return true;
    }
    return out->Set(m_send.Data(TGM_HEADER_SIZE), size);
}

int CZELTGM_ClientCtrl::GetLastSendPayloadSize() const {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return std::max(m_send.Size() - TGM_HEADER_SIZE, 0);
}
