#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CmnData.h"
#include "CmnWaitCtrl.h"
#include "MemberInfoCtrl.h"
#include "MemberListCtrl.h"
#include "SvcMsg.h"
#include "TakuListCtrl.h"
#include "UserCtrl.h"
#include "ZELUsrCltIF.h"

class QWidget;
class IWbnSvcCltUI;
class IWbnSvcCltRoomHook;
class CWbnSvcClt_RoomCtrl;
class CWbnSvcClt_RoomIF;

// The service client: the user-service connection, the request that waits for its answer, and
// what the service sends unasked (salons, member details, table lists, faces, the re-entry
// record, room messages). The exported WbnSvcClt_ functions are this object's operations.
//
// Waiting: one request at a time (the request lock). A request registers the awaited answer
// code with the wait control, sends, and then waits in rounds of 50 ms, keeping window events
// flowing between rounds, for 400 rounds (about 20 s). The connection's thread offers every
// arriving run of records to the wait control first; a run whose first record carries the
// awaited code ends the wait, every other run is dispatched by its codes.
class CWbnSvcCltIF : public CZELUsrCltIF, public CCmnWaitCtrl {
public:
    static constexpr int kServiceNo = 101;
    static constexpr unsigned int kServiceFlags = 0x1000000;
    static constexpr int kWaitRounds = 400;
    static constexpr int kRoundMs = 50;

    CWbnSvcCltIF();
    ~CWbnSvcCltIF() override;

    // The windows (null: the plain default ones) and the room control (null: none). Neither is
    // owned; both must outlive their use.
    void SetUI(IWbnSvcCltUI* ui);
    IWbnSvcCltUI& UI();
    void SetRoomHook(IWbnSvcCltRoomHook* room);

    // Test seams: the number of wait rounds (kWaitRounds unless set) and the table list's
    // polling interval.
    void SetWaitRounds(int rounds) { m_waitRounds = rounds; }
    CTakuListCtrl& TakuList() { return *m_taku; }

    // Sends request `code` with data and waits for answer `answerCode` of at least minSize
    // bytes. True with the answer's first record's data in *result (and the whole run in
    // *run, when given); false after showing the error in a message box.
    bool Request(QWidget* wnd, int32_t code, const CCmnData& data, int32_t answerCode, int minSize,
                 CCmnData* result, CCmnData* run = nullptr);
    // Sends a request without waiting.
    bool Send(int32_t code, const CCmnData& data);

    // Reads a run of records as arriving data.
    void Dispatch(const void* data, int len);

    // ---- The operations behind the exported functions ----
    int Login(QWidget* wnd, const char* id, const char* password, bool savePassword);
    void LogoutService();
    bool ServiceIn(QWidget* wnd);

    std::vector<stWBNSVC_SALON> GetSalonList() const;
    const stWBNSVC_SALON* GetSalon(uint8_t salonNo) const;
    bool CanJoinSalon(uint8_t salonNo) const;

    bool SelectSalon(QWidget* wnd, uint8_t salonNo, int message);
    void CancelSalon();
    bool GetTakuInfo(QWidget* wnd, uint8_t salonNo, uint8_t takuNo, SSvcTakuInfoAns* out);
    bool CanJoinTaku(uint8_t salonNo, uint8_t takuNo) const;
    bool CanWatchTaku(uint8_t salonNo, uint8_t takuNo) const;
    bool NeedRoomKey(uint8_t salonNo, uint8_t takuNo) const;

    bool GetMemberInfo(QWidget* wnd, int32_t userNo, stWBNSVC_TAKUMEMBER_DETAIL* out);
    bool GetFaceData(QWidget* wnd, int32_t userNo, const char* faceName, CCmnData* out);
    bool GetReport(QWidget* wnd, stWBNSVC_REPORT* out, int kind, int value, const char* period);
    bool GetReportYaku(QWidget* wnd, stWBNSVC_REPORTYAKU* out);
    // Asks in one message, without waiting, for the details of the members not cached yet.
    void RequestMissingDetails(const std::vector<stWBNSVC_TAKUMEMBER>& members);

