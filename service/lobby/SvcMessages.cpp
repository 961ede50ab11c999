/*
 * Dispatches one client's decoded service message records to handlers and appends their answers to
 * an output buffer. HandleMemory serves lobby and table requests from CSvcRooms and CSvcTables and
 * keeps the session's inRoom, salon and table fields in step with the room the connection is in.
 * EnterRoom, WatchTable and LeaveRoom are the only places that change those fields. HandleStored
 * serves requests that read or write CSvcStorage, and NeedsStorage tells a caller which of the two
 * handlers a code belongs to. Entering or watching can send an answer at once through SendNow,
 * which flushes everything queued in out and then clears it.
 */
#include "SvcMessages.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "NetFrame.h"
#include "SvcConnection.h"
#include "SvcLog.h"
#include "SvcMemberDetail.h"
#include "SvcMsg.h"
#include "SvcRooms.h"
#include "SvcSession.h"
#include "SvcStorage.h"
#include "SvcTables.h"
#include "SvcTexts.h"
#include "UsrProtocol.h"

namespace {

using EResult = CSvcMessages::EResult;

// An answer without data: the client reads it as a failed request.
void AddEmpty(int32_t code, CCmnData* out) {
    // Null data with length 0, so the record carries only its code.
    SvcMsg_AddRecord(code, nullptr, 0, out);
}

// Where a room is: this server, which the clients read from an empty address.
stSERVER_ADDRESS ThisServer() {
    return stSERVER_ADDRESS{};
}

}  // namespace

// Keeps references only, so storage, config, rooms and tables must outlive this object.
CSvcMessages::CSvcMessages(CSvcStorage& storage, const SSvcServiceConfig& config, CSvcRooms& rooms,
                           CSvcTables& tables)
    : m_storage(storage), m_config(config), m_rooms(rooms), m_tables(tables) {}

// These nine codes are the ones HandleStored's switch accepts. Any other code, known or unknown,
// returns false.
bool CSvcMessages::NeedsStorage(int32_t code) {
    switch (code) {
        case SVCMSG_REQ_TAKU_INFO:
        case SVCMSG_REQ_MEMBER_INFO:
        case SVCMSG_REQ_SET_MEM_PROF:
        case SVCMSG_REQ_FACE:
        case SVCMSG_REQ_REPORT:
        case SVCMSG_REQ_REPORT_YAKU:
        case SVCMSG_REQ_REENTRY:
        case SVCMSG_REQ_RESET_HANDLE:
        case SVCMSG_REQ_RESET_REPORT:
            return true;
        default:
            return false;
    }
}

// The detail's rankName becomes the member's className and its grade becomes level. The user
// number and badge are copied unchanged.
stWBNSVC_TAKUMEMBER CSvcMessages::ToMember(const stWBNSVC_TAKUMEMBER_DETAIL& detail) {
    stWBNSVC_TAKUMEMBER m{};
    m.userNo = detail.userNo;
    SvcMsg_SetText(m.handleName, SvcMsg_GetText(detail.handleName));
    SvcMsg_SetText(m.className, SvcMsg_GetText(detail.rankName));
    m.level = detail.grade;
    m.badge = detail.badge;
    return m;
}

// Only a warning is logged here; each caller still answers the request in its own way.
void CSvcMessages::LogForeign(int32_t own, int32_t code, int32_t asked) {
    CSvcLog::Warn("user " + std::to_string(own) + " sent request " + std::to_string(code) + " for user " +
                  std::to_string(asked) + ": refused");
}

// A non-zero table is left through CSvcTables, and a lobby through CSvcRooms. Both receive connId,
// so only this connection's membership ends. The session is then reset to no room, so calling this
// a second time returns at once.
void CSvcMessages::LeaveRoom(CSvcSession& session, uint64_t connId) {
    if (!session.inRoom) return;
    if (session.table != 0) {
        m_tables.Leave(session.salon, session.table, session.userNo, connId);
    } else {
        m_rooms.Leave(session.salon, session.table, session.userNo, connId);
    }
    session.inRoom = false;
    session.salon = 0;
    session.table = 0;
}

