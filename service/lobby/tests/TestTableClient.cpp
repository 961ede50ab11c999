/*
 * Drives a mahjong table through the user-service client library. Deliveries are split into
 * big-endian code/length records. A room-entry message listing this user opens a game link, whose
 * seat or watcher is played by the library's mahjong classes. Incoming game messages go to the
 * link through the channel, and outgoing ones come back through CChannel::Send as room records for
 * the current salon and table. `lock` guards queued records and pause state, and `linkLock` guards
 * the link objects. Tests can hold game packets and release them in order.
 */
#include "TestTableClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "MahjongAI.h"
#include "MahjongWatcher.h"
#include "ZELNet_ClientChannel.h"
#include "ZELTGM_ClientCtrl.h"
#include "ZELUsrCltIF.h"

namespace {

int32_t Be32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
}

// Appends most significant byte first; for example, 201 becomes 00 00 00 C9.
void PutBe32(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back(static_cast<uint8_t>(v >> shift));
}

// Room records carry salon, table and a two-byte room message code ahead of the message itself.
// Answers 112 and 122 whose first four bytes are zero let room messages through.
constexpr int32_t kRoomRecord = 201;
constexpr int32_t kJoinAnswer = 112;
constexpr int32_t kWatchAnswer = 122;
constexpr uint16_t kRoomEntry = 41;
constexpr uint16_t kRoomGame = 99;

// A seat played by the computer player, noting the game's end.
class CSeat : public CMahjongAI {
public:
    // CZELTGM_BaseClient is named in the initializer list though it is not a direct base, so it is
    // a virtual base that the most-derived class must construct.
    explicit CSeat(int entry) : CZELTGM_BaseClient(entry), CMahjongAI(entry) {}
    // The flag is set only after the base handler has run.
    bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) override {
        const bool ok = CMahjongAI::OnGameEnd(seq, data, len, replay);
        ended = true;
        return ok;
    }
    bool ended = false;
};

class CWatch : public CMahjongWatcher {
public:
    CWatch() : CZELTGM_BaseClient(kWatcherEntry), CMahjongWatcher(nullptr, 0) {}
    bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) override {
        const bool ok = CMahjongWatcher::OnGameEnd(seq, data, len, replay);
        ended = true;
        return ok;
    }
    bool ended = false;
};

}  // namespace

class CTestTableClient::CImpl : public CZELUsrCltIF {
public:
    // The game link's channel: what the client control sends leaves as room message 99.
    class CChannel : public CZELNet_ClientChannel {
    public:
        explicit CChannel(CImpl* owner) : m_owner(owner) {}
        // The third argument is ignored. Every message leaves as one room record through SendRoom.
        bool Send(const void* data, int len, bool) override {
            return m_owner->SendRoom(kRoomGame, data, len);
        }
        // Always reports connected, so the client control never waits for a connection.
        bool IsConnected() override { return true; }

    private:
        CImpl* m_owner;
    };

    // The link is closed after logout, under linkLock, so no delivery is using it while it is
    // destroyed.
    ~CImpl() override {
        Logout();
        CloseLink();
    }

    // Salon and table are copied under `lock`, which is released before sending. Example: code 99
    // with 10 bytes gives header 201, length 14, then salon, table, 00 63, and the 10 bytes: 22
    // bytes in all.
    bool SendRoom(uint16_t code, const void* data, int len) {
        uint8_t salon, table;
        {
            const std::lock_guard<std::mutex> guard(lock);
            salon = this->salon;
            table = this->table;
        }
        Bytes rec;
        PutBe32(&rec, kRoomRecord);
        PutBe32(&rec, static_cast<uint32_t>(4 + len));
        rec.push_back(salon);
        rec.push_back(table);
        rec.push_back(static_cast<uint8_t>(code >> 8));
        rec.push_back(static_cast<uint8_t>(code));
        const auto* p = static_cast<const uint8_t*>(data);
        rec.insert(rec.end(), p, p + len);
        return SendServiceData(rec.data(), static_cast<int>(rec.size()));
    }

