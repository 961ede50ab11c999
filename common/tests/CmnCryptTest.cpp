#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CmnCrypt.h"
#include "CmnRand.h"
#include "CmnShuffle.h"
#include "CmnSjis.h"
#include "CmnTick.h"

// This program's own tick stands in for the library's: the dynamic linker binds the library's
// calls to the program's definition, so a test can hold the tick still and make "the same
// millisecond" certain. Unless frozen it follows the same monotonic clock as the library's.
namespace {
std::atomic<bool> g_tickFrozen{false};
std::atomic<uint32_t> g_frozenTick{0};
}  // namespace

uint32_t CmnGetTick() {
    if (g_tickFrozen) return g_frozenTick;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

namespace {

using Bytes = std::vector<unsigned char>;

// Holds the tick at one value for its lifetime.
class FrozenTick {
public:
    explicit FrozenTick(uint32_t tick) {
        g_frozenTick = tick;
        g_tickFrozen = true;
    }
    ~FrozenTick() { g_tickFrozen = false; }
    FrozenTick(const FrozenTick&) = delete;
    FrozenTick& operator=(const FrozenTick&) = delete;
};

// Taken before any test runs, on the thread that loaded the library.
const time_t g_startTime = std::time(nullptr);
const int g_firstDraws[3] = {CmnRand(), CmnRand(), CmnRand()};

// The runtime generator, written out independently.
std::vector<int> Draws(uint32_t seed, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        seed = seed * 214013u + 2531011u;
        out.push_back(static_cast<int>((seed >> 16) & 0x7FFF));
    }
    return out;
}

// The three enciphering steps written out plainly from the table the library built.
Bytes ReferenceEncrypt(const Bytes& key, const Bytes& src) {
    const unsigned char* t = CmnCrypt_GetTable();
    const size_t n = src.size();
    Bytes m(n), r(n), dst(n);
    for (size_t i = 0; i < n; ++i) {
        unsigned sum = 0;
        for (size_t j = 0; j <= i % 32; ++j)
            sum += t[j];
        m[i] = static_cast<unsigned char>(key[(i + 3) % 16] ^ t[(i + 7) % 32] ^ src[i] ^ (sum & 0xFF));
    }
    for (size_t i = 0; i < n; ++i)
        r[n - 1 - i] = m[i];
    for (size_t j = 0; j < n; ++j)
        dst[j] = r[(j + key[0]) % n];
    return dst;
}

Bytes Pattern(int n, int salt) {
    Bytes out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 31 + salt + i / 251);
    return out;
}

Bytes KeyStartingWith(unsigned char first) {
    Bytes key(16);
    key[0] = first;
    for (int i = 1; i < 16; ++i)
        key[static_cast<size_t>(i)] = static_cast<unsigned char>(0x10 * i + 3);
    return key;
}

TEST(CmnCrypt, FixedVectorsPinTheScheme) {
    // Files and frames written by other builds must stay readable: these bytes fix the mixing
    // table and the three steps together (33 bytes touch every table entry and wrap the sum).
    const Bytes key = KeyStartingWith(5);
    const std::string plain = "Riichi! Tsumo, pinfu, dora three.";
    const Bytes expected = {0xDC, 0x48, 0xAD, 0xD0, 0x5C, 0xB3, 0x47, 0x8B, 0xD9, 0x82, 0x37,
                            0xB7, 0x59, 0xF9, 0x21, 0xFC, 0x17, 0xD6, 0xC6, 0xF0, 0x8C, 0xAE,
                            0x1B, 0xE8, 0xAF, 0xC8, 0x5F, 0x76, 0x0A, 0x50, 0xE4, 0x44, 0x6A};
    ASSERT_EQ(plain.size(), expected.size());
    Bytes out(plain.size());
    ASSERT_TRUE(CmnCrypt_Encrypt(key.data(), plain.data(), out.data(), static_cast<int>(plain.size())));
    EXPECT_EQ(out, expected);

    Bytes key200(16);
    std::iota(key200.begin(), key200.end(), 0);
    key200[0] = 200;  // a rotation larger than the input
    Bytes small(3);
    ASSERT_TRUE(CmnCrypt_Encrypt(key200.data(), "abc", small.data(), 3));
    EXPECT_EQ(small, (Bytes{0x75, 0x94, 0x13}));
}

