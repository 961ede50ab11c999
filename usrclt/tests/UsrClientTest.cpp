// The user-service client against a stand-in service on the same forms over real TLS: log-in
// and its answers, the requests, service data, room moves, keep-alive and the ways a
// connection ends.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "FakeService.h"
#include "TestClient.h"
#include "ZELNet_TCPErrors.h"

namespace {

// Copies the characters of s into a byte vector, for comparing against recorded forms.
UsrBytes Bytes(const std::string& s) {
    return UsrBytes(s.begin(), s.end());
}

// Reads Size() bytes from Data() as a string, so no terminator is needed.
std::string Text(const CCmnData& d) {
    return std::string(reinterpret_cast<const char*>(d.Data()), static_cast<size_t>(d.Size()));
}

stSERVER_ADDRESS Address(const char* host, uint16_t port) {
    // The struct is zero-initialised and strncpy copies at most size − 1 bytes, so host always
    // stays terminated, even for a long name.
    stSERVER_ADDRESS a{};
    std::strncpy(a.host, host, sizeof a.host - 1);
    a.port = port;
    return a;
}

// A port nobody listens on.
uint16_t ClosedPort() {
    // Binds a TCP socket to port 0 on loopback so the system picks a free port, reads the port
    // back with getsockname, then closes the socket so nothing listens there.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

// Answers a session request with the given code and information block.
CFakeService::Handler SessionAnswer(int code, const UsrBytes& info, const std::string& message) {
    // Only LOGIN forms are taken; anything else returns false and gets the default answer.
    return [=](CFakeService::CConn& conn, const UsrBytes& form) {
        SUsrLogin login;
        if (!CUsrProtocol::DecodeLogin(form.data(), static_cast<int>(form.size()), &login)) return false;
        SUsrSessionAnswer answer;
        // Echoing the login's serial lets the client pair this answer with its request.
        answer.serial = login.serial;
        answer.code = code;
        answer.userNo = 7;
        answer.message = message;
        answer.info = info;
        UsrBytes out;
        CUsrProtocol::EncodeSessionAnswer(answer, &out);
        conn.SendForm(out);
        return true;
    };
}

TEST(UsrClient, LoginGivesTheAnswerAndCarriesIdPasswordAndVersion) {
    CFakeService service;
    CTestClient client(service.Port());
    // The service must see 30201 in the login form, as checked below.
    client.SetProgramVersion(30201);
    ASSERT_TRUE(client.Login("alice", "secret"));
    EXPECT_TRUE(client.IsOnline());
    EXPECT_EQ(client.GetAnswerCode(), 0);
    EXPECT_STREQ(client.GetAnswerMsg(), "welcome");
    EXPECT_EQ(client.GetUserNo(), 7);
    EXPECT_EQ(client.GetHandle(), "");
    // With no answer information, GetInfo returns size 0 even with a null buffer.
    EXPECT_EQ(client.GetInfo(nullptr), 0);
    const SUsrLogin seen = service.LastLogin();
    EXPECT_EQ(seen.id, "alice");
    EXPECT_EQ(seen.password, "secret");
    EXPECT_EQ(seen.programVersion, 30201u);
    EXPECT_EQ(seen.protocol, kUsrProtocolVersion);

    // Logging in again while online does not fit.
    EXPECT_FALSE(client.Login("bob", "pw"));
    // A second Login on a live session fails with the state error.
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_STATE);

    // A user with a handle name; a host name that needs looking up (the certificate names it).
    client.Logout();
    EXPECT_FALSE(client.IsOnline());
    EXPECT_EQ(client.GetUserNo(), 0);
    // A second client object, so bob's session is separate from the logged-out one.
    CTestClient named(service.Port(), "localhost");
    ASSERT_TRUE(named.Login("bob", "pw"));
    EXPECT_EQ(named.GetUserNo(), 8);
    EXPECT_EQ(named.GetHandle(), "Bob");
    EXPECT_TRUE(client.Disconnects().empty());
    EXPECT_TRUE(named.Disconnects().empty());
}

// Log-in answers the service gives: 0-99 keep the user logged in, others end the connection;
// either way Login itself succeeded, and no disconnect is reported.
TEST(UsrClient, LoginAnswerCodesDecideWhetherTheSessionGoesOn) {
    // 5254 zero bytes with one text at offset 0 and another at offset 128; GetInfo checks them
    // after the log-in.
    UsrBytes versionInfo(5254, 0);
    std::memcpy(versionInfo.data(), "https://example.org/tumvar", 26);
    std::memcpy(versionInfo.data() + 128, "new version", 11);
    // Each case gives the handler (null keeps the default answers), the password, the expected
    // answer code, whether the session stays online and the expected GetInfo size.
    const struct {
        const char* name;
        CFakeService::Handler handler;
        const char* password;
        int code;
        bool online;
        size_t info;
    } cases[] = {
        {"wrong password", nullptr, "wrong", USRANS_BAD_LOGIN, false, 0},
        {"version refused", SessionAnswer(USRANS_VERSION, versionInfo, ""), "secret", USRANS_VERSION, false,
         5254},
        {"notice at 5260", SessionAnswer(USRANS_OK_NOTICE_5260, UsrBytes(5300, 'n'), ""), "secret", 1, true,
         5300},
        {"success with a word", SessionAnswer(42, {}, "note"), "secret", 42, true, 0},
        {"failure code 100", SessionAnswer(100, {}, "no"), "secret", 100, false, 0},
    };
    // A fresh service for each case, so one case's closed connection cannot affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeService service;
        service.SetHandler(c.handler);
        CTestClient client(service.Port());
        // Login returns true in every case, even where the answer code refuses the session.
        ASSERT_TRUE(client.Login("alice", c.password));
        EXPECT_EQ(client.GetAnswerCode(), c.code);
        EXPECT_EQ(client.IsOnline(), c.online);
        CCmnData info;
        // GetInfo returns the information block's size: 5254 for the version refusal, 5300 for the
        // notice and 0 otherwise.
        EXPECT_EQ(client.GetInfo(&info), static_cast<int>(c.info));
        if (c.code == USRANS_VERSION) {
            // Data(128) points at offset 128 of the block, where the second text was written.
            EXPECT_STREQ(reinterpret_cast<const char*>(info.Data(128)), "new version");
        }
        if (!c.online) {
            // A refusing answer ends the connection: the service sees it close, and further sends
            // fail as offline.
            EXPECT_TRUE(service.WaitUntil([&] { return service.Open() == 0; }));
            EXPECT_FALSE(client.SendServiceData("x", 1));
            EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_OFFLINE);
        }
        client.Logout();
        EXPECT_TRUE(client.Disconnects().empty());
    }
}