// ---- requests answered from the service's memory ----

EResult CSvcMessages::HandleMemory(CSvcSession& s, const std::shared_ptr<CSvcConnection>& conn,
                                   const SSvcMsgRecord& rec, CCmnData* out) {
    switch (rec.code) {
        case SVCMSG_REQ_SALON_LIST: {
            SSvcUserReq req;
            if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
            // The salon list is given only to the session's own user number. Any other number gets
            // an answer without data.
            if (req.userNo != s.userNo) {
                LogForeign(s.userNo, rec.code, req.userNo);
                AddEmpty(SVCMSG_ANS_SALON_LIST, out);
                return EResult::Done;
            }
            SSvcSalonList list;
            // Every configured salon is listed; MayEnter does not filter this list.
            list.salon = m_config.salons.GetList();
            SvcMsg_AddMessage(SVCMSG_ANS_SALON_LIST, list, out);
            return EResult::Done;
        }
        case SVCMSG_REQ_MEMBER_LIST: {
            SSvcRoomReq req;
            if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
            SSvcMemberList list;
            list.salonNo = req.salonNo;
            list.takuNo = req.takuNo;
            // Table 0 is a salon's lobby and is held by CSvcRooms. Any other number is looked up
            // in CSvcTables, and an unknown table leaves the list empty. No own-user check applies
            // to this request.
            if (req.takuNo == 0) {
                list.member = m_rooms.GetMembers(req.salonNo, req.takuNo);
            } else if (const auto table = m_tables.Find(req.salonNo, req.takuNo)) {
                list.member = table->GetMembers();
            }
            // The list is capped at 65535 members, cut from the end. In a lobby the end holds the
            // latest comers, so they are the ones left out.
            if (list.member.size() > 65535) list.member.resize(65535);
            SvcMsg_AddMessage(SVCMSG_ANS_MEMBER_LIST, list, out);
            return EResult::Done;
        }
        case SVCMSG_REQ_TAKU_LIST: {
            SSvcTakuListReq req;
            if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
            SSvcTakuList list;
            list.taku = m_tables.GetList(req.salonNo);
            SvcMsg_AddMessage(SVCMSG_ANS_TAKU_LIST, list, out);
            return EResult::Done;
        }
        case SVCMSG_REQ_ROOM_SERVER:
            return RoomServer(s, rec, out);
        case SVCMSG_REQ_OPEN_GAME:
            return OpenTable(s, rec, out);
        case SVCMSG_REQ_JOIN_GAME:
            return EnterRoom(s, conn, rec, out);
        case SVCMSG_REQ_WATCH_GAME:
            return WatchTable(s, conn, rec, out);
        // A room message appends nothing to out; RoomMessage passes it on to the room or table
        // instead.
        case SVCMSG_ROOM:
            return RoomMessage(s, conn, rec);
        // A code that belongs to HandleStored also ends here as Malformed.
        default:
            return EResult::Malformed;
    }
}