    // Under linkLock.
    void OpenLink(int entry) {
        // Any earlier link is closed first, so at most one link exists at a time.
        CloseLinkLocked();
        // Entry 254 opens a watcher, any other entry opens a seat. The matching raw pointer points
        // into `client`.
        if (entry == 254) {
            auto w = std::make_unique<CWatch>();
            watcher = w.get();
            client = std::move(w);
        } else {
            auto s = std::make_unique<CSeat>(entry);
            seat = s.get();
            client = std::move(s);
        }
        channel = std::make_unique<CChannel>(this);
        ctrl = std::make_unique<CZELTGM_ClientCtrl>(client.get(), nullptr, 0);
        // Attached connected: a player enters, a spectator asks for the table.
        channel->AttachIF(ctrl.get());
    }
    // Shutdown order: the control is closed and the channel detached before either is destroyed.
    // The client goes last because the control was built on it. The raw pointers are cleared so
    // WaitGameEnd and GetPoints see no link.
    void CloseLinkLocked() {
        if (ctrl) ctrl->Close();
        if (channel) channel->DetachIF();
        channel.reset();
        ctrl.reset();
        client.reset();
        seat = nullptr;
        watcher = nullptr;
    }
    void CloseLink() {
        const std::lock_guard<std::recursive_mutex> guard(linkLock);
        CloseLinkLocked();
    }

    std::mutex lock;
    std::condition_variable arrived;
    std::deque<std::pair<int32_t, Bytes>> records;
    // Every game payload received, whether delivered or held, until TakeGamePackets.
    std::vector<Bytes> gamePackets;
    uint8_t salon = 0;
    uint8_t table = 0;
    bool autoPlay = true;
    bool ready = false;  // the entry answer of the room arrived
    size_t packetCount = 0;
    // Game packets numbered above this are held; SIZE_MAX holds none.
    size_t pauseAfter = SIZE_MAX;
    // -1 matches no payload byte, so it means no type is watched.
    int pauseType = -1;
    std::vector<Bytes> held;

    std::recursive_mutex linkLock;  // the link, its client and channel
    std::unique_ptr<CZELTGM_BaseClient> client;
    CSeat* seat = nullptr;
    CWatch* watcher = nullptr;
    std::unique_ptr<CChannel> channel;
    std::unique_ptr<CZELTGM_ClientCtrl> ctrl;

protected:
    void OnServiceData(int, const unsigned char* data, int size) override {
        // `pos` is advanced before the record is handled, so each `continue` moves on to the next
        // record.
        for (int pos = 0; pos + 8 <= size;) {
            const int32_t code = Be32(data + pos);
            const int32_t len = Be32(data + pos + 4);
            if (len < 0 || len > size - pos - 8) break;
            const uint8_t* p = data + pos + 8;
            pos += 8 + len;
            if ((code == kJoinAnswer || code == kWatchAnswer) && len >= 4 && Be32(p) == 0) {
                const std::lock_guard<std::mutex> g(lock);
                ready = true;
            }
            if (code == kRoomRecord && len >= 4) {
                {
                    // As the real client: room messages before the room's entry answer are
                    // dropped.
                    const std::lock_guard<std::mutex> g(lock);
                    // Dropped room records are not queued either.
                    if (!ready) continue;
                }
                // Bytes 0-1 are salon and table, which are not checked here.
                const uint16_t room = static_cast<uint16_t>(p[2] << 8 | p[3]);
                if (room == kRoomGame) {
                    const std::lock_guard<std::recursive_mutex> guard(linkLock);
                    bool hold = false;
                    {
                        const std::lock_guard<std::mutex> g(lock);
                        gamePackets.emplace_back(p + 4, p + len);
                        // The first packet of the watched type fixes the pause point at the count
                        // before it, so that packet is held. For example, with count 5, pauseAfter
                        // becomes 5 and the packet, numbered 6, is held.
                        if (len > 4 && p[4] == pauseType && pauseAfter == SIZE_MAX) pauseAfter = packetCount;
                        // With PauseAfter(2) at count 5, packets 6 and 7 are delivered and 8
                        // onward are held.
                        hold = ++packetCount > pauseAfter;
                        if (hold) held.emplace_back(p + 4, p + len);
                        arrived.notify_all();
                    }
                    // Delivery runs outside `lock` but under linkLock, so Resume cannot interleave
                    // with it.
                    if (channel && !hold) channel->NotifyDataRecv(p + 4, len - 4);
                    // Game packets are never queued as records.
                    continue;
                }
                if (room == kRoomEntry && len >= 8) {
                    int entry = 0;
                    const int32_t count = Be32(p + 4);
                    // The payload holds a count and then that many user numbers; position i gives
                    // entry i+1. For example, this user in third place gives entry 3. The bound
                    // keeps reads inside `len`.
                    for (int i = 0; i < count && 8 + 4 * i + 4 <= len; ++i) {
                        if (Be32(p + 8 + 4 * i) == GetUserNo()) entry = i + 1;
                    }
                    bool play = false;
                    {
                        const std::lock_guard<std::mutex> g(lock);
                        play = autoPlay && entry != 0;
                    }
                    if (play) {
                        const std::lock_guard<std::recursive_mutex> guard(linkLock);
                        OpenLink(entry);
                    }
                }
            }
            // Every other record, including room-entry messages, is queued for the waiters.
            const std::lock_guard<std::mutex> guard(lock);
            records.emplace_back(code, Bytes(p, p + len));
            arrived.notify_all();
        }
        const std::lock_guard<std::mutex> guard(lock);
        // Wakes pollers such as WaitGameEnd on every delivery.
        arrived.notify_all();
    }
};

