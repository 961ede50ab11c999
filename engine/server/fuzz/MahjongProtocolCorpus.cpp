// Writes the seed corpus of the mahjong protocol fuzz target: a few valid payloads of every
// kind, made by the encoders themselves, and a few cut or overstated ones.
//   cmake --build build --target EngineMahjongProtocolCorpus
//   build/bin/EngineMahjongProtocolCorpus engine/server/fuzz/corpus/MahjongProtocol
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CmnData.h"
#include "MahjongProtocol.h"
#include "PaiNotation.h"
#include "Rule.h"

namespace {

// Output directory from argv[1]; each seed is written there as a file named after its case.
std::string g_dir;
// Cleared by any failed write, so main still writes every other seed and then exits with 1.
bool g_ok = true;

// Writes exactly len bytes to g_dir/name. A failed open or a short write is reported and counted,
// and the file is closed whenever it opened, even after a short write. len must not be negative,
// since it is cast to size_t.
void Write(const char* name, const unsigned char* bytes, int len) {
    const std::string path = g_dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes, 1, static_cast<size_t>(len), f) != static_cast<size_t>(len)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        g_ok = false;
    }
    if (f != nullptr) std::fclose(f);
}

void Write(const char* name, const CCmnData& data) {
    Write(name, data.Data(), data.Size());
}

template <class T>
T Cleared() {
    T t;
    std::memset(&t, 0, sizeof(T));
    return t;
}

SKyokuInf Kyoku() {
    SKyokuInf k = Cleared<SKyokuInf>();
    // The third seat holds a negative total, so the seeds also cover a sign-extended point field.
    const int entry[] = {2, 4, 1, 3};
    const int point[] = {33000, -2600, 38600, 31000};
    for (int i = 0; i < 4; ++i) {
        k.entry[i] = entry[i];
        k.point[i] = point[i];
    }
    k.kitya = 1;
    k.oya = 3;
    k.bakaze = 2;
    k.kyoku = 3;
    k.honba = 1;
    k.kyoutaku = 1;
    k.tumoBan = 3;
    k.sai[0] = 6;
    k.sai[1] = 2;
    return k;
}

SDoraInf Dora(int nokori, int count) {
    // Aggregate order: remaining tiles, indicator count, five dora indicators, five ura
    // indicators.
    SDoraInf d = {nokori, count, {5 | 128, 22, 31, 9, 17}, {4, 37, 15 | 128, 28, 12}};
    return d;
}

MJ_HANDS Hands() {
    const char* text[4] = {"123m406p789s1122z", "19m19p19s1234567z", "234567m234p055s1z", "111234567899p7z"};
    MJ_HANDS hands{};
    for (int seat = 0; seat < 4; ++seat) {
        std::vector<int> codes;
        // The error text is not wanted here. A text that yields fewer than 13 codes leaves that
        // seat's remaining slots at 0, and codes past 13 are dropped.
        MJ_ParseMpsz(text[seat], &codes, nullptr);
        for (size_t i = 0; i < codes.size() && i < 13; ++i)
            hands[seat][i] = codes[i];
    }
    return hands;
}

SAgariInf Ron(int cha, int furikomi) {
    SAgariInf a = Cleared<SAgariInf>();
    a.cha = cha;
    a.fu = 30;
    a.han = 4;
    const int yaku[][2] = {{13, 1}, {31, 1}, {21, 1}, {65, 1}};
    for (int i = 0; i < 4; ++i) {
        a.yaku[i][0] = yaku[i][0];
        a.yaku[i][1] = yaku[i][1];
    }
    a.furikomi = furikomi;
    a.point = 7700;
    // Seats are 1-based: cha and furikomi must be 1 to 4, or these writes fall outside move.
    a.move[furikomi - 1] = -7700;
    a.move[cha - 1] = 8700;
    return a;
}