// Picks a salon and table for the client without entering anything. It answers result 0 with the
// chosen numbers, or result 1 with a refusal text. Example: salonNo 3, takuNo 0, the salon may be
// entered and its lowest free table is 2, so the answer is salon 3, table 2, result 0.
EResult CSvcMessages::RoomServer(CSvcSession& s, const SSvcMsgRecord& rec, CCmnData* out) {
    SSvcRoomServerReq req;
    if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
    SSvcRoomServerAns ans{};
    ans.server = ThisServer();
    // This default stays only when the table search below finds no match.
    ESvcText refusal = ESvcText::NoTable;
    bool ok = false;
    int salonNo = req.salonNo;
    int table = req.takuNo;
    if (req.userNo != s.userNo) {
        LogForeign(s.userNo, rec.code, req.userNo);
        refusal = ESvcText::NotOwn;
    } else if (table == 0) {
        // A salon's lobby; "all salons" stands for the first.
        if (salonNo == SVCMSG_SALON_ALL && !m_config.salons.GetList().empty()) {
            salonNo = m_config.salons.GetList().front().salonNo;
        }
        const stWBNSVC_SALON* salon = m_config.salons.Find(salonNo);
        if (!salon) {
            refusal = ESvcText::NoSalon;
        } else if (!CSvcSalons::MayEnter(*salon, s.detail)) {
            refusal = ESvcText::SalonRefused;
        } else {
            ok = true;
            // A salon asked for by number learns the lowest table number free to open; "all
            // salons" keeps table 0.
            if (req.salonNo != SVCMSG_SALON_ALL) table = m_tables.FreeNumber(static_cast<uint8_t>(salonNo));
        }
    } else {
        // A table: the one asked for, or (255) any table still looking for players.
        for (const stTakuListInfo& t : m_tables.GetList(static_cast<uint8_t>(salonNo))) {
            // Each listed table is checked against its own salon's entry rules, so a table the
            // user may not enter is skipped and the search goes on.
            const stWBNSVC_SALON* salon = m_config.salons.Find(t.salonNo);
            if (!salon || !CSvcSalons::MayEnter(*salon, s.detail)) continue;
            // With 255, the first table in list order whose state is 0 wins; otherwise only an
            // exact number matches. Example: asked 255, and the list holds table 1 with state 1
            // and table 4 with state 0, so the answer is table 4 and that table's salon.
            if (table == SVCMSG_SALON_ALL ? t.state == 0 : t.takuNo == table) {
                salonNo = t.salonNo;
                table = t.takuNo;
                ok = true;
                break;
            }
        }
    }
    // On refusal, the salon and table still echo the values as adjusted above, each narrowed to
    // one byte.
    ans.result = ok ? 0 : 1;
    if (!ok) SvcMsg_SetText(ans.message, CSvcTexts::Get(refusal));
    ans.salonNo = static_cast<uint8_t>(salonNo);
    ans.takuNo = static_cast<uint8_t>(table);
    SvcMsg_AddMessage(SVCMSG_ANS_ROOM_SERVER, ans, out);
    return EResult::Done;
}