TEST(UsrClient, LoginFailuresSayWhy) {
    CFakeService service;
    // stranger and elsewhere use other TLS contexts; the cases expect an untrusted-certificate
    // error and a wrong-address error from them.
    CFakeService stranger(CTestPki::StrangerTLS());
    CFakeService elsewhere(CTestPki::OtherTLS());
    CFakeService silent;
    silent.SetHandler([](CFakeService::CConn&, const UsrBytes&) { return true; });
    const uint16_t closed = ClosedPort();
    // Each case fails before a session exists: argument checks (an empty id, a 12-byte id, a
    // 24-byte password), then connect, TLS, name lookup and the answer time-out.
    const struct {
        const char* name;
        const char* host;
        uint16_t port;
        const char* id;
        const char* password;
        int error;
    } cases[] = {
        {"empty id", "127.0.0.1", service.Port(), "", "secret", ZELUSRCLT_ARGUMENT},
        {"12-byte id", "127.0.0.1", service.Port(), "abcdefghijkl", "secret", ZELUSRCLT_ARGUMENT},
        {"24-byte password", "127.0.0.1", service.Port(), "alice", "abcdefghijklmnopqrstuvwx",
         ZELUSRCLT_ARGUMENT},
        {"nobody listening", "127.0.0.1", closed, "alice", "secret", ECONNREFUSED},
        {"untrusted certificate", "127.0.0.1", stranger.Port(), "alice", "secret", ZELNET_TCP_TLS_UNTRUSTED},
        {"certificate for another address", "127.0.0.1", elsewhere.Port(), "alice", "secret",
         ZELNET_TCP_TLS_ADDRESS},
        {"unknown host name", "no-such-host.invalid", service.Port(), "alice", "secret", ZELUSRCLT_RESOLVE},
        {"no answer", "127.0.0.1", silent.Port(), "alice", "secret", ZELUSRCLT_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestClient client(c.port, c.host);
        // 300 ms keeps the silent-service case short.
        client.SetAnswerTimeout(300);
        EXPECT_FALSE(client.Login(c.id, c.password));
        EXPECT_EQ(client.GetLastErrorCode(), c.error);
        EXPECT_FALSE(client.IsOnline());
        // A failed log-in is never reported as a disconnect.
        EXPECT_TRUE(client.Disconnects().empty());
    }
    // Nothing set.
    CZELUsrCltIF bare;
    EXPECT_FALSE(bare.Login("alice", "secret"));
    EXPECT_EQ(bare.GetLastErrorCode(), ZELUSRCLT_NOSERVER);
    EXPECT_FALSE(bare.SetTrust("/nonexistent/ca.pem"));
    EXPECT_EQ(bare.GetLastErrorCode(), ZELUSRCLT_TRUST);
    // The silent service's connection ends with the client's time-out.
    EXPECT_TRUE(silent.WaitUntil([&] { return silent.Open() == 0; }));
}

TEST(UsrClient, RequestsWaitForTheirAnswers) {
    CFakeService service;
    CTestClient client(service.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));
    CCmnData answer;
    // The answer data lands in answer: the message "first" comes back as "ANS:first".
    ASSERT_TRUE(client.LoginService(101, 0x1000000, "first", 5, &answer));
    EXPECT_EQ(client.GetAnswerCode(), 0);
    EXPECT_EQ(Text(answer), "ANS:first");
    ASSERT_TRUE(client.RoomIn(nullptr, 0, nullptr));
    EXPECT_EQ(client.GetAnswerCode(), 0);
    // A refused handle still makes SetHandle return true; only the answer code shows the refusal,
    // and GetHandle stays empty.
    ASSERT_TRUE(client.SetHandle("taken"));
    EXPECT_EQ(client.GetAnswerCode(), USRANS_HANDLE_TAKEN);
    EXPECT_STREQ(client.GetAnswerMsg(), "taken");
    EXPECT_EQ(client.GetHandle(), "");
    ASSERT_TRUE(client.SetHandle("Ann"));
    EXPECT_EQ(client.GetAnswerCode(), 0);
    EXPECT_EQ(client.GetHandle(), "Ann");
    // One LOGIN and then one form per request, in call order.
    EXPECT_EQ(service.Forms(), (std::vector<int>{USRFORM_LOGIN, USRFORM_SERVICE_IN, USRFORM_ROOM_IN,
                                                 USRFORM_SET_HANDLE, USRFORM_SET_HANDLE}));

    // Bad arguments are refused before anything is sent.
    EXPECT_FALSE(client.LoginService(101, 0, nullptr, 3, nullptr));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_ARGUMENT);
    EXPECT_FALSE(client.SetHandle("abcdefghijklmnopqrstuvwx"));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_ARGUMENT);
    // Still five: the two refused calls sent nothing.
    EXPECT_EQ(service.Forms().size(), 5u);

    // Offline, every request fails at once.
    client.Logout();
    // After Logout each request fails at once with the offline error; ChangeRoom does too, even
    // for an address that counts as the current server.
    EXPECT_FALSE(client.LoginService(101, 0, "x", 1, nullptr));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_OFFLINE);
    EXPECT_FALSE(client.RoomIn(nullptr, 0, nullptr));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_OFFLINE);
    EXPECT_FALSE(client.SetHandle("Ann"));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_OFFLINE);
    const stSERVER_ADDRESS here = Address("", 0);
    EXPECT_FALSE(client.ChangeRoom(&here));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_OFFLINE);
}

