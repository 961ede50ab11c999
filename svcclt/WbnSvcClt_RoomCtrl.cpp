/*
 * Keeps the state of the one open room (a salon lobby or a table) for the service connection: its
 * settings, member list, start-OK votes and own seat number, all under one recursive lock. The
 * connection opens the room with OpenRoom, which uses the room interface set beforehand with
 * SetNextRoomIF, and closes it with CloseRoom. Room messages that arrive in between are decoded
 * here and passed on to that interface. A game link is created only when the user has a seat and a
 * game client is attached, and it carries game data messages to that client. Outgoing chat and
 * room messages are wrapped with the salon and table numbers and sent through the connection.
 */
#include "WbnSvcClt_RoomCtrl.h"

#include <algorithm>
#include <cstring>

#include "MahjongClient.h"
#include "SvcMsg.h"
#include "WbnSvcCltIF.h"
#include "WbnSvcClt_RoomGameCtrl.h"
#include "WbnSvcClt_RoomIF.h"

namespace {

// A zero-terminated copy of at most max bytes of a text field of size bytes.
template <size_t N>
void CopyText(char (&dst)[N], const char* src, size_t size) {
    // Never reads past size and never writes past N-1. For example, with N = 16 and a 32-byte
    // field holding 20 characters, 15 bytes are copied and dst[15] becomes the terminator.
    const size_t n = strnlen(src, std::min(size, N - 1));
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

}  // namespace

CWbnSvcClt_RoomCtrl::CWbnSvcClt_RoomCtrl(CWbnSvcCltIF* connection) : m_conn(connection) {}

CWbnSvcClt_RoomCtrl::~CWbnSvcClt_RoomCtrl() {
    // The link is dropped under the lock, so no room message handler can be using it at the same
    // moment.
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_game.reset();
}

void CWbnSvcClt_RoomCtrl::SetNextRoomIF(CWbnSvcClt_RoomIF* roomIF) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_nextIF = roomIF;
}

bool CWbnSvcClt_RoomCtrl::IsRoom(uint8_t salonNo, uint8_t takuNo) {
    return m_salon != 0 && salonNo == m_salon && takuNo == m_taku;
}

void CWbnSvcClt_RoomCtrl::OpenRoom(uint8_t salonNo, uint8_t takuNo, const SSvcRoomEntryAns& entry) {
    CWbnSvcClt_RoomIF* roomIF = nullptr;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        // The interface is used up here: a later OpenRoom without a new SetNextRoomIF opens the
        // room with no interface.
        roomIF = std::exchange(m_nextIF, nullptr);
    }
    Setup(roomIF, salonNo, takuNo, entry.settingA, entry.watchMode, entry.settingB, entry.speed, entry.entry);
    // Setup leaves the room not ready, so room messages are dropped until this member list has
    // been applied.
    SetMemberList(nullptr, entry.member);
}

void CWbnSvcClt_RoomCtrl::Setup(CWbnSvcClt_RoomIF* roomIF, uint8_t salonNo, uint8_t takuNo, uint8_t settingA,
                                uint8_t watchMode, uint8_t settingB, uint8_t speed, uint8_t entry) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Any link to the previous room's game is removed before the new room's numbers are set.
    DeleteGameLink();
    m_roomIF = roomIF;
    m_salon = salonNo;
    m_taku = takuNo;
    m_settingA = settingA;
    m_watchMode = watchMode;
    m_settingB = settingB;
    m_speed = speed;
    m_entry = entry;
    m_ready = false;
    m_members.clear();
    m_startOK.clear();
    // With no interface, the room still tracks members and votes but reports nothing.
    if (!roomIF) return;
    roomIF->m_room = this;
    // A game client handed in before the join (re-entry, watching) gets its link now.
    if (roomIF->m_client) SetGameCtrler(roomIF, roomIF->m_client);
}

void CWbnSvcClt_RoomCtrl::SetMemberList(QWidget* wnd, const std::vector<stWBNSVC_TAKUMEMBER>& members) {
    (void)wnd;  // the details are asked without waiting, so there is no progress to show
    CWbnSvcClt_RoomIF* roomIF = nullptr;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        // The whole list is replaced; only the own user's cached details are kept.
        m_members.clear();
        const int32_t me = m_conn->GetUserNo();
        for (const stWBNSVC_TAKUMEMBER& member : members) {
            m_members.push_back(member);
            // Their details may have changed since they were cached: fetched again.
            if (member.userNo != me) m_conn->Members().Remove(member.userNo);
        }
        // Details are asked only in a real room (salon not 0), but the room becomes ready either
        // way.
        if (m_salon != 0) m_conn->RequestMissingDetails(m_members);
        m_ready = true;
        roomIF = m_roomIF;
    }
    // The interface is told only after the lock has been released.
    if (roomIF) roomIF->OnListChanged();
}

