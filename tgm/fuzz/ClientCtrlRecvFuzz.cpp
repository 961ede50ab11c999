// Fuzz target for the client control's receive routine, the entry point of every byte a client
// takes from the network. A player's and a spectator's control, both with pacing off, are fed
// the input as one packet and then as whatever run of packets it starts with. Besides not
// crashing or reading past the input, it checks what the rest of the framework relies on:
//  - the client hears `replay` exactly while the control re-runs, and nothing it sends then
//    is accepted;
//  - a re-run always ends, and the phase is always one of the six;
//  - whatever the control sent is a whole client packet of a client's type, with its entry.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "CmnData.h"
#include "TgmPacket.h"
#include "ZELTGM_BaseClient.h"
#include "ZELTGM_ClientCtrl.h"

namespace {

bool ValidPhase(int phase) {
    switch (phase) {
        case CZELTGM_ClientCtrl::PHASE_NONE:
        case CZELTGM_ClientCtrl::PHASE_GAME_START:
        case CZELTGM_ClientCtrl::PHASE_STAGE_START:
        case CZELTGM_ClientCtrl::PHASE_COMMAND:
        case CZELTGM_ClientCtrl::PHASE_STAGE_END:
        case CZELTGM_ClientCtrl::PHASE_GAME_END:
            return true;
        default:
            return false;
    }
}

std::vector<uint8_t> LastSent(const CZELTGM_ClientCtrl& ctrl) {
    CCmnData sent;
    if (!ctrl.GetSendData(&sent)) return {};
    return std::vector<uint8_t>(sent.Data(0), sent.Data(0) + sent.Size());
}

// Decides by the payload's first byte and answers from inside the call, as a computer player
// does; asks for long display delays, which must not make a control without pacing sleep. The
// control has no channel, so its sends fail, but what it built stays in its send buffer.
class FuzzClient : public CZELTGM_BaseClient {
public:
    explicit FuzzClient(int entry) : CZELTGM_BaseClient(entry) {}

    void OnEntry(bool replay) override { Check(replay); }
    bool OnGameStart(uint32_t seq, const void* data, int len, bool replay) override {
        return Stage(seq, data, len, replay);
    }
    bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) override {
        return Stage(seq, data, len, replay);
    }
    bool OnStageStart(uint32_t seq, const void* data, int len, bool replay) override {
        return Stage(seq, data, len, replay);
    }
    bool OnStageEnd(uint32_t seq, const void* data, int len, bool replay) override {
        return Stage(seq, data, len, replay);
    }
    bool OnCommand(uint32_t seq, uint8_t entry, const void* data, int len, bool replay, int& delay) override {
        delay = 600000;
        return Stage(seq, data, len, replay);
    }
    void OnUserData(uint8_t entry, const void* data, int len, bool replay) override { Check(replay); }
    void OnWaitData(uint8_t entry, uint8_t seconds, const void* data, int len, bool replay) override {
        Check(replay);
    }
    void OnDaiutiStart(uint8_t entry, uint8_t identity, bool replay) override { Check(replay); }
    void OnDaiutiStop(uint8_t entry, bool replay) override { Check(replay); }

private:
    void Check(bool replay) {
        CZELTGM_ClientCtrl* ctrl = GetCtrl();
        if (!ctrl || ctrl->IsReRun() != replay || !ValidPhase(ctrl->GetStatus())) __builtin_trap();
        if (replay && GetCtrlStatus() != 0) __builtin_trap();
        if (!replay) return;
        // Nothing goes out while the table is being rebuilt.
        const std::vector<uint8_t> before = LastSent(*ctrl);
        SendCommand(0, "x", 1);
        SendWait(1);
        SendUserData("u", 1, 0);
        if (LastSent(*ctrl) != before) __builtin_trap();
    }
    bool Stage(uint32_t seq, const void* data, int len, bool replay) {
        Check(replay);
        if (len < 0 || (len > 0 && !data)) __builtin_trap();
        const bool decide = len > 0 && (static_cast<const uint8_t*>(data)[0] & 1) != 0;
        if (decide && !replay) {
            SendCommand(seq, data, len);
            if (!IsWatcher()) {
                // The answer is built for this very packet.
                const std::vector<uint8_t> sent = LastSent(*GetCtrl());
                STgmPacketView view;
                if (!CTgmPacket::Parse(std::span<const uint8_t>(sent), &view) ||
                    view.head.type != TGM_PKT_CLIENT_COMMAND || view.head.seq != seq ||
                    view.payload.size() != static_cast<size_t>(len)) {
                    __builtin_trap();
                }
            }
        }
        return decide;
    }
};

void CheckSent(const CZELTGM_ClientCtrl& ctrl, const FuzzClient& client) {
    CCmnData sent;
    if (!ctrl.GetSendData(&sent)) return;
    STgmPacketView view;
    if (!CTgmPacket::Parse(sent.Data(0), sent.Size(), &view) ||
        view.bytes.size() != static_cast<size_t>(sent.Size()))
        __builtin_trap();
    if (view.head.entry != client.GetEntryNo()) __builtin_trap();
    switch (view.head.type) {
        case TGM_PKT_PASS:
        case TGM_PKT_CLIENT_COMMAND:
        case TGM_PKT_RECOVER_REQUEST:
        case TGM_PKT_WAIT_REQUEST:
        case TGM_PKT_ENTRY:
        case TGM_PKT_USER_DATA:
            break;
        default:
            __builtin_trap();
    }
}

void Feed(std::span<const uint8_t> input, int entry) {
    FuzzClient client(entry);
    CZELTGM_ClientCtrl ctrl(&client, nullptr, 0);
    ctrl.RecvData(input.data(), static_cast<int>(input.size()));
    std::span<const uint8_t> rest = input;
    STgmPacketView view;
    while (CTgmPacket::Parse(rest, &view)) {
        ctrl.RecvData(view.bytes.data(), static_cast<int>(view.bytes.size()));
        rest = rest.subspan(view.bytes.size());
    }
    if (ctrl.IsReRun() || !ValidPhase(ctrl.GetStatus())) __builtin_trap();
    CheckSent(ctrl, client);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The framework measures packets in ints; the cap also keeps single runs quick.
    if (size > (1u << 24)) return 0;
    const std::span<const uint8_t> input(data, size);
    Feed(input, 2);
    Feed(input, 254);
    return 0;
}
