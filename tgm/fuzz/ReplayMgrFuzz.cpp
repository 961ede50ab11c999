// Fuzz target for the replay manager: the input is taken as a recording, and the manager is
// driven through it by a sequence of operations read from the input's last bytes (backwards, one
// operation per byte), then by a fixed sweep: from the start to the end, back to the beginning
// and skipping to the end. Besides not crashing or reading past the recording, it checks what the
// replay relies on:
//  - the stage counter never exceeds the stage starts the recording holds;
//  - no operation leaves the client control re-running, and the client hears `replay` exactly
//    while it does;
//  - Back always moves backwards, so stepping back ends.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "TgmPacket.h"
#include "ZELTGM_BaseClient.h"
#include "ZELTGM_ClientCtrl.h"
#include "ZELTGM_ReplayMgr.h"

namespace {

// Accepts everything, checks the replay flag against the control, and decides now and then so
// that a player's control has answers to send into the silent channel.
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
    bool OnCommand(uint32_t seq, uint8_t, const void* data, int len, bool replay, int& delay) override {
        // A long display time must not make a replay without pacing sleep.
        delay = 600000;
        return Stage(seq, data, len, replay);
    }
    void OnUserData(uint8_t, const void*, int, bool replay) override { Check(replay); }
    void OnWaitData(uint8_t, uint8_t, const void*, int, bool replay) override { Check(replay); }
    void OnDaiutiStart(uint8_t, uint8_t, bool replay) override { Check(replay); }
    void OnDaiutiStop(uint8_t, bool replay) override { Check(replay); }

private:
    void Check(bool replay) {
        CZELTGM_ClientCtrl* ctrl = GetCtrl();
        if (!ctrl || ctrl->IsReRun() != replay) __builtin_trap();
    }
    bool Stage(uint32_t seq, const void* data, int len, bool replay) {
        Check(replay);
        if (len < 0 || (len > 0 && !data)) __builtin_trap();
        const bool decide = len > 0 && (static_cast<const uint8_t*>(data)[0] & 1) != 0;
        if (decide && !replay) SendCommand(seq, data, len);
        return decide;
    }
};

struct SRecording {
    size_t packets = 0;
    int stageStarts = 0;
};

SRecording Survey(std::span<const uint8_t> input) {
    std::vector<STgmPacketView> views;
    CTgmPacket::Split(input, &views);
    SRecording out;
    out.packets = views.size();
    for (const STgmPacketView& v : views)
        if (v.head.type == TGM_PKT_STAGE_START) ++out.stageStarts;
    return out;
}

void Checked(CZELTGM_ReplayMgr& mgr, const SRecording& rec) {
    if (mgr.GetStage() < 0 || mgr.GetStage() > rec.stageStarts) __builtin_trap();
    if (mgr.GetClientCtrl()->IsReRun()) __builtin_trap();
}

void Run(std::span<const uint8_t> input, int entry) {
    const SRecording rec = Survey(input);
    FuzzClient client(entry);
    CZELTGM_ReplayMgr mgr(&client, 0);
    mgr.SetLogData(input.data(), static_cast<int>(input.size()));
    Checked(mgr, rec);

    const size_t ops = input.size() < 256 ? input.size() : 256;
    for (size_t i = 0; i < ops; ++i) {
        switch (input[input.size() - 1 - i] % 5) {
            case 0:
                mgr.Start();
                break;
            case 1:
                mgr.Next();
                break;
            case 2:
                mgr.Skip();
                break;
            case 3:
                mgr.Reverse();
                break;
            default:
                mgr.Back();
                break;
        }
        Checked(mgr, rec);
    }

    // The sweep: every step forward and back is bounded by the packets of the recording.
    mgr.Start();
    for (size_t i = 0; mgr.Next(); ++i) {
        if (i > rec.packets) __builtin_trap();
        Checked(mgr, rec);
    }
    for (size_t i = 0; mgr.Back(); ++i) {
        if (i > rec.packets) __builtin_trap();
        Checked(mgr, rec);
    }
    for (size_t i = 0; mgr.Skip(); ++i) {
        if (i > rec.packets) __builtin_trap();
        Checked(mgr, rec);
    }
    for (size_t i = 0; mgr.Reverse(); ++i) {
        // Reverse walks back to the game start and from there only steps on, so it may go back
        // and forth for ever; the bound cuts it short.
        if (i > 2 * rec.packets + 2) break;
        Checked(mgr, rec);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The recording is measured in ints; the cap also keeps single runs quick.
    if (size > (1u << 20)) return 0;
    const std::span<const uint8_t> input(data, size);
    Run(input, TGM_ENTRY_WATCHER);
    Run(input, 2);
    return 0;
}
