// The tables without connections: opening, numbers, keywords and the list.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "SvcStorage.h"
#include "SvcTables.h"
#include "SvcWorkPool.h"

namespace {

// An open salon of kind 4; every other field stays zero.
stWBNSVC_SALON Salon(uint8_t no) {
    stWBNSVC_SALON s{};
    s.salonNo = no;
    s.salonKind = 4;
    s.open = 1;
    return s;
}

class SvcTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so each test gets its own directory and SQLite file,
        // which TearDown removes.
        char name[] = "/tmp/svctables-XXXXXX";
        m_dir = mkdtemp(name);
        SSvcStatus st;
        m_storage = CSvcStorage::Open("sqlite:" + m_dir + "/db.sqlite", &st);
        ASSERT_TRUE(m_storage) << st.message;
        m_tables = std::make_unique<CSvcTables>(*m_storage, CSvcTables::SConfig{});
    }
    void TearDown() override {
        // The tables are destroyed before the storage they were built on.
        m_tables.reset();
        m_storage.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string m_dir;
    std::unique_ptr<CSvcStorage> m_storage;
    std::unique_ptr<CSvcTables> m_tables;
};

TEST_F(SvcTablesTest, NumbersAreTakenOnceAndTheLowestFreeOneIsOffered) {
    EXPECT_EQ(m_tables->FreeNumber(1), 1);
    CSvcTable::SSettings open;
    EXPECT_EQ(m_tables->Open(Salon(1), 1, open, ""), CSvcTables::EOpen::Opened);
    EXPECT_EQ(m_tables->Open(Salon(1), 1, open, ""), CSvcTables::EOpen::Taken);
    EXPECT_EQ(m_tables->Open(Salon(1), 3, open, ""), CSvcTables::EOpen::Opened);
    EXPECT_EQ(m_tables->FreeNumber(1), 2);
    EXPECT_EQ(m_tables->FreeNumber(2), 1) << "numbers are per salon";
    EXPECT_EQ(m_tables->Open(Salon(1), 0, open, ""), CSvcTables::EOpen::BadNumber);
    EXPECT_EQ(m_tables->Open(Salon(1), 255, open, ""), CSvcTables::EOpen::BadNumber);
    // Fills every valid number of salon 2, so FreeNumber has none left to offer.
    for (int t = 1; t <= 254; ++t)
        m_tables->Open(Salon(2), static_cast<uint8_t>(t), open, "");
    EXPECT_EQ(m_tables->FreeNumber(2), 0);

    const std::vector<stTakuListInfo> list = m_tables->GetList(1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].takuNo, 1);
    EXPECT_EQ(list[1].takuNo, 3);
    EXPECT_EQ(list[0].state, 0);
    EXPECT_EQ(list[0].memberCount, 0);
    // The two tables of salon 1 plus all 254 of salon 2 give 256 in the all-salons list.
    EXPECT_EQ(m_tables->GetList(SVCMSG_SALON_ALL).size(), 256u);
}

TEST_F(SvcTablesTest, KeywordTablesWantAKeywordAndKnowOnlyItsHash) {
    CSvcTable::SSettings keyed;
    keyed.kind = 3;
    // Each of these keywords is refused as blank, the last one included.
    for (const char* blank : {"", " ", "   \t", "\x81\x40 "})
        EXPECT_EQ(m_tables->Open(Salon(1), 1, keyed, blank), CSvcTables::EOpen::NoKeyword) << blank;
    ASSERT_EQ(m_tables->Open(Salon(1), 1, keyed, "secret"), CSvcTables::EOpen::Opened);
    const std::shared_ptr<CSvcTable> t = m_tables->Find(1, 1);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->CheckKeyword("secret"));
    // Keywords must match exactly: a case change, a trailing space, a prefix or the empty keyword
    // all fail.
    for (const char* wrong : {"", "Secret", "secret ", "secre"})
        EXPECT_FALSE(t->CheckKeyword(wrong)) << wrong;

    CSvcTable::SSettings open;
    // A table that is not a keyword table ignores the keyword given and accepts any.
    ASSERT_EQ(m_tables->Open(Salon(1), 2, open, "ignored"), CSvcTables::EOpen::Opened);
    EXPECT_TRUE(m_tables->Find(1, 2)->CheckKeyword("anything"));
}

TEST_F(SvcTablesTest, ATableNobodyJoinedClosesAfterAMinute) {
    SSvcTableEnv env;
    CSvcWorkPool pool(1);
    env.storage = m_storage.get();
    env.gamePool = &pool;
    // Built directly with its own one-thread pool and a creation time of 1000 ms, so idleness is
    // driven only by the times passed to CloseIfIdle.
    auto table = std::make_shared<CSvcTable>(env, Salon(1), 1, CSvcTable::SSettings{}, "", 1000);
    // One millisecond short of kIdleCloseMs after creation the table stays open; at exactly 1000 +
    // kIdleCloseMs it closes.
    EXPECT_FALSE(table->CloseIfIdle(1000 + CSvcTable::kIdleCloseMs - 1));
    EXPECT_TRUE(table->CloseIfIdle(1000 + CSvcTable::kIdleCloseMs));
    // Closed, it takes nobody in.
    SSvcJoinGameAns ans;
    stWBNSVC_TAKUMEMBER_DETAIL detail{};
    detail.userNo = 1;
    // Once closed, a join answers NoTable, even with a null connection.
    EXPECT_EQ(table->Join(nullptr, detail, "", &ans), CSvcTable::EJoin::NoTable);
}

}  // namespace
