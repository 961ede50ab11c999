// The service in the process on 127.0.0.1 (an ephemeral port), with real TLS and SQLite in a
// temporary directory, driven by a hand-made client that speaks the user-service protocol.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "CmnSjis.h"
#include "SvcAccounts.h"
#include "SvcLog.h"
#include "SvcMsg.h"
#include "SvcService.h"
#include "SvcStorage.h"
#include "SvcTlsServer.h"
#include "SvcWorkPool.h"
#include "TestPki.h"
#include "TestRealClient.h"
#include "TestUsrClient.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Client = std::unique_ptr<CTestUsrClient>;

// Converts a UTF-8 literal to Shift-JIS; value() throws when a character cannot be carried, which
// fails the test.
std::string Sjis(const std::string& utf8) {
    return CmnUtf8ToSjis(utf8).value();
}

// A record body holding only a user number, the layout shared by several requests that name a
// user.
CCmnData UserReq(int32_t userNo) {
    CCmnData d;
    SvcMsg_Encode(SSvcUserReq{userNo}, &d);
    return d;
}

// The first message a client sends with the service entry: its own details, the salons, its
// re-entry record and its face picture.
CCmnData FirstMessage(int32_t userNo) {
    // The four requests go in this order: own details, salon list, re-entry record and own face.
    // The service-entry test reads the four answers in the same order.
    CCmnData first;
    SSvcUserList self;
    // Asks for the details of one user only: the caller.
    self.userNo = {userNo};
    SvcMsg_AddMessage(SVCMSG_REQ_MEMBER_INFO, self, &first);
    SvcMsg_AddMessage(SVCMSG_REQ_SALON_LIST, SSvcUserReq{userNo}, &first);
    SvcMsg_AddMessage(SVCMSG_REQ_REENTRY, SSvcUserReq{userNo}, &first);
    SSvcFaceReq face{};
    face.userNo = userNo;
    SvcMsg_AddMessage(SVCMSG_REQ_FACE, face, &first);
    return first;
}

// Decodes a record body into T. A failed decode fails the test and names the record code, and a
// value-initialised T is returned so the caller's checks fail on zeros.
template <class T>
T Decoded(const CTestUsrClient::SRecord& rec) {
    T out{};
    EXPECT_TRUE(SvcMsg_Decode(rec.data.data(), static_cast<int>(rec.data.size()), &out))
        << "record " << rec.code;
    return out;
}

