#pragma once

#include <cstdint>
#include <memory>

#include "MahjongCalculator.h"
#include "MahjongRecords.h"
#include "PlayerCtrl.h"
#include "PlayerInfo.h"
#include "Rule.h"
#include "ZELTGM_BaseClient.h"

class CMahjongNotifyTarget;

// One seat's view of a running mahjong game: mirrors the four players from the server's
// records, works out which commands the own seat may take now, sends the chosen one, and tells
// the interface what happened through numbered notifications.
//
// The framework callbacks run on the framework's thread; the interface calls the queries and
// Exec operations from its own thread after a notification arrived. The client takes no lock.
class CMahjongClient : public virtual CZELTGM_BaseClient {
public:
    // Notification codes.
    enum ENotify {
        NOTIFY_OTHER = 0,  // nine-terminals declaration or unknown command result
        NOTIFY_ENTRY = 1,
        NOTIFY_GAME_START = 2,
        NOTIFY_GAME_END = 3,
        NOTIFY_KYOKU_START = 4,
        NOTIFY_KYOKU_END = 5,
        NOTIFY_TUMO = 6,
        NOTIFY_SUTE = 7,
        NOTIFY_PON = 8,
        NOTIFY_CHIE = 9,
        NOTIFY_KAN = 10,
        NOTIFY_RIITI = 11,
        NOTIFY_OPENRIITI = 12,
        NOTIFY_RON = 13,
        NOTIFY_TUMOAGARI = 14,
        NOTIFY_WAIT = 15,
        NOTIFY_DAIUTI_START = 16,
        NOTIFY_DAIUTI_STOP = 17
    };
    // Kinds of the selectable commands.
    enum ESelKind {
        SEL_CHIE = 1,
        SEL_PON = 2,
        SEL_KAN = 3,
        SEL_AGARI = 4,
        SEL_RIITI = 5,
        SEL_OPENRIITI = 105,
        SEL_SUTE = 7
    };
    static constexpr int kSelCommandMax = 5;
    static constexpr int kSelSlots = 13;

    // One selectable command; see the slot use per kind in the class comment of the source.
    struct SSelCommand {
        int32_t kind;
        int32_t count;
        int32_t slot[kSelSlots];
    };

    // entry: the framework entry number (0 for an online client whose entry the room gives;
    // the spectator and replay variants choose their own). target may be null (no
    // notifications leave; OnNotify overrides still see them).
    CMahjongClient(int entry, CMahjongNotifyTarget* target, int message);
    ~CMahjongClient() override;

    // ---- own virtual operations ----
    virtual const stWBNSVC_TAKUMEMBER_DETAIL* GetMemberInfo(int entry);
    virtual CPlayerInfo* GetPlayerInfo(int entry);
    virtual const uint8_t* AllYamaPai();
    virtual void OnNotify(int code, uint32_t seq);

