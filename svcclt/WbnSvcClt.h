#pragma once

#include <cstdint>
#include <string>

#include "CmnData.h"
#include "SvcMsg.h"
#include "UserCtrl.h"

class QWidget;
class CWbnSvcCltIF;
class IWbnSvcCltUI;
class IWbnSvcCltRoomHook;
class CWbnSvcClt_RoomIF;

// The service client's exported functions, all on the caller's (interface) thread. "wnd" owns
// the message boxes and the progress window; calls that wait keep window events flowing.

// The process-wide client (created on first use): its server, trust and windows are set there.
CWbnSvcCltIF& WbnSvcClt_GetIF();
// The windows (null: the plain default ones) and the room control (null: none).
void WbnSvcClt_SetUI(IWbnSvcCltUI* ui);
void WbnSvcClt_SetRoomHook(IWbnSvcCltRoomHook* room);

// 0 logged in, 1 failed, 2 failed and the application is to close itself.
int WbnSvcClt_Login(QWidget* wnd, const char* id, const char* password, bool savePassword);
// Stops table polling, closes the room, logs out and empties the statistics caches.
void WbnSvcClt_Logout();
bool WbnSvcClt_ServiceIn(QWidget* wnd);

// The salon records (56 bytes each, host form), the built-in entry 255 first; their number.
int WbnSvcClt_GetSalonList(CCmnData* out);
// The record with that number or null; it stays valid (its contents may be renewed) while the
// library lives.
const stWBNSVC_SALON* WbnSvcClt_GetSalon(int salonNo);
bool WbnSvcClt_CanJoinSalon(int salonNo);

// Polls salonNo's table list: fetched at once, then every 5000 ms; wnd receives an event of
// type `message` (QEvent::User or above) after every list, until WbnSvcClt_CancelSalon.
bool WbnSvcClt_SelectSalon(QWidget* wnd, int salonNo, int message);
void WbnSvcClt_CancelSalon();
// The tables (stTakuListInfo each, host form); order 0 by table, 1 by state and member count
// ascending, 2 descending. Their number.
int WbnSvcClt_GetTakuList(CCmnData* out, int order);
bool WbnSvcClt_GetTakuInfo(QWidget* wnd, int salonNo, int takuNo, SSvcTakuInfoAns* out);
bool WbnSvcClt_CanJoinTaku(int salonNo, int takuNo);
bool WbnSvcClt_CanWatchTaku(int salonNo, int takuNo);
bool WbnSvcClt_NeedRoomKey(int salonNo, int takuNo);

// Asks for the member list of a salon lobby (table 0) or table; wnd receives a
// CMemberListEvent (MemberListEvent.h) of type message when it arrives.
bool WbnSvcClt_RequestRoomMemberList(QWidget* wnd, int message, int salonNo, int takuNo);
// The list (44-byte members, host form) when it is for that salon and table.
bool WbnSvcClt_GetRoomMemberList(int salonNo, int takuNo, CCmnData* out);

// Joins a salon's lobby, or a table (salon 255: a recruiting table the service chooses), with
// roomIF as the interface of the room control (null: none); the previous room is closed first.
bool WbnSvcClt_JoinLobby(QWidget* wnd, CWbnSvcClt_RoomIF* roomIF, int salonNo);
bool WbnSvcClt_JoinGame(QWidget* wnd, CWbnSvcClt_RoomIF* roomIF, int salonNo, int takuNo, const char* key);

bool WbnSvcClt_CheckReentry();
stCtrlUserInfo* WbnSvcClt_GetCurrentUser();
// The saved users (400 bytes each, most recent first; their password fields are empty); their
// number.
int WbnSvcClt_GetUserList(CCmnData* out);
// Adds id to the saved users when it is not there yet and writes the list; the current user's
// password goes to the desktop keyring when saving it was asked. EWbnSaveUser: 1 tells that no
// keyring answered and the password was not saved.
int WbnSvcClt_SaveUser(const char* id, const char* password);
// Removes a saved user (and its saved password); the first remaining one becomes current.
bool WbnSvcClt_RemoveUser(const char* id);
// The password the keyring holds for a saved user.
bool WbnSvcClt_GetSavedPassword(const char* id, std::string* out);

bool WbnSvcClt_GetMemberInfo(QWidget* wnd, int32_t userNo, stWBNSVC_TAKUMEMBER_DETAIL* out);
// The member's own face picture; with no wnd only from the cache (never asks the service).
bool WbnSvcClt_GetFaceData(QWidget* wnd, int32_t userNo, const char* faceName, CCmnData* out);
// A statistics record (request 51), cached for 600000 ms per kind, value (and month).
bool WbnSvcClt_GetReport(QWidget* wnd, stWBNSVC_REPORT* out, int kind, int value, const char* period);
bool WbnSvcClt_GetReportYaku(QWidget* wnd, stWBNSVC_REPORTYAKU* out);
