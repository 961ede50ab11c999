/*
 * Runs one table's game. Every call into the manager from outside goes through Post, which runs
 * jobs one at a time on the game's queue and skips them once m_over is set. Start registers the
 * relay and a channel per connected seat, sets the limits and starts the game. The end arrives on
 * the framework's thread in GameOver, which queues Finish to collect results and call onEnd. Stop
 * ends the game on the caller's thread and does not call onEnd. m_over makes sure only the first
 * of Finish and Stop does anything.
 */
#include "SvcGameHost.h"

#include <algorithm>
#include <utility>

#include "Rule.h"
#include "SvcConnection.h"
#include "SvcGameChannel.h"
#include "SvcGameServer.h"
#include "SvcLog.h"
#include "SvcSerialQueue.h"
#include "SvcWatchRelay.h"
#include "SvcWorkPool.h"
#include "TgmPacket.h"
#include "ZELNet_ServerChannel.h"
#include "ZELTGM_ServerCtrl.h"
#include "ZELTGM_ServerMgr.h"

// timeKind 0 gives 15000, 2 gives 5000, and 1 or any other value gives 10000.
int CSvcGameHost::DecisionLimitMs(int timeKind) {
    switch (timeKind) {
        case 0:
            return 15000;
        case 2:
            return 5000;
        default:
            return 10000;
    }
}

CSvcGameHost::CSvcGameHost(SSvcGameSetup setup, CSvcWorkPool& pool, EndFn onEnd)
    : m_setup(std::move(setup)), m_onEnd(std::move(onEnd)), m_queue(std::make_shared<CSvcSerialQueue>(pool)) {
    // The server only takes note of the end on the framework's thread; the rest is the queue's.
    m_server = std::make_unique<CSvcGameServer>([this] { GameOver(); });
    if (!m_setup.logFile.empty()) m_server->SetLogFile(m_setup.logFile, std::string());
    for (const stWBNSVC_TAKUMEMBER_DETAIL& d : m_setup.seats)
        m_server->SetUser(d);
    // The computer players are made with the server control: their pacing is set before.
    m_server->SetComputerPause(!m_setup.fast);
    m_relay = std::make_unique<CSvcWatchRelay>(m_setup.salon, m_setup.table);
    m_relay->SetObserver([this](const void* data, int len) {
        // On the framework's thread under the control's lock: the server may be read.
        STgmPacketView view;
        if (CTgmPacket::Parse(data, len, &view) && view.head.type == TGM_PKT_STAGE_START)
            m_handNo = std::clamp(m_server->GameStatus(), 1, 8);
    });
    m_mgr = std::make_unique<CZELTGM_ServerMgr>(m_server.get());
}

CSvcGameHost::~CSvcGameHost() {
    // The control first: nothing calls the server or the channels any more.
    m_mgr.reset();
    m_relay.reset();
    m_server.reset();
}

bool CSvcGameHost::Post(std::function<void(CSvcGameHost&)> job) {
    // The job holds the host alive until it runs; m_over is checked under the lock, but the job
    // itself runs outside it.
    return m_queue->Post([self = shared_from_this(), job = std::move(job)] {
        {
            const std::lock_guard<std::mutex> lock(self->m_mutex);
            if (self->m_over) return;
        }
        job(*self);
    });
}

bool CSvcGameHost::Start(const std::vector<std::shared_ptr<CSvcConnection>>& conns) {
    return Post([conns](CSvcGameHost& h) {
        // The relay is added as a channel of its own; its number is not kept.
        h.m_mgr->AddChannnel(h.m_relay.get());
        int members = 0;
        // At most four seats; members counts seats with a nonzero user number whether connected or
        // not. Seats {5,0,7,9} with conns {c,null,c} give 3 members and channels for entries 1 and
        // 3.
        for (size_t i = 0; i < h.m_setup.seats.size() && i < 4; ++i) {
            if (h.m_setup.seats[i].userNo != 0) ++members;
            if (i < conns.size() && conns[i]) h.AddChannel(static_cast<int>(i) + 1, conns[i]);
        }
        if (h.m_setup.fast) {
            h.m_mgr->SetSpeed(0, 0, 0);
        }
        h.m_mgr->SetTimeout(DecisionLimitMs(h.m_setup.timeKind), kEntryLimitMs,
                            CZELTGM_ServerCtrl::kGameEndLimitMs);
        SRule rule{};
        if (!SetPredefinedRule(&rule, h.m_setup.ruleKind, h.m_setup.timeKind) ||
            !h.m_mgr->Start(&rule, static_cast<int>(sizeof(rule)), members)) {
            CSvcLog::Fail("table " + std::to_string(h.m_setup.salon) + "-" + std::to_string(h.m_setup.table) +
                          ": the game did not start");
        }
    });
}

void CSvcGameHost::AddChannel(int entry, const std::shared_ptr<CSvcConnection>& conn) {
    // Any earlier channel of the entry goes first, so an entry never has two.
    RemoveChannel(entry);
    auto* channel = new CSvcGameChannel(conn, m_setup.salon, m_setup.table);
    // The number the manager returns identifies the channel; 0 in the slot means none.
    m_channel[entry - 1] = m_mgr->AddChannnel(channel);
}

