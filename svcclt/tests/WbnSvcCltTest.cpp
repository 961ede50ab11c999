// The service client against the service in the process: real TLS on 127.0.0.1 (an ephemeral
// port), SQLite in a temporary directory, accounts with the minimum hash cost. The windows are
// a recording stand-in, so nothing blocks offscreen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "CmnSjis.h"
#include "MahjongWatcher.h"
#include "SvcAccounts.h"
#include "SvcLog.h"
#include "SvcService.h"
#include "SvcStorage.h"
#include "SvcTestService.h"
#include "SvcTexts.h"
#include "SvcTlsServer.h"
#include "SvcWorkPool.h"
#include "TestPki.h"
#include "WbnEngineDirs.h"
#include "WbnSvcClt.h"
#include "WbnSvcCltIF.h"
#include "WbnSvcCltRoomHook.h"
#include "WbnSvcCltUI.h"
#include "WbnSvcClt_RoomCtrl.h"
#include "WbnSvcClt_RoomIF.h"

namespace fs = std::filesystem;

namespace {

// value() is taken without a check, so these helpers only suit texts that convert in that
// direction.
std::string Sjis(const std::string& utf8) {
    return CmnUtf8ToSjis(utf8).value();
}

std::string Utf8(std::string_view sjis) {
    return CmnSjisToUtf8(sjis).value();
}

// Records what the client would show; answers the dialogs from prepared lists.
class CRecordingUI : public IWbnSvcCltUI {
public:
    void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
    void ShowProgress(QWidget*, const std::string& text) override { progress.push_back(text); }
    void HideProgress() override {}
    bool ShowNotice(QWidget*, const std::string& text, const std::string& title, const std::string& question,
                    bool showOk) override {
        notices.push_back({text, title, question});
        // A notice counts as agreed only when it offers OK and agree is set. Without showOk the
        // notice is only recorded.
        return showOk && agree;
    }
    bool AskHandle(QWidget*, std::string* name) override {
        // An empty queue acts as a cancelled dialog, which fails a log-in that still needs a
        // handle.
        if (handles.empty()) return false;
        *name = handles.front();
        handles.pop_front();
        return true;
    }
    void OpenUrl(const std::string& url) override { urls.push_back(url); }

    struct SNotice {
        std::string text, title, question;
    };
    std::vector<std::string> messages, progress, urls;
    std::vector<SNotice> notices;
    std::deque<std::string> handles;
    bool agree = false;
};

// A window that counts the events of one type.
class CCountingWidget : public QWidget {
public:
    explicit CCountingWidget(int type) : m_type(type) {}
    std::atomic<int> count{0};

protected:
    // Events of m_type are counted and consumed; every other event goes to QWidget as usual.
    bool event(QEvent* e) override {
        if (e->type() == m_type) {
            ++count;
            return true;
        }
        return QWidget::event(e);
    }

private:
    int m_type;
};

// The window event the table-list tests pass to WbnSvcClt_SelectSalon; the fixture's window counts
// it.
constexpr int kListEvent = QEvent::User + 7;

class WbnSvcCltTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service is opened but not started here, so a test that never calls Start finds the
        // client offline.
        CSvcLog::SetSink([](CSvcLog::ELevel, const std::string&) {});
        std::string error;
        ASSERT_TRUE(m_svc.Open("svcclt", &error)) << error;
        // The log-in notice is set in Sjis, and the client shows it converted back to UTF-8.
        m_svc.Config().notice = Sjis("ようこそ");
        WbnSvcClt_SetUI(&m_ui);
    }

    void TearDown() override {
        // The client from WbnSvcClt_GetIF outlives every test, so the wait rounds, poll interval
        // and program version the tests change are put back here.
        WbnSvcClt_Logout();
        Client().SetWaitRounds(CWbnSvcCltIF::kWaitRounds);
        Client().TakuList().SetPollMs(CTakuListCtrl::kPollMs);
        Client().SetProgramVersion(100);  // 0.1.0, this build's own
        WbnSvcClt_SetUI(nullptr);
        m_svc.Stop();
        CSvcLog::SetSink({});
    }

    static CWbnSvcCltIF& Client() { return WbnSvcClt_GetIF(); }

    void Start() {
        // Every test that changes Config does so before this call.
        std::string error;
        ASSERT_TRUE(m_svc.Start(&error)) << error;
        ASSERT_TRUE(Client().SetServer("127.0.0.1", m_svc.GetPort()));
        // The client trusts the test PKI, which matches the service's TLS certificate.
        Client().SetTrustContext(CTestPki::ClientTLS());
    }

    int32_t AddUser(const std::string& id, const std::string& handle) {
        const int32_t userNo = m_svc.AddUser(id, handle);
        EXPECT_NE(userNo, 0) << id;
        return userNo;
    }

    // Logs in and enters the service; the recording is emptied afterwards.
    void Enter(const char* id) {
        // The final false means the password is not kept with the current user.
        ASSERT_EQ(WbnSvcClt_Login(&m_wnd, id, "pw", false), 0);
        ASSERT_TRUE(WbnSvcClt_ServiceIn(&m_wnd));
        // Emptying the recording leaves each test to check only what follows the entry.
        m_ui = CRecordingUI{};
    }

    CSvcTestService m_svc;
    CRecordingUI m_ui;
    CCountingWidget m_wnd{kListEvent};
};

TEST_F(WbnSvcCltTest, ARequestWhileOfflineFailsAtOnceWithoutProgressWindow) {
    stWBNSVC_REPORTYAKU yaku{};
    // Start was never called, so each request fails before sending: one error message per request
    // and no progress window.
    EXPECT_FALSE(WbnSvcClt_GetReportYaku(&m_wnd, &yaku));
    EXPECT_FALSE(WbnSvcClt_SelectSalon(&m_wnd, 1, kListEvent));
    EXPECT_EQ(m_ui.messages, (std::vector<std::string>{"サーバ通信エラー", "サーバ通信エラー"}));
    EXPECT_TRUE(m_ui.progress.empty());
}

