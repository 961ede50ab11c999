/*
 * Tests CSvcStorage end to end against each database backend. It covers schema versioning,
 * accounts and their field limits, profile and face updates, storing games all at once, statistics
 * records and their wire bytes, re-entry records, and texts that look like SQL. StorageTest opens
 * a new CTestDatabase for every test and skips when the backend is not available. Its helpers wrap
 * the usual calls and fail the test on any error status. StoreSampleGames writes one fixed set of
 * three games whose sums the statistics tests check figure by figure. A last group checks
 * PostgreSQL reconnection, placeholder numbering and the refusal of bad URLs.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "SvcDbPg.h"
#include "SvcMemberDetail.h"
#include "SvcMsgReport.h"
#include "SvcSchema.h"
#include "SvcStorage.h"
#include "SvcText.h"
#include "TestDatabase.h"

namespace {

// Seconds since 1970 of a UTC calendar time.
int64_t Utc(int y, int mo, int d, int h, int mi, int s) {
    // The fields are read as UTC by timegm, not in the local zone as mktime would, so month
    // boundaries in the selection tests do not move with the machine's time zone.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<int64_t>(timegm(&tm));
}

// A result from the 18 report fields by number (0 score, 1 rank, 2-17 the counts).
SSvcPlayerResult Result(int32_t user, int entry, int32_t finalPoint, const std::array<int32_t, 18>& fields,
                        bool leftEarly = false) {
    SSvcPlayerResult r;
    r.userNo = user;
    r.entry = entry;
    r.finalPoint = finalPoint;
    r.leftEarly = leftEarly;
    // memcpy copies sizeof r.report bytes from the array. report must therefore be laid out as
    // these 18 int32_t values in this order.
    std::memcpy(&r.report, fields.data(), sizeof r.report);
    return r;
}

std::vector<uint8_t> Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return {b, b + n};
}

std::vector<uint8_t> NetReport(const stWBNSVC_REPORT& r) {
    CCmnData out;
    // On an encoding failure the test is marked failed and an empty vector comes back, so the
    // later comparison also shows the mismatch.
    EXPECT_TRUE(SvcMsg_Encode(r, &out));
    return out.Size() > 0 ? std::vector<uint8_t>(out.Data(), out.Data() + out.Size())
                          : std::vector<uint8_t>{};
}

// Only the leading magic bytes mark the format; fill pads to the wanted size. magic must not be
// longer than size.
std::vector<uint8_t> Picture(std::initializer_list<uint8_t> magic, size_t size, uint8_t fill) {
    std::vector<uint8_t> p(size, fill);
    std::copy(magic.begin(), magic.end(), p.begin());
    return p;
}

class StorageTest : public ::testing::TestWithParam<ETestBackend> {
protected:
    void SetUp() override {
        m_db = std::make_unique<CTestDatabase>(GetParam());
        std::string reason;
        // Skipping here also skips the test body, and m_storage stays null.
        if (!m_db->Available(&reason)) GTEST_SKIP() << reason;
        ASSERT_EQ(m_db->Error(), "");
        SSvcStatus st;
        m_storage = m_db->Open(&st);
        ASSERT_TRUE(m_storage) << st.message;
    }

    void TearDown() override {
        // The storage is released before the database helper, so its connections close while the
        // test database still exists.
        m_storage.reset();
        m_db.reset();
    }

    int32_t AddUser(const std::string& id, const std::string& handle = "") {
        int32_t no = 0;
        // Giving each user the hash "hash of <id>" lets later checks tell whose hash they read.
        const SSvcStatus st = m_storage->AddUser(id, handle, "hash of " + id, &no);
        EXPECT_TRUE(st) << id << ": " << st.message;
        return no;
    }

    SSvcUser User(int32_t no) {
        SSvcUser u;
        const SSvcStatus st = m_storage->GetUser(no, &u);
        EXPECT_TRUE(st) << st.message;
        return u;
    }

    stWBNSVC_REPORT Report(int32_t user, int kind, int value = 0, const char* period = nullptr) {
        // The record starts zeroed, so a failed call also shows up as wrong figures in the
        // caller's checks.
        stWBNSVC_REPORT r{};
        const SSvcStatus st = m_storage->GetReport(user, kind, value, period, &r);
        EXPECT_TRUE(st) << st.message;
        return r;
    }

    // Three games: alice plays all three (the third she leaves early), bob the first two.
    void StoreSampleGames(int32_t alice, int32_t bob) {
        // As the selection test shows, the fourth value is the rule and the last marks a
        // tournament: games 1 and 3 use rule 0, and game 2 uses rule 1 as a tournament.
        SSvcGame g1{Utc(2024, 5, 10, 12, 0, 0), 1, 2, 0, false};
        SSvcPlayerResult a1 =
            Result(alice, 1, 42300, {123, 1, 8, 3, 150, 30, 1, 1, 2, 1, 0, 1, 39, 1, 0, 0, 3, 2});
        a1.yaku.count[5] = 1;  // 国士無双
        const SSvcPlayerResult b1 =
            Result(bob, 2, 18000, {-120, 3, 8, 1, 39, 9, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});

        SSvcGame g2{Utc(2024, 6, 2, 0, 0, 0), 3, 4, 1, true};
        SSvcPlayerResult a2 =
            Result(alice, 3, 24950, {-50, 3, 9, 1, 80, 12, 0, 0, 0, 1, 0, 2, 120, 0, 1, 1, 1, 4});
        a2.yaku.count[7] = 1;   // 大三元
        a2.yaku.count[9] = 1;   // 字一色
        a2.yaku.count[16] = 1;  // both in one win
        const SSvcPlayerResult b2 =
            Result(bob, 4, 41000, {110, 1, 9, 2, 200, 20, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 2, 0});

        // One second before the month ends, so a month filter that missed its last second would
        // lose this game.
        SSvcGame g3{Utc(2024, 6, 30, 23, 59, 59), 1, 2, 0, false};
        const SSvcPlayerResult a3 =
            Result(alice, 2, -3000, {-330, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 3, 250, 2, 0, 1, 0, 1}, true);

        // Game 2 lists bob's result before alice's, so the stored figures must not depend on
        // result order.
        for (const auto& [game, results] :
             {std::pair{g1, std::vector{a1, b1}}, std::pair{g2, std::vector{b2, a2}},
              std::pair{g3, std::vector{a3}}}) {
            int64_t id = 0;
            const SSvcStatus st = m_storage->StoreGame(game, results, &id);
            ASSERT_TRUE(st) << st.message;
            EXPECT_GT(id, 0);
        }
    }

    std::unique_ptr<CTestDatabase> m_db;
    std::unique_ptr<CSvcStorage> m_storage;
};

// ---- schema ----------------------------------------------------------------------------------------

TEST_P(StorageTest, MigratesAnEmptyDatabaseAndKeepsVersionAndDataWhenReopened) {
    // A new database is migrated on open and reports the current schema version.
    EXPECT_EQ(m_storage->GetSchemaVersion(), CSvcSchema::kVersion);
    const int32_t alice = AddUser("alice", "Alice");
    m_storage.reset();

    SSvcStatus st;
    // Reopening runs migration again on a database already at the current version. It must neither
    // add a second version row nor restart user numbering.
    m_storage = m_db->Open(&st);
    ASSERT_TRUE(m_storage) << st.message;
    EXPECT_EQ(m_storage->GetSchemaVersion(), CSvcSchema::kVersion);
    EXPECT_EQ(m_db->CountRows("schema_version"), 1);
    EXPECT_EQ(User(alice).handle, "Alice");
    // Numbers go on from where they were.
    EXPECT_EQ(AddUser("bob"), alice + 1);
}

TEST_P(StorageTest, RefusesADatabaseOfANewerSchema) {
    m_storage.reset();
    // The version is raised behind the storage's back after closing it. Open must then refuse the
    // database and name the version it found.
    ASSERT_TRUE(m_db->Exec("UPDATE schema_version SET version = 99")) << m_db->Error();
    SSvcStatus st;
    EXPECT_FALSE(m_db->Open(&st));
    EXPECT_EQ(st.error, SVC_ERR_SCHEMA);
    EXPECT_NE(st.message.find("99"), std::string::npos) << st.message;
}

// ---- accounts ----------------------------------------------------------------------------------------

TEST_P(StorageTest, AddsFindsAndListsUsers) {
    // createdAt is in whole seconds, so it is bounded by the clock read before and after the
    // insert.
    const int64_t before = std::time(nullptr);
    const int32_t alice = AddUser("alice", "Alice");
    const int32_t bob = AddUser("bob");
    // Numbers start at 1 on an empty database and go up by one.
    EXPECT_EQ(alice, 1);
    EXPECT_EQ(bob, 2);

    SSvcUser u;
    ASSERT_TRUE(m_storage->FindUser("alice", &u));
    EXPECT_EQ(u.userNo, alice);
    EXPECT_EQ(u.passwordHash, "hash of alice");
    EXPECT_FALSE(u.disabled);
    EXPECT_GE(u.createdAt, before);
    EXPECT_LE(u.createdAt, std::time(nullptr));
    // A new user gets face 1 and money -1 until other values are set.
    EXPECT_EQ(u.profile.faceNo, 1);
    EXPECT_EQ(u.service.money, -1);
    EXPECT_EQ(User(bob).handle, "");

    EXPECT_EQ(m_storage->FindUser("Alice", &u).error, SVC_ERR_NOT_FOUND);  // ids match exactly
    EXPECT_EQ(m_storage->GetUser(99, &u).error, SVC_ERR_NOT_FOUND);

    std::vector<SSvcUser> all;
    ASSERT_TRUE(m_storage->ListUsers(&all));
    ASSERT_EQ(all.size(), 2u);
    // Both login id order and creation order give alice first here.
    EXPECT_EQ(all[0].loginId, "alice");
    EXPECT_EQ(all[1].loginId, "bob");

    ASSERT_TRUE(m_storage->SetPasswordHash(bob, "new hash"));
    EXPECT_EQ(User(bob).passwordHash, "new hash");
    ASSERT_TRUE(m_storage->SetDisabled(bob, true));
    EXPECT_TRUE(User(bob).disabled);
    ASSERT_TRUE(m_storage->SetDisabled(bob, false));
    EXPECT_FALSE(User(bob).disabled);
    // Updating a user that does not exist reports not found instead of succeeding with nothing
    // changed.
    EXPECT_EQ(m_storage->SetDisabled(99, true).error, SVC_ERR_NOT_FOUND);
}

TEST_P(StorageTest, RefusesTakenIdsAndHandles) {
    const int32_t alice = AddUser("alice", "Alice");
    int32_t no = 0;
    // A taken id and a taken handle are each refused with SVC_ERR_DUPLICATE, and nothing is
    // inserted.
    EXPECT_EQ(m_storage->AddUser("alice", "Other", "h", &no).error, SVC_ERR_DUPLICATE);
    EXPECT_EQ(m_storage->AddUser("bob", "Alice", "h", &no).error, SVC_ERR_DUPLICATE);
    // Users without a handle do not collide.
    const int32_t bob = AddUser("bob");
    AddUser("carol");

    // The handle check is against other users only, so setting alice's own handle again succeeds.
    EXPECT_EQ(m_storage->SetHandle(bob, "Alice").error, SVC_ERR_DUPLICATE);
    EXPECT_TRUE(m_storage->SetHandle(alice, "Alice"));  // one's own handle again
    EXPECT_TRUE(m_storage->SetHandle(bob, "Bob"));
    EXPECT_EQ(User(bob).handle, "Bob");
    EXPECT_EQ(m_storage->SetHandle(99, "Nobody").error, SVC_ERR_NOT_FOUND);
    // Only the three successful adds left rows.
    EXPECT_EQ(m_db->CountRows("users"), 3);
}

TEST_P(StorageTest, RefusesIdsAndHandlesBeyondTheirRecordFields) {
    struct SCase {
        const char* text;
        bool ok;
    };
    // Ids: 11 bytes in Shift-JIS at most, no spaces or control characters.
    const SCase ids[] = {
        {"abcdefghijk", true},
        {"abcdefghijkl", false},
        {"あいうえお", true},     // 10 bytes
        {"あいうえおか", false},  // 12 bytes
        {"ｱｲｳｴｵｶｷｸｹｺｻ", true},    // half-width kana: 1 byte each
        {"", false},
        {"a b", false},
        {"a　b", false},
        {"a\tb", false},
        {"😀", false},  // no Shift-JIS form
    };
    // Limits are counted after conversion to Shift-JIS, so five kana at two bytes each fit and six
    // do not. Half-width kana count one byte each.
    for (const SCase& c : ids) {
        int32_t no = 0;
        const SSvcStatus st = m_storage->AddUser(c.text, "", "h", &no);
        EXPECT_EQ(st.ok(), c.ok) << c.text << ": " << st.message;
        if (!c.ok) {
            EXPECT_EQ(st.error, SVC_ERR_INVALID) << c.text;
        }
    }
    // Three ids in the table are valid, so three rows mean every refused id left nothing behind.
    EXPECT_EQ(m_db->CountRows("users"), 3);

    // Handles: 23 bytes at most, no control characters, no spaces at either end.
    const int32_t user = AddUser("handles");
    const SCase handles[] = {
        {"xxxxxxxxxxxxxxxxxxxxxxx", true},
        {"xxxxxxxxxxxxxxxxxxxxxxxx", false},
        {"麻雀麻雀麻雀麻雀麻雀麻x", true},    // 21 + 1 bytes
        {"麻雀麻雀麻雀麻雀麻雀麻雀", false},  // 24 bytes
        {" lead", false},
        {"trail ", false},
        {"　wide", false},
        {"a\nb", false},
        {"", false},
        {"in side", true},
    };
    // Each accepted handle replaces the previous one, and a refused one leaves it alone.
    for (const SCase& c : handles) {
        const SSvcStatus st = m_storage->SetHandle(user, c.text);
        EXPECT_EQ(st.ok(), c.ok) << c.text << ": " << st.message;
    }
    // "in side" is the last case and is accepted, so it is the handle that remains.
    EXPECT_EQ(User(user).handle, "in side");
    int32_t no = 0;
    // AddUser applies the same 23-byte handle limit as SetHandle.
    EXPECT_EQ(m_storage->AddUser("longhandle", "xxxxxxxxxxxxxxxxxxxxxxxx", "h", &no).error, SVC_ERR_INVALID);
}

TEST_P(StorageTest, MatchesIdsAndHandlesWhicheverWayTheirCharactersAreSpelt) {
    // A wave dash (U+301C) and a full-width tilde (U+FF5E) are the same Shift-JIS character,
    // 0x8160, which converts back as the tilde: a client can only ever send that one.
    const int32_t alice = AddUser("a〜b", "x〜y");
    SSvcUser u;
    // Lookup, id uniqueness and handle uniqueness all treat the two spellings as one character.
    ASSERT_TRUE(m_storage->FindUser("a～b", &u));
    EXPECT_EQ(u.userNo, alice);
    int32_t no = 0;
    EXPECT_EQ(m_storage->AddUser("a～b", "", "h", &no).error, SVC_ERR_DUPLICATE);
    const int32_t bob = AddUser("bob");
    EXPECT_EQ(m_storage->SetHandle(bob, "x～y").error, SVC_ERR_DUPLICATE);
}

TEST_P(StorageTest, AnIdWithAZeroByteMatchesNobody) {
    AddUser("alice");
    SSvcUser u;
    // The zero byte must not end the id early and make it match "alice".
    EXPECT_EQ(m_storage->FindUser(std::string("alice\0x", 7), &u).error, SVC_ERR_NOT_FOUND);
}

// ---- member details ------------------------------------------------------------------------------------

TEST_P(StorageTest, ProfileUpdateChangesOnlyWhatTheUserMayChange) {
    const int32_t alice = AddUser("alice", "Alice");
    SSvcServiceFields service;
    service.rankText = "初段";
    service.grade = 7;
    service.grade2 = 2;
    service.badges = 0x105;
    service.badgeCount[0] = 3;
    service.badgeCount[3] = 250;
    service.money = 5000;
    service.chips = 12;
    service.profile2 = "second";
    // Service fields are set first, so the test can show that a profile update leaves them as they
    // were.
    ASSERT_TRUE(m_storage->SetServiceFields(alice, service));
    stWBNSVC_TAKUMEMBER_DETAIL before{};
    ASSERT_TRUE(m_storage->GetMemberDetail(alice, &before));

    // A client sends back its record with every field changed.
    stWBNSVC_TAKUMEMBER_DETAIL sent = before;
    // Adding 0x21 to every byte changes every field. Any field that ProfileFromDetail or
    // UpdateProfile took from the client beyond the allowed ones would show up in the comparison.
    auto* raw = reinterpret_cast<uint8_t*>(&sent);
    for (size_t i = 0; i < sizeof sent; ++i)
        raw[i] = static_cast<uint8_t>(raw[i] + 0x21);
    // A comment may contain CR LF; only other control characters are refused.
    CSvcText::ToField("こんにちは\r\n宜しく", sent.comment, sizeof sent.comment);
    sent.voice = 4;
    sent.faceNo = 12;
    sent.faceSet = 2;
    // The privacy setting has no named member and is reached by its byte offset.
    raw[CSvcMemberDetail::kPrivacyOffset] = 1;

    SSvcProfile profile;
    ASSERT_TRUE(CSvcMemberDetail::ProfileFromDetail(sent, &profile));
    ASSERT_TRUE(m_storage->UpdateProfile(alice, profile));

    stWBNSVC_TAKUMEMBER_DETAIL after{};
    ASSERT_TRUE(m_storage->GetMemberDetail(alice, &after));
    // The expected record is the old one with only comment, voice, face, face set and privacy
    // changed. The whole record is compared byte for byte.
    stWBNSVC_TAKUMEMBER_DETAIL want = before;
    std::memcpy(want.comment, sent.comment, sizeof want.comment);
    want.voice = 4;
    want.faceNo = 12;
    want.faceSet = 2;
    reinterpret_cast<uint8_t*>(&want)[CSvcMemberDetail::kPrivacyOffset] = 1;
    EXPECT_EQ(Bytes(&after, sizeof after), Bytes(&want, sizeof want));
    const SSvcUser u = User(alice);
    EXPECT_EQ(u.profile.comment, "こんにちは\r\n宜しく");
    EXPECT_TRUE(u.profile.privacy);
    EXPECT_EQ(u.service.rankText, "初段");
    EXPECT_EQ(u.service.money, 5000);
}

TEST_P(StorageTest, RefusesBadProfilesAndKeepsTheOldOne) {
    const int32_t alice = AddUser("alice");
    SSvcProfile good;
    good.comment = "hello";
    good.voice = 2;
    ASSERT_TRUE(m_storage->UpdateProfile(alice, good));

    struct SCase {
        const char* what;
        SSvcProfile profile;
    };
    // Each case is a copy of the good profile with exactly one field broken.
    SSvcProfile voice = good, face = good, own = good, faceSet = good, longComment = good, control = good;
    voice.voice = kSvcVoiceMax + 1;
    face.faceNo = kSvcFaceMaxStandard + 1;
    // kSvcFaceOwn is only valid once a picture has been stored for the user.
    own.faceNo = kSvcFaceOwn;  // no picture stored
    faceSet.faceSet = 256;
    // 126 single bytes plus a two-byte kana make 128, one more than the 127 the field holds.
    longComment.comment = std::string(126, 'c') + "あ";  // 128 bytes in Shift-JIS
    control.comment = "bell\a";
    const SCase cases[] = {{"voice", voice},
                           {"face", face},
                           {"own face", own},
                           {"face set", faceSet},
                           {"long comment", longComment},
                           {"control character", control}};
    for (const SCase& c : cases) {
        const SSvcStatus st = m_storage->UpdateProfile(alice, c.profile);
        EXPECT_EQ(st.error, SVC_ERR_INVALID) << c.what << ": " << st.message;
    }
    // None of the refused updates changed the stored profile.
    const SSvcUser u = User(alice);
    EXPECT_EQ(u.profile.comment, "hello");
    EXPECT_EQ(u.profile.voice, 2);
    EXPECT_EQ(u.profile.faceNo, 1);
    EXPECT_EQ(m_storage->UpdateProfile(99, good).error, SVC_ERR_NOT_FOUND);

    good.comment = std::string(125, 'c') + "あ";  // 127 bytes: the whole field
    EXPECT_TRUE(m_storage->UpdateProfile(alice, good));
}

// ---- faces ---------------------------------------------------------------------------------------------

TEST_P(StorageTest, StoresFacesPerUserWithinTheSizeLimit) {
    const int32_t alice = AddUser("alice");
    const int32_t bob = AddUser("bob");
    const std::vector<uint8_t> bmp = Picture({'B', 'M'}, 15414, 0x5A);
    const std::vector<uint8_t> png = Picture({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 300, 0x00);

    std::string aliceFace, bobFace;
    // Faces are kept per user, so bob's picture must not replace alice's.
    ASSERT_TRUE(m_storage->SetFace(alice, bmp, &aliceFace));
    ASSERT_TRUE(m_storage->SetFace(bob, png, &bobFace));
    // The stored name is 12 characters, and its extension follows the picture's magic bytes.
    EXPECT_EQ(aliceFace.size(), 12u);
    EXPECT_TRUE(aliceFace.ends_with(".bmp")) << aliceFace;
    EXPECT_TRUE(bobFace.ends_with(".png")) << bobFace;

    std::string name;
    std::vector<uint8_t> picture;
    ASSERT_TRUE(m_storage->GetFace(alice, &name, &picture));
    EXPECT_EQ(name, aliceFace);
    EXPECT_EQ(picture, bmp);
    ASSERT_TRUE(m_storage->GetFace(bob, &name, &picture));
    EXPECT_EQ(picture, png);

    // The picture becomes the face, and the record names it.
    EXPECT_EQ(User(alice).profile.faceNo, kSvcFaceOwn);
    stWBNSVC_TAKUMEMBER_DETAIL d{};
    ASSERT_TRUE(m_storage->GetMemberDetail(alice, &d));
    EXPECT_EQ(std::string(d.faceFile), aliceFace);
    EXPECT_EQ(d.faceNo, kSvcFaceOwn);

    // Too large, empty or no picture at all: refused, the old one stays.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"one byte too many", Picture({'B', 'M'}, CSvcStorage::kFaceMaxBytes + 1, 1), false},
        {"empty", {}, false},
        {"no picture", {'h', 'e', 'l', 'l', 'o'}, false},
    };
    for (const auto& c : cases) {
        const SSvcStatus st = m_storage->SetFace(alice, c.bytes, &name);
        EXPECT_EQ(st.error, SVC_ERR_INVALID) << c.what;
    }
    // After the refused pictures, alice's first picture is still there.
    ASSERT_TRUE(m_storage->GetFace(alice, &name, &picture));
    EXPECT_EQ(picture, bmp);

    // The largest allowed picture replaces the old one under a new name.
    const std::vector<uint8_t> largest = Picture({0xFF, 0xD8, 0xFF}, CSvcStorage::kFaceMaxBytes, 7);
    ASSERT_TRUE(m_storage->SetFace(alice, largest, &name));
    // A replaced picture gets a new name instead of reusing the old one.
    EXPECT_NE(name, aliceFace);
    ASSERT_TRUE(m_storage->GetFace(alice, &name, &picture));
    EXPECT_EQ(picture, largest);
    // Replacing alice's face leaves bob's untouched.
    ASSERT_TRUE(m_storage->GetFace(bob, &name, &picture));
    EXPECT_EQ(picture, png);

    // ClearFace removes the picture and sets the face back to the default 1.
    ASSERT_TRUE(m_storage->ClearFace(alice));
    EXPECT_EQ(m_storage->GetFace(alice, &name, &picture).error, SVC_ERR_NOT_FOUND);
    EXPECT_EQ(User(alice).profile.faceNo, 1);
    EXPECT_EQ(m_storage->SetFace(99, bmp, &name).error, SVC_ERR_NOT_FOUND);
}

// ---- results and statistics ----------------------------------------------------------------------------

TEST_P(StorageTest, StoresAGameAllOrNothing) {
    const int32_t alice = AddUser("alice");
    const std::array<int32_t, 18> fields{10, 1, 8, 1, 80, 10, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    const SSvcGame game{Utc(2024, 1, 1, 0, 0, 0), 1, 1, 0, false};

    // The second result names a user who does not exist: the first must not stay behind.
    int64_t id = 0;
    // The second result names a user number that does not exist. The whole game must roll back,
    // including the row already written for alice.
    const SSvcStatus st = m_storage->StoreGame(
        game, {Result(alice, 1, 31000, fields), Result(alice + 50, 2, 29000, fields)}, &id);
    EXPECT_EQ(st.error, SVC_ERR_NOT_FOUND) << st.message;
    EXPECT_EQ(m_db->CountRows("games"), 0);
    EXPECT_EQ(m_db->CountRows("results"), 0);
    EXPECT_EQ(Report(alice, SVC_REPORT_ALL).games, 0);

    // Malformed games are refused before anything is written.
    const SSvcPlayerResult ok = Result(alice, 1, 31000, fields);
    // Each copy of the valid result is broken in exactly one field.
    SSvcPlayerResult badEntry = ok, badRank = ok, negative = ok;
    badEntry.entry = 5;
    badRank.report.rank = 0;
    negative.report.furikomiCount = -1;
    SSvcGame badSalon = game;
    badSalon.salon = 256;
    const struct {
        const char* what;
        SSvcGame game;
        std::vector<SSvcPlayerResult> results;
    } cases[] = {
        {"no result", game, {}},
        {"five results", game, {ok, ok, ok, ok, ok}},
        {"entry 5", game, {badEntry}},
        {"rank 0", game, {badRank}},
        {"negative count", game, {negative}},
        {"same user twice", game, {ok, Result(alice, 2, 0, fields)}},
        {"same entry twice", game, {ok, Result(alice + 1, 1, 0, fields)}},
        {"salon 256", badSalon, {ok}},
    };
    // Every malformed game gets SVC_ERR_INVALID, and no game row appears. Validation therefore
    // happens before anything is written.
    for (const auto& c : cases)
        EXPECT_EQ(m_storage->StoreGame(c.game, c.results, &id).error, SVC_ERR_INVALID) << c.what;
    EXPECT_EQ(m_db->CountRows("games"), 0);

    // With the same valid result alone, the game is stored and counted.
    ASSERT_TRUE(m_storage->StoreGame(game, {ok}, &id));
    EXPECT_EQ(m_db->CountRows("results"), 1);
    EXPECT_EQ(Report(alice, SVC_REPORT_ALL).games, 1);
}

TEST_P(StorageTest, ComputesTheStatisticsRecordsFromStoredResults) {
    const int32_t alice = AddUser("alice", "Alice");
    const int32_t bob = AddUser("bob", "Bob");
    // The expected bytes begin with user number 1, so alice must have number 1.
    ASSERT_EQ(alice, 1);
    StoreSampleGames(alice, bob);

    // Figures are written high byte first, and each comment gives the offset and how the value
    // follows from the three sample games.
    const std::vector<uint8_t> want = {
        0x00, 0x00, 0x00, 0x01,                          // 0 user number
        0x00, 0x00, 0x00, 0x00,                          // 4 kind 0, value 0
        'A',  'B',  'C',  'D',  'E',  'F',  'G',  'H',   // 8 period as asked
        0xFF, 0xFF, 0xFE, 0xFF,                          // 16 points 123 - 50 - 330 = -257
        0x00, 0x00, 0x00, 0x02,                          // 20 second place (bob has -10)
        0x00, 0x00, 0x00, 0x02,                          // 24 of two placed users
        0x13, 0x5D,                                      // 28 rating 5000 + 1000 (15 - 16) / 23 = 4957
        0x00, 0x00,                                      // 30
        0x16, 0x76,                                      // 32 attack 100 x 230 / 4 = 5750
        0x11, 0x94,                                      // 34 speed 15000 - 1000 x 42 / 4 = 4500
        0x00, 0x01,                                      // 36 defence 10000 - 50000 x 6 / 22, at least 1
        0x00, 0x1E,                                      // 38 experience 10 x 3
        0x00, 0x00, 0x00, 0x03,                          // 40 games
        0x00, 0x00, 0x53, 0xA8,                          // 44 average final points 64250 / 3 = 21416
        0x01, 0x0A,                                      // 48 average place 100 x 8 / 3 = 266
        0x0D, 0x05,                                      // 50 left early 1 of 3: 3333
        0x0D, 0x05, 0x00, 0x00, 0x0D, 0x05, 0x0D, 0x05,  // 52-58 places 1, 3, 4 once each
        0x07, 0x1A,                                      // 60 wins 4 of 22 hands: 1818
        0x16, 0x76,                                      // 62 points per win 100 x 230 / 4 = 5750
        0x04, 0x1A,                                      // 64 draws and calls per win 100 x 42 / 4 = 1050
        0x09, 0xC4,                                      // 66 self-drawn 1 of 4
        0x09, 0xC4,                                      // 68 as dealer 1 of 4
        0x13, 0x88,                                      // 70 with riichi 2 of 4
        0x13, 0x88,                                      // 72 open 2 of 4
        0x00, 0x00,                                      // 74 closed without riichi 0 of 4
        0x0A, 0xA7,                                      // 76 deal-ins 6 of 22: 2727
        0x1A, 0xA0,                                      // 78 points per deal-in 100 x 409 / 6 = 6816
        0x13, 0x88,                                      // 80 to riichi 3 of 6
        0x06, 0x82,                                      // 82 to open hands 1 of 6: 1666
        0x0D, 0x05,                                      // 84 to closed hands 2 of 6
        0x07, 0x1A,                                      // 86 riichi in 4 of 22 hands
        0x13, 0x88,                                      // 88 riichi won 2 of 4
        0x0C, 0x6D,                                      // 90 calls in 7 of 22 hands: 3181
        0x0B, 0x29,                                      // 92 called hands won 2 of 7: 2857
        1,    1,    1,    1,    1,    1,    1,    1,    1, 1, 1, 1, 1,
        1,    1,    1,    1,    1,    1,    1,    1,    1, 1, 1, 1,  // 94-118
        0,                                                           // 119
    };
    ASSERT_EQ(want.size(), 120u);
    // With kind ALL the period is not checked and is copied into the record as given.
    EXPECT_EQ(NetReport(Report(alice, SVC_REPORT_ALL, 0, "ABCDEFGH")), want);

    stWBNSVC_REPORTYAKU yaku{};
    ASSERT_TRUE(m_storage->GetReportYaku(alice, &yaku));
    std::vector<uint8_t> yakuNet(36);
    // The yaku record converts into 36 wire bytes, starting with the game count.
    ASSERT_TRUE(CMahjongReport::ConvertReportYakuHtoN(&yaku, yakuNet.data(), 36));
    const std::vector<uint8_t> wantYaku = {
        0x00, 0x00, 0x00, 0x03,                          // games
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,  // 天和, 地和, 国士無双（十三面）, 国士無双
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,  // 四暗刻, 大三元, 緑一色, 字一色
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 小四喜, 大四喜, 清老頭, 四槓子
        0x00, 0x00, 0x00, 0x00,                          // 九蓮宝燈（純正）, 九蓮宝燈
        0x00, 0x01,                                      // more than one yakuman in a win
        0x00, 0x00,
    };
    EXPECT_EQ(yakuNet, wantYaku);

    // Bob leads with -120 + 110.
    const stWBNSVC_REPORT b = Report(bob, SVC_REPORT_ALL);
    EXPECT_EQ(b.point, -10);
    // Bob's -10 beats alice's -257, so he ranks first of two.
    EXPECT_EQ(b.rank, 1);
    EXPECT_EQ(b.games, 2);
    ASSERT_TRUE(m_storage->GetReportYaku(bob, &yaku));
    // The first yaku count is the number of games, two for bob.
    EXPECT_EQ(yaku.count[0], 2);
    EXPECT_EQ(yaku.count[5], 0);

    // The member details carry the overall figures.
    stWBNSVC_TAKUMEMBER_DETAIL d{};
    ASSERT_TRUE(m_storage->GetMemberDetail(alice, &d));
    std::vector<uint8_t> net(360);
    // The wire form of the member details is 360 bytes. Point, rating and the profile figures sit
    // at fixed offsets in it and repeat the overall report.
    ASSERT_TRUE(CPlayerInfo::ConvertDetailHtoN(&d, net.data(), 360));
    EXPECT_EQ(std::vector<uint8_t>(net.begin() + 196, net.begin() + 200),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFE, 0xFF}));
    EXPECT_EQ(std::vector<uint8_t>(net.begin() + 204, net.begin() + 206), (std::vector<uint8_t>{0x13, 0x5D}));
    const std::vector<uint8_t> profile = {
        0x16, 0x76, 0x11, 0x94, 0x00, 0x01, 0x00, 0x1E,  // parameters
        0x0D, 0x05, 0x01, 0x0A, 0x53, 0xA8, 0x00, 0x21,  // top, place, points, 33 %
        1,    1,    1,    1};
    EXPECT_EQ(std::vector<uint8_t>(net.begin() + 212, net.begin() + 232), profile);
    // The handle name is carried into the member details.
    EXPECT_EQ(std::string(d.handleName), "Alice");
}

TEST_P(StorageTest, SelectsResultsByRuleTournamentRecentGamesAndMonth) {
    const int32_t alice = AddUser("alice");
    const int32_t bob = AddUser("bob");
    StoreSampleGames(alice, bob);

    const struct {
        const char* what;
        int kind, value;
        const char* period;
        int games, point, rank, placed;
    } cases[] = {
        {"rule 0: games 1 and 3", SVC_REPORT_RULE, 0, nullptr, 2, 123 - 330, 2, 2},
        {"rule 1: game 2", SVC_REPORT_RULE, 1, nullptr, 1, -50, 2, 2},
        {"rule 4: none", SVC_REPORT_RULE, 4, nullptr, 0, 0, 0, 0},
        {"tournament: game 2", SVC_REPORT_TOURNAMENT, 0, nullptr, 1, -50, 2, 2},
        {"latest two: games 3 and 2", SVC_REPORT_RECENT, 2, nullptr, 2, -380, 2, 2},
        {"latest one: game 3 (bob's is game 2)", SVC_REPORT_RECENT, 1, nullptr, 1, -330, 2, 2},
        {"latest 100", SVC_REPORT_RECENT, 0, nullptr, 3, -257, 2, 2},
        {"May 2024", SVC_REPORT_MONTH, 0, "202405\0\0", 1, 123, 1, 2},
        {"June 2024, to its last second", SVC_REPORT_MONTH, 0, "20240615", 2, -380, 2, 2},
        {"July 2024", SVC_REPORT_MONTH, 0, "202407  ", 0, 0, 0, 0},
    };
    // Each case checks games, point sum, rank and number of placed users. flag[0] is 1 exactly
    // when the selection found games.
    for (const auto& c : cases) {
        const stWBNSVC_REPORT r = Report(alice, c.kind, c.value, c.period);
        EXPECT_EQ(r.games, c.games) << c.what;
        EXPECT_EQ(r.point, c.point) << c.what;
        EXPECT_EQ(r.rank, c.rank) << c.what;
        EXPECT_EQ(r.rankCount, c.placed) << c.what;
        EXPECT_EQ(r.flag[0], c.games > 0 ? 1 : 0) << c.what;
    }

    stWBNSVC_REPORT r{};
    // Kind 5 is unknown and refused.
    EXPECT_EQ(m_storage->GetReport(alice, 5, 0, nullptr, &r).error, SVC_ERR_INVALID);
    // A month period needs digits and a month from 1 to 12, and it cannot be null. The day part is
    // not checked: zeros and spaces pass in the cases above.
    EXPECT_EQ(m_storage->GetReport(alice, SVC_REPORT_MONTH, 0, "2024AB00", &r).error, SVC_ERR_INVALID);
    EXPECT_EQ(m_storage->GetReport(alice, SVC_REPORT_MONTH, 0, "20241300", &r).error, SVC_ERR_INVALID);
    EXPECT_EQ(m_storage->GetReport(alice, SVC_REPORT_MONTH, 0, nullptr, &r).error, SVC_ERR_INVALID);
    // An unknown user is not found, even for a kind that needs no period.
    EXPECT_EQ(m_storage->GetReport(99, SVC_REPORT_ALL, 0, nullptr, &r).error, SVC_ERR_NOT_FOUND);

    // A disabled user is not placed.
    ASSERT_TRUE(m_storage->SetDisabled(bob, true));
    const stWBNSVC_REPORT a = Report(alice, SVC_REPORT_ALL);
    EXPECT_EQ(a.rank, 1);
    EXPECT_EQ(a.rankCount, 1);
    EXPECT_EQ(Report(bob, SVC_REPORT_ALL).rank, 0);
}

TEST_P(StorageTest, ResetsStatisticsAndHandle) {
    const int32_t alice = AddUser("alice", "Alice");
    const int32_t bob = AddUser("bob", "Bob");
    StoreSampleGames(alice, bob);

    // ResetReport clears alice's statistics and yaku counts.
    ASSERT_TRUE(m_storage->ResetReport(alice));
    const stWBNSVC_REPORT a = Report(alice, SVC_REPORT_ALL);
    EXPECT_EQ(a.games, 0);
    EXPECT_EQ(a.rank, 0);
    EXPECT_EQ(a.rating, 0);
    EXPECT_EQ(std::vector<uint8_t>(a.flag, a.flag + 26), std::vector<uint8_t>(26, 0));
    stWBNSVC_REPORTYAKU yaku{};
    ASSERT_TRUE(m_storage->GetReportYaku(alice, &yaku));
    EXPECT_EQ(Bytes(&yaku, sizeof yaku), std::vector<uint8_t>(36, 0));
    stWBNSVC_TAKUMEMBER_DETAIL d{};
    ASSERT_TRUE(m_storage->GetMemberDetail(alice, &d));
    EXPECT_EQ(d.point, 0);
    // After a reset the member details show rating 0xFFFF, while the report shows rating 0.
    EXPECT_EQ(d.rating, 0xFFFF);
    EXPECT_EQ(d.profileFlag[0], 0);

    // Bob's games and results stay; he is now the only one placed.
    const stWBNSVC_REPORT b = Report(bob, SVC_REPORT_ALL);
    EXPECT_EQ(b.games, 2);
    EXPECT_EQ(b.rankCount, 1);
    // Reset removes no games: all three rows stay.
    EXPECT_EQ(m_db->CountRows("games"), 3);
    EXPECT_EQ(m_storage->ResetReport(99).error, SVC_ERR_NOT_FOUND);

    // ResetHandle empties the handle in both the user row and the member details.
    ASSERT_TRUE(m_storage->ResetHandle(alice));
    EXPECT_EQ(User(alice).handle, "");
    ASSERT_TRUE(m_storage->GetMemberDetail(alice, &d));
    EXPECT_EQ(d.handleName[0], 0);
    // The name is free for others now.
    EXPECT_TRUE(m_storage->SetHandle(bob, "Alice"));
    EXPECT_EQ(m_storage->ResetHandle(99).error, SVC_ERR_NOT_FOUND);
}

// ---- re-entry
// ----------------------------------------------------------------------------------------------

TEST_P(StorageTest, KeepsAndClearsTheReentryRecord) {
    const int32_t alice = AddUser("alice");
    const int32_t bob = AddUser("bob");
    SSvcReentry e;
    // A user without a re-entry record gets not found.
    EXPECT_EQ(m_storage->GetReentry(alice, &e).error, SVC_ERR_NOT_FOUND);

    ASSERT_TRUE(m_storage->SetReentry(alice, {"game1.example.org", 7010, 1, 3, 12, 2, 0}));
    ASSERT_TRUE(m_storage->SetReentry(alice, {"10.0.0.5", 7011, 0, 4, 13, 3, 0}));  // replaces
    ASSERT_TRUE(m_storage->SetReentry(bob, {"10.0.0.6", 7012, 0, 5, 14, 4, 0}));
    ASSERT_TRUE(m_storage->GetReentry(alice, &e));
    EXPECT_EQ(e.host, "10.0.0.5");
    EXPECT_EQ(e.port, 7011);
    // The fields are, in order: host, port, port2, salon, table, entry, updatedAt.
    EXPECT_EQ(e.port2, 0);
    EXPECT_EQ(e.salon, 4);
    EXPECT_EQ(e.table, 13);
    EXPECT_EQ(e.entry, 3);
    // updatedAt is filled in by storage; the 0 passed in is not kept.
    EXPECT_GT(e.updatedAt, 0);

    ASSERT_TRUE(m_storage->ClearReentry(alice));
    EXPECT_EQ(m_storage->GetReentry(alice, &e).error, SVC_ERR_NOT_FOUND);
    // Clearing a record that is not there succeeds, so callers need not check first.
    EXPECT_TRUE(m_storage->ClearReentry(alice));  // nothing to clear is no error
    ASSERT_TRUE(m_storage->GetReentry(bob, &e));
    EXPECT_EQ(e.table, 14);

    // Each case breaks one field: an empty host, a 40-byte host, a host with a space, port 65536,
    // salon 0, table 256 or entry 0.
    const SSvcReentry bad[] = {
        {"", 1, 0, 1, 1, 1, 0},       {std::string(40, 'h'), 1, 0, 1, 1, 1, 0},
        {"a host", 1, 0, 1, 1, 1, 0}, {"h", 65536, 0, 1, 1, 1, 0},
        {"h", 1, 0, 0, 1, 1, 0},      {"h", 1, 0, 1, 256, 1, 0},
        {"h", 1, 0, 1, 1, 0, 0},
    };
    for (const SSvcReentry& b : bad)
        EXPECT_EQ(m_storage->SetReentry(alice, b).error, SVC_ERR_INVALID) << b.host;
    EXPECT_EQ(m_storage->SetReentry(99, {"h", 1, 0, 1, 1, 1, 0}).error, SVC_ERR_NOT_FOUND);
}

// ---- outside input -------------------------------------------------------------------------------------

TEST_P(StorageTest, StoresSqlInTextsLiterally) {
    // The ids hold quotes, comment markers and LIKE wildcards.
    const std::string ids[] = {"a'--", "'OR'1'='1", "x\";--", "%_\\"};
    for (const std::string& id : ids)
        AddUser(id);
    const int32_t user = AddUser("plain", "'; DROP TABLE users; --");
    SSvcProfile p;
    p.comment = "'); DELETE FROM users; --\r\n$1 ? :name @x";
    ASSERT_TRUE(m_storage->UpdateProfile(user, p));
    ASSERT_TRUE(m_storage->SetReentry(user, {"h'o;st--", 1, 0, 1, 1, 1, 0}));

    // The four odd ids plus "plain" make five rows, and no statement text in any value removed or
    // added rows.
    EXPECT_EQ(m_db->CountRows("users"), 5);
    for (const std::string& id : ids) {
        SSvcUser u;
        ASSERT_TRUE(m_storage->FindUser(id, &u)) << id;
        EXPECT_EQ(u.loginId, id);
    }
    SSvcUser u;
    // Neither an always-true condition nor a bare wildcard finds a user, so ids are compared as
    // plain values.
    EXPECT_EQ(m_storage->FindUser("' OR '1'='1", &u).error, SVC_ERR_NOT_FOUND);
    EXPECT_EQ(m_storage->FindUser("%", &u).error, SVC_ERR_NOT_FOUND);
    u = User(user);
    EXPECT_EQ(u.handle, "'; DROP TABLE users; --");
    EXPECT_EQ(u.profile.comment, p.comment);
    SSvcReentry e;
    ASSERT_TRUE(m_storage->GetReentry(user, &e));
    EXPECT_EQ(e.host, "h'o;st--");
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest,
                         ::testing::Values(ETestBackend::Sqlite, ETestBackend::Postgres),
                         [](const auto& info) { return std::string(CTestDatabase::Name(info.param)); });

}  // namespace

namespace {

// A connection the server drops (restart, network fault) is replaced, not handed out again.
TEST(StoragePostgres, ReplacesALostConnection) {
    CTestDatabase db(ETestBackend::Postgres);
    std::string reason;
    if (!db.Available(&reason)) GTEST_SKIP() << reason;
    ASSERT_EQ(db.Error(), "");
    SSvcStorageOptions options;
    // With one connection, the call after the kill must use the dropped connection or replace it.
    options.poolSize = 1;
    SSvcStatus st;
    std::unique_ptr<CSvcStorage> storage = db.Open(&st, options);
    ASSERT_TRUE(storage) << st.message;
    int32_t alice = 0;
    ASSERT_TRUE(storage->AddUser("alice", "", "h", &alice));

    ASSERT_TRUE(db.KillConnections());
    SSvcUser u;
    // The operation that meets the dead connection fails cleanly; the next one reconnects.
    st = storage->GetUser(alice, &u);
    // The first call may fail with SVC_ERR_DB if the pool only notices the drop when it uses the
    // connection. Either way, the next call must succeed.
    if (!st) {
        EXPECT_EQ(st.error, SVC_ERR_DB);
        st = storage->GetUser(alice, &u);
    }
    ASSERT_TRUE(st) << st.message;
    EXPECT_EQ(u.loginId, "alice");
}

TEST(StoragePostgres, NumbersPlaceholdersOutsideQuotes) {
    // Each ? outside quotes is numbered in order. Doubled quotes stay inside the string, and
    // double-quoted names are left alone.
    EXPECT_EQ(CSvcDbPg::NumberPlaceholders("SELECT ?, '?', \"a?\", 'it''s ?', ?"),
              "SELECT $1, '?', \"a?\", 'it''s ?', $2");
}

TEST(StorageOpen, RefusesUnknownUrlsAndUnreachableDatabases) {
    // The cases are: an empty URL, an unknown scheme, sqlite without a path, a path in a directory
    // that does not exist, and PostgreSQL on a socket directory that does not exist, with a
    // two-second timeout so the test stays short.
    const char* urls[] = {"", "mysql://x", "sqlite:", "sqlite:/nonexistent-dir/x/y.sqlite",
                          "postgresql:///db?host=/nonexistent-dir&connect_timeout=2"};
    for (const char* url : urls) {
        SSvcStatus st;
        EXPECT_FALSE(CSvcStorage::Open(url, &st)) << url;
        EXPECT_FALSE(st.ok()) << url;
        // Each failure leaves a non-empty message in the status.
        EXPECT_FALSE(st.message.empty()) << url;
    }
    // DefaultUrl puts a fixed SQLite file name into the given directory.
    EXPECT_EQ(CSvcStorage::DefaultUrl("/var/lib/wbn"), "sqlite:/var/lib/wbn/wbn-svcd.sqlite");
}

}  // namespace
