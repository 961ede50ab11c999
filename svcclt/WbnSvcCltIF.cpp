/*
 * Service client built on CZELUsrCltIF. Synchronous requests go through Request: it registers a
 * receiver, sends one record, then pumps window events in rounds while waiting for an answer
 * carrying the expected code. Everything the waiting request does not take arrives through
 * OnServiceData and Dispatch. Dispatch updates the salon table, the table-list control, the member
 * and face caches and the reentry record, and forwards room messages to the installed hook.
 * m_dataLock guards the salons, faces and reentry record, which are shared with the connection's
 * thread. The expected order of calls is Login, then ServiceIn, then salon selection and joins.
 */
#include "WbnSvcCltIF.h"

#include <QCoreApplication>
#include <QWidget>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CmnSjis.h"
#include "WbnEngineDirs.h"
#include "WbnSvcCltDefaultUI.h"
#include "WbnSvcCltRoomHook.h"
#include "WbnSvcClt_RoomCtrl.h"

namespace {

// If the conversion fails, the input bytes are returned unchanged.
std::string ToUtf8(std::string_view sjis) {
    return CmnSjisToUtf8(sjis).value_or(std::string(sjis));
}

// If the conversion fails, the input bytes are returned unchanged.
std::string ToSjis(std::string_view utf8) {
    return CmnUtf8ToSjis(utf8).value_or(std::string(utf8));
}

// Text longer than the buffer is cut at 127 bytes.
std::string WithCode(const char* text, int code) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s [%d]", text, code);
    return buf;
}

// The zero-terminated text at offset of a block, never reading beyond it.
std::string TextAt(const CCmnData& block, int offset) {
    // An offset at or past the end gives an empty string. Text with no terminator ends at the
    // block's last byte.
    if (offset >= block.Size()) return {};
    const char* p = reinterpret_cast<const char*>(block.Data(offset));
    return std::string(p, strnlen(p, static_cast<size_t>(block.Size() - offset)));
}

// A face file name the service sent is only written as a plain name inside the face directory.
bool IsPlainFileName(std::string_view name) {
    // Only letters, digits, '.', '_' and '-' pass, and a leading dot is refused. This rejects
    // names containing a slash as well as "." and "..".
    if (name.empty() || name[0] == '.') return false;
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
    return true;
}

constexpr const char* kCommError = "サーバ通信エラー";

}  // namespace

// The table-list control gets a sender that encodes a list request and sends it without waiting;
// it is answered through Dispatch.
CWbnSvcCltIF::CWbnSvcCltIF()
    : m_defaultUI(std::make_unique<CWbnSvcCltDefaultUI>()),
      m_taku(std::make_unique<CTakuListCtrl>([this](uint8_t salonNo) {
          CCmnData data;
          return SvcMsg_Encode(SSvcTakuListReq{salonNo}, &data) && Send(SVCMSG_REQ_TAKU_LIST, data);
      })),
      m_roomCtrl(std::make_unique<CWbnSvcClt_RoomCtrl>(this)) {
    // The built-in salon entry exists before any service list arrives.
    SetSalons({});
    m_user.LoadUsers();
}

CWbnSvcCltIF::~CWbnSvcCltIF() {
    // Nothing may arrive at a half-destroyed object: the connection goes first, then the timer.
    Logout();
    m_taku.reset();
    Stop();
    // The user list is written after the connection and the timer are gone.
    m_user.SaveOnClose();
}

void CWbnSvcCltIF::SetUI(IWbnSvcCltUI* ui) {
    m_ui = ui;
}

IWbnSvcCltUI& CWbnSvcCltIF::UI() {
    // m_ui is atomic and may be null, in which case the default windows are used.
    IWbnSvcCltUI* ui = m_ui.load();
    return ui ? *ui : *m_defaultUI;
}

void CWbnSvcCltIF::SetRoomHook(IWbnSvcCltRoomHook* room) {
    m_room = room;
}

void CWbnSvcCltIF::ShowError(QWidget* wnd, const std::string& text) {
    UI().ShowMessage(wnd, text);
}

bool CWbnSvcCltIF::Send(int32_t code, const CCmnData& data) {
    CCmnData run;
    if (!SvcMsg_AddRecord(code, data, &run)) return false;
    return SendServiceData(run.Data(), run.Size());
}