EResult CSvcMessages::EnterRoom(CSvcSession& s, const std::shared_ptr<CSvcConnection>& conn,
                                const SSvcMsgRecord& rec, CCmnData* out) {
    SSvcJoinGameReq req;
    if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
    // The details the client sends along are its own copy; the room shows the stored ones.
    SSvcJoinGameAns ans;
    // Salon existence and entry rules are checked before the lobby or table case, so both refusals
    // take priority over table outcomes.
    const stWBNSVC_SALON* salon = m_config.salons.Find(req.salonNo);
    ESvcText refusal = ESvcText::NoTable;
    if (!salon) {
        refusal = ESvcText::NoSalon;
    } else if (!CSvcSalons::MayEnter(*salon, s.detail)) {
        refusal = ESvcText::SalonRefused;
    } else if (req.takuNo == 0) {
        // The old room is left first, so the member is never listed in a lobby and elsewhere at
        // once. The lobby answer gives no seat (entry 0) and speed 1.
        LeaveRoom(s, conn->GetId());
        ans.result = 0;
        ans.entry = 0;  // in a lobby nobody has a seat
        ans.speed = 1;
        // The callback copies the member list into ans and sends it at once through SendNow.
        // Because ans and out are captured by reference, the callback must run before this method
        // returns.
        m_rooms.Enter(req.salonNo, 0, conn, ToMember(s.detail), [&](const CSvcRooms::Members& members) {
            ans.member = members;
            SendNow(SVCMSG_ANS_JOIN_GAME, ans, *conn, out);
        });
        // The session is updated only after entering, so a later LeaveRoom leaves this lobby.
        s.salon = req.salonNo;
        s.table = 0;
        s.inRoom = true;
        return EResult::Done;
    } else if (const std::shared_ptr<CSvcTable> table = m_tables.Find(req.salonNo, req.takuNo)) {
        // A second entry from the table itself moves the member to the end (or, in a game,
        // takes his seat back): he does not leave it first.
        const bool same = s.inRoom && s.salon == req.salonNo && s.table == req.takuNo;
        // The keyword stops at the first NUL or at the field's size, so an unterminated key is not
        // read past req.key.
        const std::string keyword(req.key, strnlen(req.key, sizeof(req.key)));
        // Join gets a copy, so s.detail stays untouched whatever Join does with it.
        stWBNSVC_TAKUMEMBER_DETAIL detail = s.detail;
        const auto answer = [&](const SSvcJoinGameAns& a) { SendNow(SVCMSG_ANS_JOIN_GAME, a, *conn, out); };
        // Join may answer through the callback itself. Only Joined returns without the refusal
        // below being appended.
        switch (table->Join(conn, detail, keyword, &ans, answer)) {
            case CSvcTable::EJoin::Joined:
                // The previous room is left only after a successful join, so a refused join keeps
                // the client where he was.
                if (!same) LeaveRoom(s, conn->GetId());
                s.salon = req.salonNo;
                s.table = req.takuNo;
                s.inRoom = true;
                // After his answer (already on its way) and any room message sent with it.
                conn->Post([table] { table->StartIfDue(); });
                return EResult::Done;
            case CSvcTable::EJoin::NoTable:
                refusal = ESvcText::NoTable;
                break;
            case CSvcTable::EJoin::Full:
                refusal = ESvcText::TableFull;
                break;
            case CSvcTable::EJoin::Playing:
                refusal = ESvcText::TablePlaying;
                break;
        }
    }
    // Every refusal path, including a table Find did not return, ends here. Whatever Join filled
    // into ans is discarded and replaced by result 1 and the chosen text.
    ans = SSvcJoinGameAns{};
    ans.result = 1;
    SvcMsg_SetText(ans.message, CSvcTexts::Get(refusal));
    SvcMsg_AddMessage(SVCMSG_ANS_JOIN_GAME, ans, out);
    return EResult::Done;
}

EResult CSvcMessages::OpenTable(CSvcSession& s, const SSvcMsgRecord& rec, CCmnData* out) {
    SSvcOpenGameReq req;
    if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
    SSvcResultMsgAns ans{};
    ans.result = 1;
    ESvcText refusal = ESvcText::NoNewTable;
    const stWBNSVC_SALON* salon = m_config.salons.Find(req.salonNo);
    if (!salon) {
        refusal = ESvcText::NoSalon;
    } else if (!CSvcSalons::MayEnter(*salon, s.detail)) {
        refusal = ESvcText::SalonRefused;
    } else {
        // The salon fixes what it decides for its tables.
        CSvcTable::SSettings settings;
        // The kind is taken as sent; it is not checked here.
        settings.kind = req.setting[0];
        // hideHands is forced to 1 when the salon has WATCH_FUSE; otherwise it is 1 exactly when
        // setting[1] is non-zero.
        settings.hideHands = (salon->flags & SVCMSG_SALON_FLAG_WATCH_FUSE) || req.setting[1] != 0 ? 1 : 0;
        // watchMode is 2 when the salon relays. Otherwise it is the client's value when at most 2,
        // else 0. Example: no relay flag and setting[2]=5 gives 0, while setting[2]=1 gives 1.
        settings.watchMode = (salon->flags & SVCMSG_SALON_FLAG_WATCH_RELAY) ? 2
                             : req.setting[2] <= 2                          ? req.setting[2]
                                                                            : 0;
        // timeKind follows the client only when the salon has TIME_KIND and the value is at most
        // 2; otherwise it is 1. Example: flag set and setting[3]=3 gives 1.
        settings.timeKind =
            (salon->flags & SVCMSG_SALON_FLAG_TIME_KIND) && req.setting[3] <= 2 ? req.setting[3] : 1;
        settings.text = std::string(SvcMsg_GetText(req.text));
        const std::string keyword(req.key, strnlen(req.key, sizeof(req.key)));
        // Opening does not enter the table or change the session. Each outcome maps to one refusal
        // text, and only Opened gives result 0.
        switch (m_tables.Open(*salon, req.takuNo, settings, keyword)) {
            case CSvcTables::EOpen::Opened:
                ans.result = 0;
                break;
            case CSvcTables::EOpen::Taken:
                refusal = ESvcText::TableTaken;
                break;
            case CSvcTables::EOpen::BadNumber:
                refusal = ESvcText::TableNumber;
                break;
            case CSvcTables::EOpen::NoKeyword:
                refusal = ESvcText::NoKeyword;
                break;
            case CSvcTables::EOpen::Stopping:
                refusal = ESvcText::NoNewTable;
                break;
        }
    }
    if (ans.result != 0) SvcMsg_SetText(ans.message, CSvcTexts::Get(refusal));
    SvcMsg_AddMessage(SVCMSG_ANS_OPEN_GAME, ans, out);
    return EResult::Done;
}