CTestTableClient::CTestTableClient(uint16_t port, std::shared_ptr<const CZELNet_TLSContext> trust)
    : m(std::make_unique<CImpl>()) {
    m->SetServer("127.0.0.1", port);
    m->SetTrustContext(std::move(trust));
}

CTestTableClient::~CTestTableClient() = default;

bool CTestTableClient::Login(const std::string& id, const std::string& password) {
    return m->Login(id.c_str(), password.c_str()) && m->GetAnswerCode() == 0;
}

bool CTestTableClient::LoginService(const Bytes& first) {
    CCmnData data;
    return m->LoginService(101, 0x1000000, first.data(), static_cast<int>(first.size()), &data) &&
           m->GetAnswerCode() == 0;
}

bool CTestTableClient::Send(const Bytes& records) {
    return m->SendServiceData(records.data(), static_cast<int>(records.size()));
}

void CTestTableClient::Logout() {
    m->Logout();
}

int32_t CTestTableClient::GetUserNo() const {
    return m->GetUserNo();
}

void CTestTableClient::SetTable(uint8_t salon, uint8_t table) {
    const std::lock_guard<std::mutex> guard(m->lock);
    m->salon = salon;
    m->table = table;
    // Room messages are dropped again until a fresh answer to 112 or 122 arrives.
    m->ready = false;
}

void CTestTableClient::SetAutoPlay(bool on) {
    const std::lock_guard<std::mutex> guard(m->lock);
    m->autoPlay = on;
}

void CTestTableClient::StartLink(int entry) {
    const std::lock_guard<std::recursive_mutex> guard(m->linkLock);
    m->OpenLink(entry);
}

void CTestTableClient::DropLink() {
    m->CloseLink();
}

// Polls every 50 ms, because the ended flags are set by the game classes rather than signalled.
// Each check is made under linkLock.
bool CTestTableClient::WaitGameEnd(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            const std::lock_guard<std::recursive_mutex> guard(m->linkLock);
            if ((m->seat && m->seat->ended) || (m->watcher && m->watcher->ended)) return true;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::unique_lock<std::mutex> guard(m->lock);
        m->arrived.wait_for(guard, std::chrono::milliseconds(50));
    }
}