// Fixture that collects the service's log lines and keeps SQLite in a temporary directory. The
// service and server start only when a test calls Start, so each test can first add users, games
// and configuration.
class SvcServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lines are appended under m_logMutex, and Logged reads under the same lock, so a line
        // arriving during a check cannot corrupt the vector.
        CSvcLog::SetSink([this](CSvcLog::ELevel, const std::string& line) {
            const std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back(line);
        });
        CSvcLog::SetVerbose(true);
        char name[] = "/tmp/svcservice-XXXXXX";
        m_dir = mkdtemp(name);
        SSvcStatus st;
        m_storage = CSvcStorage::Open("sqlite:" + m_dir + "/db.sqlite", &st);
        ASSERT_TRUE(m_storage) << st.message;
        m_accounts = std::make_unique<CSvcAccounts>(*m_storage, SSvcHashCost::Minimum());
        // The service checks passwords with the same minimum cost the accounts tool used to store
        // them.
        m_config.hashCost = SSvcHashCost::Minimum();
        // The notice comes back with each successful log-in as zero-terminated text, as
        // LogInAnswers checks.
        m_config.notice = Sjis("ようこそ");
    }

    void TearDown() override {
        // Connections first, then the work that may still hold them, then the rest.
        if (m_server) m_server->Stop();
        // Each member is tested because a test may end before calling Start or fail inside it.
        if (m_loginPool) m_loginPool->Stop();
        if (m_storagePool) m_storagePool->Stop();
        m_server.reset();
        m_service.reset();
        m_accounts.reset();
        m_storage.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
        CSvcLog::SetVerbose(false);
        CSvcLog::SetSink({});
    }

    // Builds two-worker pools, the service and the TLS server. The limits default to SSvcLimits'
    // own values.
    void Start(const SSvcLimits& limits = {}) {
        m_loginPool = std::make_unique<CSvcWorkPool>(2);
        m_storagePool = std::make_unique<CSvcWorkPool>(2);
        m_service = std::make_unique<CSvcService>(*m_storage, *m_loginPool, *m_storagePool, m_config);
        m_server = std::make_unique<CSvcTlsServer>(*m_service);
        SSvcServerConfig config;
        config.limits = limits;
        config.tls = CTestPki::ServerTLS();
        std::string error;
        ASSERT_TRUE(m_server->Start(config, &error)) << error;
    }

    // Adds an account through the accounts tool, which reads the password as one line from a
    // stream, and returns the user number it reports.
    int32_t AddUser(const std::string& id, const std::string& handle, const std::string& password = "pw") {
        std::istringstream in(password + "\n");
        int32_t userNo = 0;
        const SSvcStatus st = m_accounts->AddUser(id, handle, in, &userNo);
        EXPECT_TRUE(st) << st.message;
        return userNo;
    }

    // Opens a TLS connection to the running server using the test TLS settings.
    Client Connect() {
        Client c = CTestUsrClient::Connect(m_server->GetPort(), CTestPki::ClientTLS().get());
        EXPECT_TRUE(c);
        return c;
    }

    // Logs in with the right password and enters the service.
    Client Enter(const std::string& id, int32_t userNo) {
        Client c = Connect();
        if (!c) return c;
        SUsrSessionAnswer login;
        EXPECT_TRUE(c->Login(id, "pw", &login));
        EXPECT_EQ(login.code, USRANS_OK);
        SUsrAnswer in;
        EXPECT_TRUE(c->ServiceIn(FirstMessage(userNo), &in));
        EXPECT_EQ(in.code, USRANS_OK);
        // The records the entry brought (details, salons, re-entry and face) are dropped, so later
        // waits see only what comes next.
        c->Records().clear();
        return c;
    }

    // Asks for a salon's lobby (request 31) and enters it (request 111); the members listed.
    std::vector<stWBNSVC_TAKUMEMBER> JoinLobby(CTestUsrClient& c, int32_t userNo, uint8_t salon) {
        // Table 0 is the lobby. The salon may be SVCMSG_SALON_ALL; the join then uses the salon
        // number the answer gives back, not the one asked for.
        SSvcRoomServerReq where{userNo, salon, 0, 0};
        CCmnData data;
        SvcMsg_Encode(where, &data);
        EXPECT_TRUE(c.SendRecord(SVCMSG_REQ_ROOM_SERVER, data));
        CTestUsrClient::SRecord rec;
        EXPECT_TRUE(c.WaitRecord(SVCMSG_ANS_ROOM_SERVER, &rec));
        const auto server = Decoded<SSvcRoomServerAns>(rec);
        EXPECT_EQ(server.result, 0);
        // A salon asked for by number names its lowest free table (for an opener); the lobby
        // is table 0 whatever it says.
        if (salon != SVCMSG_SALON_ALL) {
            EXPECT_EQ(server.takuNo, 1);
        }
        // This server: an empty address.
        EXPECT_EQ(server.server.host[0], 0);

        // join starts zeroed, so only the salon number is set.
        SSvcJoinGameReq join{};
        join.salonNo = server.salonNo;
        // The same buffer carries the second request, hence the clear.
        data.Clear();
        SvcMsg_Encode(join, &data);
        EXPECT_TRUE(c.SendRecord(SVCMSG_REQ_JOIN_GAME, data));
        EXPECT_TRUE(c.WaitRecord(SVCMSG_ANS_JOIN_GAME, &rec));
        const auto entered = Decoded<SSvcJoinGameAns>(rec);
        EXPECT_EQ(entered.result, 0);
        // The tests read the joiner as the last entry of this list.
        return entered.member;
    }

    // A round trip: once its answer is back, everything the service sent before it is here.
    static void Sync(CTestUsrClient& c) {
        // A member-list request for salon 1's lobby, answered to any user in the service.
        SSvcRoomReq req{1, 0};
        CCmnData data;
        SvcMsg_Encode(req, &data);
        ASSERT_TRUE(c.SendRecord(SVCMSG_REQ_MEMBER_LIST, data));
        CTestUsrClient::SRecord rec;
        ASSERT_TRUE(c.WaitRecord(SVCMSG_ANS_MEMBER_LIST, &rec));
    }

    // Reads a member's details straight from storage, bypassing the service, for before-and-after
    // comparisons.
    stWBNSVC_TAKUMEMBER_DETAIL Detail(int32_t userNo) {
        stWBNSVC_TAKUMEMBER_DETAIL d{};
        EXPECT_TRUE(m_storage->GetMemberDetail(userNo, &d));
        return d;
    }

    // Stores one finished game for one player: entry is the place, finalPoint the closing score.
    // The report's first field is the score's distance from 30000 in hundreds, so 45000 gives 150
    // and 21000 gives -90. One count is added at yaku index 5.
    void StoreGame(int32_t userNo, int entry, int32_t finalPoint) {
        SSvcGame game{1700000000, 1, 1, 0, false};
        SSvcPlayerResult r;
        r.userNo = userNo;
        r.entry = entry;
        r.finalPoint = finalPoint;
        r.report = WBN_REPORT_INFO{
            (finalPoint - 30000) / 100, entry, 8, 2, 120, 20, 1, 1, 1, 0, 1, 1, 39, 0, 1, 0, 2, 1};
        r.yaku.count[5] = 1;
        int64_t id = 0;
        const SSvcStatus st = m_storage->StoreGame(game, {r}, &id);
        ASSERT_TRUE(st) << st.message;
    }

    // True when any collected line contains part.
    bool Logged(const std::string& part) {
        const std::lock_guard<std::mutex> lock(m_logMutex);
        for (const std::string& line : m_log) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::string m_dir;
    std::unique_ptr<CSvcStorage> m_storage;
    std::unique_ptr<CSvcAccounts> m_accounts;
    SSvcServiceConfig m_config;
    std::unique_ptr<CSvcWorkPool> m_loginPool;
    std::unique_ptr<CSvcWorkPool> m_storagePool;
    std::unique_ptr<CSvcService> m_service;
    std::unique_ptr<CSvcTlsServer> m_server;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

}  // namespace