// An answer that comes after its call gave up is not taken for the next call's answer.
TEST(UsrClient, ALateAnswerIsNotTheNextOne) {
    CFakeService service;
    uint32_t firstSerial = 0;
    // The first SERVICE_IN is swallowed and its serial kept; the second gets two answers, the
    // stale one for the first serial sent first, then its own.
    service.SetHandler([&](CFakeService::CConn& conn, const UsrBytes& form) {
        SUsrServiceIn in;
        if (!CUsrProtocol::DecodeServiceIn(form.data(), static_cast<int>(form.size()), &in)) return false;
        // A firstSerial of 0 marks that no request has come yet.
        if (firstSerial == 0) {
            firstSerial = in.serial;
            return true;
        }
        for (const auto& [serial, text] : {std::pair{firstSerial, "old"}, std::pair{in.serial, "new"}}) {
            SUsrAnswer answer;
            answer.serial = serial;
            answer.data = Bytes(text);
            UsrBytes out;
            CUsrProtocol::EncodeAnswer(answer, &out);
            conn.SendForm(out);
        }
        return true;
    });
    CTestClient client(service.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));
    client.SetAnswerTimeout(300);
    EXPECT_FALSE(client.LoginService(101, 0, "a", 1, nullptr));
    // The first call gives up after 300 ms, and the session stays online.
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_TIMEOUT);
    EXPECT_TRUE(client.IsOnline());
    client.SetAnswerTimeout(20000);
    CCmnData answer;
    ASSERT_TRUE(client.LoginService(101, 0, "b", 1, &answer));
    // The client must drop the answer for the abandoned serial and return "new", not "old".
    EXPECT_EQ(Text(answer), "new");
}