TEST_F(WbnSvcCltTest, AnAnswerThatNeverComesTimesOut) {
    const int32_t alice = AddUser("alice", "アリス");
    Start();
    Enter("alice");
    // Request 43 has no answer: waiting for one runs out of rounds.
    Client().SetWaitRounds(10);
    // The current user's own detail record serves as a well-formed body for request 43.
    stWBNSVC_TAKUMEMBER_DETAIL me = WbnSvcClt_GetCurrentUser()->detail;
    ASSERT_EQ(me.userNo, alice);
    CCmnData data, answer;
    ASSERT_TRUE(SvcMsg_Encode(me, &data));
    // A request from a window event while this one waits fails at once instead of waiting for
    // the lock its own thread holds.
    int nested = -1;
    // The single-shot fires during the Request below, because its waiting loop processes window
    // events.
    QTimer::singleShot(100, [&] {
        stWBNSVC_REPORTYAKU yaku{};
        nested = WbnSvcClt_GetReportYaku(&m_wnd, &yaku) ? 1 : 0;
    });
    // The expected answer code is the request code plus one. With only ten rounds, the wait ends
    // in a timeout.
    EXPECT_FALSE(
        Client().Request(&m_wnd, SVCMSG_REQ_SET_MEM_PROF, data, SVCMSG_REQ_SET_MEM_PROF + 1, 0, &answer));
    EXPECT_EQ(nested, 0);
    // The nested failure's message comes first, because it happens inside the outer wait and
    // before that wait times out.
    EXPECT_EQ(m_ui.messages, (std::vector<std::string>{"サーバ通信エラー", "サーバ通信タイムアウト"}));
    // Only the outer request showed a progress window; the nested one failed before showing any.
    EXPECT_EQ(m_ui.progress, (std::vector<std::string>{"サーバと通信しています"}));
    // The lock and the registration are free again: the next request is answered.
    m_ui = CRecordingUI{};
    Client().SetWaitRounds(CWbnSvcCltIF::kWaitRounds);
    stWBNSVC_REPORTYAKU yaku{};
    EXPECT_TRUE(WbnSvcClt_GetReportYaku(&m_wnd, &yaku));
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(WbnSvcCltTest, LogInAnswers) {
    // Minimum and program version are both 200, so the early log-ins pass. Lowering the program to
    // 199 later triggers the update notice.
    m_svc.Config().minVersion = 200;
    m_svc.Config().updateUrl = "https://example.org/tumvar";
    m_svc.Config().updateNotice = Sjis("新しい版があります");
    const int32_t alice = AddUser("alice", "アリス");
    AddUser("bob", "");
    AddUser("carol", "キャロル");
    Start();
    Client().SetProgramVersion(200);

    // Wrong password: the service's text, failure.
    EXPECT_EQ(WbnSvcClt_Login(&m_wnd, "alice", "nope", false), 1);
    // The refusal text is the service's own, converted from Sjis.
    EXPECT_EQ(m_ui.messages, (std::vector<std::string>{Utf8(CSvcTexts::Get(ESvcText::BadLogin))}));
    EXPECT_FALSE(Client().IsOnline());

    // Success: the notice, the current user.
    m_ui = CRecordingUI{};
    EXPECT_EQ(WbnSvcClt_Login(&m_wnd, "alice", "pw", false), 0);
    EXPECT_TRUE(m_ui.messages.empty());
    ASSERT_EQ(m_ui.notices.size(), 1u);
    EXPECT_EQ(m_ui.notices[0].text, "ようこそ");
    // One progress text covers the connection wait of the log-in.
    EXPECT_EQ(m_ui.progress, (std::vector<std::string>{"サーバに接続しています"}));
    const stCtrlUserInfo* user = WbnSvcClt_GetCurrentUser();
    EXPECT_STREQ(user->id, "alice");
    EXPECT_STREQ(user->password, "");  // not asked to be saved
    EXPECT_EQ(user->detail.userNo, alice);
    EXPECT_EQ(Utf8(user->detail.handleName), "アリス");
    WbnSvcClt_Logout();

    // No handle yet: a taken name is refused with the service's text and asked again.
    m_ui = CRecordingUI{};
    // The first prepared name is carol's handle and is refused, so the dialog is shown again and
    // takes the second name.
    m_ui.handles = {"キャロル", "ボブ"};
    // Passing true asks to keep the password, which is why "pw" later shows up with the current
    // user.
    EXPECT_EQ(WbnSvcClt_Login(&m_wnd, "bob", "pw", true), 0);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_TRUE(m_ui.handles.empty());
    EXPECT_EQ(Utf8(Client().GetHandle()), "ボブ");
    EXPECT_EQ(Utf8(WbnSvcClt_GetCurrentUser()->detail.handleName), "ボブ");
    EXPECT_STREQ(WbnSvcClt_GetCurrentUser()->password, "pw");
    WbnSvcClt_Logout();

    // Cancelling the handle dialog fails the log-in.
    AddUser("dave", "");
    m_ui = CRecordingUI{};
    // dave has no handle and the handle queue is empty, so the dialog counts as cancelled and the
    // log-in fails.
    EXPECT_EQ(WbnSvcClt_Login(&m_wnd, "dave", "pw", false), 1);
    EXPECT_FALSE(Client().IsOnline());

    // An old program: the version notice; agreeing opens the download and closes the program.
    Client().SetProgramVersion(199);
    // A fresh recording has agree false; it is then set to accept the version notice.
    m_ui = CRecordingUI{};
    m_ui.agree = true;
    // The answer 2 means the download page was opened and the program is to close.
    EXPECT_EQ(WbnSvcClt_Login(&m_wnd, "alice", "pw", false), 2);
    ASSERT_EQ(m_ui.notices.size(), 1u);
    EXPECT_EQ(m_ui.notices[0].title, "★★　Tumvarバージョンアップのお知らせ　★★");
    EXPECT_EQ(m_ui.notices[0].text, "新しい版があります");
    EXPECT_EQ(m_ui.notices[0].question, "※ファイルのダウンロードを行いますか？");
    EXPECT_EQ(m_ui.urls, (std::vector<std::string>{"https://example.org/tumvar"}));
    // Declining: the refusal text, failure.
    m_ui = CRecordingUI{};
    // The recording was replaced, so agree is false again and the same log-in is refused.
    EXPECT_EQ(WbnSvcClt_Login(&m_wnd, "alice", "pw", false), 1);
    EXPECT_EQ(m_ui.messages, (std::vector<std::string>{"バージョンが違うため、ログインできません。"}));
    EXPECT_TRUE(m_ui.urls.empty());
}

TEST_F(WbnSvcCltTest, TheServiceEntryFillsDetailsSalonsReentryAndFace) {
    const int32_t alice = AddUser("alice", "アリス");
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3};
    std::string faceFile;
    // The storage chooses the face file name; the test compares against that name later.
    ASSERT_TRUE(m_svc.Storage().SetFace(alice, png, &faceFile));
    // The re-entry record exists before the service starts, but the client only learns of it on
    // entering.
    ASSERT_TRUE(m_svc.Storage().SetReentry(alice, SSvcReentry{"mj.example.org", 7001, 0, 2, 5, 3, 0}));
    Start();
    // Before any log-in there is nothing to re-enter.
    EXPECT_FALSE(WbnSvcClt_CheckReentry());
    Enter("alice");

    const stCtrlUserInfo* me = WbnSvcClt_GetCurrentUser();
    EXPECT_EQ(me->detail.faceNo, 99);
    EXPECT_EQ(SvcMsg_GetText(me->detail.faceFile), faceFile);

    CCmnData salons;
    // GetSalonList answers the count and fills salons with packed stWBNSVC_SALON records, hence
    // the cast.
    ASSERT_EQ(WbnSvcClt_GetSalonList(&salons), 6);
    const auto* list = reinterpret_cast<const stWBNSVC_SALON*>(salons.Data());
    // Entry 255 comes first, ahead of the configured salons.
    EXPECT_EQ(list[0].salonNo, 255);
    EXPECT_TRUE(list[0].open);
    EXPECT_EQ(Utf8(list[0].name), "募集中");
    EXPECT_EQ(Utf8(list[0].shortName), "募集");
    EXPECT_EQ(list[1].salonNo, 1);
    EXPECT_EQ(Utf8(list[1].name), "公式ルール");
    ASSERT_NE(WbnSvcClt_GetSalon(3), nullptr);
    EXPECT_EQ(WbnSvcClt_GetSalon(3)->salonNo, 3);
    // An unknown salon number answers null and cannot be joined.
    EXPECT_EQ(WbnSvcClt_GetSalon(77), nullptr);
    EXPECT_TRUE(WbnSvcClt_CanJoinSalon(255));
    EXPECT_TRUE(WbnSvcClt_CanJoinSalon(1));
    EXPECT_FALSE(WbnSvcClt_CanJoinSalon(77));

    EXPECT_TRUE(WbnSvcClt_CheckReentry());

    // The own details and face came with the entry: both are answered from the caches.
    stWBNSVC_TAKUMEMBER_DETAIL detail{};
    // No progress window follows, because both answers come from caches filled by the entry.
    EXPECT_TRUE(WbnSvcClt_GetMemberInfo(&m_wnd, alice, &detail));
    EXPECT_EQ(Utf8(detail.handleName), "アリス");
    CCmnData face;
    // Even without a window, the own face is answered, since it was cached at entry.
    EXPECT_TRUE(WbnSvcClt_GetFaceData(nullptr, alice, faceFile.c_str(), &face));
    EXPECT_EQ(std::vector<uint8_t>(face.Data(), face.Data() + face.Size()), png);
    EXPECT_TRUE(m_ui.progress.empty());
    // The own picture is also kept as a file of the face folder.
    std::ifstream file(std::string(WbnEngineGetFaceDir()) + "/" + faceFile, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}), png);
}