EResult CSvcMessages::WatchTable(CSvcSession& s, const std::shared_ptr<CSvcConnection>& conn,
                                 const SSvcMsgRecord& rec, CCmnData* out) {
    SSvcWatchGameReq req;
    if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
    SSvcWatchGameAns ans;
    ESvcText refusal = ESvcText::NoTable;
    const stWBNSVC_SALON* salon = m_config.salons.Find(req.salonNo);
    if (!salon) {
        refusal = ESvcText::NoSalon;
    } else if (!CSvcSalons::MayEnter(*salon, s.detail)) {
        refusal = ESvcText::SalonRefused;
    } else if (salon->flags & SVCMSG_SALON_FLAG_NO_WATCH) {
        refusal = ESvcText::NoWatch;
    } else if (const std::shared_ptr<CSvcTable> table = m_tables.Find(req.salonNo, req.takuNo)) {
        // As in EnterRoom, watching the table the session is already in does not leave it first.
        const bool same = s.inRoom && s.salon == req.salonNo && s.table == req.takuNo;
        const auto answer = [&](const SSvcWatchGameAns& a) { SendNow(SVCMSG_ANS_WATCH_GAME, a, *conn, out); };
        // Watch gets only the member record, not the full details.
        switch (table->Watch(conn, ToMember(s.detail), &ans, answer)) {
            case CSvcTable::EWatch::Watching:
                if (!same) LeaveRoom(s, conn->GetId());
                s.salon = req.salonNo;
                s.table = req.takuNo;
                s.inRoom = true;
                return EResult::Done;
            case CSvcTable::EWatch::NoTable:
                refusal = ESvcText::NoTable;
                break;
            case CSvcTable::EWatch::NotPlaying:
                refusal = ESvcText::NotPlaying;
                break;
        }
    }
    ans = SSvcWatchGameAns{};
    ans.result = 1;
    SvcMsg_SetText(ans.message, CSvcTexts::Get(refusal));
    SvcMsg_AddMessage(SVCMSG_ANS_WATCH_GAME, ans, out);
    return EResult::Done;
}

EResult CSvcMessages::RoomMessage(CSvcSession& s, const std::shared_ptr<CSvcConnection>& conn,
                                  const SSvcMsgRecord& rec) {
    SSvcRoomMsg msg;
    if (!SvcMsg_Decode(rec.data, rec.len, &msg)) return EResult::Malformed;
    // Only the room the client is in; a message for another is late or forged, and dropped.
    if (!s.inRoom || msg.salonNo != s.salon || msg.takuNo != s.table) return EResult::Done;
    // At a table, every room message goes to TableMessage; only lobby messages are handled below.
    if (s.table != 0) return TableMessage(s, conn, msg);
    switch (msg.code) {
        case ROOMMSG_CHAT: {
            SSvcRoomChat line;
            if (!SvcMsg_Decode(msg.data.data(), static_cast<int>(msg.data.size()), &line))
                return EResult::Malformed;
            // Who speaks is the session's user, whatever the line says.
            line.userNo = s.userNo;
            SvcMsg_SetText(line.handleName, s.handleSjis);
            // CSvcRooms sends the line to the lobby's other members and skips this connection.
            m_rooms.Chat(s.salon, s.table, line, conn->GetId());
            return EResult::Done;
        }
        default:
            // Start votes and game data belong to tables.
            return EResult::Done;
    }
}