// ---- log-in ---------------------------------------------------------------------------------------------

TEST_F(SvcServiceTest, LogInAnswers) {
    m_config.minVersion = 200;  // 0.2.0
    m_config.updateUrl = "https://example.org/tumvar";
    m_config.updateNotice = Sjis("新しい版があります");
    const int32_t alice = AddUser("alice", "アリス");
    const int32_t dora = AddUser("dora", "ドーラ");
    // Dora's account is disabled before the server starts.
    ASSERT_TRUE(m_storage->SetDisabled(dora, true));
    Start();

    // Each row is one log-in attempt on its own connection. The rows fix the order of the checks:
    // a wrong password hides that an account is disabled, and version and protocol are refused
    // even with the right password.
    const struct {
        const char* what;
        const char* id;
        const char* password;
        uint32_t version;
        uint16_t protocol;
        int32_t code;
        ESvcText text;
    } cases[] = {
        {"wrong password", "alice", "nope", 200, 1, USRANS_BAD_LOGIN, ESvcText::BadLogin},
        {"unknown id", "nobody", "pw", 200, 1, USRANS_BAD_LOGIN, ESvcText::BadLogin},
        {"disabled", "dora", "pw", 200, 1, USRANS_DISABLED, ESvcText::Disabled},
        {"disabled, wrong password", "dora", "x", 200, 1, USRANS_BAD_LOGIN, ESvcText::BadLogin},
        {"old protocol", "alice", "pw", 200, 2, USRANS_PROTOCOL, ESvcText::Protocol},
        {"old program", "alice", "pw", 199, 1, USRANS_VERSION, ESvcText::Version},
    };
    for (const auto& c : cases) {
        Client client = Connect();
        SUsrSessionAnswer ans;
        ASSERT_TRUE(client->Login(c.id, c.password, &ans, c.version, c.protocol)) << c.what;
        EXPECT_EQ(ans.code, c.code) << c.what;
        EXPECT_EQ(ans.message, CSvcTexts::Get(c.text)) << c.what;
        // A refused log-in reports no user number.
        EXPECT_EQ(ans.userNo, 0) << c.what;
        // Every refusal ends the connection.
        EXPECT_TRUE(client->WaitClosed()) << c.what;
        // Only the version refusal carries the update address and notice. The address sits at
        // offset 0 and the notice at offset 128, both zero-terminated, in an info block of at
        // least 5254 bytes.
        if (c.code == USRANS_VERSION) {
            ASSERT_GE(ans.info.size(), 5254u);
            EXPECT_STREQ(reinterpret_cast<const char*>(ans.info.data()), "https://example.org/tumvar");
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(ans.info.data() + 128)),
                      m_config.updateNotice);
        }
    }

    Client client = Connect();
    SUsrSessionAnswer ans;
    // Version 200 equals minVersion, so the lowest accepted version gets in.
    ASSERT_TRUE(client->Login("alice", "pw", &ans, 200));
    EXPECT_EQ(ans.code, USRANS_OK);
    EXPECT_EQ(ans.userNo, alice);
    EXPECT_EQ(ans.handle, Sjis("アリス"));
    // The keep-alive interval is in milliseconds: 15000 is 15 seconds.
    EXPECT_EQ(ans.keepAliveMs, 15000u);
    // The notice as zero-terminated text.
    EXPECT_EQ(std::string(ans.info.begin(), ans.info.end()), m_config.notice + '\0');
    // The count already includes a connection that has logged in but not yet entered the service.
    EXPECT_EQ(m_service->GetUserCount(), 1u);
    EXPECT_TRUE(Logged("('alice') logged in from 127.0.0.1"));
}

TEST_F(SvcServiceTest, RepeatedFailuresAreSlowedDown) {
    AddUser("alice", "A");
    Start();
    int32_t code = 0;
    int attempts = 0;
    // Logs in with the wrong password on a new connection each time until the answer is
    // USRANS_THROTTLED, giving up after 10 tries.
    while (code != USRANS_THROTTLED && attempts < 10) {
        Client c = Connect();
        SUsrSessionAnswer ans;
        ASSERT_TRUE(c->Login("alice", "wrong", &ans));
        code = ans.code;
        ++attempts;
    }
    EXPECT_EQ(code, USRANS_THROTTLED);
    EXPECT_EQ(attempts, 5);  // three free failures, a fourth, then the wait
    // The right password has to wait too.
    Client c = Connect();
    SUsrSessionAnswer ans;
    ASSERT_TRUE(c->Login("alice", "pw", &ans));
    EXPECT_EQ(ans.code, USRANS_THROTTLED);
    EXPECT_EQ(ans.message, CSvcTexts::Get(ESvcText::Throttled));
}