TEST(UsrClient, ServiceDataTravelsBothWaysAndArrivesOnTheLibrarysThread) {
    CFakeService service;
    CTestClient client(service.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));
    ASSERT_TRUE(client.SendServiceData("echo-1", 6));
    // Exactly kUsrMaxData bytes: "echo" (4) plus kUsrMaxData − 4 fillers; the +1 case below shows
    // that this is the largest size accepted.
    const std::string big = "echo" + std::string(kUsrMaxData - 4, 'b');
    ASSERT_TRUE(client.SendServiceData(big.data(), static_cast<int>(big.size())));
    ASSERT_TRUE(client.WaitData(2));
    EXPECT_EQ(client.Data(), (std::vector<std::string>{"echo-1", big}));
    // Each delivery ran on a thread other than the test's.
    for (const std::thread::id& id : client.DeliveryThreads())
        EXPECT_NE(id, std::this_thread::get_id());
    const auto received = service.ServiceData();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], Bytes("echo-1"));

    // Service data of another kind is delivered with its kind.
    SUsrServiceData other;
    UsrBytes form;
    // Sent straight from the service's connection rather than as an echo; TestClient records a
    // kind other than 101 as "kind N".
    ASSERT_TRUE(CUsrProtocol::EncodeServiceData(7, "z", 1, &form));
    service.LastConn()->SendForm(form);
    ASSERT_TRUE(client.WaitData(3));
    EXPECT_EQ(client.Data().back(), "kind 7");

    // Null data, zero size and one byte over kUsrMaxData are refused with the argument error and
    // leave the session online.
    EXPECT_FALSE(client.SendServiceData(nullptr, 1));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_ARGUMENT);
    EXPECT_FALSE(client.SendServiceData("x", 0));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_ARGUMENT);
    EXPECT_FALSE(client.SendServiceData(big.data(), static_cast<int>(big.size()) + 1));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_ARGUMENT);
    EXPECT_TRUE(client.IsOnline());
}

