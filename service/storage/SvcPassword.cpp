#include "SvcPassword.h"

#include <sodium.h>

#include <cstring>

namespace {

// The library reads a stored hash as a zero-terminated array of crypto_pwhash_STRBYTES bytes.
struct SHashText {
    char text[crypto_pwhash_STRBYTES] = {};
    explicit SHashText(std::string_view hash) { std::memcpy(text, hash.data(), hash.size()); }
};

// sodium_init may run any number of times from any thread; it only fails when the system's
// random source is missing.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

SSvcHashCost SSvcHashCost::Interactive() {
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

SSvcHashCost SSvcHashCost::Minimum() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

bool CSvcPassword::Hash(std::string_view password, const SSvcHashCost& cost, std::string* hash) {
    if (!hash || !SodiumReady()) return false;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.opsLimit, cost.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return false;
    }
    *hash = out;
    return true;
}

bool CSvcPassword::Verify(std::string_view hash, std::string_view password) {
    if (!SodiumReady() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const SHashText h(hash);
    return crypto_pwhash_str_verify(h.text, password.data(), password.size()) == 0;
}

bool CSvcPassword::NeedsRehash(std::string_view hash, const SSvcHashCost& cost) {
    if (!SodiumReady() || hash.size() >= crypto_pwhash_STRBYTES) return true;
    const SHashText h(hash);
    return crypto_pwhash_argon2id_str_needs_rehash(h.text, cost.opsLimit, cost.memLimit) != 0;
}