TEST_F(SvcServiceTest, AHandleNameIsChosenOnceAndMustBeFree) {
    // An empty handle leaves bob without a name, the same state a handle reset leaves.
    const int32_t bob = AddUser("bob", "");
    AddUser("carol", "キャロル");
    Start();
    Client c = Connect();
    SUsrSessionAnswer login;
    ASSERT_TRUE(c->Login("bob", "pw", &login));
    EXPECT_EQ(login.code, USRANS_OK);
    EXPECT_TRUE(login.handle.empty());

    // No service without a name.
    SUsrAnswer ans;
    // Without a handle the entry is refused with USRANS_STATE and the NoHandle text, yet the
    // connection stays open for SetHandle.
    ASSERT_TRUE(c->ServiceIn(FirstMessage(bob), &ans));
    EXPECT_EQ(ans.code, USRANS_STATE);
    EXPECT_EQ(ans.message, CSvcTexts::Get(ESvcText::NoHandle));

    // The tries run in order on one connection. The refusals set no name, so the fifth try
    // succeeds, and only then is the sixth refused as a second choice.
    const struct {
        std::string handle;
        int32_t code;
    } tries[] = {
        {"bob ", USRANS_HANDLE_REFUSED},          // a space at the end
        {"a\tb", USRANS_HANDLE_REFUSED},          // a control character
        {"\x82", USRANS_HANDLE_REFUSED},          // half a Shift-JIS character
        {Sjis("キャロル"), USRANS_HANDLE_TAKEN},  // somebody else's
        {Sjis("ボブ"), USRANS_OK},
        {Sjis("ボビー"), USRANS_HANDLE_SET},  // once only
    };
    for (const auto& t : tries) {
        ASSERT_TRUE(c->SetHandle(t.handle, &ans));
        EXPECT_EQ(ans.code, t.code) << t.handle;
    }
    // The entry now succeeds, and the own details carry the chosen name.
    ASSERT_TRUE(c->ServiceIn(FirstMessage(bob), &ans));
    EXPECT_EQ(ans.code, USRANS_OK);
    CTestUsrClient::SRecord rec;
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_MEMBER_INFO, &rec));
    const auto details = Decoded<SSvcMemberInfoList>(rec);
    ASSERT_EQ(details.detail.size(), 1u);
    EXPECT_EQ(SvcMsg_GetText(details.detail[0].handleName), Sjis("ボブ"));
}

TEST_F(SvcServiceTest, ALogInElsewhereEndsTheFirstConnection) {
    const int32_t alice = AddUser("alice", "A");
    Start();
    Client first = Enter("alice", alice);
    // The first connection sits in salon 1's lobby when the second log-in arrives, so replacing it
    // must also take it out of that lobby.
    JoinLobby(*first, alice, 1);
    Client second = Enter("alice", alice);
    EXPECT_TRUE(first->WaitClosed());
    ASSERT_TRUE(first->GotBye());
    EXPECT_EQ(first->GetBye().code, USRANS_LOGGED_IN_ELSEWHERE);
    // The lobby keeps the user once, on the new connection.
    const auto members = JoinLobby(*second, alice, 1);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].userNo, alice);
    EXPECT_EQ(m_service->GetUserCount(), 1u);
}

// ---- the service entry and the stored requests -----------------------------------------------------------

TEST_F(SvcServiceTest, TheServiceEntryBringsDetailsSalonsReentryAndTheOwnFace) {
    const int32_t alice = AddUser("alice", "アリス");
    // Twelve bytes stored as alice's picture; the face answer must return exactly these.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3, 4};
    std::string faceFile;
    ASSERT_TRUE(m_storage->SetFace(alice, png, &faceFile));
    // Re-entry record: host and port 7001, then fields that come back as salon 2, table 5 and
    // entry 3.
    SSvcReentry reentry{"mj.example.org", 7001, 0, 2, 5, 3, 0};
    ASSERT_TRUE(m_storage->SetReentry(alice, reentry));
    Start();

    Client c = Connect();
    SUsrSessionAnswer login;
    ASSERT_TRUE(c->Login("alice", "pw", &login));
    SUsrAnswer in;
    ASSERT_TRUE(c->ServiceIn(FirstMessage(alice), &in));
    EXPECT_EQ(in.code, USRANS_OK);
    // The notice was shown with the log-in; the entry carries none.
    EXPECT_TRUE(in.info.empty());

    CTestUsrClient::SRecord rec;
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_MEMBER_INFO, &rec, 0));
    const auto details = Decoded<SSvcMemberInfoList>(rec);
    ASSERT_EQ(details.detail.size(), 1u);
    EXPECT_EQ(details.detail[0].userNo, alice);
    EXPECT_EQ(SvcMsg_GetText(details.detail[0].handleName), Sjis("アリス"));
    // With a stored picture, the details report face number 99 together with the stored face file
    // name.
    EXPECT_EQ(details.detail[0].faceNo, 99);
    EXPECT_EQ(SvcMsg_GetText(details.detail[0].faceFile), faceFile);

    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_SALON_LIST, &rec, 0));
    const auto salons = Decoded<SSvcSalonList>(rec);
    // The five built-in salons, numbered 1 to 5, each with kind equal to its index.
    ASSERT_EQ(salons.salon.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(salons.salon[i].salonNo, i + 1);
        EXPECT_EQ(salons.salon[i].salonKind, i);
        EXPECT_TRUE(salons.salon[i].open);
    }
    EXPECT_EQ(SvcMsg_GetText(salons.salon[0].name), Sjis("公式ルール"));

    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_REENTRY, &rec, 0));
    const auto r = Decoded<stWBNSVC_REENTRY>(rec);
    // Status 0 comes with alice's own stored record; a request for another user's record gets a
    // non-zero status.
    EXPECT_EQ(r.status, 0);
    EXPECT_STREQ(r.server.host, "mj.example.org");
    EXPECT_EQ(r.server.port, 7001);
    EXPECT_EQ(r.salonNo, 2);
    EXPECT_EQ(r.takuNo, 5);
    EXPECT_EQ(r.entry, 3);

    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_FACE, &rec, 0));
    const auto face = Decoded<SSvcFaceAns>(rec);
    EXPECT_EQ(face.result, 0);
    EXPECT_EQ(face.userNo, alice);
    EXPECT_STREQ(face.faceFile, faceFile.c_str());
    EXPECT_EQ(face.picture, png);

    SUsrAnswer room;
    // After the entry, the client can move on to the room stage.
    ASSERT_TRUE(c->RoomIn(&room));
    EXPECT_EQ(room.code, USRANS_OK);
}

