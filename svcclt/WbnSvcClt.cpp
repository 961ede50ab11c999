/*
 * Thin exported functions that forward to one process-wide CWbnSvcCltIF, created on first use.
 * Where a salon or table number is checked, it is checked in int form before being narrowed to a
 * byte. Functions that return lists copy a vector into the caller's CCmnData as raw records and
 * return the record count, not the byte size. WbnSvcClt_GetCurrentUser copies the current user
 * into a file-scope record on every call, so each caller's pointer sees whatever the latest call
 * wrote.
 */
#include "WbnSvcClt.h"

#include <QWidget>

#include "WbnSvcCltIF.h"

namespace {
// The copy WbnSvcClt_GetCurrentUser hands out; renewed on every call.
stCtrlUserInfo g_currentUser{};

// Keeps only the low byte, so 300 becomes 44; salon and table numbers in 0..255 pass through
// unchanged.
uint8_t SalonByte(int no) {
    return static_cast<uint8_t>(no);
}
}  // namespace

CWbnSvcCltIF& WbnSvcClt_GetIF() {
    // A function-local static is built once on first call, and C++ makes that construction
    // thread-safe. It is destroyed at program exit, which is when its destructor logs out and
    // writes the saved users.
    static CWbnSvcCltIF client;
    return client;
}

void WbnSvcClt_SetUI(IWbnSvcCltUI* ui) {
    WbnSvcClt_GetIF().SetUI(ui);
}

void WbnSvcClt_SetRoomHook(IWbnSvcCltRoomHook* room) {
    WbnSvcClt_GetIF().SetRoomHook(room);
}

int WbnSvcClt_Login(QWidget* wnd, const char* id, const char* password, bool savePassword) {
    return WbnSvcClt_GetIF().Login(wnd, id, password, savePassword);
}

void WbnSvcClt_Logout() {
    WbnSvcClt_GetIF().LogoutService();
}

bool WbnSvcClt_ServiceIn(QWidget* wnd) {
    return WbnSvcClt_GetIF().ServiceIn(wnd);
}

int WbnSvcClt_GetSalonList(CCmnData* out) {
    const auto list = WbnSvcClt_GetIF().GetSalonList();
    // The byte size is the count times the record size; for example, 3 salons give 3 ×
    // sizeof(stWBNSVC_SALON) bytes.
    out->Set(list.data(), static_cast<int>(list.size() * sizeof(stWBNSVC_SALON)));
    return static_cast<int>(list.size());
}

const stWBNSVC_SALON* WbnSvcClt_GetSalon(int salonNo) {
    // Out-of-range numbers give null rather than wrapping into another salon; 255, the built-in
    // entry, is accepted.
    if (salonNo < 0 || salonNo > 255) return nullptr;
    return WbnSvcClt_GetIF().GetSalon(SalonByte(salonNo));
}

bool WbnSvcClt_CanJoinSalon(int salonNo) {
    return salonNo >= 0 && salonNo <= 255 && WbnSvcClt_GetIF().CanJoinSalon(SalonByte(salonNo));
}

bool WbnSvcClt_SelectSalon(QWidget* wnd, int salonNo, int message) {
    // Salon 0 is refused here because SetSalons never keeps a salon numbered 0.
    if (salonNo < 1 || salonNo > 255) return false;
    return WbnSvcClt_GetIF().SelectSalon(wnd, SalonByte(salonNo), message);
}

void WbnSvcClt_CancelSalon() {
    WbnSvcClt_GetIF().CancelSalon();
}

int WbnSvcClt_GetTakuList(CCmnData* out, int order) {
    const auto list = WbnSvcClt_GetIF().TakuList().GetList(order);
    out->Set(list.data(), static_cast<int>(list.size() * sizeof(stTakuListInfo)));
    return static_cast<int>(list.size());
}

bool WbnSvcClt_GetTakuInfo(QWidget* wnd, int salonNo, int takuNo, SSvcTakuInfoAns* out) {
    return WbnSvcClt_GetIF().GetTakuInfo(wnd, SalonByte(salonNo), SalonByte(takuNo), out);
}

bool WbnSvcClt_CanJoinTaku(int salonNo, int takuNo) {
    return WbnSvcClt_GetIF().CanJoinTaku(SalonByte(salonNo), SalonByte(takuNo));
}