bool CWbnSvcCltIF::Request(QWidget* wnd, int32_t code, const CCmnData& data, int32_t answerCode, int minSize,
                           CCmnData* result, CCmnData* run) {
    if (!IsOnline()) {
        ShowError(wnd, kCommError);
        return false;
    }
    // A window event handled by processEvents inside the wait loop below can call Request again on
    // the same thread. Locking the non-recursive m_requestLock a second time would deadlock.
    if (m_requestOwner.load() == std::this_thread::get_id()) {
        // Asked from a window event while this thread waits for another answer.
        ShowError(wnd, kCommError);
        return false;
    }
    const std::lock_guard<std::mutex> lock(m_requestLock);
    m_requestOwner = std::this_thread::get_id();
    // Clears the owner on every return from here on, including the early ones.
    struct SOwner {
        std::atomic<std::thread::id>& owner;
        ~SOwner() { owner = std::thread::id(); }
    } owner{m_requestOwner};

    CCmnData answer;
    // Set before registering so that IsWaitingData can recognise the answer when it arrives on the
    // connection's thread.
    m_awaitCode = answerCode;
    // Cleared so that an earlier disconnect does not end this wait.
    m_lost = false;
    if (!RegistRecver(&answer)) {
        ShowError(wnd, "受信登録異常");
        return false;
    }
    if (!Send(code, data)) {
        CancelRecv();
        ShowError(wnd, WithCode("サーバ送信異常", GetLastErrorCode()));
        return false;
    }
    UI().ShowProgress(wnd, "サーバと通信しています");
    bool answered = false;
    // Each round pumps events for up to kRoundMs / 2, then waits kRoundMs. A lost connection ends
    // the loop at once instead of waiting for the timeout.
    for (int round = 0; round < m_waitRounds && !answered; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kRoundMs / 2);
        answered = Wait(kRoundMs, false);
        if (!answered && m_lost) break;
    }
    UI().HideProgress();
    if (!answered) {
        CancelRecv();
        ShowError(wnd, m_lost ? kCommError : "サーバ通信タイムアウト");
        return false;
    }
    CSvcMsgReader reader(answer.Data(), answer.Size());
    SSvcMsgRecord rec;
    // Only the first record is checked: it must carry answerCode and be at least minSize bytes.
    if (!reader.Next(&rec) || rec.code != answerCode || rec.len < minSize) {
        ShowError(wnd, "受信データ異常");
        return false;
    }
    result->Set(rec.data, rec.len);
    // The whole answer is returned so that callers can dispatch every record in it, not just the
    // first.
    if (run) run->Set(&answer);
    return true;
}

bool CWbnSvcCltIF::IsWaitingData(const void* p, int len) {
    CSvcMsgReader reader(p, len);
    SSvcMsgRecord rec;
    // A block counts as the awaited answer only when its first record carries the awaited code.
    return reader.Next(&rec) && rec.code == m_awaitCode.load();
}

void CWbnSvcCltIF::OnServiceData(int kind, const unsigned char* data, int size) {
    // Data accepted by a waiting request is not dispatched a second time.
    if (kind != kServiceNo) return;
    if (NotifyRecvData(data, size)) return;
    Dispatch(data, size);
}

void CWbnSvcCltIF::OnDisconnect(int error) {
    // Set before NotifyError so that a waiting Request reports a communication error rather than a
    // timeout.
    m_lost = true;
    NotifyError();
    m_taku->Cancel();
    // The exchange clears the hook, so the room is closed once and later room messages are
    // dropped.
    if (IWbnSvcCltRoomHook* room = m_room.exchange(nullptr)) room->CloseRoom(error);
    Logout();
}