// A waiting call made from a delivery would wait for the thread it runs on: refused at once.
TEST(UsrClient, AWaitingCallFromADeliveryIsRefused) {
    CFakeService service;
    CTestClient client(service.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));
    std::atomic<bool> refused{false};
    std::atomic<int> error{0};
    std::atomic<bool> sent{false};
    client.onData = [&](const std::string&) {
        // RoomIn would wait for an answer that only this delivery thread could deliver, so it must
        // fail with the state error instead of hanging.
        refused = !client.RoomIn(nullptr, 0, nullptr);
        error = client.GetLastErrorCode();
        // SendServiceData does not wait for an answer, so it is allowed from a delivery and
        // reaches the service as its second record.
        sent = client.SendServiceData("from the delivery", 17);
    };
    ASSERT_TRUE(client.SendServiceData("echo", 4));
    ASSERT_TRUE(client.WaitData(1));
    // The first record is "echo"; the second is the text sent from inside onData.
    ASSERT_TRUE(service.WaitUntil([&] { return sent && service.ServiceData().size() == 2; }));
    EXPECT_TRUE(refused);
    EXPECT_EQ(error, ZELUSRCLT_STATE);
    EXPECT_TRUE(sent);
    EXPECT_EQ(service.ServiceData()[1], Bytes("from the delivery"));
}

TEST(UsrClient, ChangeRoomMovesTheSessionWithATicket) {
    CFakeService first, second;
    CTestClient client(first.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));

    // The server the session is on: nothing to do, nothing sent.
    for (const stSERVER_ADDRESS& here :
         {Address("", 0), Address("127.0.0.1", first.Port()), Address("127.0.0.1", 0)}) {
        EXPECT_TRUE(client.ChangeRoom(&here));
    }
    EXPECT_EQ(first.Forms(), std::vector<int>{USRFORM_LOGIN});

    const stSERVER_ADDRESS there = Address("127.0.0.1", second.Port());
    // A real move sends TICKET to the first service and RESUME to the second, as the form lists
    // below show.
    ASSERT_TRUE(client.ChangeRoom(&there));
    EXPECT_TRUE(client.IsOnline());
    EXPECT_EQ(client.GetUserNo(), 7);
    EXPECT_EQ(client.GetHandle(), "Moved");
    EXPECT_EQ(first.Forms(), (std::vector<int>{USRFORM_LOGIN, USRFORM_TICKET}));
    EXPECT_EQ(second.Forms(), std::vector<int>{USRFORM_RESUME});
    // The old connection closes after the move, and later data goes only to the second service.
    EXPECT_TRUE(first.WaitUntil([&] { return first.Open() == 0; }));
    ASSERT_TRUE(client.SendServiceData("echo-there", 10));
    ASSERT_TRUE(client.WaitData(1));
    EXPECT_EQ(second.ServiceData().size(), 1u);
    EXPECT_TRUE(first.ServiceData().empty());
    EXPECT_TRUE(client.Disconnects().empty());
}