EResult CSvcMessages::TableMessage(CSvcSession& s, const std::shared_ptr<CSvcConnection>& conn,
                                   const SSvcRoomMsg& msg) {
    const std::shared_ptr<CSvcTable> table = m_tables.Find(s.salon, s.table);
    // The table may have closed since the session entered it. The message is then dropped without
    // being counted.
    if (!table) return EResult::Done;
    // At a table a message that does not fit is dropped and counted, never passed on: the game
    // and the others go on whatever one client sends.
    switch (msg.code) {
        case ROOMMSG_CHAT: {
            SSvcRoomChat line;
            // A chat line that does not decode is only counted as dropped here. In a lobby the
            // same failure makes the request Malformed.
            if (!SvcMsg_Decode(msg.data.data(), static_cast<int>(msg.data.size()), &line)) break;
            line.userNo = s.userNo;
            SvcMsg_SetText(line.handleName, s.handleSjis);
            table->Chat(conn->GetId(), line);
            return EResult::Done;
        }
        case ROOMMSG_START_OK:
            // A start vote carries no data; the session's user and this connection identify the
            // voter.
            table->Vote(s.userNo, conn->GetId());
            return EResult::Done;
        case ROOMMSG_GAME_DATA:
            // The table counts what it drops.
            table->GameData(conn->GetId(), msg.data.data(), static_cast<int>(msg.data.size()));
            return EResult::Done;
        default:
            break;
    }
    // Reached only by an undecodable chat line or an unknown message code.
    m_tables.CountDropped();
    return EResult::Done;
}

// ---- requests answered from the storage ----

EResult CSvcMessages::HandleStored(int32_t userNo, const SSvcMsgRecord& rec, CCmnData* out,
                                   SEffects* effects) {
    switch (rec.code) {
        case SVCMSG_REQ_TAKU_INFO:
            return TakuInfo(rec, out);
        case SVCMSG_REQ_MEMBER_INFO:
            return MemberInfo(rec, out);
        case SVCMSG_REQ_SET_MEM_PROF:
            return SetProfile(userNo, rec, effects);
        case SVCMSG_REQ_FACE:
            return Face(rec, out);
        case SVCMSG_REQ_REPORT:
            return Report(userNo, rec, out);
        case SVCMSG_REQ_REPORT_YAKU:
        // These four requests all decode the same SSvcUserReq form in UserRequest.
        case SVCMSG_REQ_REENTRY:
        case SVCMSG_REQ_RESET_HANDLE:
        case SVCMSG_REQ_RESET_REPORT:
            return UserRequest(userNo, rec, out, effects);
        default:
            return EResult::Malformed;
    }
}

EResult CSvcMessages::TakuInfo(const SSvcMsgRecord& rec, CCmnData* out) {
    SSvcRoomReq req;
    if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
    SSvcTakuInfoAns ans{};
    ans.server = ThisServer();
    ans.taku.salonNo = req.salonNo;
    ans.taku.takuNo = req.takuNo;
    // For table 0 or an unknown table, ans.taku keeps the echoed numbers and the memberCount that
    // ans{} left.
    if (req.takuNo != 0) {
        if (const auto table = m_tables.Find(req.salonNo, req.takuNo)) ans.taku = table->GetInfo();
    }
    // All four detail slots are cleared first. Only the first memberCount slots, at most four, are
    // then filled from storage.
    for (int i = 0; i < 4; ++i) {
        CPlayerInfo::ClearDetail(&ans.detail[i]);
        if (i < ans.taku.memberCount) m_storage.GetMemberDetail(ans.taku.member[i].userNo, &ans.detail[i]);
    }
    SvcMsg_AddMessage(SVCMSG_ANS_TAKU_INFO, ans, out);
    return EResult::Done;
}

