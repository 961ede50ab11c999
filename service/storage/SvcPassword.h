#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The cost of one password hash. The service uses Interactive(); tests use Minimum() to stay
// fast. A stored hash carries its own cost, so changing the cost never locks anybody out: the
// next successful log-in rehashes (NeedsRehash).
struct SSvcHashCost {
    unsigned long long opsLimit = 0;
    size_t memLimit = 0;

    // libsodium's interactive limits: 2 passes over 64 MiB.
    static SSvcHashCost Interactive();
    // The smallest limits Argon2id allows (1 pass over 8 KiB): for tests only.
    static SSvcHashCost Minimum();
};

// Password hashes: Argon2id through libsodium's crypto_pwhash_str family, in its self-describing
// text form ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"). The password is taken as the bytes
// the client sends (Shift-JIS); nothing else ever sees it.
class CSvcPassword {
public:
    // Hashes with a fresh random salt. False when the library cannot start or the memory for
    // the cost is not available.
    static bool Hash(std::string_view password, const SSvcHashCost& cost, std::string* hash);
    // True when the password matches the stored hash; false for a wrong password or a hash
    // that is not one.
    static bool Verify(std::string_view hash, std::string_view password);
    // True when the hash was made with another algorithm or cost than the given one.
    static bool NeedsRehash(std::string_view hash, const SSvcHashCost& cost);
};