TEST(CmnCrypt, MatchesThePlainStepsAndRoundTrips) {
    for (int n : {1, 2, 31, 32, 33, 4000}) {
        for (unsigned char first : {0, 1, 31, 32, 200, 255}) {
            const Bytes key = KeyStartingWith(first);
            const Bytes plain = Pattern(n, first);
            Bytes cipher(plain.size(), 0xEE);
            ASSERT_TRUE(CmnCrypt_Encrypt(key.data(), plain.data(), cipher.data(), n));
            EXPECT_EQ(cipher, ReferenceEncrypt(key, plain)) << n << " bytes, key[0] " << int{first};
            Bytes back(plain.size(), 0xEE);
            ASSERT_TRUE(CmnCrypt_Decrypt(key.data(), cipher.data(), back.data(), n));
            EXPECT_EQ(back, plain) << n << " bytes, key[0] " << int{first};

            // In place: the same bytes as into a separate buffer, both ways.
            Bytes inPlace = plain;
            ASSERT_TRUE(CmnCrypt_Encrypt(key.data(), inPlace.data(), inPlace.data(), n));
            EXPECT_EQ(inPlace, cipher);
            ASSERT_TRUE(CmnCrypt_Decrypt(key.data(), inPlace.data(), inPlace.data(), n));
            EXPECT_EQ(inPlace, plain);
        }
    }
}

TEST(CmnCrypt, WrongKeyGivesOtherBytes) {
    const Bytes plain = Pattern(40, 9);
    const Bytes key = KeyStartingWith(3);
    const Bytes other = KeyStartingWith(4);  // differs in byte 0 only: another rotation
    Bytes cipher(plain.size()), back(plain.size());
    ASSERT_TRUE(CmnCrypt_Encrypt(key.data(), plain.data(), cipher.data(), 40));
    ASSERT_TRUE(CmnCrypt_Decrypt(other.data(), cipher.data(), back.data(), 40));
    EXPECT_NE(back, plain);
    EXPECT_NE(cipher, plain);
}

TEST(CmnCrypt, RefusesNothingToDoAndNulls) {
    const Bytes key = KeyStartingWith(1);
    unsigned char src[4] = {1, 2, 3, 4};
    unsigned char dst[4] = {9, 9, 9, 9};
    for (int n : {0, -1, -4000}) {
        EXPECT_FALSE(CmnCrypt_Encrypt(key.data(), src, dst, n)) << n;
        EXPECT_FALSE(CmnCrypt_Decrypt(key.data(), src, dst, n)) << n;
    }
    EXPECT_FALSE(CmnCrypt_Encrypt(nullptr, src, dst, 4));
    EXPECT_FALSE(CmnCrypt_Encrypt(key.data(), nullptr, dst, 4));
    EXPECT_FALSE(CmnCrypt_Decrypt(key.data(), src, nullptr, 4));
    EXPECT_EQ(Bytes(dst, dst + 4), (Bytes{9, 9, 9, 9})) << "dst untouched";
}

TEST(CmnCrypt, VersionBytesAndKeyGeneration) {
    const int version = CmnCrypt_GetVersion();
    unsigned char bytes[4];
    std::memcpy(bytes, &version, 4);
    EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{0x00, 0x01, 0x00, 0x00}));

    CmnSrand(1);
    Bytes key(16);
    const unsigned char last = CmnCrypt_KeyGenerate(key.data());
    Bytes expected;
    for (int v : Draws(1, 16))
        expected.push_back(static_cast<unsigned char>(v & 0xFF));
    EXPECT_EQ(key, expected);
    EXPECT_EQ(last, expected.back());
    EXPECT_EQ(CmnCrypt_KeyGenerate(nullptr), 0);
}