bool CWbnSvcClt_RoomCtrl::SendRoomMessage(uint16_t code, const void* data, int len) {
    CCmnData msg;
    // Salon and table come from the open room. If encoding fails, nothing is sent and the result
    // is false.
    return SvcMsg_EncodeRoomMsg(m_salon, m_taku, code, data, len, &msg) && m_conn->Send(SVCMSG_ROOM, msg);
}

void CWbnSvcClt_RoomCtrl::OnRoomMessage(uint8_t salonNo, uint8_t takuNo, uint16_t code, const uint8_t* data,
                                        int len) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Messages that arrive before the member list is applied, or that belong to another salon or
    // table, are ignored.
    if (!m_ready || salonNo != m_salon || takuNo != m_taku) return;
    switch (code) {
        case ROOMMSG_INOUT:
            OnInOut(data, len);
            break;
        case ROOMMSG_CHAT:
            OnChatLine(data, len);
            break;
        case ROOMMSG_START_OK_LIST:
            OnStartOKList(data, len);
            break;
        case ROOMMSG_GAME_ENTRY:
            OnGameEntry(data, len);
            break;
        case ROOMMSG_GAME_RESULT:
            OnGameResult(data, len);
            break;
        case ROOMMSG_GAME_DATA:
            // Without a link the remote game server notices the missing answers by itself.
            if (m_game) m_game->OnData(data, len);
            break;
        default:
            break;
    }
}

void CWbnSvcClt_RoomCtrl::OnInOut(const uint8_t* data, int len) {
    // A message whose counts run past its end is refused whole by the decoder.
    SSvcRoomInOut inOut;
    if (!SvcMsg_Decode(data, len, &inOut)) return;
    std::vector<stInOutUser> notices;
    const int32_t me = m_conn->GetUserNo();
    // Leaves are handled before enters. A leave for a user who is not in the list gives no notice.
    for (const int32_t userNo : inOut.leave) {
        const auto it = std::find_if(m_members.begin(), m_members.end(),
                                     [&](const stWBNSVC_TAKUMEMBER& m) { return m.userNo == userNo; });
        if (it == m_members.end()) continue;
        stInOutUser notice{};
        CopyText(notice.name, it->handleName, sizeof it->handleName);
        m_members.erase(it);
        notices.push_back(notice);
    }
    for (const stWBNSVC_TAKUMEMBER& member : inOut.enter) {
        // A user who enters again replaces their old record, so the list holds each user number at
        // most once.
        std::erase_if(m_members, [&](const stWBNSVC_TAKUMEMBER& m) { return m.userNo == member.userNo; });
        m_members.push_back(member);
        if (member.userNo != me) m_conn->Members().Remove(member.userNo);
        stInOutUser notice{};
        CopyText(notice.name, member.handleName, sizeof member.handleName);
        notice.entered = 1;
        notices.push_back(notice);
    }
    // The member list is updated even without an interface; only the notices are skipped.
    if (!m_roomIF) return;
    // Notices go out in the order they were built, every leave and then every enter, followed by
    // one list-changed call.
    for (const stInOutUser& notice : notices)
        m_roomIF->OnMemberInOut(notice.name, notice.entered != 0);
    m_roomIF->OnListChanged();
}

void CWbnSvcClt_RoomCtrl::OnChatLine(const uint8_t* data, int len) {
    SSvcRoomChat chat;
    // Messages shorter than the fixed chat size are dropped before decoding.
    if (!m_roomIF || len < SVCMSG_ROOM_CHAT_SIZE || !SvcMsg_Decode(data, len, &chat)) return;
    // The own line was shown when it was sent.
    if (chat.userNo == m_conn->GetUserNo()) return;
    m_roomIF->OnChat(chat.handleName, chat.text);
}