void CTestTableClient::PauseAfter(size_t packets) {
    const std::lock_guard<std::mutex> guard(m->lock);
    // Counts from the packets received so far, not from zero.
    m->pauseAfter = m->packetCount + packets;
}

void CTestTableClient::PauseAtType(uint8_t type) {
    const std::lock_guard<std::mutex> guard(m->lock);
    m->pauseType = type;
}

void CTestTableClient::Resume() {
    // Under the link's lock, which the delivery holds too: nothing overtakes what was held.
    const std::lock_guard<std::recursive_mutex> link(m->linkLock);
    std::vector<Bytes> held;
    {
        const std::lock_guard<std::mutex> guard(m->lock);
        m->pauseAfter = SIZE_MAX;
        m->pauseType = -1;
        // Pause state is cleared and the held packets taken before any is delivered. Packets
        // arriving meanwhile wait on linkLock and come after them.
        held.swap(m->held);
    }
    for (const Bytes& packet : held) {
        if (m->channel) m->channel->NotifyDataRecv(packet.data(), static_cast<int>(packet.size()));
    }
}

size_t CTestTableClient::GetPacketCount() {
    const std::lock_guard<std::mutex> guard(m->lock);
    return m->packetCount;
}

std::vector<int> CTestTableClient::GetPoints() {
    const std::lock_guard<std::recursive_mutex> guard(m->linkLock);
    // A seat is used if there is one, otherwise the watcher.
    CMahjongClient* c = m->seat ? static_cast<CMahjongClient*>(m->seat) : m->watcher;
    std::vector<int> points;
    if (!c) return points;
    // Gives one point value per entry, 1 to 4, or -1 where no player control exists. The result is
    // empty when there is no link.
    for (int entry = 1; entry <= 4; ++entry) {
        const CPlayerCtrl* p = c->GetPlayerCtrlInSeki(c->EntryToSeki(entry));
        points.push_back(p ? p->GetPoint() : -1);
    }
    return points;
}

std::vector<CTestTableClient::Bytes> CTestTableClient::TakeGamePackets() {
    const std::lock_guard<std::mutex> guard(m->lock);
    // Leaves the list empty, so each packet is returned once.
    return std::exchange(m->gamePackets, {});
}

bool CTestTableClient::WaitRecord(int32_t code, Bytes* data, int timeoutMs) {
    std::unique_lock<std::mutex> guard(m->lock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (auto it = m->records.begin(); it != m->records.end(); ++it) {
            if (it->first == code) {
                *data = std::move(it->second);
                m->records.erase(it);
                return true;
            }
        }
        if (m->arrived.wait_until(guard, deadline) == std::cv_status::timeout) return false;
    }
}

// Matches only room records for the current salon and table with that message code. It returns the
// message without its 4-byte room header and consumes the record.
bool CTestTableClient::WaitRoom(uint16_t code, Bytes* data, int timeoutMs) {
    std::unique_lock<std::mutex> guard(m->lock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (auto it = m->records.begin(); it != m->records.end(); ++it) {
            const Bytes& r = it->second;
            if (it->first == kRoomRecord && r.size() >= 4 && r[0] == m->salon && r[1] == m->table &&
                (r[2] << 8 | r[3]) == code) {
                data->assign(r.begin() + 4, r.end());
                m->records.erase(it);
                return true;
            }
        }
        if (m->arrived.wait_until(guard, deadline) == std::cv_status::timeout) return false;
    }
}

// Removes every queued record with that code, in arrival order, without waiting.
std::vector<CTestTableClient::Bytes> CTestTableClient::TakeRecords(int32_t code) {
    const std::lock_guard<std::mutex> guard(m->lock);
    std::vector<Bytes> out;
    for (auto it = m->records.begin(); it != m->records.end();) {
        if (it->first == code) {
            out.push_back(std::move(it->second));
            it = m->records.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}