TEST_F(SvcServiceTest, AProfileChangesOnlyWhatAUserMayChange) {
    const int32_t alice = AddUser("alice", "A");
    // These fields are set only by the service; they are stored directly so the test can show they
    // survive the client's edit.
    SSvcServiceFields fields;
    fields.rankText = "R";
    fields.grade = 12;
    fields.badges = 5;
    fields.money = 1000;
    ASSERT_TRUE(m_storage->SetServiceFields(alice, fields));
    StoreGame(alice, 1, 45000);
    const stWBNSVC_TAKUMEMBER_DETAIL before = Detail(alice);
    Start();
    Client c = Enter("alice", alice);

    // Starts from the stored details, so untouched fields match, then changes both the fields a
    // user may edit and the ones the service owns.
    stWBNSVC_TAKUMEMBER_DETAIL edited = before;
    SvcMsg_SetText(edited.comment, Sjis("よろしく"));
    edited.voice = 3;
    edited.faceNo = 5;
    edited.faceSet = 2;
    edited.localMark = 1;  // the privacy flag
    // What only the service sets: ignored.
    edited.point = 999999;
    edited.money = 999999;
    edited.rating = 9999;
    edited.badge = 0xFFFFFFFF;
    edited.grade = 500;
    edited.chip = 77;
    SvcMsg_SetText(edited.handleName, "other");
    SvcMsg_SetText(edited.rankName, "king");
    CCmnData data;
    SvcMsg_Encode(edited, &data);
    // No answer is awaited here. The member-info request that follows on the same connection reads
    // the result, which relies on the user's requests being handled in the order sent.
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_SET_MEM_PROF, data));

    SSvcUserList self;
    self.userNo = {alice};
    data.Clear();
    SvcMsg_Encode(self, &data);
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_MEMBER_INFO, data));
    CTestUsrClient::SRecord rec;
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_MEMBER_INFO, &rec));
    const auto details = Decoded<SSvcMemberInfoList>(rec);
    ASSERT_EQ(details.detail.size(), 1u);
    const stWBNSVC_TAKUMEMBER_DETAIL& after = details.detail[0];
    EXPECT_EQ(SvcMsg_GetText(after.comment), Sjis("よろしく"));
    EXPECT_EQ(after.voice, 3);
    EXPECT_EQ(after.faceNo, 5);
    EXPECT_EQ(after.faceSet, 2);
    EXPECT_EQ(after.localMark, 1);
    // Every service-owned field keeps its stored value: the values from before, or money 1000,
    // badges 5, grade 12 and rank R from SetServiceFields.
    EXPECT_EQ(after.point, before.point);
    EXPECT_EQ(after.money, 1000);
    EXPECT_EQ(after.rating, before.rating);
    EXPECT_EQ(after.badge, 5u);
    EXPECT_EQ(after.grade, 12);
    EXPECT_EQ(after.chip, before.chip);
    EXPECT_EQ(SvcMsg_GetText(after.handleName), "A");
    EXPECT_EQ(SvcMsg_GetText(after.rankName), "R");
}

TEST_F(SvcServiceTest, StatisticsFromStoredResults) {
    const int32_t alice = AddUser("alice", "A");
    // Place 1 with 45000 and place 3 with 21000.
    StoreGame(alice, 1, 45000);
    StoreGame(alice, 3, 21000);
    Start();
    Client c = Enter("alice", alice);

    SSvcReportReq req{alice, 0, 0, {}};
    CCmnData data;
    SvcMsg_Encode(req, &data);
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_REPORT, data));
    CTestUsrClient::SRecord rec;
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_REPORT, &rec));
    const auto report = Decoded<stWBNSVC_REPORT>(rec);
    EXPECT_EQ(report.userNo, alice);
    EXPECT_EQ(report.games, 2);
    // StoreGame's first report fields, 150 and -90, sum to 60.
    EXPECT_EQ(report.point, 150 - 90);
    EXPECT_EQ(report.stat[RS_AVG_RANK], 200);  // places 1 and 3
    // Alice is the only player with games, so she ranks first.
    EXPECT_EQ(report.rank, 1);

    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_REPORT_YAKU, UserReq(alice)));
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_REPORT_YAKU, &rec));
    const auto yaku = Decoded<stWBNSVC_REPORTYAKU>(rec);
    EXPECT_EQ(yaku.count[0], 2);  // games, low half
    // Each of the two games added one count at index 5.
    EXPECT_EQ(yaku.count[5], 2);
}