void CWbnSvcClt_RoomCtrl::OnStartOKList(const uint8_t* data, int len) {
    SSvcUserList list;
    if (len < 4 || !SvcMsg_Decode(data, len, &list)) return;
    // Each list replaces the previous votes as a whole.
    m_startOK.clear();
    m_startOK.insert(list.userNo.begin(), list.userNo.end());
    if (!m_roomIF) return;
    const std::vector<int32_t> voted(m_startOK.begin(), m_startOK.end());
    m_roomIF->OnStartOKList(static_cast<int>(voted.size()), voted.data());
}

void CWbnSvcClt_RoomCtrl::OnGameEntry(const uint8_t* data, int len) {
    // The seat is cleared first, so a short or undecodable message leaves the user with entry 0.
    m_entry = 0;
    SSvcUserList order;
    if (len < 4 || !SvcMsg_Decode(data, len, &order)) return;
    const auto it = std::find(order.userNo.begin(), order.userNo.end(), m_conn->GetUserNo());
    // The seat is the user's 1-based position in the order: third in the list gives entry 3, and
    // absence leaves 0.
    if (it != order.userNo.end()) m_entry = static_cast<uint8_t>(it - order.userNo.begin() + 1);
    if (!m_roomIF) return;
    m_roomIF->OnGameEntry(m_entry);
    // A link needs a seat: a client without one could not enter the game.
    if (!m_game && m_entry != 0 && m_roomIF->m_client) CreateGameLink(m_roomIF->m_client);
}

void CWbnSvcClt_RoomCtrl::OnGameResult(const uint8_t* data, int len) {
    // Runs only with a game client whose control status is at least 1; seats 1 to 4 are checked.
    if (m_game && m_game->Client()->GetCtrlStatus() >= 1) {
        // The seated players' details changed with the game: fetched again when shown.
        for (int entry = 1; entry <= 4; ++entry)
            if (const stWBNSVC_TAKUMEMBER_DETAIL* d = m_game->Client()->GetMemberInfo(entry);
                d && d->userNo > 0)
                m_conn->Members().Remove(d->userNo);
    }
    SSvcRoomGameResult result;
    if (len < SVCMSG_ROOM_GAME_RESULT_SIZE || !SvcMsg_Decode(data, len, &result)) return;
    // Results for other users are ignored. The own result refreshes both the user record and the
    // member cache.
    if (result.userNo != m_conn->GetUserNo()) return;
    m_conn->User().UpdateDetail(result.detail);
    m_conn->Members().Put(result.detail);
    if (m_roomIF) m_roomIF->OnGameResult(result.text, &result.report);
}

void CWbnSvcClt_RoomCtrl::CloseRoom(int error) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The interface hears of the close only for a nonzero error; an ordinary close is silent.
    if (error != 0 && m_roomIF) m_roomIF->OnRoomClosed(error);
    DeleteGameLink();
    m_roomIF = nullptr;
    m_salon = 0;
    m_taku = 0;
    m_entry = 0;
    m_ready = false;
    m_members.clear();
    m_startOK.clear();
}

int CWbnSvcClt_RoomCtrl::SalonNo() {
    return m_salon;
}

int CWbnSvcClt_RoomCtrl::TakuNo() {
    return m_taku;
}

int CWbnSvcClt_RoomCtrl::Speed() {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_speed;
}

int CWbnSvcClt_RoomCtrl::WatchMode() {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_watchMode;
}

int CWbnSvcClt_RoomCtrl::Entry() {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entry;
}

bool CWbnSvcClt_RoomCtrl::HasGameLink() {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_game != nullptr;
}

bool CWbnSvcClt_RoomCtrl::IsWatchFuse() {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Watching is fused when the salon's flag says so or when the room was joined with watch mode
    // 1.
    const stWBNSVC_SALON* salon = m_salon != 0 ? m_conn->GetSalon(m_salon) : nullptr;
    return (salon && (salon->flags & SVCMSG_SALON_FLAG_WATCH_FUSE) != 0) || m_watchMode == 1;
}

bool CWbnSvcClt_RoomCtrl::CanStartOK() {
    const stWBNSVC_SALON* salon = m_conn->GetSalon(m_salon);
    // The record found must carry the open salon's number, so an unfilled slot gives false, as
    // does salon 0.
    return salon && salon->salonNo == m_salon && m_salon != 0 &&
           (salon->flags & SVCMSG_SALON_FLAG_NO_START_OK) == 0;
}

bool CWbnSvcClt_RoomCtrl::IsStartOK(int32_t userNo) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_startOK.count(userNo) != 0;
}