    // Asks for the member list of a salon lobby (table 0) or a table without waiting; wnd
    // receives a CMemberListEvent of type message when it arrives.
    bool RequestRoomMemberList(QWidget* wnd, int message, uint8_t salonNo, uint8_t takuNo);
    bool GetRoomMemberList(uint8_t salonNo, uint8_t takuNo, std::vector<stWBNSVC_TAKUMEMBER>* out) const;

    // Joins salonNo's lobby (table 0) or a table (for salon 255 the service names salon and
    // table) with room as the room control, which the previous one is closed for.
    bool JoinLobby(QWidget* wnd, IWbnSvcCltRoomHook* room, uint8_t salonNo);
    bool JoinGame(QWidget* wnd, IWbnSvcCltRoomHook* room, uint8_t salonNo, uint8_t takuNo, const char* key);
    // The same with this connection's room control, set up for roomIF (null: none).
    bool JoinLobby(QWidget* wnd, CWbnSvcClt_RoomIF* roomIF, uint8_t salonNo);
    bool JoinGame(QWidget* wnd, CWbnSvcClt_RoomIF* roomIF, uint8_t salonNo, uint8_t takuNo, const char* key);
    CWbnSvcClt_RoomCtrl& RoomCtrl() { return *m_roomCtrl; }

    bool CheckReentry() const;
    stWBNSVC_REENTRY GetReentry() const;

    CUserCtrl& User() { return m_user; }
    CMemberInfoCtrl& Members() { return m_members; }

protected:
    void OnDisconnect(int error) override;
    void OnServiceData(int kind, const unsigned char* data, int size) override;
    bool IsWaitingData(const void* p, int len) override;

private:
    struct SFace {
        std::string faceFile;
        std::vector<uint8_t> picture;
    };

    // Log-in step 2: the answer code of Login, LoginService and RoomIn. True when it lets the
    // user go on; *close when the program is to close itself.
    bool HandleAnswer(QWidget* wnd, bool* close);
    bool AskHandle(QWidget* wnd);
    bool Join(QWidget* wnd, IWbnSvcCltRoomHook* room, uint8_t salonNo, uint8_t takuNo, const char* key);
    // Moves the connection to server (empty: stays where it is).
    bool MoveTo(QWidget* wnd, const stSERVER_ADDRESS& server);
    void ShowError(QWidget* wnd, const std::string& text);
    void SetSalons(const std::vector<stWBNSVC_SALON>& salons);
    void StoreFace(const SSvcFaceAns& face);

    std::unique_ptr<IWbnSvcCltUI> m_defaultUI;
    std::atomic<IWbnSvcCltUI*> m_ui{nullptr};
    std::atomic<IWbnSvcCltRoomHook*> m_room{nullptr};

    // One request at a time; the owner thread lets a request made from inside a wait (a window
    // event) fail instead of waiting for itself.
    std::mutex m_requestLock;
    std::atomic<std::thread::id> m_requestOwner{};
    std::atomic<int32_t> m_awaitCode{0};
    std::atomic<bool> m_lost{false};
    int m_waitRounds = kWaitRounds;

    CUserCtrl m_user;
    CMemberInfoCtrl m_members;
    CMemberListCtrl m_memberList;
    std::unique_ptr<CTakuListCtrl> m_taku;
    std::unique_ptr<CWbnSvcClt_RoomCtrl> m_roomCtrl;  // the room control of the joins with a room interface

    mutable std::mutex m_dataLock;  // the salons, the faces and the re-entry record
    // Salon records by number (stable, so GetSalon can hand out a pointer), and the list order.
    std::array<stWBNSVC_SALON, 256> m_salonByNo{};
    std::vector<uint8_t> m_salonOrder;
    std::map<int32_t, SFace> m_faces;
    stWBNSVC_REENTRY m_reentry{};
};