TEST(UsrClient, AFailedRoomMoveLeavesTheSessionWhereItWas) {
    CFakeService home;
    CFakeService refusing;
    // Answers any RESUME with the ticket code and "expired", then closes the connection.
    refusing.SetHandler([](CFakeService::CConn& conn, const UsrBytes& form) {
        SUsrResume resume;
        if (!CUsrProtocol::DecodeResume(form.data(), static_cast<int>(form.size()), &resume)) return false;
        SUsrSessionAnswer answer;
        answer.serial = resume.serial;
        answer.code = USRANS_TICKET;
        answer.message = "expired";
        UsrBytes out;
        CUsrProtocol::EncodeSessionAnswer(answer, &out);
        conn.SendForm(out);
        conn.Close();
        return true;
    });
    CFakeService wrongCertificate(CTestPki::OtherTLS());
    CFakeService noTicket;
    CTestClient client(home.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));
    // Three moves that fail at different stages: the target refuses the ticket, its certificate
    // names another address, or nobody listens; a code of -1 marks cases with no answer code to
    // check.
    const struct {
        const char* name;
        stSERVER_ADDRESS address;
        int error;
        int code;
    } cases[] = {
        {"ticket refused", Address("127.0.0.1", refusing.Port()), ZELUSRCLT_REFUSED, USRANS_TICKET},
        {"certificate for another address", Address("127.0.0.1", wrongCertificate.Port()),
         ZELNET_TCP_TLS_ADDRESS, -1},
        {"nobody listening", Address("127.0.0.1", ClosedPort()), ECONNREFUSED, -1},
    };
    // Counts the data sent to home, so each round can wait for its own record to arrive there.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(client.ChangeRoom(&c.address));
        EXPECT_EQ(client.GetLastErrorCode(), c.error);
        if (c.code >= 0) {
            EXPECT_EQ(client.GetAnswerCode(), c.code);
            EXPECT_STREQ(client.GetAnswerMsg(), "expired");
        }
        EXPECT_TRUE(client.IsOnline());
        // After every failed move the session still sends through home.
        ASSERT_TRUE(client.SendServiceData("still home", 10));
        ++sent;
        EXPECT_TRUE(home.WaitUntil([&] { return home.ServiceData().size() == sent; }));
        EXPECT_EQ(home.ServiceData().back(), Bytes("still home"));
    }
    // The service gives no ticket.
    home.SetHandler([](CFakeService::CConn& conn, const UsrBytes& form) {
        SUsrTicket ticket;
        if (!CUsrProtocol::DecodeTicket(form.data(), static_cast<int>(form.size()), &ticket)) return false;
        SUsrAnswer answer;
        answer.serial = ticket.serial;
        answer.code = USRANS_BUSY;
        UsrBytes out;
        CUsrProtocol::EncodeAnswer(answer, &out);
        conn.SendForm(out);
        return true;
    });
    const stSERVER_ADDRESS there = Address("127.0.0.1", noTicket.Port());
    EXPECT_FALSE(client.ChangeRoom(&there));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_REFUSED);
    EXPECT_EQ(client.GetAnswerCode(), USRANS_BUSY);
    // noTicket never saw a connection: the move ended at the ticket step.
    EXPECT_EQ(noTicket.Accepted(), 0);
    EXPECT_TRUE(client.IsOnline());
    EXPECT_TRUE(client.Disconnects().empty());
}