bool CWbnSvcClt_RoomCtrl::SendChat(const char* text) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    SSvcRoomChat chat;
    chat.userNo = m_conn->GetUserNo();
    const stCtrlUserInfo me = m_conn->User().GetCurrent();
    // Name and text are cut to the chat field limits, and a null text is sent empty.
    CopyText(chat.handleName, me.detail.handleName, SVCMSG_CHAT_NAME_MAX);
    CopyText(chat.text, text ? text : "", SVCMSG_CHAT_TEXT_MAX);
    CCmnData data;
    if (!SvcMsg_Encode(chat, &data) || !SendRoomMessage(ROOMMSG_CHAT, data.Data(), data.Size())) return false;
    // The own line is shown here, which is why OnChatLine skips lines that come from this user.
    if (m_roomIF) m_roomIF->OnChat(chat.handleName, chat.text);
    return true;
}

int CWbnSvcClt_RoomCtrl::GetMemberList(std::vector<stWBNSVC_TAKUMEMBER>* out) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Appends rather than replaces. The count returned is the room's member count, whether or not
    // out is given.
    if (out) out->insert(out->end(), m_members.begin(), m_members.end());
    return static_cast<int>(m_members.size());
}

int CWbnSvcClt_RoomCtrl::GetTakuMembers(QWidget* wnd, stWBNSVC_TAKUMEMBER_DETAIL out[4]) {
    // What may have to be asked of the service is asked after the room lock is released: the
    // answer comes on the connection's thread, which may be waiting for the room lock itself.
    std::vector<int32_t> ask, faces;
    int n = 0;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        // With an active game, the four seats come from the game client, empty seats stay zeroed
        // and 4 is returned. Otherwise the first four room members at most are looked up and their
        // count is returned.
        if (m_game && m_game->Client()->GetCtrlStatus() >= 1) {
            for (int i = 0; i < 4; ++i) {
                const stWBNSVC_TAKUMEMBER_DETAIL* d = m_game->Client()->GetMemberInfo(i + 1);
                out[i] = d ? *d : stWBNSVC_TAKUMEMBER_DETAIL{};
                if (out[i].userNo <= 0) continue;
                m_conn->Members().Put(out[i]);
                // faces holds seat indexes, not user numbers. Face data is fetched for seats with
                // face number 99 and a non-empty file name.
                if (out[i].faceNo == 99 && out[i].faceFile[0] != 0) faces.push_back(i);
            }
            n = 4;
        } else {
            for (const stWBNSVC_TAKUMEMBER& member : m_members) {
                if (ask.size() == 4) break;
                ask.push_back(member.userNo);
            }
            n = static_cast<int>(ask.size());
        }
    }
    for (const int32_t i : faces) {
        CCmnData face;
        m_conn->GetFaceData(wnd, out[i].userNo, out[i].faceFile, &face);
    }
    for (size_t i = 0; i < ask.size(); ++i) {
        // Each slot is cleared first, so a failed lookup leaves it zeroed.
        out[i] = stWBNSVC_TAKUMEMBER_DETAIL{};
        m_conn->GetMemberInfo(wnd, ask[i], &out[i]);
    }
    return n;
}

void CWbnSvcClt_RoomCtrl::SetGameCtrler(CWbnSvcClt_RoomIF* roomIF, CMahjongClient* client) {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    // An interface left attached to a room that was closed since has no game to link.
    if (roomIF != m_roomIF) return;
    // A client creates the link only when the user has a seat. A null client removes the link and
    // clears the seat number.
    if (client) {
        if (!m_game && m_entry != 0) CreateGameLink(client);
        if (m_roomIF) m_roomIF->OnListChanged();
    } else if (m_game) {
        DeleteGameLink();
        m_entry = 0;
    }
}

void CWbnSvcClt_RoomCtrl::CreateGameLink(CMahjongClient* client) {
    // Callers hold the lock and have checked that there is a seat. The client receives the seat
    // and the own details before the link starts passing game data.
    client->SetEntryNo(m_entry);
    const stCtrlUserInfo me = m_conn->User().GetCurrent();
    client->SetUserInfo(&me.detail);
    m_game = std::make_unique<CWbnSvcClt_RoomGameCtrl>(this, client);
}

void CWbnSvcClt_RoomCtrl::DeleteGameLink() {
    m_game.reset();
}
