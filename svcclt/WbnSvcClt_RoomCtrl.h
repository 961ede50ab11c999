#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "SvcMsgRecords.h"
#include "WbnSvcCltRoomHook.h"

class QWidget;
class CWbnSvcCltIF;
class CWbnSvcClt_RoomIF;
class CWbnSvcClt_RoomGameCtrl;
class CMahjongClient;

// An in/out notice collected before the room interface hears of it.
struct stInOutUser {
    char name[24];
    uint8_t entered;
};

// The room the user is in: its salon and table, the settings of the entry answer, the member
// list, the start-OK votes and the game link. One per connection object, living as long as it.
//
// The room lock is recursive: room messages arrive on the connection's thread, the application
// calls in from its window thread, and the room interface is called back with the lock held (it
// may ask the room again from its handlers).
class CWbnSvcClt_RoomCtrl : public IWbnSvcCltRoomHook {
public:
    explicit CWbnSvcClt_RoomCtrl(CWbnSvcCltIF* connection);
    ~CWbnSvcClt_RoomCtrl() override;
    CWbnSvcClt_RoomCtrl(const CWbnSvcClt_RoomCtrl&) = delete;
    CWbnSvcClt_RoomCtrl& operator=(const CWbnSvcClt_RoomCtrl&) = delete;

    // The room interface the next OpenRoom sets up (null: none).
    void SetNextRoomIF(CWbnSvcClt_RoomIF* roomIF);

    // IWbnSvcCltRoomHook
    bool IsRoom(uint8_t salonNo, uint8_t takuNo) override;
    void OnRoomMessage(uint8_t salonNo, uint8_t takuNo, uint16_t code, const uint8_t* data, int len) override;
    void OpenRoom(uint8_t salonNo, uint8_t takuNo, const SSvcRoomEntryAns& entry) override;
    void CloseRoom(int error) override;

    // Sets up a room (the previous game link is deleted).
    void Setup(CWbnSvcClt_RoomIF* roomIF, uint8_t salonNo, uint8_t takuNo, uint8_t settingA,
               uint8_t watchMode, uint8_t settingB, uint8_t speed, uint8_t entry);
    // Takes the member list of the entry answer; the room is ready from then on.
    void SetMemberList(QWidget* wnd, const std::vector<stWBNSVC_TAKUMEMBER>& members);
    // Sends room message code of the open room.
    bool SendRoomMessage(uint16_t code, const void* data, int len);

    // ---- For CWbnSvcClt_RoomIF ----
    int SalonNo();
    int TakuNo();
    int Speed();
    int WatchMode();
    bool IsWatchFuse();
    bool CanStartOK();
    bool IsStartOK(int32_t userNo);
    bool SendChat(const char* text);
    int GetMemberList(std::vector<stWBNSVC_TAKUMEMBER>* out);
    int GetTakuMembers(QWidget* wnd, stWBNSVC_TAKUMEMBER_DETAIL out[4]);
    void SetGameCtrler(CWbnSvcClt_RoomIF* roomIF, CMahjongClient* client);
    int Entry();
    bool HasGameLink();

private:
    void OnInOut(const uint8_t* data, int len);
    void OnChatLine(const uint8_t* data, int len);
    void OnStartOKList(const uint8_t* data, int len);
    void OnGameEntry(const uint8_t* data, int len);
    void OnGameResult(const uint8_t* data, int len);
    // Under the room lock.
    void CreateGameLink(CMahjongClient* client);
    void DeleteGameLink();

    CWbnSvcCltIF* m_conn;
    std::recursive_mutex m_lock;  // the room lock
    CWbnSvcClt_RoomIF* m_nextIF = nullptr;
    CWbnSvcClt_RoomIF* m_roomIF = nullptr;
    std::unique_ptr<CWbnSvcClt_RoomGameCtrl> m_game;
    std::atomic<uint8_t> m_salon{0}, m_taku{0};  // also read by the game link's sends, without the lock
    uint8_t m_settingA = 0, m_settingB = 0, m_watchMode = 0, m_speed = 0, m_entry = 0;
    bool m_ready = false;
    std::vector<stWBNSVC_TAKUMEMBER> m_members;  // arrival order
    std::set<int32_t> m_startOK;
};