TEST_F(SvcServiceTest, ResettingTheHandleAndTheStatistics) {
    const int32_t alice = AddUser("alice", "A");
    const int32_t bob = AddUser("bob", "B");
    // Bob's game must survive alice's reset.
    StoreGame(alice, 1, 45000);
    StoreGame(bob, 2, 30000);
    Start();
    Client c = Enter("alice", alice);

    CTestUsrClient::SRecord rec;
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_RESET_REPORT, UserReq(alice)));
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_RESET_REPORT, &rec));
    EXPECT_EQ(Decoded<SSvcResultAns>(rec).result, 0);
    stWBNSVC_REPORT report;
    // Read straight from storage: alice has no games left, while bob still has one.
    ASSERT_TRUE(m_storage->GetReport(alice, 0, 0, nullptr, &report));
    EXPECT_EQ(report.games, 0);
    ASSERT_TRUE(m_storage->GetReport(bob, 0, 0, nullptr, &report));
    EXPECT_EQ(report.games, 1);

    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_RESET_HANDLE, UserReq(alice)));
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_RESET_HANDLE, &rec));
    EXPECT_EQ(Decoded<SSvcResultAns>(rec).result, 0);
    SSvcUser user;
    ASSERT_TRUE(m_storage->GetUser(alice, &user));
    EXPECT_TRUE(user.handle.empty());

    // The next log-in asks for a name again, and the old one is free.
    c->Logout();
    EXPECT_TRUE(c->WaitClosed());
    // A new connection is needed, since the logout ended the old one.
    Client again = Connect();
    SUsrSessionAnswer login;
    ASSERT_TRUE(again->Login("alice", "pw", &login));
    EXPECT_EQ(login.code, USRANS_OK);
    EXPECT_TRUE(login.handle.empty());
    SUsrAnswer ans;
    ASSERT_TRUE(again->SetHandle("A", &ans));
    EXPECT_EQ(ans.code, USRANS_OK);
}

TEST_F(SvcServiceTest, RequestsForAnotherUserAreRefusedAndLogged) {
    const int32_t alice = AddUser("alice", "A");
    const int32_t bob = AddUser("bob", "B");
    StoreGame(bob, 1, 45000);
    // Bob's details before alice acts, compared byte for byte at the end.
    const stWBNSVC_TAKUMEMBER_DETAIL bobBefore = Detail(bob);
    Start();
    Client c = Enter("alice", alice);
    CTestUsrClient::SRecord rec;

    // Changes for bob: refused.
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_RESET_REPORT, UserReq(bob)));
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_RESET_REPORT, &rec));
    // A refusal here is a non-zero result.
    EXPECT_NE(Decoded<SSvcResultAns>(rec).result, 0);
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_RESET_HANDLE, UserReq(bob)));
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_RESET_HANDLE, &rec));
    EXPECT_NE(Decoded<SSvcResultAns>(rec).result, 0);
    stWBNSVC_TAKUMEMBER_DETAIL forged = bobBefore;
    SvcMsg_SetText(forged.comment, "hacked");
    CCmnData data;
    SvcMsg_Encode(forged, &data);
    // The forged profile gets no answer; the comparison at the end shows it changed nothing.
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_SET_MEM_PROF, data));

    // Bob's own records: answered without data.
    for (const auto& [request, answer] : {std::pair{SVCMSG_REQ_REPORT_YAKU, SVCMSG_ANS_REPORT_YAKU},
                                          std::pair{SVCMSG_REQ_SALON_LIST, SVCMSG_ANS_SALON_LIST}}) {
        ASSERT_TRUE(c->SendRecord(request, UserReq(bob)));
        ASSERT_TRUE(c->WaitRecord(answer, &rec));
        // For these requests the refusal is an empty body.
        EXPECT_TRUE(rec.data.empty()) << request;
    }
    SSvcReportReq report{bob, 0, 0, {}};
    data.Clear();
    SvcMsg_Encode(report, &data);
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_REPORT, data));
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_REPORT, &rec));
    EXPECT_TRUE(rec.data.empty());
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_REENTRY, UserReq(bob)));
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_REENTRY, &rec));
    // The re-entry and room-server refusals carry data, marked by a non-zero status or result
    // instead.
    EXPECT_NE(Decoded<stWBNSVC_REENTRY>(rec).status, 0);
    SSvcRoomServerReq where{bob, 1, 0, 0};
    data.Clear();
    SvcMsg_Encode(where, &data);
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_ROOM_SERVER, data));
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_ROOM_SERVER, &rec));
    EXPECT_NE(Decoded<SSvcRoomServerAns>(rec).result, 0);

    // Bob's public details stay readable, and are as they were.
    SSvcUserList who;
    who.userNo = {bob};
    data.Clear();
    SvcMsg_Encode(who, &data);
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_MEMBER_INFO, data));
    ASSERT_TRUE(c->WaitRecord(SVCMSG_ANS_MEMBER_INFO, &rec));
    const auto details = Decoded<SSvcMemberInfoList>(rec);
    ASSERT_EQ(details.detail.size(), 1u);
    // The whole struct is compared byte for byte, so any field the forged profile reached would
    // show.
    EXPECT_EQ(std::memcmp(&details.detail[0], &bobBefore, sizeof bobBefore), 0);
    stWBNSVC_REPORT bobReport;
    ASSERT_TRUE(m_storage->GetReport(bob, 0, 0, nullptr, &bobReport));
    EXPECT_EQ(bobReport.games, 1);

    // The log line names the sender, the request code and the target user, and says refused.
    EXPECT_TRUE(Logged("user " + std::to_string(alice) + " sent request 73 for user " + std::to_string(bob) +
                       ": refused"));
    // A second request for bob is logged too; only the start of its line is checked.
    EXPECT_TRUE(Logged("sent request 43 for user " + std::to_string(bob)));
    // None of the refusals ends alice's connection.
    EXPECT_FALSE(c->IsClosed());
}