bool WbnSvcClt_CanWatchTaku(int salonNo, int takuNo) {
    return WbnSvcClt_GetIF().CanWatchTaku(SalonByte(salonNo), SalonByte(takuNo));
}

bool WbnSvcClt_NeedRoomKey(int salonNo, int takuNo) {
    return WbnSvcClt_GetIF().NeedRoomKey(SalonByte(salonNo), SalonByte(takuNo));
}

bool WbnSvcClt_RequestRoomMemberList(QWidget* wnd, int message, int salonNo, int takuNo) {
    return WbnSvcClt_GetIF().RequestRoomMemberList(wnd, message, SalonByte(salonNo), SalonByte(takuNo));
}

bool WbnSvcClt_GetRoomMemberList(int salonNo, int takuNo, CCmnData* out) {
    std::vector<stWBNSVC_TAKUMEMBER> members;
    // On failure, out is left as it was.
    if (!WbnSvcClt_GetIF().GetRoomMemberList(SalonByte(salonNo), SalonByte(takuNo), &members)) return false;
    out->Set(members.data(), static_cast<int>(members.size() * sizeof(stWBNSVC_TAKUMEMBER)));
    return true;
}

bool WbnSvcClt_JoinLobby(QWidget* wnd, CWbnSvcClt_RoomIF* roomIF, int salonNo) {
    if (salonNo < 1 || salonNo > 255) return false;
    return WbnSvcClt_GetIF().JoinLobby(wnd, roomIF, SalonByte(salonNo));
}

bool WbnSvcClt_JoinGame(QWidget* wnd, CWbnSvcClt_RoomIF* roomIF, int salonNo, int takuNo, const char* key) {
    // Table 0 is the lobby, which is only reached through WbnSvcClt_JoinLobby.
    if (salonNo < 1 || salonNo > 255 || takuNo < 1 || takuNo > 255) return false;
    return WbnSvcClt_GetIF().JoinGame(wnd, roomIF, SalonByte(salonNo), SalonByte(takuNo), key);
}

bool WbnSvcClt_CheckReentry() {
    return WbnSvcClt_GetIF().CheckReentry();
}

stCtrlUserInfo* WbnSvcClt_GetCurrentUser() {
    // The copy is taken through CUserCtrl::GetCurrent. Because the returned pointer is always the
    // same static, a later call overwrites what an earlier caller is holding.
    g_currentUser = WbnSvcClt_GetIF().User().GetCurrent();
    return &g_currentUser;
}

bool WbnSvcClt_GetMemberInfo(QWidget* wnd, int32_t userNo, stWBNSVC_TAKUMEMBER_DETAIL* out) {
    return WbnSvcClt_GetIF().GetMemberInfo(wnd, userNo, out);
}

bool WbnSvcClt_GetFaceData(QWidget* wnd, int32_t userNo, const char* faceName, CCmnData* out) {
    return WbnSvcClt_GetIF().GetFaceData(wnd, userNo, faceName, out);
}

bool WbnSvcClt_GetReport(QWidget* wnd, stWBNSVC_REPORT* out, int kind, int value, const char* period) {
    return WbnSvcClt_GetIF().GetReport(wnd, out, kind, value, period);
}

bool WbnSvcClt_GetReportYaku(QWidget* wnd, stWBNSVC_REPORTYAKU* out) {
    return WbnSvcClt_GetIF().GetReportYaku(wnd, out);
}

int WbnSvcClt_GetUserList(CCmnData* out) {
    const auto users = WbnSvcClt_GetIF().User().GetUsers();
    out->Set(users.data(), static_cast<int>(users.size() * sizeof(stCtrlUserInfo)));
    return static_cast<int>(users.size());
}

int WbnSvcClt_SaveUser(const char* id, const char* password) {
    return WbnSvcClt_GetIF().User().SaveUser(id, password);
}

bool WbnSvcClt_RemoveUser(const char* id) {
    return WbnSvcClt_GetIF().User().RemoveUser(id);
}

bool WbnSvcClt_GetSavedPassword(const char* id, std::string* out) {
    const auto password = WbnSvcClt_GetIF().User().GetSavedPassword(id);
    // When the keyring holds no password, out is not written.
    if (!password) return false;
    *out = *password;
    return true;
}
