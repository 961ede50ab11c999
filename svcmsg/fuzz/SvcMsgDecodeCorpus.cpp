// Writes the seed corpus of the service message fuzz target: a record run for every request,
// answer and room message, made by the encoders themselves, a few runs of several records,
// and a few cut or overstated ones.
//   cmake --build build --target SvcMsgDecodeCorpus
//   build/bin/SvcMsgDecodeCorpus svcmsg/fuzz/corpus/SvcMsgDecode
#include <cstdio>
#include <cstring>
#include <string>

#include "SvcMsg.h"

namespace {

// Output directory, set once by main before any file is written.
std::string g_dir;
// Cleared by any failed encode or write. Writing still continues, so every file is attempted; main
// turns a false value into exit status 1.
bool g_ok = true;

void Write(const char* name, const CCmnData& run) {
    const std::string path = g_dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    const auto n = static_cast<size_t>(run.Size());
    // An empty run still creates an empty file; fwrite is skipped for n = 0.
    if (f == nullptr || (n > 0 && std::fwrite(run.Data(), 1, n, f) != n)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        g_ok = false;
    }
    if (f != nullptr) std::fclose(f);
}

// One file holds one service message framed by SvcMsg_AddMessage. If encoding fails, whatever run
// holds, possibly nothing, is still written.
template <class T>
void WriteOne(const char* name, int32_t code, const T& msg) {
    CCmnData run;
    if (!SvcMsg_AddMessage(code, msg, &run)) g_ok = false;
    Write(name, run);
}

// Every room message is sent to salon 3, table 9, matching the fixtures built below.
template <class T>
void WriteRoom(const char* name, uint16_t code, const T& msg) {
    CCmnData run;
    if (!SvcMsg_AddRoomMessage(3, 9, code, msg, &run)) g_ok = false;
    Write(name, run);
}

// Member fixture whose texts go through SvcMsg_SetText, so they are already in normal form and
// decode back unchanged.
stWBNSVC_TAKUMEMBER Member(int32_t userNo) {
    stWBNSVC_TAKUMEMBER m{};
    m.userNo = userNo;
    SvcMsg_SetText(m.handleName, "\x91\xBE\x98\x59");  // 太郎
    SvcMsg_SetText(m.className, "1\x92\x69");          // 1段
    m.level = 3;
    m.badge = 5;
    return m;
}

stWBNSVC_TAKUMEMBER_DETAIL Detail(int32_t userNo) {
    stWBNSVC_TAKUMEMBER_DETAIL d;
    // ClearDetail gives every other field its default before the few values set here.
    CPlayerInfo::ClearDetail(&d);
    d.userNo = userNo;
    SvcMsg_SetText(d.handleName, "\x91\xBE\x98\x59");
    SvcMsg_SetText(d.faceFile, "1a2b3c4d.bmp");
    d.faceNo = 99;
    return d;
}

stSERVER_ADDRESS Server() {
    stSERVER_ADDRESS a{};
    SvcMsg_SetText(a.host, "127.0.0.1");
    a.port = 7400;
    return a;
}

// state is 1 only when all four seats are filled. Members past memberCount stay zeroed; those set
// get user numbers 10, 11 and so on.
stTakuListInfo Taku(uint8_t takuNo, int members) {
    stTakuListInfo t{};
    t.salonNo = 3;
    t.takuNo = takuNo;
    t.state = members == 4 ? 1 : 0;
    t.memberCount = static_cast<uint16_t>(members);
    SvcMsg_SetText(t.text, "\x8B\xA3\x8B\x5A");  // 競技
    for (int i = 0; i < members; ++i)
        t.member[i] = Member(10 + i);
    return t;
}

void WriteRequests() {
    // User 42 is the requesting user throughout the corpus.
    WriteOne("req-01-salon-list", SVCMSG_REQ_SALON_LIST, SSvcUserReq{42});
    WriteOne("req-03-member-list", SVCMSG_REQ_MEMBER_LIST, SSvcRoomReq{3, 0});
    WriteOne("req-11-taku-list-all", SVCMSG_REQ_TAKU_LIST, SSvcTakuListReq{SVCMSG_SALON_ALL});
    WriteOne("req-21-taku-info", SVCMSG_REQ_TAKU_INFO, SSvcRoomReq{3, 9});
    WriteOne("req-31-room-server", SVCMSG_REQ_ROOM_SERVER, SSvcRoomServerReq{42, 3, 0, 1});
    WriteOne("req-41-member-info", SVCMSG_REQ_MEMBER_INFO, SSvcUserList{{10, 11, 12}});
    WriteOne("req-43-set-mem-prof", SVCMSG_REQ_SET_MEM_PROF, Detail(42));
    SSvcFaceReq face{42, {}};
    SvcMsg_SetText(face.faceFile, "1a2b3c4d.bmp");
    WriteOne("req-45-face", SVCMSG_REQ_FACE, face);
    SSvcReportReq report{42, 4, 0, {}};
    // Only 6 of the 8 period bytes are set; the last two stay zero from the braced init and travel
    // raw.
    std::memcpy(report.period, "202405", 6);
    WriteOne("req-51-report", SVCMSG_REQ_REPORT, report);
    WriteOne("req-73-reset-report", SVCMSG_REQ_RESET_REPORT, SSvcUserReq{42});
    SSvcOpenGameReq open{3, 0, {1, 0, 2, 0}, {}, {}};
    SvcMsg_SetText(open.text, "\x82\xDD\x82\xF1\x82\xC8");
    SvcMsg_SetText(open.key, "key");
    WriteOne("req-101-open-game", SVCMSG_REQ_OPEN_GAME, open);
    SSvcJoinGameReq join{3, 9, 1, Detail(42), {}};
    SvcMsg_SetText(join.key, "key");
    WriteOne("req-111-join-game", SVCMSG_REQ_JOIN_GAME, join);
    WriteOne("req-121-watch-game", SVCMSG_REQ_WATCH_GAME, SSvcWatchGameReq{3, 9, Detail(42)});
}

void WriteAnswers() {
    stWBNSVC_SALON salon{};
    salon.salonNo = 3;
    salon.open = 1;
    salon.flags = SVCMSG_SALON_FLAG_WATCH_FUSE;
    SvcMsg_SetText(salon.name, "\x8B\xA3\x8B\x5A");
    SvcMsg_SetText(salon.shortName, "\x8B\xA3");
    // The same salon twice gives a list of more than one record.
    WriteOne("ans-02-salon-list", SVCMSG_ANS_SALON_LIST, SSvcSalonList{{salon, salon}});
    WriteOne("ans-04-member-list", SVCMSG_ANS_MEMBER_LIST, SSvcMemberList{3, 0, {Member(10), Member(11)}});
    // Tables with 0, 4 and 2 members cover an empty, a full and a partly filled member array.
    WriteOne("ans-12-taku-list", SVCMSG_ANS_TAKU_LIST, SSvcTakuList{{Taku(1, 0), Taku(2, 4), Taku(3, 2)}});
    SSvcTakuInfoAns info{};
    info.server = Server();
    info.taku = Taku(2, 2);
    // All four detail slots are filled, although the table itself lists only 2 members.
    for (int i = 0; i < 4; ++i)
        info.detail[i] = Detail(10 + i);
    WriteOne("ans-22-taku-info", SVCMSG_ANS_TAKU_INFO, info);
    SSvcRoomServerAns server{0, {}, Server(), 3, 9};
    WriteOne("ans-32-room-server", SVCMSG_ANS_ROOM_SERVER, server);
    WriteOne("ans-42-member-info", SVCMSG_ANS_MEMBER_INFO, SSvcMemberInfoList{{Detail(10), Detail(11)}});
    SSvcFaceAns face;
    face.userNo = 42;
    SvcMsg_SetText(face.faceFile, "1a2b3c4d.bmp");
    face.picture = {'B', 'M', 1, 2, 3, 4};
    WriteOne("ans-46-face", SVCMSG_ANS_FACE, face);
    // Only flag[0] is set, so only the total points are marked as present.
    stWBNSVC_REPORT report{};
    report.userNo = 42;
    report.games = 3;
    report.flag[0] = 1;
    WriteOne("ans-52-report", SVCMSG_ANS_REPORT, report);
    stWBNSVC_REPORTYAKU yaku{};
    yaku.count[7] = 1;
    WriteOne("ans-54-report-yaku", SVCMSG_ANS_REPORT_YAKU, yaku);
    stWBNSVC_REENTRY reentry{};
    reentry.server = Server();
    reentry.salonNo = 3;
    reentry.takuNo = 9;
    reentry.entry = 2;
    WriteOne("ans-62-reentry", SVCMSG_ANS_REENTRY, reentry);
    WriteOne("ans-72-reset-handle", SVCMSG_ANS_RESET_HANDLE, SSvcResultAns{0});
    // A result of 1 with a message text, as opposed to the bare result of the answer above.
    SSvcResultMsgAns refused{1, {}};
    SvcMsg_SetText(refused.message, "\x96\x9E\x88\xF5");  // 満員
    WriteOne("ans-102-open-game", SVCMSG_ANS_OPEN_GAME, refused);
    SSvcJoinGameAns join;
    join.watchMode = 1;
    join.entry = 2;
    join.speed = 1;
    join.member = {Member(10), Member(42)};
    WriteOne("ans-112-join-game", SVCMSG_ANS_JOIN_GAME, join);
    SSvcWatchGameAns watch;
    watch.watchMode = 2;
    watch.speed = 1;
    watch.member = {Member(10)};
    WriteOne("ans-122-watch-game", SVCMSG_ANS_WATCH_GAME, watch);
}

void WriteRoomMessages() {
    // One leaver and two newcomers: 4 + 4 + 88 = 96 bytes of room data.
    WriteRoom("room-01-inout", ROOMMSG_INOUT, SSvcRoomInOut{{11}, {Member(12), Member(13)}});
    SSvcRoomChat chat;
    chat.userNo = 42;
    SvcMsg_SetText(chat.handleName, "\x91\xBE\x98\x59");
    SvcMsg_SetText(chat.text, "\x82\xE6\x82\xEB\x82\xB5\x82\xAD");
    WriteRoom("room-11-chat", ROOMMSG_CHAT, chat);
    CCmnData run;
    // The start-OK vote has no data, so it goes through the pointer-and-length form with nullptr
    // and 0, producing only the 4-byte room header.
    if (!SvcMsg_AddRoomMessage(3, 9, ROOMMSG_START_OK, nullptr, 0, &run)) g_ok = false;
    Write("room-31-start-ok", run);
    WriteRoom("room-32-start-ok-list", ROOMMSG_START_OK_LIST, SSvcUserList{{10, 42}});
    WriteRoom("room-41-game-entry", ROOMMSG_GAME_ENTRY, SSvcUserList{{10, 11, 42, 12}});
    SSvcRoomGameResult result;
    result.userNo = 42;
    SvcMsg_SetText(result.text, "2\x88\xCA");
    // Several counts are wider than 8 bits, such as 0x123 and 0x67. The compact form keeps only
    // the low 8 or 16 bits of each count, so decoding may not give them all back.
    result.report = {-50, 2, 10, 3, 0x123, 0x45, 1, 2, 1, 1, 1, 2, 0x67, 1, 0, 1, 3, 4};
    result.detail = Detail(42);
    WriteRoom("room-51-game-result", ROOMMSG_GAME_RESULT, result);
    // A 24-byte packet carried unchanged: only its first eight bytes are set and the rest are
    // zero.
    const uint8_t packet[24] = {0, 0, 0, 24, 0, 0, 0, 21};
    // run still holds the start-OK message, so it is emptied before reuse.
    run.Clear();
    if (!SvcMsg_AddRoomMessage(3, 9, ROOMMSG_GAME_DATA, packet, sizeof packet, &run)) g_ok = false;
    Write("room-99-game-data", run);
}

void WriteRunsAndBroken() {
    // The first message of entering the service, and an answer run of several records.
    CCmnData entry;
    // The && chain stops at the first failed add; the partial run is still written.
    bool ok = SvcMsg_AddMessage(SVCMSG_REQ_MEMBER_INFO, SSvcUserList{{42}}, &entry) &&
              SvcMsg_AddMessage(SVCMSG_REQ_SALON_LIST, SSvcUserReq{42}, &entry) &&
              SvcMsg_AddMessage(SVCMSG_REQ_REENTRY, SSvcUserReq{42}, &entry) &&
              SvcMsg_AddMessage(SVCMSG_REQ_FACE, SSvcFaceReq{42, {}}, &entry);
    Write("run-service-entry", entry);
    CCmnData answers;
    // Starting with ok && skips the answer run altogether once the entry run has failed.
    ok = ok && SvcMsg_AddMessage(SVCMSG_ANS_MEMBER_INFO, SSvcMemberInfoList{{Detail(42)}}, &answers) &&
         SvcMsg_AddMessage(SVCMSG_ANS_SALON_LIST, SSvcSalonList{}, &answers) &&
         SvcMsg_AddMessage(SVCMSG_ANS_REENTRY, stWBNSVC_REENTRY{}, &answers) &&
         SvcMsg_AddMessage(SVCMSG_ANS_FACE, SSvcFaceAns{}, &answers);
    Write("run-service-entry-answers", answers);
    if (!ok) g_ok = false;

    // A run whose last record is cut short, and one whose length says more than it holds.
    CCmnData cut;
    // Dropping the last 5 bytes cuts the final record, the face answer, short.
    cut.Set(answers.Data(), answers.Size() - 5);
    Write("broken-run-cut", cut);
    CCmnData over;
    // over is a separate copy, so changing it leaves the entry run written above as it was.
    over.Set(entry.Data(), entry.Size());
    over.Data()[7] = 0x7F;  // the first record's length
    Write("broken-run-length", over);
    // A table whose count announces five members, and an in/out notice whose counts run past
    // its end.
    stTakuListInfo five = Taku(4, 4);
    CCmnData taku;
    // The return value is ignored; the fixture is known to encode.
    SvcMsg_Encode(five, &taku);
    // Byte 11 of the encoded table is set to 5, one more than the four members actually present.
    taku.Data()[11] = 5;
    CCmnData fiveRun;
    // SvcMsg_AddRecord frames bytes that are already encoded, so the altered table is sent without
    // being re-encoded.
    SvcMsg_AddRecord(SVCMSG_ANS_TAKU_LIST, taku, &fiveRun);
    Write("broken-taku-five", fiveRun);
    CCmnData inout;
    // The first four bytes are the room header: salon 3, table 9, code 1 as in room-01-inout.
    // Counts of 200 leavers and 200 newcomers announce far more than the four bytes that follow,
    // so a decoder must refuse it.
    const uint8_t counts[] = {3, 9, 0, 1, 200, 200, 0, 0, 0, 0, 0, 1};
    SvcMsg_AddRecord(SVCMSG_ROOM, counts, sizeof counts, &inout);
    Write("broken-room-inout-counts", inout);
}

}  // namespace

// Exits with 2 for wrong usage, 1 when any encode or write failed, 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    g_dir = argv[1];
    WriteRequests();
    WriteAnswers();
    WriteRoomMessages();
    WriteRunsAndBroken();
    return g_ok ? 0 : 1;
}