// ---- lobbies
// -----------------------------------------------------------------------------------------------

TEST_F(SvcServiceTest, LobbyMembersComeAndGoAndChat) {
    const int32_t alice = AddUser("alice", "アリス");
    const int32_t bob = AddUser("bob", "ボブ");
    Start();
    Client a = Enter("alice", alice);
    Client b = Enter("bob", bob);

    // Alice, alone, sees only herself; bob, joining second, sees both, himself last.
    auto members = JoinLobby(*a, alice, 1);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].userNo, alice);
    EXPECT_EQ(SvcMsg_GetText(members[0].handleName), Sjis("アリス"));
    members = JoinLobby(*b, bob, 1);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].userNo, bob);

    // Alice hears bob come in.
    Bytes data;
    // An in/out message lists who entered and who left; here bob entered and nobody left.
    ASSERT_TRUE(a->WaitRoomMessage(ROOMMSG_INOUT, &data));
    SSvcRoomInOut inout;
    ASSERT_TRUE(SvcMsg_Decode(data.data(), static_cast<int>(data.size()), &inout));
    EXPECT_TRUE(inout.leave.empty());
    ASSERT_EQ(inout.enter.size(), 1u);
    EXPECT_EQ(inout.enter[0].userNo, bob);

    // Anybody may read a lobby's member list.
    SSvcRoomReq list{1, 0};
    CCmnData req;
    SvcMsg_Encode(list, &req);
    ASSERT_TRUE(a->SendRecord(SVCMSG_REQ_MEMBER_LIST, req));
    CTestUsrClient::SRecord rec;
    ASSERT_TRUE(a->WaitRecord(SVCMSG_ANS_MEMBER_LIST, &rec));
    const auto lobby = Decoded<SSvcMemberList>(rec);
    EXPECT_EQ(lobby.salonNo, 1);
    ASSERT_EQ(lobby.member.size(), 2u);

    // Bob speaks, naming somebody else: the line reaches alice as his, and not him again.
    SSvcRoomChat line;
    line.userNo = alice;
    SvcMsg_SetText(line.handleName, "mallory");
    SvcMsg_SetText(line.text, Sjis("こんにちは"));
    CCmnData chat;
    // The room message is built whole; its one record's body is then taken out and sent as a plain
    // SVCMSG_ROOM record.
    ASSERT_TRUE(SvcMsg_AddRoomMessage(1, 0, ROOMMSG_CHAT, line, &chat));
    CSvcMsgReader reader(chat.Data(), chat.Size());
    SSvcMsgRecord r;
    ASSERT_TRUE(reader.Next(&r));
    CCmnData roomData;
    roomData.Set(r.data, r.len);
    ASSERT_TRUE(b->SendRecord(SVCMSG_ROOM, roomData));
    ASSERT_TRUE(a->WaitRoomMessage(ROOMMSG_CHAT, &data));
    SSvcRoomChat heard;
    ASSERT_TRUE(SvcMsg_Decode(data.data(), static_cast<int>(data.size()), &heard));
    // The service puts bob's own number and handle in the line, ignoring the alice number and the
    // mallory name the client wrote.
    EXPECT_EQ(heard.userNo, bob);
    EXPECT_STREQ(heard.handleName, Sjis("ボブ").c_str());
    EXPECT_STREQ(heard.text, Sjis("こんにちは").c_str());
    // After the round trip, everything sent to bob has arrived, so the missing chat line shows it
    // was not echoed back to him.
    Sync(*b);
    EXPECT_FALSE(b->WaitRoomMessage(ROOMMSG_CHAT, &data, 0));

    // Bob goes back to the entrance: alice hears him leave.
    SUsrAnswer ans;
    // RoomIn takes bob back to the entrance, out of the lobby.
    ASSERT_TRUE(b->RoomIn(&ans));
    EXPECT_EQ(ans.code, USRANS_OK);
    ASSERT_TRUE(a->WaitRoomMessage(ROOMMSG_INOUT, &data));
    ASSERT_TRUE(SvcMsg_Decode(data.data(), static_cast<int>(data.size()), &inout));
    EXPECT_EQ(inout.leave, std::vector<int32_t>{bob});
    EXPECT_TRUE(inout.enter.empty());

    // Back in, then gone with his connection: alice hears that too.
    JoinLobby(*b, bob, 1);
    // The in/out for bob's return is taken first, so the next one is his leaving.
    ASSERT_TRUE(a->WaitRoomMessage(ROOMMSG_INOUT, &data));
    // Destroying the client closes bob's connection.
    b.reset();
    ASSERT_TRUE(a->WaitRoomMessage(ROOMMSG_INOUT, &data));
    ASSERT_TRUE(SvcMsg_Decode(data.data(), static_cast<int>(data.size()), &inout));
    EXPECT_EQ(inout.leave, std::vector<int32_t>{bob});
}