void CWbnSvcCltIF::Dispatch(const void* data, int len) {
    CSvcMsgReader reader(data, len);
    SSvcMsgRecord rec;
    // Every record in the block is handled. A record that fails to decode is skipped without a
    // message.
    while (reader.Next(&rec)) {
        switch (rec.code) {
            case SVCMSG_ANS_SALON_LIST: {
                SSvcSalonList list;
                if (SvcMsg_Decode(rec.data, rec.len, &list)) SetSalons(list.salon);
                break;
            }
            case SVCMSG_ANS_TAKU_LIST: {
                SSvcTakuList list;
                if (SvcMsg_Decode(rec.data, rec.len, &list)) m_taku->OnList(list);
                break;
            }
            case SVCMSG_ANS_MEMBER_INFO: {
                SSvcMemberInfoList list;
                if (!SvcMsg_Decode(rec.data, rec.len, &list)) break;
                // Each detail goes into the member cache and may update the current user. A face
                // is requested, without waiting, only for faceNo 99 with a file name, and only
                // when the cached face for that user has a different name.
                for (const stWBNSVC_TAKUMEMBER_DETAIL& detail : list.detail) {
                    m_members.Put(detail);
                    m_user.UpdateDetail(detail);
                    const std::string_view face = SvcMsg_GetText(detail.faceFile);
                    if (detail.faceNo != 99 || face.empty()) continue;
                    bool known = false;
                    {
                        const std::lock_guard<std::mutex> lock(m_dataLock);
                        const auto it = m_faces.find(detail.userNo);
                        known = it != m_faces.end() && it->second.faceFile == face;
                    }
                    if (known) continue;
                    SSvcFaceReq req{};
                    req.userNo = detail.userNo;
                    SvcMsg_SetText(req.faceFile, face);
                    CCmnData out;
                    if (SvcMsg_Encode(req, &out)) Send(SVCMSG_REQ_FACE, out);
                }
                break;
            }
            case SVCMSG_ANS_FACE: {
                SSvcFaceAns face;
                if (SvcMsg_Decode(rec.data, rec.len, &face) && face.result == 0) StoreFace(face);
                break;
            }
            case SVCMSG_ANS_REENTRY: {
                stWBNSVC_REENTRY reentry{};
                if (SvcMsg_Decode(rec.data, rec.len, &reentry)) {
                    const std::lock_guard<std::mutex> lock(m_dataLock);
                    m_reentry = reentry;
                }
                break;
            }
            case SVCMSG_ROOM: {
                SSvcRoomMsg msg;
                IWbnSvcCltRoomHook* room = m_room.load();
                if (room && SvcMsg_Decode(rec.data, rec.len, &msg) && room->IsRoom(msg.salonNo, msg.takuNo))
                    room->OnRoomMessage(msg.salonNo, msg.takuNo, msg.code, msg.data.data(),
                                        static_cast<int>(msg.data.size()));
                break;
            }
            case SVCMSG_ANS_MEMBER_LIST: {
                SSvcMemberList list;
                // Details are asked for only when m_memberList accepts the list.
                if (SvcMsg_Decode(rec.data, rec.len, &list) && m_memberList.OnList(list))
                    RequestMissingDetails(list.member);
                break;
            }
            default:
                break;  // not ours (9001 measurements, say)
        }
    }
}

void CWbnSvcCltIF::RequestMissingDetails(const std::vector<stWBNSVC_TAKUMEMBER>& members) {
    SSvcUserList missing;
    stWBNSVC_TAKUMEMBER_DETAIL detail{};
    // User number 0 and members already cached are skipped. All the others are asked for in one
    // request.
    for (const stWBNSVC_TAKUMEMBER& member : members)
        if (member.userNo != 0 && !m_members.Get(member.userNo, &detail))
            missing.userNo.push_back(member.userNo);
    if (missing.userNo.empty()) return;
    CCmnData data;
    if (SvcMsg_Encode(missing, &data)) Send(SVCMSG_REQ_MEMBER_INFO, data);
}

void CWbnSvcCltIF::SetSalons(const std::vector<stWBNSVC_SALON>& salons) {
    stWBNSVC_SALON all{};
    all.salonNo = SVCMSG_SALON_ALL;
    all.open = 1;
    SvcMsg_SetText(all.name, ToSjis("募集中"));
    SvcMsg_SetText(all.shortName, ToSjis("募集"));
    const std::lock_guard<std::mutex> lock(m_dataLock);
    // The order list restarts with the built-in entry so it is always listed first. Clearing the
    // table drops salons the service no longer sends, while the array itself stays at the same
    // address.
    m_salonOrder.assign(1, SVCMSG_SALON_ALL);
    m_salonByNo.fill(stWBNSVC_SALON{});
    m_salonByNo[SVCMSG_SALON_ALL] = all;
    for (const stWBNSVC_SALON& salon : salons) {
        // The built-in entry keeps its number; a salon of the service's numbered so is ignored.
        if (salon.salonNo == SVCMSG_SALON_ALL || salon.salonNo == 0) continue;
        m_salonByNo[salon.salonNo] = salon;
        m_salonOrder.push_back(salon.salonNo);
    }
}