SCmdInf Cmd(int cmd, int cha) {
    // Only cmd and cha are set; every union member stays zero until the caller fills the one the
    // command names.
    SCmdInf c = Cleared<SCmdInf>();
    c.cmd = cmd;
    c.cha = cha;
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 for a usage error, 1 when any seed could not be written, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    g_dir = argv[1];
    CCmnData data;

    SMjGameStart start = Cleared<SMjGameStart>();
    SetPredefinedRule(&start.rule, 3, 0);
    start.kyoku = Kyoku();
    MJ_EncodeGameStart(start, &data);
    Write("game-start", data);

    MJ_EncodeStageStart(SMjStageStart{Kyoku(), Dora(70, 1), Hands()}, &data);
    Write("stage-start", data);

    SMjTumo tumo = {3, 25 | 128, 1, Dora(41, 2), {33000, -2600, 38600, 31000}};
    MJ_EncodeTumo(tumo, &data);
    Write("draw-red-five", data);
    // -1 is the draw from an exhausted wall, paired with 0 tiles remaining.
    tumo.tile = -1;
    tumo.dora.nokori = 0;
    MJ_EncodeTumo(tumo, &data);
    Write("draw-empty-wall", data);

    MJ_EncodeSute(SSuteInf{15 | 128, 1, 1}, &data);
    Write("discard", data);

    // count 0: nobody asked, so only the empty chosen slot is encoded.
    SMjCmdStep step = Cleared<SMjCmdStep>();
    step.seat = 2;
    MJ_EncodeCmdStep(step, &data);
    Write("commands-none", data);
    // count includes the chosen command, so 1 means the chosen pon alone.
    step.count = 1;
    step.chosen = Cmd(CMD_PON, 4);
    step.chosen.fuuro = SFuuro{FUURO_PON, 2, 2, 37, {37, 37, 37}};
    MJ_EncodeCmdStep(step, &data);
    Write("commands-pon", data);
    step.seat = 3;
    // Three wins: the chosen ron plus two others, so count is 3.
    step.count = 3;
    step.chosen = Cmd(CMD_AGARI, 3);
    step.chosen.agari = Ron(3, 2);
    step.others[0] = Cmd(CMD_AGARI, 1);
    step.others[0].agari = Ron(1, 2);
    step.others[1] = Cmd(CMD_AGARI, 4);
    step.others[1].agari = Ron(4, 2);
    MJ_EncodeCmdStep(step, &data);
    Write("commands-three-wins", data);
    // The three-wins payload is 68 + 2 × 56 = 180 bytes; cutting 60 leaves 120, which ends partway
    // through the first of the other two records.
    Write("broken-commands-cut", data.Data(), data.Size() - 60);

    SMjStageEnd end = Cleared<SMjStageEnd>();
    const int after[] = {17600, 6100, 38600, 39700};
    std::memcpy(end.point, after, sizeof(after));
    end.count = 2;
    end.result[0] = Ron(3, 2);
    end.result[1] = Ron(4, 2);
    MJ_EncodeStageEnd(end, &data);
    Write("hand-end-double-ron", data);
    CCmnData overstated(data);
    // Byte 16 is the hand-end result count, the same byte the protocol test reads. Raising it to 4
    // while two results are held gives an overstated seed.
    overstated.Data()[16] = 4;
    Write("broken-hand-end-count", overstated);
    end.count = 1;
    // Cleared first so none of Ron's fields carry over into the chombo result.
    end.result[0] = Cleared<SAgariInf>();
    end.result[0].cha = 2;
    end.result[0].yaku[0][0] = 53;
    end.result[0].point = -12000;
    const int chombo[] = {4000, -12000, 4000, 4000};
    std::memcpy(end.result[0].move, chombo, sizeof(chombo));
    MJ_EncodeStageEnd(end, &data);
    Write("hand-end-chombo", data);

    MJ_EncodeGameEnd(SMjGameEnd{1, {41000, -2300, 31300, 30000}}, &data);
    Write("game-end", data);

    SMjAnswer answer = Cleared<SMjAnswer>();
    MJ_EncodeAnswer(answer, &data);
    Write("answer-pass", data);
    answer.kind = MJ_ANSWER_SUTE;
    answer.sute = SSuteInf{33, 0, 0};
    MJ_EncodeAnswer(answer, &data);
    Write("answer-discard", data);
    answer.kind = MJ_ANSWER_CMD;
    answer.cmd = Cmd(CMD_RIITI, 1);
    answer.cmd.sute = SSuteInf{9, 1, 1};
    MJ_EncodeAnswer(answer, &data);
    Write("answer-riichi", data);
    answer.cmd = Cmd(CMD_KAN, 2);
    answer.cmd.fuuro = SFuuro{FUURO_KAKAN, 2, 0, 25 | 128, {0, 0, 0}};
    MJ_EncodeAnswer(answer, &data);
    Write("answer-added-kan", data);
    // A request answer is 60 bytes; keeping 30 cuts it inside its command record.
    Write("broken-answer-cut", data.Data(), 30);
    return g_ok ? 0 : 1;
}