TEST_F(WbnSvcCltTest, MemberDetailsAndFacesAreAskedOnceAndNeverWithoutWindow) {
    AddUser("alice", "アリス");
    const int32_t bob = AddUser("bob", "ボブ");
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 9, 9};
    std::string faceFile;
    ASSERT_TRUE(m_svc.Storage().SetFace(bob, png, &faceFile));
    Start();
    Enter("alice");

    CCmnData face;
    // Without a window, another member's face is never fetched: the call fails and no progress
    // window appears.
    EXPECT_FALSE(WbnSvcClt_GetFaceData(nullptr, bob, faceFile.c_str(), &face));
    EXPECT_TRUE(m_ui.progress.empty());

    stWBNSVC_TAKUMEMBER_DETAIL detail{};
    // The first detail request waits behind one progress window; the second is answered from the
    // cache.
    EXPECT_TRUE(WbnSvcClt_GetMemberInfo(&m_wnd, bob, &detail));
    EXPECT_EQ(Utf8(detail.handleName), "ボブ");
    EXPECT_EQ(m_ui.progress.size(), 1u);
    EXPECT_TRUE(WbnSvcClt_GetMemberInfo(&m_wnd, bob, &detail));
    EXPECT_EQ(m_ui.progress.size(), 1u);

    // With a window, the face is fetched and matches the stored bytes exactly.
    EXPECT_TRUE(WbnSvcClt_GetFaceData(&m_wnd, bob, faceFile.c_str(), &face));
    EXPECT_EQ(std::vector<uint8_t>(face.Data(), face.Data() + face.Size()), png);
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(WbnSvcCltTest, StatisticsCacheKeys) {
    const char none[8] = {};
    const char march[8] = {'2', '0', '2', '4', '0', '3', 0, 0};
    const char bad[8] = {'2', '0', '2', 'x', '0', '3', 0, 0};
    // Kinds other than 4 ignore the period. For example, kind 1 with second argument 5 gives
    // 131077, that is 2 * 65536 + 5.
    EXPECT_EQ(CUserCtrl::ReportKey(0, 0, none), 65536);
    EXPECT_EQ(CUserCtrl::ReportKey(1, 5, none), 131077);
    EXPECT_EQ(CUserCtrl::ReportKey(3, 2, march), 3 * 65536 + 2 + 65536);  // the period counts only for 4
    // For kind 4 the period enters the key and the second argument does not, so kinds 4/0 and 4/9
    // match. A period holding a non-digit gives no key at all.
    EXPECT_EQ(CUserCtrl::ReportKey(4, 0, march), 262144 + 24288 + 3 + 41536);
    EXPECT_EQ(CUserCtrl::ReportKey(4, 9, march), CUserCtrl::ReportKey(4, 0, march));
    EXPECT_EQ(CUserCtrl::ReportKey(4, 0, bad), std::nullopt);

    const int32_t alice = AddUser("alice", "アリス");
    Start();
    Enter("alice");
    stWBNSVC_REPORT report{};
    // The first report request waits behind a progress window.
    ASSERT_TRUE(WbnSvcClt_GetReport(&m_wnd, &report, 1, 0, nullptr));
    EXPECT_EQ(report.userNo, alice);
    ASSERT_TRUE(WbnSvcClt_GetReport(&m_wnd, &report, 1, 0, nullptr));
    EXPECT_EQ(m_ui.progress.size(), 1u);  // the second from the cache
    // Kind 2 gives another key, so the client asks again.
    ASSERT_TRUE(WbnSvcClt_GetReport(&m_wnd, &report, 2, 0, nullptr));
    EXPECT_EQ(m_ui.progress.size(), 2u);  // another key
    stWBNSVC_REPORTYAKU yaku{};
    ASSERT_TRUE(WbnSvcClt_GetReportYaku(&m_wnd, &yaku));
    // The yaku statistics are fetched once and then cached, so three waits show in all.
    ASSERT_TRUE(WbnSvcClt_GetReportYaku(&m_wnd, &yaku));
    EXPECT_EQ(m_ui.progress.size(), 3u);
    EXPECT_TRUE(m_ui.messages.empty());
    // Logging out empties the caches.
    WbnSvcClt_Logout();
    Enter("alice");
    // After logging out and back in, the same report is asked for again.
    ASSERT_TRUE(WbnSvcClt_GetReport(&m_wnd, &report, 1, 0, nullptr));
    EXPECT_EQ(m_ui.progress.size(), 1u);
}