void CWbnSvcCltIF::StoreFace(const SSvcFaceAns& face) {
    const std::string name(SvcMsg_GetText(face.faceFile));
    {
        const std::lock_guard<std::mutex> lock(m_dataLock);
        // Every face is cached in memory. It is written to disk only when it is the current user's
        // own face, has a plain name and matches the user's face file name.
        m_faces[face.userNo] = SFace{name, face.picture};
    }
    const stCtrlUserInfo me = m_user.GetCurrent();
    if (face.userNo != me.detail.userNo || face.picture.empty() || !IsPlainFileName(name) ||
        name != SvcMsg_GetText(me.detail.faceFile))
        return;
    const char* dir = WbnEngineGetFaceDir();
    // Without a face directory, the face is kept in memory only.
    if (!dir || !*dir) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream file(std::string(dir) + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(face.picture.data()),
               static_cast<std::streamsize>(face.picture.size()));
}

// ---- Log-in and the service ----

bool CWbnSvcCltIF::HandleAnswer(QWidget* wnd, bool* close) {
    // Codes 0 and 1 are success: code 0 shows the notice text at offset 0 of the info block, code
    // 1 the text at offset 5260.
    const int code = GetAnswerCode();
    CCmnData info;
    GetInfo(&info);
    if (code == 0 || code == 1) {
        const std::string notice = TextAt(info, code == 0 ? 0 : 5260);
        if (!notice.empty()) UI().ShowNotice(wnd, ToUtf8(notice), "", "", false);
        return true;
    }
    if (code == 9001) {
        // Code 9001 needs an info block of at least 5254 bytes. The message is read at offset 128
        // and the link at offset 0. Accepting opens the link and sets close; either way the answer
        // is a failure.
        if (info.Size() >= 5254 &&
            UI().ShowNotice(wnd, ToUtf8(TextAt(info, 128)), "★★　Tumvarバージョンアップのお知らせ　★★",
                            "※ファイルのダウンロードを行いますか？", true)) {
            UI().OpenUrl(TextAt(info, 0));
            *close = true;
        } else {
            ShowError(wnd, "バージョンが違うため、ログインできません。");
        }
        return false;
    }
    ShowError(wnd, ToUtf8(GetAnswerMsg()));
    // Any other code shows the service's message. Codes 2..99 still count as success, so 50 gives
    // true and 100 gives false.
    return code >= 2 && code <= 99;
}

bool CWbnSvcCltIF::AskHandle(QWidget* wnd) {
    for (;;) {
        std::string name;
        if (!UI().AskHandle(wnd, &name)) return false;
        UI().ShowProgress(wnd, "サーバと通信しています");
        const bool sent = SetHandle(ToSjis(name).c_str());
        UI().HideProgress();
        if (!sent) {
            ShowError(wnd, WithCode(kCommError, GetLastErrorCode()));
            return false;
        }
        const int code = GetAnswerCode();
        if (code == 0) return true;
        ShowError(wnd, ToUtf8(GetAnswerMsg()));
        // For codes 1..999 the handle name is asked for again; 1000 or above ends the loop.
        if (code >= 1000) return false;
    }
}

int CWbnSvcCltIF::Login(QWidget* wnd, const char* id, const char* password, bool savePassword) {
    UI().ShowProgress(wnd, "サーバに接続しています");
    const bool answered = CZELUsrCltIF::Login(id, password);
    UI().HideProgress();
    if (!answered) {
        ShowError(wnd, WithCode("サーバに接続できません", GetLastErrorCode()));
        return 1;
    }
    bool close = false;
    bool ok = HandleAnswer(wnd, &close);
    // The handle name is asked for only when the service has none.
    if (ok && GetHandle().empty()) ok = AskHandle(wnd);
    if (!ok) {
        // The connection is logged out again so that no half-completed log-in is left behind.
        CZELUsrCltIF::Logout();
        return close ? 2 : 1;
    }
    stCtrlUserInfo user = m_user.GetCurrent();
    // The record is reused only when the same id is already current. Otherwise it starts blank, so
    // another user's details never carry over.
    if (SvcMsg_GetText(user.id) != std::string_view(id)) user = stCtrlUserInfo{};
    user.savePassword = savePassword ? 1 : 0;
    SvcMsg_SetText(user.id, id);
    // The password is kept only when saving was asked; CUserCtrl writes it to the keyring, never
    // to the settings.
    SvcMsg_SetText(user.password, savePassword ? password : "");
    user.detail.userNo = GetUserNo();
    SvcMsg_SetText(user.detail.handleName, GetHandle());
    m_user.SetCurrent(user);
    return 0;
}

