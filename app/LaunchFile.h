#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// A launch file (".wex"): a user id and password for an automatic log-in. The first 44 bytes
// are read: a seed byte, three unused bytes and a 40-byte payload whose bytes are scrambled
// through a substitution table derived from the seed. In the payload the user id starts at 0
// (zero-terminated, at most 11 bytes are taken) and the password at 11 (at most 23).
//
// The file only obscures the password, it does not protect it: whoever can read the file can
// log in. The format is shared with the tool that writes launch files, so it stays as it is.
class CLaunchFile {
public:
    static constexpr int FILE_SIZE = 44;
    static constexpr int PAYLOAD_OFFSET = 4;
    static constexpr int PAYLOAD_SIZE = 40;
    static constexpr int ID_OFFSET = 0;
    static constexpr int ID_MAX = 11;
    static constexpr int PASSWORD_OFFSET = 11;
    static constexpr int PASSWORD_MAX = 23;

    // Reads the file; false (keeping nothing) when it cannot be opened or is shorter than 44
    // bytes. The texts are the file's bytes (Shift-JIS).
    bool Read(const QString& path);
    // Writes a 44-byte launch file for the id and password with the given seed; texts longer
    // than their fields are cut. False when the file cannot be written.
    bool Write(const QString& path, std::uint8_t seed) const;

    // Scrambles or unscrambles the 40 payload bytes in place.
    static void Scramble(std::uint8_t seed, std::uint8_t* payload);
    static void Unscramble(std::uint8_t seed, std::uint8_t* payload);
    // The generator step: an affine map modulo 256 with full period, so every byte value
    // occurs once in 256 steps from any seed.
    static std::uint8_t Step(std::uint8_t value);
    // The substitution table of a seed: the value reached after i steps maps back to i.
    static std::array<std::uint8_t, 256> UnscrambleTable(std::uint8_t seed);

    const QByteArray& GetUserId() const { return m_userId; }
    const QByteArray& GetPassword() const { return m_password; }
    void SetUserId(const QByteArray& id) { m_userId = id; }
    void SetPassword(const QByteArray& password) { m_password = password; }

private:
    QByteArray m_userId;
    QByteArray m_password;
};
