// What a client may not do: break the forms, send too much or too fast. Each costs only the
// offender its connection.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "SvcAccounts.h"
#include "SvcLog.h"
#include "SvcMsg.h"
#include "SvcService.h"
#include "SvcStorage.h"
#include "SvcTlsServer.h"
#include "SvcWorkPool.h"
#include "TestPki.h"
#include "TestUsrClient.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Client = std::unique_ptr<CTestUsrClient>;

// Fixture with a TLS server on a fresh SQLite file that holds two users. The request limit is 20
// per second with a burst of 50, so a flood crosses it well within the test's 500 requests.
class SvcServiceLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Log lines are thrown away, so the many refusals do not fill the test output.
        CSvcLog::SetSink([](CSvcLog::ELevel, const std::string&) {});
        char name[] = "/tmp/svclimits-XXXXXX";
        m_dir = mkdtemp(name);
        SSvcStatus st;
        m_storage = CSvcStorage::Open("sqlite:" + m_dir + "/db.sqlite", &st);
        ASSERT_TRUE(m_storage) << st.message;
        CSvcAccounts accounts(*m_storage, SSvcHashCost::Minimum());
        for (const char* id : {"alice", "bob"}) {
            std::istringstream pw("pw\n");
            // m_users[0] gets alice's number and m_users[1] gets bob's, chosen by the first letter
            // of the id.
            ASSERT_TRUE(accounts.AddUser(id, id, pw, &m_users[id[0] == 'a' ? 0 : 1]));
        }
        m_config.hashCost = SSvcHashCost::Minimum();
        // Each pool has one worker, so login work and storage work each run one job at a time.
        m_loginPool = std::make_unique<CSvcWorkPool>(1);
        m_storagePool = std::make_unique<CSvcWorkPool>(1);
        m_service = std::make_unique<CSvcService>(*m_storage, *m_loginPool, *m_storagePool, m_config);
        m_server = std::make_unique<CSvcTlsServer>(*m_service);
        SSvcServerConfig config;
        config.tls = CTestPki::ServerTLS();
        config.limits.requestsPerSecond = 20;
        config.limits.requestBurst = 50;
        std::string error;
        ASSERT_TRUE(m_server->Start(config, &error)) << error;
    }

    void TearDown() override {
        // Connections first, then the work that may still hold them, then the rest.
        if (m_server) m_server->Stop();
        m_loginPool->Stop();
        m_storagePool->Stop();
        // Destruction runs in reverse of construction, because the server refers to the service,
        // and the service refers to the storage and both pools.
        m_server.reset();
        m_service.reset();
        m_storage.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
        CSvcLog::SetSink({});
    }

    // Connects, logs in with password pw and enters the service with empty first data; 0 means
    // alice and any other value means bob. EXPECT is used rather than ASSERT, so a failed
    // connection returns null for the caller to check.
    Client Enter(int who) {
        Client c = CTestUsrClient::Connect(m_server->GetPort(), CTestPki::ClientTLS().get());
        EXPECT_TRUE(c);
        if (!c) return c;
        SUsrSessionAnswer login;
        EXPECT_TRUE(c->Login(who == 0 ? "alice" : "bob", "pw", &login));
        SUsrAnswer in;
        EXPECT_TRUE(c->ServiceIn(CCmnData(), &in));
        EXPECT_EQ(in.code, USRANS_OK);
        return c;
    }

    // The client still gets answers.
    void ExpectServed(CTestUsrClient& c, int who) {
        // Asks for the salon list for the user's own number; a non-empty answer shows the
        // connection is still served.
        CCmnData req;
        SvcMsg_Encode(SSvcUserReq{m_users[who]}, &req);
        ASSERT_TRUE(c.SendRecord(SVCMSG_REQ_SALON_LIST, req));
        CTestUsrClient::SRecord rec;
        EXPECT_TRUE(c.WaitRecord(SVCMSG_ANS_SALON_LIST, &rec));
        EXPECT_FALSE(rec.data.empty());
    }

    std::string m_dir;
    std::unique_ptr<CSvcStorage> m_storage;
    int32_t m_users[2] = {0, 0};
    SSvcServiceConfig m_config;
    std::unique_ptr<CSvcWorkPool> m_loginPool;
    std::unique_ptr<CSvcWorkPool> m_storagePool;
    std::unique_ptr<CSvcService> m_service;
    std::unique_ptr<CSvcTlsServer> m_server;
};

// Wraps ready-made records in the mahjong service-data form, the outer message a client sends.
Bytes FormOf(const CCmnData& records) {
    UsrBytes form;
    CUsrProtocol::EncodeServiceData(kUsrKindMahjong, records.Data(), records.Size(), &form);
    return form;
}

// Builds one record from a code and raw bytes and wraps it. The bytes are not fitted to the code's
// layout, which is how the cases make requests of the wrong size.
Bytes Record(int32_t code, const Bytes& data) {
    CCmnData records;
    SvcMsg_AddRecord(code, data.data(), static_cast<int>(data.size()), &records);
    return FormOf(records);
}

}  // namespace