void CWbnSvcCltIF::LogoutService() {
    // Polling and the member-list request are cleared and the room is closed before the connection
    // logs out. The statistics caches are emptied last.
    m_taku->Cancel();
    m_memberList.Clear();
    if (IWbnSvcCltRoomHook* room = m_room.exchange(nullptr)) room->CloseRoom(0);
    Logout();
    m_user.ClearReports();
}

bool CWbnSvcCltIF::ServiceIn(QWidget* wnd) {
    const int32_t me = GetUserNo();
    CCmnData first;
    SSvcUserList self;
    self.userNo = {me};
    SSvcFaceReq face{};
    face.userNo = me;
    // Four requests ride in the first data of the service log-in, and the records in its reply are
    // dispatched below.
    if (!SvcMsg_AddMessage(SVCMSG_REQ_MEMBER_INFO, self, &first) ||
        !SvcMsg_AddMessage(SVCMSG_REQ_SALON_LIST, SSvcUserReq{me}, &first) ||
        !SvcMsg_AddMessage(SVCMSG_REQ_REENTRY, SSvcUserReq{me}, &first) ||
        !SvcMsg_AddMessage(SVCMSG_REQ_FACE, face, &first)) {
        ShowError(wnd, kCommError);
        return false;
    }
    UI().ShowProgress(wnd, "サービスへログイン要求しています");
    CCmnData answer;
    bool answered = LoginService(kServiceNo, kServiceFlags, first.Data(), first.Size(), &answer);
    UI().HideProgress();
    if (!answered) {
        ShowError(wnd, WithCode(kCommError, GetLastErrorCode()));
        return false;
    }
    bool close = false;
    // After the service log-in, the room-in answer alone decides the result.
    if (!HandleAnswer(wnd, &close)) return false;
    Dispatch(answer.Data(), answer.Size());

    UI().ShowProgress(wnd, "入室要求しています");
    answered = RoomIn(nullptr, 0, nullptr);
    UI().HideProgress();
    if (!answered) {
        ShowError(wnd, WithCode(kCommError, GetLastErrorCode()));
        return false;
    }
    return HandleAnswer(wnd, &close);
}

// ---- Salons and tables ----

std::vector<stWBNSVC_SALON> CWbnSvcCltIF::GetSalonList() const {
    const std::lock_guard<std::mutex> lock(m_dataLock);
    std::vector<stWBNSVC_SALON> out;
    for (const uint8_t no : m_salonOrder)
        out.push_back(m_salonByNo[no]);
    return out;
}

const stWBNSVC_SALON* CWbnSvcCltIF::GetSalon(uint8_t salonNo) const {
    const std::lock_guard<std::mutex> lock(m_dataLock);
    for (const uint8_t no : m_salonOrder)
        if (no == salonNo) return &m_salonByNo[no];
    return nullptr;
}

bool CWbnSvcCltIF::CanJoinSalon(uint8_t salonNo) const {
    stWBNSVC_SALON salon{};
    {
        const stWBNSVC_SALON* p = GetSalon(salonNo);
        if (!p) return false;
        const std::lock_guard<std::mutex> lock(m_dataLock);
        salon = *p;
    }
    if (!salon.open) return false;
    const stWBNSVC_TAKUMEMBER_DETAIL me = m_user.GetCurrent().detail;
    // Below requirement 1, salon kinds 3 and 4 need money above zero; for example, kind 3 with
    // money 0 gives false. Otherwise a nonzero option needs a nonzero chip.
    if (salon.requirement < 1) return (salon.salonKind != 3 && salon.salonKind != 4) || me.money > 0;
    return salon.option == 0 || me.chip != 0;
}

bool CWbnSvcCltIF::SelectSalon(QWidget* wnd, uint8_t salonNo, int message) {
    // The polling target is set before the first list, and that list is dispatched so it takes the
    // same path as polled lists.
    m_taku->Select(salonNo, wnd, message);
    CCmnData req, list;
    if (!SvcMsg_Encode(SSvcTakuListReq{salonNo}, &req)) return false;
    CCmnData run;
    if (!Request(wnd, SVCMSG_REQ_TAKU_LIST, req, SVCMSG_ANS_TAKU_LIST, 0, &list, &run)) return false;
    Dispatch(run.Data(), run.Size());
    return true;
}

void CWbnSvcCltIF::CancelSalon() {
    m_taku->Cancel();
}