EResult CSvcMessages::MemberInfo(const SSvcMsgRecord& rec, CCmnData* out) {
    SSvcUserList req;
    if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
    SSvcMemberInfoList ans;
    std::set<int32_t> seen;
    for (int32_t no : req.userNo) {
        // At most maxMemberQuery distinct positive numbers are looked up, and duplicates and
        // non-positive numbers do not count. Example: limit 2 and request 5,5,0,7,9 looks up 5 and
        // 7, then stops at 9. Numbers storage does not find are simply missing from the answer.
        if (static_cast<int>(seen.size()) >= m_config.maxMemberQuery) break;
        if (no <= 0 || !seen.insert(no).second) continue;
        stWBNSVC_TAKUMEMBER_DETAIL d;
        if (m_storage.GetMemberDetail(no, &d)) ans.detail.push_back(d);
    }
    SvcMsg_AddMessage(SVCMSG_ANS_MEMBER_INFO, ans, out);
    return EResult::Done;
}

EResult CSvcMessages::SetProfile(int32_t userNo, const SSvcMsgRecord& rec, SEffects* effects) {
    stWBNSVC_TAKUMEMBER_DETAIL d;
    if (!SvcMsg_Decode(rec.data, rec.len, &d)) return EResult::Malformed;
    // A foreign record is logged and ignored. This request never appends an answer in any case.
    if (d.userNo != userNo) {
        LogForeign(userNo, rec.code, d.userNo);
        return EResult::Done;
    }
    // Only what a user may change is taken from the record; the rest is the service's.
    SSvcProfile profile;
    // An SSvcStatus tests true on success. A failed conversion skips the storage update and keeps
    // its message for the note.
    SSvcStatus st = CSvcMemberDetail::ProfileFromDetail(d, &profile);
    if (st) st = m_storage.UpdateProfile(userNo, profile);
    if (!st) CSvcLog::Note("user " + std::to_string(userNo) + ": profile not changed: " + st.message);
    // Reload runs whether or not the update succeeded, so effects reflect what storage now holds.
    Reload(userNo, effects);
    return EResult::Done;
}

EResult CSvcMessages::Face(const SSvcMsgRecord& rec, CCmnData* out) {
    SSvcFaceReq req;
    if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
    SSvcFaceAns ans;
    ans.userNo = req.userNo;
    std::string file;
    // Any user's face may be requested. Numbers of 0 or below are refused without asking storage.
    if (req.userNo > 0 && m_storage.GetFace(req.userNo, &file, &ans.picture)) {
        ans.result = 0;
        SvcMsg_SetText(ans.faceFile, file);
    } else {
        ans.result = 1;
        // The picture is cleared, so a failed answer carries none of whatever GetFace left in it.
        ans.picture.clear();
        SvcMsg_SetText(ans.message, CSvcTexts::Get(ESvcText::NoFace));
    }
    SvcMsg_AddMessage(SVCMSG_ANS_FACE, ans, out);
    return EResult::Done;
}

EResult CSvcMessages::Report(int32_t userNo, const SSvcMsgRecord& rec, CCmnData* out) {
    SSvcReportReq req;
    if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
    if (req.userNo != userNo) {
        LogForeign(userNo, rec.code, req.userNo);
        AddEmpty(SVCMSG_ANS_REPORT, out);
        return EResult::Done;
    }
    stWBNSVC_REPORT report;
    // kind, value and period go to storage as sent; a report that is not found gets an answer
    // without data.
    if (m_storage.GetReport(userNo, req.kind, req.value, req.period, &report)) {
        SvcMsg_AddMessage(SVCMSG_ANS_REPORT, report, out);
    } else {
        AddEmpty(SVCMSG_ANS_REPORT, out);
    }
    return EResult::Done;
}

