/*
 * Reads and writes launch files. Read takes the seed from byte 0, unscrambles the 40 payload bytes
 * from offset 4 through the seed's table, and cuts the id and password out at their offsets. Write
 * lays both texts into a zeroed payload, scrambles it with the inverse mapping and stores the seed
 * and payload. Scramble and Unscramble undo each other for the same seed because both walk the
 * same 256-step Step sequence.
 */
#include "LaunchFile.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace {

// Multiplier 77 (one more than a multiple of 4) and an odd addend give the full period 256.
constexpr unsigned kMultiplier = 77;
constexpr unsigned kAddend = 113;

// Stops at the first zero byte or after max bytes, so a field filled to its full length without a
// terminator is still taken whole.
QByteArray TakeText(const std::uint8_t* field, int max) {
    int length = 0;
    while (length < max && field[length] != 0)
        ++length;
    return QByteArray(reinterpret_cast<const char*>(field), length);
}

}  // namespace

std::uint8_t CLaunchFile::Step(std::uint8_t value) {
    return static_cast<std::uint8_t>((value * kMultiplier + kAddend) & 0xFFu);
}

std::array<std::uint8_t, 256> CLaunchFile::UnscrambleTable(std::uint8_t seed) {
    std::array<std::uint8_t, 256> table{};
    std::uint8_t value = seed;
    for (int i = 0; i < 256; ++i) {
        // Example with seed 0: Step(0) = 113 and Step(113) = 113 * 78 mod 256 = 110, so table[0] =
        // 0, table[113] = 1 and table[110] = 2.
        table[value] = static_cast<std::uint8_t>(i);
        value = Step(value);
    }
    return table;
}

void CLaunchFile::Unscramble(std::uint8_t seed, std::uint8_t* payload) {
    const std::array<std::uint8_t, 256> table = UnscrambleTable(seed);
    for (int i = 0; i < PAYLOAD_SIZE; ++i)
        payload[i] = table[payload[i]];
}

void CLaunchFile::Scramble(std::uint8_t seed, std::uint8_t* payload) {
    // The inverse of the table: byte b becomes the value reached after b steps.
    std::array<std::uint8_t, 256> forward{};
    std::uint8_t value = seed;
    for (int i = 0; i < 256; ++i) {
        // With seed 0, forward[1] = 113 and forward[2] = 110, the very values that UnscrambleTable
        // maps back to 1 and 2.
        forward[static_cast<size_t>(i)] = value;
        value = Step(value);
    }
    for (int i = 0; i < PAYLOAD_SIZE; ++i)
        payload[i] = forward[payload[i]];
}

bool CLaunchFile::Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.read(FILE_SIZE);
    if (bytes.size() < FILE_SIZE) return false;

    std::uint8_t payload[PAYLOAD_SIZE];
    std::memcpy(payload, bytes.constData() + PAYLOAD_OFFSET, PAYLOAD_SIZE);
    Unscramble(static_cast<std::uint8_t>(bytes[0]), payload);
    m_userId = TakeText(payload + ID_OFFSET, ID_MAX);
    m_password = TakeText(payload + PASSWORD_OFFSET, PASSWORD_MAX);
    return true;
}

bool CLaunchFile::Write(const QString& path, std::uint8_t seed) const {
    // Zero-initialised, so shorter texts end with a zero byte and the tail after the password is
    // zero before scrambling.
    std::uint8_t payload[PAYLOAD_SIZE] = {};
    const QByteArray id = m_userId.left(ID_MAX);
    const QByteArray password = m_password.left(PASSWORD_MAX);
    std::memcpy(payload + ID_OFFSET, id.constData(), static_cast<size_t>(id.size()));
    std::memcpy(payload + PASSWORD_OFFSET, password.constData(), static_cast<size_t>(password.size()));
    Scramble(seed, payload);

    // Bytes 1 to 3 stay zero.
    QByteArray bytes(FILE_SIZE, '\0');
    bytes[0] = static_cast<char>(seed);
    std::memcpy(bytes.data() + PAYLOAD_OFFSET, payload, PAYLOAD_SIZE);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    return file.commit();
}