bool CWbnSvcCltIF::GetTakuInfo(QWidget* wnd, uint8_t salonNo, uint8_t takuNo, SSvcTakuInfoAns* out) {
    CCmnData req, ans;
    if (!SvcMsg_Encode(SSvcRoomReq{salonNo, takuNo}, &req)) return false;
    if (!Request(wnd, SVCMSG_REQ_TAKU_INFO, req, SVCMSG_ANS_TAKU_INFO, SVCMSG_TAKU_INFO_ANS_MIN_SIZE, &ans))
        return false;
    SSvcTakuInfoAns info{};
    if (!SvcMsg_Decode(ans.Data(), ans.Size(), &info)) {
        ShowError(wnd, "通信データ異常");
        return false;
    }
    // The answer is also kept in the table-list control.
    m_taku->PutInfo(info);
    *out = info;
    return true;
}

bool CWbnSvcCltIF::CanJoinTaku(uint8_t salonNo, uint8_t takuNo) const {
    if (!CanJoinSalon(salonNo)) return false;
    const auto taku = m_taku->Find(salonNo, takuNo);
    if (!taku) return false;
    // State 0 is open to anyone and states above 8 to no one. States 1..8 allow only a listed
    // member, searched up to both memberCount and SVCMSG_TAKU_MEMBER_MAX.
    if (taku->state == 0) return true;
    if (taku->state > 8) return false;
    const int32_t me = m_user.GetCurrent().detail.userNo;
    for (int i = 0; i < taku->memberCount && i < SVCMSG_TAKU_MEMBER_MAX; ++i)
        if (taku->member[i].userNo == me) return true;
    return false;
}

bool CWbnSvcCltIF::CanWatchTaku(uint8_t salonNo, uint8_t takuNo) const {
    {
        const stWBNSVC_SALON* salon = GetSalon(salonNo);
        if (!salon) return false;
        const std::lock_guard<std::mutex> lock(m_dataLock);
        if (salon->flags & SVCMSG_SALON_FLAG_NO_WATCH) return false;
    }
    const auto taku = m_taku->Find(salonNo, takuNo);
    // Watching needs state 1..8 in a salon without the no-watch flag.
    return taku && taku->state >= 1 && taku->state <= 8;
}

bool CWbnSvcCltIF::NeedRoomKey(uint8_t salonNo, uint8_t takuNo) const {
    const auto taku = m_taku->Find(salonNo, takuNo);
    return taku && taku->kind == 3;
}

// ---- Members, faces, statistics ----

bool CWbnSvcCltIF::GetMemberInfo(QWidget* wnd, int32_t userNo, stWBNSVC_TAKUMEMBER_DETAIL* out) {
    // The cache is read again after dispatch; the result is false when the answer held no details
    // for that user.
    if (m_members.Get(userNo, out)) return true;
    SSvcUserList list;
    list.userNo = {userNo};
    CCmnData req, ans, run;
    if (!SvcMsg_Encode(list, &req)) return false;
    if (!Request(wnd, SVCMSG_REQ_MEMBER_INFO, req, SVCMSG_ANS_MEMBER_INFO, 0, &ans, &run)) return false;
    Dispatch(run.Data(), run.Size());
    return m_members.Get(userNo, out);
}

bool CWbnSvcCltIF::GetFaceData(QWidget* wnd, int32_t userNo, const char* faceName, CCmnData* out) {
    // The name is limited to 16 bytes, and a null name counts as empty.
    const std::string_view name =
        faceName ? std::string_view(faceName, strnlen(faceName, 16)) : std::string_view();
    {
        const std::lock_guard<std::mutex> lock(m_dataLock);
        const auto it = m_faces.find(userNo);
        if (it != m_faces.end() && it->second.faceFile == name) {
            out->Set(it->second.picture.data(), static_cast<int>(it->second.picture.size()));
            return true;
        }
    }
    // Without a window the service is never asked, so a cache miss returns false.
    if (!wnd) return false;
    SSvcFaceReq req{};
    req.userNo = userNo;
    SvcMsg_SetText(req.faceFile, name);
    CCmnData data, ans;
    if (!SvcMsg_Encode(req, &data)) return false;
    if (!Request(wnd, SVCMSG_REQ_FACE, data, SVCMSG_ANS_FACE, SVCMSG_FACE_ANS_MIN_SIZE, &ans)) return false;
    SSvcFaceAns face;
    if (!SvcMsg_Decode(ans.Data(), ans.Size(), &face)) {
        ShowError(wnd, "通信データ異常");
        return false;
    }
    // A nonzero result gives false without showing any message.
    if (face.result != 0) return false;
    StoreFace(face);
    out->Set(face.picture.data(), static_cast<int>(face.picture.size()));
    return true;
}