EResult CSvcMessages::UserRequest(int32_t userNo, const SSvcMsgRecord& rec, CCmnData* out,
                                  SEffects* effects) {
    SSvcUserReq req;
    if (!SvcMsg_Decode(rec.data, rec.len, &req)) return EResult::Malformed;
    // A foreign number is logged, yet it still gets an answer in its code's own form, marked
    // failed below, rather than Malformed.
    const bool own = req.userNo == userNo;
    if (!own) LogForeign(userNo, rec.code, req.userNo);
    switch (rec.code) {
        case SVCMSG_REQ_REPORT_YAKU: {
            stWBNSVC_REPORTYAKU yaku;
            if (own && m_storage.GetReportYaku(userNo, &yaku)) {
                SvcMsg_AddMessage(SVCMSG_ANS_REPORT_YAKU, yaku, out);
            } else {
                AddEmpty(SVCMSG_ANS_REPORT_YAKU, out);
            }
            break;
        }
        case SVCMSG_REQ_REENTRY: {
            stWBNSVC_REENTRY r{};
            SSvcReentry stored;
            const SSvcStatus st =
                own ? m_storage.GetReentry(userNo, &stored) : SSvcStatus(SVC_ERR_INVALID, "");
            if (st) {
                r.status = 0;
                SvcMsg_SetText(r.server.host, stored.host);
                // The stored port, salon, table and entry values are narrowed to the answer's
                // 16-bit and 8-bit fields.
                r.server.port = static_cast<uint16_t>(stored.port);
                r.server.port2 = static_cast<uint16_t>(stored.port2);
                r.salonNo = static_cast<uint8_t>(stored.salon);
                r.takuNo = static_cast<uint8_t>(stored.table);
                r.entry = static_cast<uint8_t>(stored.entry);
            } else {
                // Nothing to re-enter (1), or not to be told (-1).
                r.status = st.error == SVC_ERR_NOT_FOUND ? 1 : -1;
            }
            SvcMsg_AddMessage(SVCMSG_ANS_REENTRY, r, out);
            break;
        }
        case SVCMSG_REQ_RESET_HANDLE:
        case SVCMSG_REQ_RESET_REPORT: {
            const bool handle = rec.code == SVCMSG_REQ_RESET_HANDLE;
            SSvcStatus st(SVC_ERR_INVALID, "");
            if (own) st = handle ? m_storage.ResetHandle(userNo) : m_storage.ResetReport(userNo);
            // The result is 0 on success and -1 otherwise, including for a foreign request.
            SSvcResultAns ans{st ? 0 : -1};
            SvcMsg_AddMessage(handle ? SVCMSG_ANS_RESET_HANDLE : SVCMSG_ANS_RESET_REPORT, ans, out);
            if (st) {
                CSvcLog::Note("user " + std::to_string(userNo) +
                              (handle ? " reset his handle name" : " reset his statistics"));
                // Only a successful reset reloads, so effects carry the member's details as they
                // are after the reset.
                Reload(userNo, effects);
            }
            break;
        }
        default:
            return EResult::Malformed;
    }
    return EResult::Done;
}

void CSvcMessages::Reload(int32_t userNo, SEffects* effects) {
    stWBNSVC_TAKUMEMBER_DETAIL d;
    // A null effects, or a user storage cannot return, leaves effects untouched, so detailChanged
    // keeps its earlier value.
    if (effects && m_storage.GetMemberDetail(userNo, &d)) {
        effects->detailChanged = true;
        effects->detail = d;
    }
}

// Appends the answer after whatever out already holds, wraps the whole buffer as one service data
// form and sends it on conn. out is cleared even when encoding fails, so those records are logged
// and dropped.
template <class T>
void CSvcMessages::SendNow(int32_t code, const T& answer, CSvcConnection& conn, CCmnData* out) {
    // What the form answered before goes first, in order.
    SvcMsg_AddMessage(code, answer, out);
    UsrBytes form;
    if (CUsrProtocol::EncodeServiceData(kUsrKindMahjong, out->Data(), out->Size(), &form)) {
        conn.Send(NETMSG_DATA, form.data(), static_cast<int>(form.size()));
    } else {
        CSvcLog::Fail("service data of " + std::to_string(out->Size()) + " bytes cannot be sent");
    }
    out->Clear();
}