stTakuListInfo Taku(uint8_t salon, uint8_t table, uint8_t state, uint16_t members, uint8_t kind = 0) {
    // Member user numbers are 1000 + table * 10 + i, distinct across tables with up to ten members
    // each; members must not exceed the member array.
    stTakuListInfo t{};
    t.salonNo = salon;
    t.takuNo = table;
    t.state = state;
    t.kind = kind;
    t.memberCount = members;
    for (int i = 0; i < members; ++i)
        t.member[i].userNo = 1000 + table * 10 + i;
    return t;
}

TEST_F(WbnSvcCltTest, TheTableListIsPolledAndKeepsTheSelectedSalon) {
    const int32_t alice = AddUser("alice", "アリス");
    Start();
    Enter("alice");
    // A 200 ms poll makes several lists arrive within the loop below.
    Client().TakuList().SetPollMs(200);
    // Selecting asks for the list at once and starts the timer; each arriving list posts
    // kListEvent to m_wnd.
    ASSERT_TRUE(WbnSvcClt_SelectSalon(&m_wnd, 1, kListEvent));
    EXPECT_TRUE(m_ui.messages.empty());
    // Every list tells the window; the timer keeps asking.
    QElapsedTimer clock;
    clock.start();
    // Three events mean the first answer plus at least two polled ones.
    while (m_wnd.count < 3 && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GE(m_wnd.count, 3);
    WbnSvcClt_CancelSalon();

    // A list as the service sends it, holding tables of two salons: only the selected salon's
    // are kept (the timer is slow now, so no polled list replaces this one).
    Client().TakuList().SetPollMs(600000);
    // Selecting without a window keeps dispatched lists from posting events.
    Client().TakuList().Select(2, nullptr, 0);
    SSvcTakuList list;
    // Salon 2 holds table 3 (state 1, four members), table 1 (state 0, two members, kind 3), table
    // 2 (state 0, one member) and table 4 (state 2, three members). Table 1 of salon 1 is mixed
    // in.
    list.taku = {Taku(2, 3, 1, 4), Taku(1, 1, 0, 1), Taku(2, 1, 0, 2, 3), Taku(2, 2, 0, 1), Taku(2, 4, 2, 3)};
    list.taku[0].member[2].userNo = alice;
    CCmnData run;
    ASSERT_TRUE(SvcMsg_AddMessage(SVCMSG_ANS_TAKU_LIST, list, &run));
    // Dispatch takes the bytes as if they came from the connection, so no service round trip is
    // involved.
    Client().Dispatch(run.Data(), run.Size());

    const auto tables = [](int order) {
        CCmnData out;
        const int n = WbnSvcClt_GetTakuList(&out, order);
        std::vector<int> numbers;
        for (int i = 0; i < n; ++i)
            numbers.push_back(reinterpret_cast<const stTakuListInfo*>(out.Data())[i].takuNo);
        return numbers;
    };
    // Order 0 sorts by table number.
    EXPECT_EQ(tables(0), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(tables(1), (std::vector<int>{2, 1, 3, 4}));  // recruiting (1 then 2 members), then playing
    // With these tables, order 2 gives order 1 reversed.
    EXPECT_EQ(tables(2), (std::vector<int>{4, 3, 1, 2}));

    EXPECT_TRUE(WbnSvcClt_CanJoinTaku(2, 2));   // recruiting
    EXPECT_TRUE(WbnSvcClt_CanJoinTaku(2, 3));   // playing with alice among the members
    EXPECT_FALSE(WbnSvcClt_CanJoinTaku(2, 4));  // playing without her
    EXPECT_FALSE(WbnSvcClt_CanJoinTaku(1, 1));  // another salon's table was dropped
    // Watching is offered for the playing table, not for the recruiting one.
    EXPECT_TRUE(WbnSvcClt_CanWatchTaku(2, 3));
    EXPECT_FALSE(WbnSvcClt_CanWatchTaku(2, 2));
    // Only the kind 3 table asks for a room key.
    EXPECT_TRUE(WbnSvcClt_NeedRoomKey(2, 1));
    EXPECT_FALSE(WbnSvcClt_NeedRoomKey(2, 2));

    // The recruiting list of all salons keeps every salon's tables.
    Client().TakuList().Select(255, nullptr, 0);
    Client().Dispatch(run.Data(), run.Size());
    CCmnData out;
    EXPECT_EQ(WbnSvcClt_GetTakuList(&out, 0), 5);
    WbnSvcClt_CancelSalon();
    // Cancelling the salon empties the kept list.
    EXPECT_EQ(WbnSvcClt_GetTakuList(&out, 0), 0);
}

TEST_F(WbnSvcCltTest, ALostConnectionEndsAWaitingRequest) {
    AddUser("alice", "アリス");
    Start();
    Enter("alice");
    // Request 43 has no answer; the service stops while the request waits its full rounds.
    CCmnData data, answer;
    ASSERT_TRUE(SvcMsg_Encode(WbnSvcClt_GetCurrentUser()->detail, &data));
    // Stopping the service 200 ms into the wait drops the connection under the waiting request.
    QTimer::singleShot(200, [this] { m_svc.StopServer(); });
    EXPECT_FALSE(
        Client().Request(&m_wnd, SVCMSG_REQ_SET_MEM_PROF, data, SVCMSG_REQ_SET_MEM_PROF + 1, 0, &answer));
    // A single error message and no timeout message: the wait ended on the lost connection, not on
    // the rounds.
    EXPECT_EQ(m_ui.messages, (std::vector<std::string>{"サーバ通信エラー"}));
    EXPECT_FALSE(Client().IsOnline());
}

TEST_F(WbnSvcCltTest, ALostConnectionFailsTheNextRequestAtOnce) {
    AddUser("alice", "アリス");
    Start();
    Enter("alice");
    m_svc.StopServer();
    QElapsedTimer clock;
    clock.start();
    // The client notices the stop on its own; the loop waits until it goes offline.
    while (Client().IsOnline() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(Client().IsOnline());
    stWBNSVC_REPORTYAKU yaku{};
    EXPECT_FALSE(WbnSvcClt_GetReportYaku(&m_wnd, &yaku));
    // The offline request fails at once, with no progress window.
    EXPECT_EQ(m_ui.messages, (std::vector<std::string>{"サーバ通信エラー"}));
    EXPECT_TRUE(m_ui.progress.empty());
}

}  // namespace

namespace {

// A separate event type keeps member-list posts apart from table-list ones.
constexpr int kMemberEvent = QEvent::User + 8;

// Gives every wait in this part of the file a fixed 20 second limit.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

TEST_F(WbnSvcCltTest, AMemberListIsKeptForTheAskedRoomAndFetchesMissingDetails) {
    AddUser("alice", "アリス");
    const int32_t bob = AddUser("bob", "ボブ");
    Start();
    Enter("alice");
    CCountingWidget wnd(kMemberEvent);
    // Asks for the member list of salon 1, table 0; the answer arrives later as a kMemberEvent for
    // wnd.
    ASSERT_TRUE(WbnSvcClt_RequestRoomMemberList(&wnd, kMemberEvent, 1, 0));
    ASSERT_TRUE(WaitFor([&] { return wnd.count >= 1; }));
    CCmnData out;
    // The call succeeds with zero bytes: a list for the asked room exists but is empty.
    ASSERT_TRUE(WbnSvcClt_GetRoomMemberList(1, 0, &out));
    EXPECT_EQ(out.Size(), 0);  // nobody in the lobby
    // No list was asked for salon 2, so nothing is held for it.
    EXPECT_FALSE(WbnSvcClt_GetRoomMemberList(2, 0, &out));

    // A list for another room changes nothing; one for the asked room lists bob, whose details
    // are then asked for and cached.
    SSvcMemberList other;
    other.salonNo = 3;
    other.member.resize(1);
    other.member[0].userNo = bob;
    SSvcMemberList same = other;
    same.salonNo = 1;
    CCmnData run;
    ASSERT_TRUE(SvcMsg_AddMessage(SVCMSG_ANS_MEMBER_LIST, other, &run));
    ASSERT_TRUE(SvcMsg_AddMessage(SVCMSG_ANS_MEMBER_LIST, same, &run));
    Client().Dispatch(run.Data(), run.Size());
    EXPECT_FALSE(WbnSvcClt_GetRoomMemberList(3, 0, &out));
    ASSERT_TRUE(WbnSvcClt_GetRoomMemberList(1, 0, &out));
    // The kept list is raw stWBNSVC_TAKUMEMBER records, one per member.
    ASSERT_EQ(out.Size(), static_cast<int>(sizeof(stWBNSVC_TAKUMEMBER)));
    EXPECT_EQ(reinterpret_cast<const stWBNSVC_TAKUMEMBER*>(out.Data())->userNo, bob);
    stWBNSVC_TAKUMEMBER_DETAIL detail{};
    // Bob's details are fetched in the background after his list arrives, so the test polls the
    // member cache.
    ASSERT_TRUE(WaitFor([&] { return Client().Members().Get(bob, &detail); }));
    EXPECT_EQ(Utf8(detail.handleName), "ボブ");
    // A second event reaches the window once the list with bob has been taken.
    ASSERT_TRUE(WaitFor([&] { return wnd.count >= 2; }));
    EXPECT_TRUE(m_ui.progress.empty());  // nothing here waits
}

}  // namespace

namespace {

TEST_F(WbnSvcCltTest, TableDetailsAreAskedAndKeptAsOneCopy) {
    AddUser("alice", "アリス");
    Start();
    Enter("alice");
    SSvcTakuInfoAns info{};
    // Table 7 of salon 2 has no members, yet it is answered with its numbers.
    ASSERT_TRUE(WbnSvcClt_GetTakuInfo(&m_wnd, 2, 7, &info));
    EXPECT_EQ(info.taku.salonNo, 2);
    EXPECT_EQ(info.taku.takuNo, 7);
    EXPECT_EQ(info.taku.memberCount, 0);
    SSvcTakuInfoAns cached{};
    // The answer is kept under its salon and table pair, and only that pair.
    EXPECT_TRUE(Client().TakuList().GetInfo(2, 7, &cached));
    EXPECT_FALSE(Client().TakuList().GetInfo(2, 8, &cached));
    EXPECT_TRUE(m_ui.messages.empty());
}

}  // namespace

namespace {

// A room control that records what it is told (room messages come on the connection's thread).
class CRecordingRoom : public IWbnSvcCltRoomHook {
public:
    // Guarded by its own mutex, because the client calls the hook on the connection thread while
    // the test thread reads.
    bool IsRoom(uint8_t salonNo, uint8_t takuNo) override {
        const std::lock_guard<std::mutex> lock(m_lock);
        // Messages count as this room's only after OpenRoom and only for the exact salon and table
        // pair.
        return opened && salonNo == salon && takuNo == taku;
    }
    void OnRoomMessage(uint8_t, uint8_t, uint16_t code, const uint8_t*, int) override {
        const std::lock_guard<std::mutex> lock(m_lock);
        codes.push_back(code);
    }
    void OpenRoom(uint8_t salonNo, uint8_t takuNo, const SSvcRoomEntryAns& entry) override {
        const std::lock_guard<std::mutex> lock(m_lock);
        opened = true;
        salon = salonNo;
        taku = takuNo;
        // members is the size of the entry answer's member list.
        members = entry.member.size();
    }
    void CloseRoom(int error) override {
        const std::lock_guard<std::mutex> lock(m_lock);
        opened = false;
        closes.push_back(error);
    }
    std::vector<uint16_t> Codes() {
        const std::lock_guard<std::mutex> lock(m_lock);
        return codes;
    }

    std::mutex m_lock;
    bool opened = false;
    uint8_t salon = 0, taku = 0;
    size_t members = 0;
    std::vector<uint16_t> codes;
    std::vector<int> closes;
};

TEST_F(WbnSvcCltTest, JoiningAllSalonsTakesTheSalonTheServiceNames) {
    AddUser("alice", "アリス");
    AddUser("bob", "ボブ");
    Start();
    Enter("alice");
    CRecordingRoom room;
    // Salon 255 is asked for; the room opens under the salon number the service answers.
    ASSERT_TRUE(Client().JoinLobby(&m_wnd, &room, 255));
    EXPECT_TRUE(room.opened);
    EXPECT_EQ(room.salon, 1);  // the service's first salon stands for all
    EXPECT_EQ(room.taku, 0);
    // Alice is the lobby's only member at entry.
    EXPECT_EQ(room.members, 1u);
    EXPECT_EQ(m_ui.progress,
              (std::vector<std::string>{"サーバと通信しています", "サーバ接続中", "サーバと通信しています"}));

    // A second client enters the same lobby: the room hears of it.
    QTemporaryDir dir;
    // A second client object with its own user store in a temporary directory, so the process-wide
    // client's file is untouched.
    CWbnSvcCltIF other;
    CRecordingUI otherUI;
    other.User().SetStore(dir.filePath(QStringLiteral("Wbn3.ini")));
    other.SetUI(&otherUI);
    ASSERT_TRUE(other.SetServer("127.0.0.1", m_svc.GetPort()));
    other.SetTrustContext(CTestPki::ClientTLS());
    ASSERT_EQ(other.Login(&m_wnd, "bob", "pw", false), 0);
    ASSERT_TRUE(other.ServiceIn(&m_wnd));
    CRecordingRoom otherRoom;
    ASSERT_TRUE(other.JoinLobby(&m_wnd, &otherRoom, 1));
    // Bob's entry answer already lists both members.
    EXPECT_EQ(otherRoom.members, 2u);
    // The first room hears bob's arrival as a room in/out message on the connection thread, so the
    // test polls.
    EXPECT_TRUE(WaitFor([&] {
        const auto codes = room.Codes();
        return std::find(codes.begin(), codes.end(), ROOMMSG_INOUT) != codes.end();
    }));
    other.LogoutService();
    // Leaving the service closes bob's room with code 0.
    EXPECT_EQ(otherRoom.closes, (std::vector<int>{0}));

    // A table that is not there: the service's text; the lobby was closed first.
    m_ui = CRecordingUI{};
    CRecordingRoom table;
    // Table 9 does not exist. The join closes the lobby before asking, so both rooms end up
    // closed.
    EXPECT_FALSE(Client().JoinGame(&m_wnd, &table, 1, 9, ""));
    EXPECT_EQ(m_ui.messages, (std::vector<std::string>{Utf8(CSvcTexts::Get(ESvcText::NoTable))}));
    EXPECT_FALSE(room.opened);
    EXPECT_FALSE(table.opened);
}

}  // namespace

namespace {

// The application's side of a room: records every event (they come on the connection's thread).
class CRecordingRoomIF : public CWbnSvcClt_RoomIF {
public:
    void OnListChanged() override { Add("list"); }
    void OnMemberInOut(const char* name, bool entered) override {
        // Names arrive in Sjis and are recorded in UTF-8; chat texts are recorded as they come.
        Add(std::string(entered ? "in " : "out ") + Utf8(name));
    }
    void OnChat(const char* name, const char* text) override { Add("chat " + Utf8(name) + ": " + text); }
    void OnStartOKList(int count, const int32_t* userNo) override {
        std::string line = "startok";
        for (int i = 0; i < count; ++i)
            line += " " + std::to_string(userNo[i]);
        Add(line);
    }
    void OnGameEntry(int entry) override { Add("entry " + std::to_string(entry)); }
    void OnGameResult(const char* text, const WBN_REPORT_INFO*) override {
        Add(std::string("result ") + text);
    }
    void OnRoomClosed(int error) override { Add("closed " + std::to_string(error)); }

    // Returns a copy taken under the lock, so the test thread never reads while the connection
    // thread appends.
    std::vector<std::string> Events() {
        const std::lock_guard<std::mutex> lock(m_lock);
        return events;
    }
    bool Saw(const std::string& event) {
        const auto all = Events();
        return std::find(all.begin(), all.end(), event) != all.end();
    }
    void Clear() {
        const std::lock_guard<std::mutex> lock(m_lock);
        events.clear();
    }

private:
    void Add(const std::string& event) {
        const std::lock_guard<std::mutex> lock(m_lock);
        events.push_back(event);
    }
    std::mutex m_lock;
    std::vector<std::string> events;
};

// Hands the client a room message of salon/table as if the service had sent it.
template <class T>
void Deliver(uint8_t salonNo, uint8_t takuNo, uint16_t code, const T& msg) {
    CCmnData run;
    // An ASSERT here returns from Deliver only; the caller goes on.
    ASSERT_TRUE(SvcMsg_AddRoomMessage(salonNo, takuNo, code, msg, &run));
    WbnSvcClt_GetIF().Dispatch(run.Data(), run.Size());
}

stWBNSVC_TAKUMEMBER Member(int32_t userNo, const std::string& handle) {
    stWBNSVC_TAKUMEMBER m{};
    m.userNo = userNo;
    // Handles go into records in Sjis, as the service sends them.
    SvcMsg_SetText(m.handleName, Sjis(handle));
    return m;
}

TEST(WbnSvcCltRoomIF, ADetachedInterfaceAnswersTheEmptyRoom) {
    CRecordingRoomIF room;
    EXPECT_EQ(room.getSpeed(), 1);
    EXPECT_EQ(room.GetSalonID(), 0);
    EXPECT_EQ(room.GetTakuNo(), 0);
    EXPECT_FALSE(room.IsWatchOpen());
    EXPECT_FALSE(room.IsWatchFuse());
    EXPECT_FALSE(room.CanStartOK());
    EXPECT_FALSE(room.IsStartOK(1));
    EXPECT_FALSE(room.StartOK());
    EXPECT_FALSE(room.SendChat("x"));
    CCmnDataElements<stWBNSVC_TAKUMEMBER> members;
    EXPECT_EQ(room.GetMemberList(&members), 0);
    stWBNSVC_TAKUMEMBER_DETAIL out[4]{};
    EXPECT_EQ(room.GetTakuMembers(nullptr, out), 0);
    // The watcher is only stored, since there is no room control to link it with.
    CMahjongWatcher watcher(nullptr, 0);
    room.SetGameCtrler(&watcher);  // only kept
    EXPECT_EQ(room.GetGameCtrler(), &watcher);
    // Nothing attached means nothing is reported, not even a list change.
    EXPECT_TRUE(room.Events().empty());
}

TEST_F(WbnSvcCltTest, TheLobbyRoomKeepsMembersVotesSeatsAndChat) {
    const int32_t alice = AddUser("alice", "アリス");
    const int32_t bob = AddUser("bob", "ボブ");
    Start();
    Enter("alice");
    CRecordingRoomIF room;
    ASSERT_TRUE(WbnSvcClt_JoinLobby(&m_wnd, &room, 1));
    EXPECT_EQ(room.GetSalonID(), 1);
    EXPECT_EQ(room.GetTakuNo(), 0);
    // Entering the room reports a single list change.
    EXPECT_EQ(room.Events(), (std::vector<std::string>{"list"}));
    EXPECT_EQ(room.GetMemberList(nullptr), 1);

    // Bob enters for real: one notice, then the list.
    QTemporaryDir dir;
    CWbnSvcCltIF other;
    CRecordingUI otherUI;
    other.User().SetStore(dir.filePath(QStringLiteral("Wbn3.ini")));
    other.SetUI(&otherUI);
    ASSERT_TRUE(other.SetServer("127.0.0.1", m_svc.GetPort()));
    other.SetTrustContext(CTestPki::ClientTLS());
    ASSERT_EQ(other.Login(&m_wnd, "bob", "pw", false), 0);
    ASSERT_TRUE(other.ServiceIn(&m_wnd));
    CRecordingRoomIF otherRoom;
    ASSERT_TRUE(other.JoinLobby(&m_wnd, &otherRoom, 1));
    // Bob's entry yields an "in" notice first, and the list holds both members by the time it is
    // seen.
    ASSERT_TRUE(WaitFor([&] { return room.Saw("in ボブ"); }));
    CCmnDataElements<stWBNSVC_TAKUMEMBER> members;
    ASSERT_EQ(room.GetMemberList(&members), 2);
    // Members keep arrival order: alice, then bob.
    EXPECT_EQ(members.Item(0)->userNo, alice);
    EXPECT_EQ(members.Item(1)->userNo, bob);

    // Chat both ways: the own line is shown at once and only once, even when a copy with the
    // own number comes back.
    room.Clear();
    ASSERT_TRUE(room.SendChat("hello"));
    // The own line is reported during SendChat itself, before any answer arrives.
    EXPECT_EQ(room.Events(), (std::vector<std::string>{"chat アリス: hello"}));
    // Bob's client gets the line through the service.
    ASSERT_TRUE(WaitFor([&] { return otherRoom.Saw("chat アリス: hello"); }));
    SSvcRoomChat echo;
    echo.userNo = alice;
    SvcMsg_SetText(echo.handleName, Sjis("アリス"));
    SvcMsg_SetText(echo.text, "hello");
    // A copy with alice's own number is not reported again; the event list below still holds a
    // single alice line.
    Deliver(1, 0, ROOMMSG_CHAT, echo);
    auto* bobRoomIF = &otherRoom;
    ASSERT_TRUE(bobRoomIF->SendChat("hi"));
    ASSERT_TRUE(WaitFor([&] { return room.Saw("chat ボブ: hi"); }));
    EXPECT_EQ(room.Events(), (std::vector<std::string>{"chat アリス: hello", "chat ボブ: hi"}));

    // In/out: a leaver not in the list makes no notice; a newcomer already listed moves to the end.
    room.Clear();
    SSvcRoomInOut inOut;
    // 987654 is not listed, so it makes no notice; bob is listed and is reported leaving.
    inOut.leave = {987654, bob};
    // Carol is new; alice is already listed, so she is taken out and appended at the end.
    inOut.enter = {Member(555, "カロル"), Member(alice, "アリス")};
    Deliver(1, 0, ROOMMSG_INOUT, inOut);
    // Notices follow the message order, leavers before newcomers, and one list change closes them.
    EXPECT_EQ(room.Events(), (std::vector<std::string>{"out ボブ", "in カロル", "in アリス", "list"}));
    members.Clear();
    ASSERT_EQ(room.GetMemberList(&members), 2);
    EXPECT_EQ(members.Item(0)->userNo, 555);
    EXPECT_EQ(members.Item(1)->userNo, alice);

    // Start-OK votes, ascending; the seat order without the own number reports entry 0.
    room.Clear();
    // The votes arrive as bob, alice and are reported in ascending user number.
    Deliver(1, 0, ROOMMSG_START_OK_LIST, SSvcUserList{{bob, alice}});
    EXPECT_TRUE(room.IsStartOK(alice));
    EXPECT_FALSE(room.IsStartOK(555));
    // The entry is the own position from 1 in the seat order, or 0 when absent: {bob, 555} gives
    // 0, {bob, 555, alice} gives 3, {alice, bob} gives 1 and {bob} gives 0.
    Deliver(1, 0, ROOMMSG_GAME_ENTRY, SSvcUserList{{bob, 555}});
    Deliver(1, 0, ROOMMSG_GAME_ENTRY, SSvcUserList{{bob, 555, alice}});
    Deliver(1, 0, ROOMMSG_GAME_ENTRY, SSvcUserList{{alice, bob}});
    Deliver(1, 0, ROOMMSG_GAME_ENTRY, SSvcUserList{{bob}});
    const std::string ascending =
        "startok " + std::to_string(std::min(alice, bob)) + " " + std::to_string(std::max(alice, bob));
    EXPECT_EQ(room.Events(),
              (std::vector<std::string>{ascending, "entry 0", "entry 3", "entry 1", "entry 0"}));

    // The own game result renews the own details and reaches the interface; another's does not.
    room.Clear();
    SSvcRoomGameResult result;
    result.userNo = alice;
    SvcMsg_SetText(result.text, "1st");
    result.detail.userNo = alice;
    SvcMsg_SetText(result.detail.handleName, Sjis("アリス"));
    result.detail.point = 1234;
    // The own result renews the current user and the member cache; bob's result that follows is
    // dropped.
    Deliver(1, 0, ROOMMSG_GAME_RESULT, result);
    result.userNo = bob;
    Deliver(1, 0, ROOMMSG_GAME_RESULT, result);
    EXPECT_EQ(room.Events(), (std::vector<std::string>{"result 1st"}));
    EXPECT_EQ(Client().User().GetCurrent().detail.point, 1234);
    stWBNSVC_TAKUMEMBER_DETAIL cached{};
    ASSERT_TRUE(Client().Members().Get(alice, &cached));
    EXPECT_EQ(cached.point, 1234);

    // The first four members' details, in list order.
    stWBNSVC_TAKUMEMBER_DETAIL details[4]{};
    // No game is running, so the details follow list order: 555 first, alice second.
    ASSERT_EQ(room.GetTakuMembers(&m_wnd, details), 2);
    EXPECT_EQ(details[1].userNo, alice);

    // Another table's messages are not this room's.
    room.Clear();
    // Messages for table 2 of salon 1 do not match this room, which is table 0.
    Deliver(1, 2, ROOMMSG_GAME_ENTRY, SSvcUserList{{alice}});
    EXPECT_TRUE(room.Events().empty());

    // Bob leaves for real, but the list no longer holds him: the list is told, no notice.
    room.Clear();
    // Bob was already removed by the delivered in/out message, so his real departure only changes
    // the list.
    other.LogoutService();
    ASSERT_TRUE(WaitFor([&] { return room.Saw("list"); }));
    EXPECT_EQ(room.Events(), (std::vector<std::string>{"list"}));
    room.Clear();
    // An ordinary close tells the interface nothing; it then reads the empty room.
    WbnSvcClt_Logout();
    EXPECT_TRUE(room.Events().empty());
    EXPECT_EQ(room.GetSalonID(), 0);
    EXPECT_EQ(room.GetTakuNo(), 0);
    EXPECT_EQ(room.GetMemberList(nullptr), 0);
}

TEST_F(WbnSvcCltTest, ALostConnectionClosesTheRoomWithItsError) {
    AddUser("alice", "アリス");
    Start();
    Enter("alice");
    CRecordingRoomIF room;
    ASSERT_TRUE(WbnSvcClt_JoinLobby(&m_wnd, &room, 1));
    room.Clear();
    m_svc.StopServer();
    ASSERT_TRUE(WaitFor([&] { return !room.Events().empty(); }));
    const auto events = room.Events();
    ASSERT_EQ(events.size(), 1u);
    // rfind from position 0 checks that the event starts with "closed ".
    EXPECT_EQ(events[0].rfind("closed ", 0), 0u);
    // A lost connection never closes with code 0.
    EXPECT_NE(events[0], "closed 0");
}

TEST_F(WbnSvcCltTest, ASpectatorGetsItsGameLinkWhenTheWatcherIsHandedIn) {
    AddUser("alice", "アリス");
    Start();
    Enter("alice");
    CRecordingRoomIF room;
    CWbnSvcClt_RoomCtrl& ctrl = Client().RoomCtrl();
    // Sets up salon 1, table 3 with watch mode 2, speed 1 and entry 254; watch mode 2 is what
    // IsWatchOpen checks.
    ctrl.Setup(&room, 1, 3, 0, 2, 0, 1, 254);
    EXPECT_EQ(room.GetTakuNo(), 3);
    EXPECT_TRUE(room.IsWatchOpen());
    // Without a game client, no link is made.
    EXPECT_FALSE(ctrl.HasGameLink());
    CMahjongWatcher watcher(nullptr, 0);
    // Handing in the watcher creates the link and gives the watcher the room's entry.
    room.SetGameCtrler(&watcher);
    EXPECT_TRUE(ctrl.HasGameLink());
    EXPECT_EQ(watcher.GetEntryNo(), 254);
    // Attaching the watcher makes the only list change seen here.
    EXPECT_EQ(room.Events(), (std::vector<std::string>{"list"}));
    // A null client deletes the link, and the room's entry reads 0 afterwards.
    room.SetGameCtrler(nullptr);
    EXPECT_FALSE(ctrl.HasGameLink());
    EXPECT_EQ(ctrl.Entry(), 0);

    // A seated player's client handed in before the room gets its link at set-up.
    CMahjongClient player(1, nullptr, 0);
    // The player is handed to the attached room before the next set-up.
    room.SetGameCtrler(&player);
    // Setup links the client it finds already on the interface and gives it the new entry.
    ctrl.Setup(&room, 1, 3, 0, 0, 0, 1, 2);
    EXPECT_TRUE(ctrl.HasGameLink());
    EXPECT_EQ(player.GetEntryNo(), 2);
    // Closing with code 0 deletes the game link.
    ctrl.CloseRoom(0);
    EXPECT_FALSE(ctrl.HasGameLink());
}

}  // namespace
