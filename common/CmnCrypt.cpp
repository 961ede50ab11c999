#include "CmnCrypt.h"

#include <arpa/inet.h>

#include <array>
#include <memory>
#include <new>

#include "CmnRand.h"

namespace {

constexpr int kKeySize = 16;
constexpr int kTableSize = 32;

// The mixing table as stored: each byte is combined (XOR) with the sequence 0x6B + 0x35 * i so
// that the table does not stand in the binary as it is used.
constexpr unsigned char kStoredTable[kTableSize] = {
    0x57, 0x07, 0xCC, 0xE8, 0x62, 0xF4, 0x5D, 0xF5, 0x85, 0x46, 0x0C, 0x7A, 0xAD, 0xAF, 0x84, 0xE1,
    0xB3, 0x6F, 0x0B, 0x3B, 0x33, 0x87, 0x03, 0x3B, 0xEE, 0xEA, 0x24, 0x34, 0xF6, 0x37, 0x05, 0x06,
};

struct Tables {
    std::array<unsigned char, kTableSize> mix{};
    // sum[i]: the running byte sum mix[0] + ... + mix[i] (mod 256), the cyclic term s_i.
    std::array<unsigned char, kTableSize> sum{};

    Tables() {
        unsigned char running = 0;
        for (int i = 0; i < kTableSize; ++i) {
            mix[i] = static_cast<unsigned char>(kStoredTable[i] ^ ((0x6B + 0x35 * i) & 0xFF));
            running = static_cast<unsigned char>(running + mix[i]);
            sum[i] = running;
        }
    }
};

// Built once on first use, which the namespace-scope reference below moves to load time; going
// through the function keeps a call from another load-time initialiser safe as well.
const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

[[maybe_unused]] const Tables& g_loadTables = GetTables();

// The byte mixed into position i: key, table and running sum, all taken cyclically.
unsigned char Pad(const unsigned char* key, const Tables& t, int i) {
    return static_cast<unsigned char>(key[(i + 3) % kKeySize] ^ t.mix[(i + 7) % kTableSize] ^
                                      t.sum[i % kTableSize]);
}

std::unique_ptr<unsigned char[]> Scratch(int n) {
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[n]);
}

}  // namespace

bool CmnCrypt_Encrypt(const unsigned char* key, const void* src, void* dst, int n) {
    if (!key || !src || !dst || n <= 0) return false;
    const Tables& t = GetTables();
    // All input is read into the scratch area before dst is written, so src may be dst.
    auto r = Scratch(n);
    if (!r) return false;
    const auto* in = static_cast<const unsigned char*>(src);
    for (int i = 0; i < n; ++i)
        r[n - 1 - i] = static_cast<unsigned char>(in[i] ^ Pad(key, t, i));
    auto* out = static_cast<unsigned char*>(dst);
    const int shift = key[0];
    for (int j = 0; j < n; ++j)
        out[j] = r[(j + shift) % n];
    return true;
}

bool CmnCrypt_Decrypt(const unsigned char* key, const void* src, void* dst, int n) {
    if (!key || !src || !dst || n <= 0) return false;
    const Tables& t = GetTables();
    auto r = Scratch(n);
    if (!r) return false;
    const auto* in = static_cast<const unsigned char*>(src);
    const int shift = key[0];
    for (int i = 0; i < n; ++i)
        r[(i + shift) % n] = in[i];
    auto* out = static_cast<unsigned char*>(dst);
    for (int j = n - 1; j >= 0; --j)
        out[j] = static_cast<unsigned char>(r[n - 1 - j] ^ Pad(key, t, j));
    return true;
}

unsigned char CmnCrypt_KeyGenerate(unsigned char* key) {
    if (!key) return 0;
    unsigned char last = 0;
    for (int i = 0; i < kKeySize; ++i) {
        last = static_cast<unsigned char>(CmnRand() & 0xFF);
        key[i] = last;
    }
    return last;
}

int CmnCrypt_GetVersion() {
    return static_cast<int>(htonl(0x10000u));
}

const unsigned char* CmnCrypt_GetTable() {
    return GetTables().mix.data();
}