bool CWbnSvcCltIF::GetReport(QWidget* wnd, stWBNSVC_REPORT* out, int kind, int value, const char* period) {
    SSvcReportReq req{};
    req.userNo = GetUserNo();
    req.kind = static_cast<uint16_t>(kind);
    req.value = static_cast<uint16_t>(value);
    // At most sizeof req.period bytes are copied, and the rest stays zero.
    if (period) std::memcpy(req.period, period, strnlen(period, sizeof req.period));
    const std::optional<int> key = CUserCtrl::ReportKey(kind, value, req.period);
    // Without a key, the service is always asked and the answer is not cached.
    if (key && m_user.GetReport(*key, out)) return true;
    CCmnData data, ans;
    if (!SvcMsg_Encode(req, &data)) return false;
    // The answer must be at least 120 bytes.
    if (!Request(wnd, SVCMSG_REQ_REPORT, data, SVCMSG_ANS_REPORT, 120, &ans)) return false;
    stWBNSVC_REPORT report{};
    if (!SvcMsg_Decode(ans.Data(), ans.Size(), &report)) {
        ShowError(wnd, "通信データ異常");
        return false;
    }
    if (key) m_user.PutReport(*key, report);
    *out = report;
    return true;
}

bool CWbnSvcCltIF::GetReportYaku(QWidget* wnd, stWBNSVC_REPORTYAKU* out) {
    if (m_user.GetReportYaku(out)) return true;
    CCmnData data, ans;
    if (!SvcMsg_Encode(SSvcUserReq{GetUserNo()}, &data)) return false;
    if (!Request(wnd, SVCMSG_REQ_REPORT_YAKU, data, SVCMSG_ANS_REPORT_YAKU, SVCMSG_REPORTYAKU_SIZE, &ans))
        return false;
    stWBNSVC_REPORTYAKU report{};
    if (!SvcMsg_Decode(ans.Data(), ans.Size(), &report)) {
        ShowError(wnd, "通信データ異常");
        return false;
    }
    m_user.PutReportYaku(report);
    *out = report;
    return true;
}

bool CWbnSvcCltIF::RequestRoomMemberList(QWidget* wnd, int message, uint8_t salonNo, uint8_t takuNo) {
    if (!IsOnline()) {
        ShowError(wnd, kCommError);
        return false;
    }
    // The window is registered before sending. The answer is not awaited; it reaches the window
    // through Dispatch.
    m_memberList.Request(wnd, message, salonNo, takuNo);
    CCmnData data;
    if (!SvcMsg_Encode(SSvcRoomReq{salonNo, takuNo}, &data) || !Send(SVCMSG_REQ_MEMBER_LIST, data)) {
        ShowError(wnd, WithCode("サーバ送信異常", GetLastErrorCode()));
        return false;
    }
    return true;
}

bool CWbnSvcCltIF::GetRoomMemberList(uint8_t salonNo, uint8_t takuNo,
                                     std::vector<stWBNSVC_TAKUMEMBER>* out) const {
    return m_memberList.Get(salonNo, takuNo, out);
}

bool CWbnSvcCltIF::MoveTo(QWidget* wnd, const stSERVER_ADDRESS& server) {
    UI().ShowProgress(wnd, "サーバ接続中");
    const bool moved = ChangeRoom(&server);
    UI().HideProgress();
    if (!moved) ShowError(wnd, WithCode("サーバ接続に失敗しました", GetLastErrorCode()));
    return moved;
}