// Each case comes from a fresh alice connection and must end that connection with a bye carrying
// USRANS_MALFORMED. Bob stays connected throughout and must still be answered at the end.
TEST_F(SvcServiceLimitsTest, BrokenFormsAndRequestsEndTheConnectionWithABye) {
    const struct {
        const char* what;
        Bytes message;
    } cases[] = {
        {"unknown form", {0x00, 0x63, 0, 0}},
        {"a form only the service sends",
         [] {
             UsrBytes f;
             CUsrProtocol::EncodeBye(SUsrBye{1, "x"}, &f);
             return f;
         }()},
        {"form with bytes left over",
         [] {
             UsrBytes f;
             CUsrProtocol::EncodeLogout(&f);
             f.push_back(0);
             return f;
         }()},
        {"service data of another kind",
         [] {
             UsrBytes f;
             const uint8_t d[] = {0, 0, 0, 1, 0, 0, 0, 0};
             CUsrProtocol::EncodeServiceData(7, d, sizeof d, &f);
             return f;
         }()},
        {"a record shorter than its request", Record(SVCMSG_REQ_REPORT, Bytes(15))},
        {"a record for a code no client sends", Record(SVCMSG_ANS_SALON_LIST, Bytes(56))},
        {"a record longer than the data",
         [] {
             CCmnData r;
             // A four-byte record whose length field is then raised past the bytes actually
             // present.
             SvcMsg_AddRecord(SVCMSG_REQ_SALON_LIST, Bytes(4).data(), 4, &r);
             r.Data()[7] = 9;  // the length says 9
             return FormOf(r);
         }()},
        {"a member list request counting more than it holds",
         Record(SVCMSG_REQ_MEMBER_INFO, {0, 0, 0, 5, 0, 0, 0, 1})},
        {"too many records at once",
         [] {
             CCmnData r;
             // 17 records in one message must be refused, so the per-message record limit is below
             // 17.
             for (int i = 0; i < 17; ++i)
                 SvcMsg_AddRecord(SVCMSG_REQ_MEMBER_LIST, Bytes(4).data(), 4, &r);
             return FormOf(r);
         }()},
        {"a short chat line",
         [] {
             CCmnData room;
             // A chat room message with only 107 bytes of data, shorter than a chat line.
             SvcMsg_AddRoomMessage(1, 0, ROOMMSG_CHAT, Bytes(107).data(), 107, &room);
             return FormOf(room);
         }()},
    };
    // Bob is connected before any case runs, so his answers at the end show the closings touched
    // only the offender.
    Client bystander = Enter(1);
    for (const auto& c : cases) {
        Client client = Enter(0);
        ASSERT_TRUE(client);
        if (std::string(c.what) == "a short chat line") {
            // Only a member of the lobby gets as far as the chat line's own decoder.
            SSvcJoinGameReq join{};
            join.salonNo = 1;
            CCmnData data;
            SvcMsg_Encode(join, &data);
            ASSERT_TRUE(client->SendRecord(SVCMSG_REQ_JOIN_GAME, data));
            CTestUsrClient::SRecord rec;
            ASSERT_TRUE(client->WaitRecord(SVCMSG_ANS_JOIN_GAME, &rec));
        }
        ASSERT_TRUE(client->SendMessage(c.message)) << c.what;
        EXPECT_TRUE(client->WaitClosed()) << c.what;
        ASSERT_TRUE(client->GotBye()) << c.what;
        EXPECT_EQ(client->GetBye().code, USRANS_MALFORMED) << c.what;
    }
    ExpectServed(*bystander, 1);
}

TEST_F(SvcServiceLimitsTest, ServiceDataBeforeTheServiceEntryIsRefused) {
    Client c = CTestUsrClient::Connect(m_server->GetPort(), CTestPki::ClientTLS().get());
    ASSERT_TRUE(c);
    CCmnData req;
    SvcMsg_Encode(SSvcUserReq{m_users[0]}, &req);
    ASSERT_TRUE(c->SendRecord(SVCMSG_REQ_SALON_LIST, req));
    EXPECT_TRUE(c->WaitClosed());
    EXPECT_TRUE(c->GotBye());
}

TEST_F(SvcServiceLimitsTest, AnOversizedMessageDisconnectsOnlyItsSender) {
    Client alice = Enter(0);
    Client bob = Enter(1);
    // 70 KB of chat records: over the 64 KiB a client may send at once.
    CCmnData records;
    // 70 records of 1000 bytes each, before their headers, already exceed 65,536 bytes by 4,464.
    for (int i = 0; i < 70; ++i)
        SvcMsg_AddRecord(SVCMSG_REQ_MEMBER_LIST, Bytes(1000).data(), 1000, &records);
    ASSERT_TRUE(alice->SendMessage(FormOf(records)));
    EXPECT_TRUE(alice->WaitClosed());
    EXPECT_FALSE(alice->GotBye());  // cut off below the forms
    ExpectServed(*bob, 1);
}

// Sends up to 500 member-list requests back to back; a burst of 50 at 20 per second is crossed
// long before that. The loop stops early once the server has closed the connection or a send
// fails.
TEST_F(SvcServiceLimitsTest, ARequestFloodDisconnectsOnlyTheFlooder) {
    Client alice = Enter(0);
    Client bob = Enter(1);
    CCmnData req;
    // Salon 1, table 0: the lobby's member list, which any user in the service may read.
    SvcMsg_Encode(SSvcRoomReq{1, 0}, &req);
    for (int i = 0; i < 500 && !alice->IsClosed(); ++i) {
        if (!alice->SendRecord(SVCMSG_REQ_MEMBER_LIST, req)) break;
    }
    EXPECT_TRUE(alice->WaitClosed());
    ExpectServed(*bob, 1);
}
