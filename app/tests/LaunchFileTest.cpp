/*
 * Checks the launch file that stores a user id and a password in FILE_SIZE bytes. Byte 0 holds a
 * seed in the clear, and the payload after it is scrambled with that seed. Step walks all 256 byte
 * values from any seed, and UnscrambleTable maps the i-th value of that walk back to i. Read
 * accepts a file of at least 44 bytes and ignores anything after them. It refuses shorter files,
 * missing files and directories, and it gives back long ids and passwords cut short.
 */
#include "LaunchFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace {

// Each seed must reach 256 distinct values in 256 steps and come back to itself, so Step is one
// cycle through every byte value.
TEST(LaunchFileScrambler, StepHasFullPeriodFromEverySeed) {
    for (int seed = 0; seed < 256; ++seed) {
        std::set<int> seen;
        std::uint8_t value = static_cast<std::uint8_t>(seed);
        for (int i = 0; i < 256; ++i) {
            seen.insert(value);
            value = CLaunchFile::Step(value);
        }
        EXPECT_EQ(seen.size(), 256u) << "seed " << seed;
        EXPECT_EQ(value, seed) << "the cycle returns to its seed";
    }
}

TEST(LaunchFileScrambler, TableMapsTheIthValueBackToI) {
    // Walking Step from 0x5A, the i-th value visited indexes entry i: table[0x5A] is 0,
    // table[Step(0x5A)] is 1.
    const std::array<std::uint8_t, 256> table = CLaunchFile::UnscrambleTable(0x5A);
    std::uint8_t value = 0x5A;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(table[value], i);
        value = CLaunchFile::Step(value);
    }
    std::uint8_t payload[CLaunchFile::PAYLOAD_SIZE];
    for (int i = 0; i < CLaunchFile::PAYLOAD_SIZE; ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7);
    CLaunchFile::Scramble(0x5A, payload);
    CLaunchFile::Unscramble(0x5A, payload);
    for (int i = 0; i < CLaunchFile::PAYLOAD_SIZE; ++i)
        EXPECT_EQ(payload[i], static_cast<std::uint8_t>(i * 7));
}

class LaunchFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

TEST_F(LaunchFileTest, WrittenFilesReadBack) {
    struct SCase {
        QByteArray id;
        QByteArray password;
        std::uint8_t seed;
        QByteArray wantId;
        QByteArray wantPassword;
    };
    // A 15-byte id reads back as its first 11 bytes and a 30-byte password as 23. Empty fields and
    // multibyte text come back unchanged.
    const SCase cases[] = {
        {"tanaka", "secret", 0, "tanaka", "secret"},
        {"abcdefghijklmno", "pw", 0xFF, "abcdefghijk", "pw"},  // a 15-character id keeps 11
        {"id", QByteArray(30, 'p'), 77, "id", QByteArray(23, 'p')},
        {"", "", 3, "", ""},
        {"\x83\x65\x83\x58\x83\x67", "\x82\xa0", 200, "\x83\x65\x83\x58\x83\x67", "\x82\xa0"},  // Shift-JIS
    };
    for (const SCase& c : cases) {
        CLaunchFile writer;
        writer.SetUserId(c.id);
        writer.SetPassword(c.password);
        ASSERT_TRUE(writer.Write(Path("user.wex"), c.seed));
        QFile file(Path("user.wex"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The size is fixed whatever the field lengths.
        ASSERT_EQ(bytes.size(), CLaunchFile::FILE_SIZE);
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), c.seed);
        if (!c.id.isEmpty()) {
            // Skipped for an empty id, since an empty pattern is found in any array.
            EXPECT_FALSE(bytes.contains(c.id.left(4))) << "the payload is scrambled";
        }

        CLaunchFile reader;
        ASSERT_TRUE(reader.Read(Path("user.wex")));
        EXPECT_EQ(reader.GetUserId(), c.wantId);
        EXPECT_EQ(reader.GetPassword(), c.wantPassword);
    }
}

TEST_F(LaunchFileTest, ReadsOnlyTheFirst44Bytes) {
    CLaunchFile writer;
    writer.SetUserId("player1");
    writer.SetPassword("pass");
    ASSERT_TRUE(writer.Write(Path("long.wex"), 9));
    QFile file(Path("long.wex"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The extra 100 bytes lie past the first 44, so Read still yields the written id.
    file.write(QByteArray(100, '\x7f'));
    file.close();
    CLaunchFile reader;
    ASSERT_TRUE(reader.Read(Path("long.wex")));
    EXPECT_EQ(reader.GetUserId(), QByteArray("player1"));
}

TEST_F(LaunchFileTest, ShortOrMissingFilesAreRefused) {
    QFile file(Path("short.wex"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte short of the 44 Read needs.
    file.write(QByteArray(43, 'x'));
    file.close();
    CLaunchFile reader;
    reader.SetUserId("kept");
    EXPECT_FALSE(reader.Read(Path("short.wex")));
    EXPECT_FALSE(reader.Read(Path("missing.wex")));
    EXPECT_FALSE(reader.Read(m_dir.path()));  // a directory
}

}  // namespace