// How a connection can end, and what the client reports: once, on the library's thread.
TEST(UsrClient, TheLossOfTheConnectionIsReportedOnce) {
    UsrBytes bye;
    // A bye form carrying the logged-in-elsewhere code and the message "elsewhere".
    CUsrProtocol::EncodeBye({USRANS_LOGGED_IN_ELSEWHERE, "elsewhere"}, &bye);
    UsrBytes wrongForm;
    // LOGOUT is a form the client sends, so when it arrives from the service the client must treat
    // it as a bad form.
    CUsrProtocol::EncodeLogout(&wrongForm);
    // Too short to decode as a whole form; expected to give the bad-form error.
    UsrBytes cutForm = {0, USRFORM_ANSWER, 0, 0, 1};
    // Each case ends the connection a different way from the service side and names the error the
    // client must report.
    const struct {
        const char* name;
        std::function<void(CFakeService::CConn&)> end;
        int error;
    } cases[] = {
        {"service closes", [](CFakeService::CConn& c) { c.Close(); }, ZELNET_TCP_PEERCLOSED},
        {"bye",
         [&](CFakeService::CConn& c) {
             c.SendForm(bye);
             c.Close();
         },
         ZELUSRCLT_BYE},
        {"a form the service never sends", [&](CFakeService::CConn& c) { c.SendForm(wrongForm); },
         ZELUSRCLT_BADFORM},
        {"a form cut short", [&](CFakeService::CConn& c) { c.SendForm(cutForm); }, ZELUSRCLT_BADFORM},
        {"no frame", [](CFakeService::CConn& c) { c.SendRaw(UsrBytes(16, 0x55)); }, ZELNET_TCP_MAGIC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeService service;
        CTestClient client(service.Port());
        ASSERT_TRUE(client.Login("alice", "secret"));
        // LastConn is the connection this case's client just logged in on, since each case has its
        // own service.
        c.end(*service.LastConn());
        ASSERT_TRUE(client.WaitDisconnect());
        // Exactly one report, and its error also becomes the last error code.
        EXPECT_EQ(client.Disconnects(), std::vector<int>{c.error});
        EXPECT_EQ(client.GetLastErrorCode(), c.error);
        EXPECT_FALSE(client.IsOnline());
        // That report ran on a library thread, not on the test's.
        EXPECT_NE(client.DeliveryThreads()[0], std::this_thread::get_id());
        if (c.error == ZELUSRCLT_BYE) {
            EXPECT_EQ(client.GetByeCode(), USRANS_LOGGED_IN_ELSEWHERE);
            EXPECT_EQ(client.GetByeMsg(), "elsewhere");
        }
        // Logout after the loss closes what is left and must not add a second report.
        client.Logout();
        EXPECT_TRUE(service.WaitUntil([&] { return service.Open() == 0; }));
        EXPECT_EQ(client.Disconnects().size(), 1u);
    }
}

TEST(UsrClient, LogoutTellsTheServiceAndReportsNoDisconnect) {
    CFakeService service;
    CTestClient client(service.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));
    client.Logout();
    EXPECT_FALSE(client.IsOnline());
    // LOGOUT reaches the service and the connection closes; the recorded forms are exactly LOGIN
    // then LOGOUT.
    EXPECT_TRUE(service.WaitUntil([&] { return service.Open() == 0; }));
    EXPECT_EQ(service.Forms(), (std::vector<int>{USRFORM_LOGIN, USRFORM_LOGOUT}));
    // A second Logout while offline still reports nothing.
    client.Logout();
    EXPECT_TRUE(client.Disconnects().empty());
    // Logging in again after a log-out.
    ASSERT_TRUE(client.Login("alice", "secret"));
    EXPECT_TRUE(client.IsOnline());
}

// With a keep-alive interval the client keeps an idle connection alive, answers pings, and drops
// a service that has fallen silent for three intervals.
TEST(UsrClient, KeepAliveBothWays) {
    CFakeService service;
    // 500 ms is announced to the client in the session answer; separately, the service sends its
    // own keep-alives every 100 ms.
    service.SetKeepAlive(500);
    service.SendKeepAlives(100);
    CTestClient client(service.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));
    // Four of the client's keep-alives take at least two seconds, more than three intervals.
    ASSERT_TRUE(service.WaitUntil([&] { return service.KeepAlives() >= 4; }));
    EXPECT_TRUE(client.IsOnline());
    // The client must answer a ping from the service, counted in PingAnswers.
    service.LastConn()->Ping();
    EXPECT_TRUE(service.WaitUntil([&] { return service.PingAnswers() == 1; }));

    // With the service silent, the client must drop the connection on its own and report the
    // time-out error.
    service.SendKeepAlives(0);
    ASSERT_TRUE(client.WaitDisconnect());
    EXPECT_EQ(client.Disconnects(), std::vector<int>{ZELNET_TCP_TIMEOUT});
}

}  // namespace