void CSvcGameHost::RemoveChannel(int entry) {
    if (m_channel[entry - 1] != 0) m_mgr->RemoveChannel(std::exchange(m_channel[entry - 1], 0));
}

void CSvcGameHost::Attach(int entry, const std::shared_ptr<CSvcConnection>& conn) {
    // Out-of-range entries are dropped before queuing, keeping entry - 1 within 0..3 for
    // m_channel.
    if (entry < 1 || entry > 4) return;
    Post([entry, conn](CSvcGameHost& h) { h.AddChannel(entry, conn); });
}

void CSvcGameHost::Detach(int entry) {
    if (entry < 1 || entry > 4) return;
    Post([entry](CSvcGameHost& h) { h.RemoveChannel(entry); });
}

bool CSvcGameHost::FromMember(int entry, const void* data, int len) {
    STgmPacketView view;
    // The packet must parse, fill len exactly with no trailing bytes, and name entry in its
    // header, so a member cannot speak for another seat.
    if (entry < 1 || entry > 4 || !CTgmPacket::Parse(data, len, &view) ||
        view.bytes.size() != static_cast<size_t>(len) || view.head.entry != entry) {
        return false;
    }
    // Only what a player's client sends, in its own form.
    switch (view.head.type) {
        case TGM_PKT_PASS:
        case TGM_PKT_CLIENT_COMMAND:
        case TGM_PKT_RECOVER_REQUEST:
        case TGM_PKT_USER_DATA:
            break;
        case TGM_PKT_ENTRY: {
            STgmEntryView e;
            // Entry and wait requests must also have a payload that decodes; the decoded values
            // are not used.
            if (!CTgmPacket::DecodeEntry(view.payload, &e)) return false;
            break;
        }
        case TGM_PKT_WAIT_REQUEST: {
            STgmWaitView w;
            if (!CTgmPacket::DecodeWait(view.payload, &w)) return false;
            break;
        }
        default:
            return false;
    }
    // Copied because the caller's buffer is not kept until the job runs.
    std::vector<uint8_t> bytes(view.bytes.begin(), view.bytes.end());
    Post([entry, bytes = std::move(bytes)](CSvcGameHost& h) {
        // The channel is looked up when the job runs: a member detached in the meantime loses the
        // packet.
        const int no = h.m_channel[entry - 1];
        if (no == 0) return;
        if (CZELNet_ServerChannel* ch = h.m_mgr->GetChannel(no))
            ch->NotifyDataRecv(bytes.data(), static_cast<int>(bytes.size()));
    });
    return true;
}

void CSvcGameHost::AddSpectator(const std::shared_ptr<CSvcConnection>& conn) {
    m_relay->AddSpectator(conn);
}

void CSvcGameHost::RemoveSpectator(uint64_t connId) {
    m_relay->RemoveSpectator(connId);
}

bool CSvcGameHost::FromSpectator(uint64_t connId, const void* data, int len) {
    return m_relay->FromSpectator(connId, data, len);
}

size_t CSvcGameHost::GetSpectatorCount() const {
    return m_relay->GetCount();
}

void CSvcGameHost::GameOver() {
    // On the framework's thread under the control's lock: only queue the rest. The job holds
    // the host only from when it runs, so the host is never destroyed on a framework thread.
    std::weak_ptr<CSvcGameHost> weak = weak_from_this();
    m_queue->Post([weak] {
        // If the host is already destroyed, Finish is skipped.
        if (const std::shared_ptr<CSvcGameHost> self = weak.lock()) self->Finish();
    });
}

void CSvcGameHost::Finish() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A second Finish, or one after Stop, returns here and onEnd is never called twice.
        if (m_over) return;
        m_over = true;
    }
    // Nothing reaches the game any more; its records stay as they are.
    m_mgr->GetServerCtrl()->Stop();
    SSvcGameOutcome outcome;
    outcome.finished = true;
    for (int entry = 1; entry <= 4; ++entry) {
        // An entry without a player control keeps point 0.
        if (const CPlayerCtrl* p = m_server->GetPlayerCtrl(entry)) outcome.point[entry - 1] = p->GetPoint();
        outcome.report[entry - 1] = *m_server->GetReport(entry);
        outcome.yaku[entry - 1] = *m_server->GetReportYaku(entry);
    }
    // Called outside m_mutex, on the game's queue.
    if (m_onEnd) m_onEnd(outcome);
}

void CSvcGameHost::Stop() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_over) return;
        m_over = true;
    }
    CZELTGM_ServerCtrl* ctrl = m_mgr->GetServerCtrl();
    ctrl->Stop();
    CCmnData log;
    // The log is saved only when a log file was set and the control returned a non-empty log.
    if (!m_setup.logFile.empty() && ctrl->GetLog(&log) && log.Size() > 0)
        m_server->SaveStoppedLog(log.Data(0), log.Size());
}