TEST(CmnRand, RuntimeSequence) {
    CmnSrand(1);
    std::vector<int> got;
    for (int i = 0; i < 10; ++i)
        got.push_back(CmnRand());
    EXPECT_EQ(got, (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
    CmnSrand(0xFFFFFFFFu);
    EXPECT_EQ(CmnRand(), Draws(0xFFFFFFFFu, 1)[0]);
}

TEST(CmnRand, LoadingThreadIsSeededWithTheTimeAndNewThreadsWithOne) {
    // The first draws on the loading thread must come from a seed taken at load, a moment
    // before this program's own start-up code ran.
    bool found = false;
    for (time_t seed = g_startTime - 30; seed <= g_startTime && !found; ++seed) {
        const auto draws = Draws(static_cast<uint32_t>(seed), 3);
        found = std::equal(draws.begin(), draws.end(), g_firstDraws);
    }
    EXPECT_TRUE(found) << "first draws " << g_firstDraws[0] << ", " << g_firstDraws[1];

    CmnSrand(7);
    std::vector<int> inThread;
    std::thread([&] {
        inThread.push_back(CmnRand());
        inThread.push_back(CmnRand());
        unsigned char key[16];
        CmnCrypt_KeyGenerate(key);
        int values[8] = {};
        CmnShuffle(8, values);
    }).join();
    EXPECT_EQ(inThread, (std::vector<int>{41, 18467}));
    EXPECT_EQ(CmnRand(), Draws(7, 1)[0]) << "other threads leave this thread's state alone";
}

// The permutation CmnShuffle must apply after seeding with tick.
std::vector<int> ExpectedShuffle(uint32_t tick, std::vector<int> values) {
    const int n = static_cast<int>(values.size());
    std::vector<int> r = Draws(tick, n);
    for (int p = 0; p < n - 1; ++p) {
        for (int q = p + 1; q < n; ++q) {
            if (r[static_cast<size_t>(q)] < r[static_cast<size_t>(p)]) {
                std::swap(r[static_cast<size_t>(p)], r[static_cast<size_t>(q)]);
                std::swap(values[static_cast<size_t>(p)], values[static_cast<size_t>(q)]);
            }
        }
    }
    return values;
}

// The ticks read just before and just after body: CmnShuffle took its seed from one of them
// or from one in between, however slowly body ran.
struct TickSpan {
    uint32_t first, last;
};

template <class F>
TickSpan Around(F&& body) {
    const uint32_t first = CmnGetTick();
    body();
    return {first, CmnGetTick()};
}

template <class P>
bool AnyTick(TickSpan span, P&& seededWith) {
    for (uint32_t tick = span.first;; ++tick) {
        if (seededWith(tick)) return true;
        if (tick == span.last) return false;
    }
}

TEST(CmnShuffle, OrdersByDrawsFromTheTickSeed) {
    std::vector<int> tiles(136);
    std::iota(tiles.begin(), tiles.end(), 0);
    std::vector<int> shuffled = tiles;
    int next = 0;
    const TickSpan span = Around([&] {
        CmnShuffle(136, shuffled.data());
        next = CmnRand();
    });
    EXPECT_TRUE(AnyTick(span, [&](uint32_t tick) {
        // One draw per element, so the caller's next draw is the 137th from the seed.
        return shuffled == ExpectedShuffle(tick, tiles) && next == Draws(tick, 137).back();
    }));
    EXPECT_NE(shuffled, tiles);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, tiles);
}

// Two calls within one millisecond apply the same permutation, whatever the calling thread's
// generator did in between and whichever thread calls. The tick is held still, so the calls
// certainly share their millisecond; the wall-sized shuffle shows the held tick is the seed.
TEST(CmnShuffle, SameMillisecondSamePermutation) {
    std::vector<int> tiles(136);
    std::iota(tiles.begin(), tiles.end(), 0);
    for (const uint32_t tick : {0u, 1000u, 1001u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(tick);
        const FrozenTick frozen(tick);
        std::vector<int> a{1, 2, 3, 4}, b{1, 2, 3, 4}, c{1, 2, 3, 4};
        CmnShuffle(4, a.data());
        CmnSrand(12345);
        CmnRand();
        CmnShuffle(4, b.data());
        std::thread([&c] { CmnShuffle(4, c.data()); }).join();
        EXPECT_EQ(a, b);
        EXPECT_EQ(a, c);
        EXPECT_EQ(a, ExpectedShuffle(tick, {1, 2, 3, 4}));
        std::vector<int> wall = tiles;
        CmnShuffle(136, wall.data());
        EXPECT_EQ(wall, ExpectedShuffle(tick, tiles));
    }
}

TEST(CmnShuffle, NothingToShuffleStillReseeds) {
    for (int n : {0, -3}) {
        int next = 0;
        int value = 5;
        CmnSrand(1);
        const TickSpan span = Around([&] {
            CmnShuffle(n, &value);
            next = CmnRand();
        });
        EXPECT_TRUE(AnyTick(span, [&](uint32_t tick) { return next == Draws(tick, 1)[0]; })) << n;
        EXPECT_EQ(value, 5);
    }
    CmnShuffle(4, nullptr);
}

TEST(CmnSwap, ExchangesWholeAreas) {
    struct Record {
        int a, b, c;
    };
    static_assert(sizeof(Record) == 12);
    const Record first{1, 2, 3}, second{-4, 5, 0x7FFFFFFF};
    Record x = first, y = second;
    CmnSwap(&x, &y, sizeof x);
    EXPECT_EQ(std::memcmp(&x, &second, sizeof x), 0);
    EXPECT_EQ(std::memcmp(&y, &first, sizeof y), 0);

    Bytes big1 = Pattern(5000, 1), big2 = Pattern(5000, 2);
    const Bytes orig1 = big1, orig2 = big2;
    CmnSwap(big1.data(), big2.data(), 5000);
    EXPECT_EQ(big1, orig2);
    EXPECT_EQ(big2, orig1);

    for (int n : {0, -12}) {
        CmnSwap(&x, &y, n);
        EXPECT_EQ(x.a, -4) << n;
    }
    CmnSwap(nullptr, &y, 12);
    CmnSwap(&x, nullptr, 12);
    EXPECT_EQ(y.a, 1);
}

TEST(CmnSjis, ConvertsBothWays) {
    struct Case {
        const char* utf8;
        std::string sjis;
    } cases[] = {
        {"abc", "abc"},     {"東", "\x93\x8c"}, {"立直", "\x97\xa7\x92\xbc"}, {"麻雀", "\x96\x83\x90\x9d"},
        {"ｱｲ", "\xb1\xb2"},  // half-width katakana: one byte each
        {"①", "\x87\x40"},   // a Microsoft extension of the code page
        {"～", "\x81\x60"},
    };
    for (const Case& c : cases) {
        const auto sjis = CmnUtf8ToSjis(c.utf8);
        ASSERT_TRUE(sjis) << c.utf8;
        EXPECT_EQ(*sjis, c.sjis) << c.utf8;
        const auto back = CmnSjisToUtf8(c.sjis);
        ASSERT_TRUE(back) << c.utf8;
        EXPECT_EQ(*back, c.utf8);
    }
    EXPECT_EQ(CmnUtf8ToSjis(""), std::string());
    EXPECT_EQ(CmnSjisToUtf8(""), std::string());
    EXPECT_EQ(CmnUtf8ToSjis(std::string("a\0b", 3)), std::string("a\0b", 3));
    const std::string longText(10000, 'x');
    EXPECT_EQ(CmnSjisToUtf8(std::string(5000, '\xb1'))->size(), 15000u) << "output three times the input";
    EXPECT_EQ(CmnUtf8ToSjis(longText), longText);
}

TEST(CmnSjis, UnconvertibleInputFails) {
    for (const char* utf8 : {"€", "😀", "ab\xc3", "\xff", "東\x80"}) {
        EXPECT_EQ(CmnUtf8ToSjis(utf8), std::nullopt) << utf8;
    }
    for (const char* sjis : {"\x93", "a\x81\x20", "\xa0", "\x80", "\xfd"}) {
        EXPECT_EQ(CmnSjisToUtf8(sjis), std::nullopt) << sjis;
    }
}

}  // namespace