bool CWbnSvcCltIF::Join(QWidget* wnd, IWbnSvcCltRoomHook* room, uint8_t salonNo, uint8_t takuNo,
                        const char* key) {
    // The old room is closed and its hook cleared first, so messages arriving during the join are
    // not forwarded to it.
    if (IWbnSvcCltRoomHook* old = m_room.exchange(nullptr)) old->CloseRoom(0);
    // The salon's requirement is sent when the salon is known; otherwise it stays 0.
    SSvcRoomServerReq where{GetUserNo(), salonNo, takuNo, 0};
    {
        const stWBNSVC_SALON* salon = GetSalon(salonNo);
        const std::lock_guard<std::mutex> lock(m_dataLock);
        if (salon) where.requirement = salon->requirement;
    }
    CCmnData data, ans;
    if (!SvcMsg_Encode(where, &data) || !Request(wnd, SVCMSG_REQ_ROOM_SERVER, data, SVCMSG_ANS_ROOM_SERVER,
                                                 SVCMSG_ROOM_SERVER_ANS_SIZE, &ans))
        return false;
    SSvcRoomServerAns server{};
    if (!SvcMsg_Decode(ans.Data(), ans.Size(), &server)) {
        ShowError(wnd, "通信データ異常");
        return false;
    }
    if (server.result != 0) {
        ShowError(wnd, ToUtf8(SvcMsg_GetText(server.message)));
        return false;
    }
    // "All salons" lets the service choose; otherwise only its exact room is taken.
    if (salonNo == SVCMSG_SALON_ALL || (server.salonNo == salonNo && server.takuNo == takuNo)) {
        salonNo = server.salonNo;
        takuNo = server.takuNo;
    }
    // The connection moves to the room's server before the join request is sent.
    if (!MoveTo(wnd, server.server)) return false;

    SSvcJoinGameReq join{};
    join.salonNo = salonNo;
    join.takuNo = takuNo;
    join.detail = m_user.GetCurrent().detail;
    if (key) SvcMsg_SetText(join.key, key);
    // The request buffer is reused for the join.
    data.Clear();
    if (!SvcMsg_Encode(join, &data) ||
        !Request(wnd, SVCMSG_REQ_JOIN_GAME, data, SVCMSG_ANS_JOIN_GAME, SVCMSG_ROOM_ENTRY_ANS_MIN_SIZE, &ans))
        return false;
    SSvcJoinGameAns entered;
    if (!SvcMsg_Decode(ans.Data(), ans.Size(), &entered)) {
        ShowError(wnd, "通信データ異常");
        return false;
    }
    if (entered.result != 0) {
        ShowError(wnd, ToUtf8(SvcMsg_GetText(entered.message)));
        return false;
    }
    // The others' details may have changed since they were cached: fetched again when shown.
    const int32_t me = GetUserNo();
    for (const stWBNSVC_TAKUMEMBER& member : entered.member)
        if (member.userNo != me) m_members.Remove(member.userNo);
    // The hook is installed only after OpenRoom, so room messages are forwarded only once it is
    // set up.
    if (room) {
        room->OpenRoom(salonNo, takuNo, entered);
        m_room = room;
    }
    // Entering a table, as opposed to a lobby, stops table polling and empties the statistics
    // caches.
    if (takuNo != 0) {
        m_taku->Cancel();
        m_user.ClearReports();
    }
    return true;
}

bool CWbnSvcCltIF::JoinLobby(QWidget* wnd, IWbnSvcCltRoomHook* room, uint8_t salonNo) {
    return Join(wnd, room, salonNo, 0, nullptr);
}

bool CWbnSvcCltIF::JoinGame(QWidget* wnd, IWbnSvcCltRoomHook* room, uint8_t salonNo, uint8_t takuNo,
                            const char* key) {
    return Join(wnd, room, salonNo, takuNo, key);
}

bool CWbnSvcCltIF::JoinLobby(QWidget* wnd, CWbnSvcClt_RoomIF* roomIF, uint8_t salonNo) {
    return JoinGame(wnd, roomIF, salonNo, 0, nullptr);
}

bool CWbnSvcCltIF::JoinGame(QWidget* wnd, CWbnSvcClt_RoomIF* roomIF, uint8_t salonNo, uint8_t takuNo,
                            const char* key) {
    // The previous room is closed by the join before the next one is set up for roomIF.
    m_roomCtrl->SetNextRoomIF(roomIF);
    const bool joined = Join(wnd, m_roomCtrl.get(), salonNo, takuNo, key);
    m_roomCtrl->SetNextRoomIF(nullptr);
    return joined;
}

bool CWbnSvcCltIF::CheckReentry() const {
    const stWBNSVC_REENTRY r = GetReentry();
    // Reentry needs status 0 and nonzero salon, table and entry.
    return r.status == 0 && r.salonNo != 0 && r.takuNo != 0 && r.entry != 0;
}

stWBNSVC_REENTRY CWbnSvcCltIF::GetReentry() const {
    const std::lock_guard<std::mutex> lock(m_dataLock);
    return m_reentry;
}