TEST_F(SvcServiceTest, ChatBetweenTwoClientsOfTheClientLibrary) {
    const int32_t alice = AddUser("alice", "アリス");
    const int32_t bob = AddUser("bob", "ボブ");
    Start();
    // Copies a record buffer into the byte vector the library client sends.
    auto bytes = [](const CCmnData& d) { return Bytes(d.Data(), d.Data() + d.Size()); };
    CTestRealClient a(m_server->GetPort(), CTestPki::ClientTLS());
    CTestRealClient b(m_server->GetPort(), CTestPki::ClientTLS());
    // Both users log in, enter the service, reach the room stage and join salon 2's lobby, each
    // seeing itself last in the member list.
    for (auto [client, userNo] : {std::pair{&a, alice}, std::pair{&b, bob}}) {
        ASSERT_TRUE(client->Login(userNo == alice ? "alice" : "bob", "pw"));
        Bytes answer;
        ASSERT_TRUE(client->LoginService(bytes(FirstMessage(userNo)), &answer));
        ASSERT_TRUE(client->RoomIn());
        // The lobby of salon 2: where it is, then in.
        CCmnData records;
        SvcMsg_AddMessage(SVCMSG_REQ_ROOM_SERVER, SSvcRoomServerReq{userNo, 2, 0, 0}, &records);
        ASSERT_TRUE(client->Send(bytes(records)));
        Bytes data;
        ASSERT_TRUE(client->WaitRecord(SVCMSG_ANS_ROOM_SERVER, &data));
        records.Clear();
        SSvcJoinGameReq join{};
        join.salonNo = 2;
        SvcMsg_AddMessage(SVCMSG_REQ_JOIN_GAME, join, &records);
        ASSERT_TRUE(client->Send(bytes(records)));
        ASSERT_TRUE(client->WaitRecord(SVCMSG_ANS_JOIN_GAME, &data));
        SSvcJoinGameAns entered;
        ASSERT_TRUE(SvcMsg_Decode(data.data(), static_cast<int>(data.size()), &entered));
        EXPECT_EQ(entered.result, 0);
        EXPECT_EQ(entered.member.back().userNo, userNo);
    }

    SSvcRoomChat line;
    line.userNo = alice;
    SvcMsg_SetText(line.handleName, Sjis("アリス"));
    SvcMsg_SetText(line.text, Sjis("よろしくお願いします"));
    CCmnData records;
    // Alice's line goes out as a room message for salon 2, table 0.
    ASSERT_TRUE(SvcMsg_AddRoomMessage(2, 0, ROOMMSG_CHAT, line, &records));
    ASSERT_TRUE(a.Send(bytes(records)));

    Bytes data;
    ASSERT_TRUE(b.WaitRecord(SVCMSG_ROOM, &data));
    // The first room message bob sees may be the in/out of nobody else; find the line.
    SSvcRoomMsg msg;
    ASSERT_TRUE(SvcMsg_Decode(data.data(), static_cast<int>(data.size()), &msg));
    while (msg.code != ROOMMSG_CHAT) {
        ASSERT_TRUE(b.WaitRecord(SVCMSG_ROOM, &data));
        ASSERT_TRUE(SvcMsg_Decode(data.data(), static_cast<int>(data.size()), &msg));
    }
    EXPECT_EQ(msg.salonNo, 2);
    SSvcRoomChat heard;
    ASSERT_TRUE(SvcMsg_Decode(msg.data.data(), static_cast<int>(msg.data.size()), &heard));
    EXPECT_EQ(heard.userNo, alice);
    EXPECT_STREQ(heard.text, Sjis("よろしくお願いします").c_str());

    // Alice's own line does not come back to her: after a round trip, only bob's entry is there.
    records.Clear();
    // The member-list answer completes a round trip, so every room message sent to alice before it
    // is already in hand.
    SvcMsg_AddMessage(SVCMSG_REQ_MEMBER_LIST, SSvcRoomReq{2, 0}, &records);
    ASSERT_TRUE(a.Send(bytes(records)));
    ASSERT_TRUE(a.WaitRecord(SVCMSG_ANS_MEMBER_LIST, &data));
    // TakeRecords hands over the room messages alice has collected; none of them may be a chat
    // line.
    for (const Bytes& room : a.TakeRecords(SVCMSG_ROOM)) {
        ASSERT_TRUE(SvcMsg_Decode(room.data(), static_cast<int>(room.size()), &msg));
        EXPECT_NE(msg.code, ROOMMSG_CHAT);
    }
    a.Logout();
    b.Logout();
}