    // ---- framework callbacks ----
    void OnEntry(bool replay) override;
    bool OnGameStart(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnStageStart(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnStageEnd(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnCommand(uint32_t seq, uint8_t entry, const void* data, int len, bool replay, int& delay) override;
    void OnUserData(uint8_t entry, const void* data, int len, bool replay) override;
    void OnWaitData(uint8_t entry, uint8_t value, const void* data, int len, bool replay) override;
    void OnDaiutiStart(uint8_t entry, uint8_t value, bool replay) override;
    void OnDaiutiStop(uint8_t entry, bool replay) override;

    // ---- queries (by position 0-3 relative to the own seat unless named otherwise) ----
    int GetMySeki() const { return m_seki; }
    int GetSeki(int pos) const;
    int SekiToPos(int seki) const;
    int EntryToSeki(int entry) const;
    CPlayerCtrl* GetPlayerCtrl(int pos);
    const CPlayerCtrl* GetPlayerCtrl(int pos) const;
    CPlayerCtrl* MyPlayer() { return GetPlayerCtrl(0); }
    // The player control of a seat 1-4 (null outside).
    const CPlayerCtrl* GetPlayerCtrlInSeki(int seki) const;
    CPlayerCtrl* TumoBanPlayer(int pos);
    const SCha* GetCha(int pos) const;
    const SCmdInf* CmdInf(int pos) const;
    const SAgariInf* AgariInf(int pos) const;
    CPlayerInfo* GetPlayerInfoInSeki(int seki);
    CPlayerInfo* GetPlayerInfoInPos(int pos);
    bool IsTumoBan(int pos) const;
    bool AmTumoBan() const;
    bool HaveToSuteHai() const;
    int IsSelCommand(int kind, int* special = nullptr) const;
    bool IsOyaAgari() const;
    bool IsAgariAll() const;
    bool IsRyuukyoku() const;
    int GetDoraDispCount() const;
    int GetDoraList(int out[2][5]) const;
    int HaiToTehaiNo(int tile) const;
    int TehaiNoToHai(int index) const;
    bool SetUserInfo(const stWBNSVC_TAKUMEMBER_DETAIL* detail);
    using CZELTGM_BaseClient::GetMemberInfo;
    using CZELTGM_BaseClient::SetUserInfo;
    bool InitPlayerInfo(int entry);

    const SRule& GetRule() const { return m_rule; }
    const SKyokuInf& GetKyokuInf() const { return m_kyoku; }
    const SDoraInf& GetDoraInf() const { return m_dora; }
    int GetSelCommandCount() const { return m_selCount; }
    const SSelCommand& GetSelCommand(int i) const;
    const SLastAction& GetLastAction() const { return m_last; }
    int GetCmdCount() const { return m_cmdCount; }
    int GetAgariCount() const { return m_agariCount; }
    const SAgariInf& GetAgariResult(int i) const;
    int GetWaitFlag(int seki) const;
    int GetEndFlag() const { return m_endFlag; }
    int GetDaiutiMark(int entry) const;
    int GetSpecialAgari() const { return m_special; }

    // ---- commands (true when something was sent) ----
    bool ExecSute(int index);
    bool ExecChie(int tileA, int tileB);
    bool ExecPon(int tileA, int tileB);
    bool ExecKan(int tile);
    bool ExecRiiti(int index, int open);
    bool ExecRon();
    bool ExecNOP(uint32_t seq);
    bool PleaseWait(int value);
    int AgariKeisan(SAgariInf* out);

    // Simulations and tests: report no display pause to the framework, so a game between
    // computer players runs at processor speed.
    void SetNoPause(bool on) { m_noPause = on; }

protected:
    // Calls OnNotify with the record's sequence number (the current one when seq is 0).
    void NotifyUI(int code, uint32_t seq);
    CMahjongCalculator& Calculator() { return *m_calc; }
    // The viewpoint of a client that takes no seat in the game (spectator, replay): 1-4, or 0
    // for none. A player's own seat comes from the game-start record instead.
    void SetMySeki(int seki);

private:
    // Implementation details are the implementer's; the members below are the contract of
    // the queries above.
    void ClearCommands();
    void PayRiitiSticks();
    bool CanAgari();
    void OfferOwnTumo();
    void OfferCalls(int discarder, int tile);
    void OfferSuteAfterCall(int kind, const SFuuro& fuuro);
    int GetKanKind(int tile) const;
    bool SendAnswer(const void* data, int len, uint32_t seq = 0);
    // Helpers of the record handlers and the command builders.
    void Notify(int code, uint32_t seq, bool replay);
    int BaseSeki() const;
    CPlayerCtrl& PlayerInSeki(int seki) { return m_players[seki - 1]; }
    bool HasOwnSeki() const { return m_seki >= 1 && m_seki <= MJ_SEAT_COUNT; }
    // Commands are offered to a player's own seat only, never to a spectator's viewpoint.
    bool CanAct() const { return HasOwnSeki() && !IsWatcher(); }
    SSelCommand* AddCommand(int kind);
    const SSelCommand* FindCommand(int kind) const;
    int OnTumoRecord(const void* data, int len);
    int OnSuteRecord(const void* data, int len);
    int OnCmdRecord(const void* data, int len);
    bool SendCmdInf(const SCmdInf& cmd);
    bool SendSute(const SSuteInf& sute);
    bool IsOfferedPair(int kind, int a, int b) const;

    int m_seki = 0;
    SRule m_rule{};
    SKyokuInf m_kyoku{};
    SDoraInf m_dora{};
    int m_selCount = 0;
    SSelCommand m_sel[kSelCommandMax]{};
    int m_selWritten = 0;  // entries of m_sel written since the last ClearCommands
    SLastAction m_last{};
    int m_cmdCount = 0;
    SCmdInf m_cmd[MJ_SEAT_COUNT]{};
    unsigned m_cmdWritten = 0;  // seats of m_cmd written since then (bits)
    int m_agariCount = 0;
    SAgariInf m_agari[MJ_SEAT_COUNT]{};
    int m_waitFlag[MJ_SEAT_COUNT]{};
    int m_endFlag = 0;
    CMahjongNotifyTarget* m_target = nullptr;
    int m_message = 0;
    int m_daiuti[MJ_SEAT_COUNT]{};
    std::unique_ptr<CPlayerCtrl[]> m_players;
    std::unique_ptr<CPlayerInfo[]> m_infos;
    std::unique_ptr<CMahjongCalculator> m_calc;
    int m_special = 0;
    bool m_noPause = false;
    // Stable copies of the framework's member records handed out by GetMemberInfo, by entry - 1.
    stWBNSVC_TAKUMEMBER_DETAIL m_memberCopy[MJ_SEAT_COUNT]{};
};
