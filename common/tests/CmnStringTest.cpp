/*
 * Tests the file, byte-string and line-splitting classes. CCmnIFile and CCmnOFile read, write and
 * seek inside a fresh temp directory for each test, and CCmnString is checked for bounded access,
 * searching, appending and byte classification. The file also covers SeparateWinStr's fixed-width
 * wrapping and CCmnStringLines splitting at CR LF. The two Text helpers turn a CCmnData block or a
 * CCmnString into std::string, so contents, including high bytes, compare with EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CmnData.h"
#include "CmnFile.h"
#include "CmnIFile.h"
#include "CmnOFile.h"
#include "CmnString.h"
#include "CmnStringLines.h"

namespace {

std::string Text(const CCmnData& block) {
    // Data(0) is read only when the block is not empty, so an empty block never hands its pointer
    // to the string constructor.
    return block.Size() ? std::string(reinterpret_cast<const char*>(block.Data(0)), block.Size())
                        : std::string();
}

std::string Text(const CCmnString& s) {
    // Uses Length rather than the terminator, so the comparison covers exactly the stored content.
    return std::string(s.Data(0), static_cast<size_t>(s.Length()));
}

// A fresh directory per test, removed with everything in it afterwards.
class CmnFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern is kept in a mutable
        // string and copied to m_dir only after it succeeds.
        std::string pattern = (std::filesystem::temp_directory_path() / "cmnfile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const char* name) const { return m_dir + "/" + name; }

    static std::vector<unsigned char> Pattern(int n) {
        std::vector<unsigned char> bytes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7 + i / 256);
        return bytes;
    }

    void WriteFile(const char* name, const std::vector<unsigned char>& bytes) {
        CCmnOFile out;
        // The two-argument Open joins the directory and the name.
        ASSERT_TRUE(out.Open(m_dir.c_str(), name));
        // ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // even after a failed write.
        ASSERT_TRUE(out.Write(bytes.data(), static_cast<int>(bytes.size())));
    }

    std::string m_dir;
};

TEST_F(CmnFileTest, WholeFileReadsAcrossSeveralPieces) {
    const auto bytes = Pattern(10000);
    WriteFile("big.bin", bytes);
    CCmnIFile in;
    ASSERT_TRUE(in.Open(m_dir.c_str(), "big.bin"));
    CCmnData block;
    // The stale content checks that Read replaces the block's content rather than appending to it.
    ASSERT_TRUE(block.Set("stale", 5));
    ASSERT_EQ(in.Read(&block), 10000);
    EXPECT_EQ(std::memcmp(block.Data(0), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(in.Read(&block), 0) << "at the end the block is emptied and nothing is appended";
    EXPECT_EQ(block.Size(), 0);

    // Seeking back after the end of the file makes the rest readable again.
    ASSERT_TRUE(in.Seek(4000));
    ASSERT_EQ(in.Read(&block), 6000) << "the block reads the rest from the current position";
    EXPECT_EQ(std::memcmp(block.Data(0), bytes.data() + 4000, 6000), 0);
}

TEST_F(CmnFileTest, ReadAndSeekByBytes) {
    WriteFile("small.bin", Pattern(100));
    CCmnIFile in;
    // The one-argument Open takes a full path.
    ASSERT_TRUE(in.Open(Path("small.bin").c_str()));
    unsigned char buf[16] = {};
    ASSERT_TRUE(in.Seek(95));
    // Only five bytes remain after offset 95 of 100, so the count falls short of the 16 asked for.
    EXPECT_EQ(in.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(buf[0], Pattern(100)[95]);
    EXPECT_EQ(in.Read(buf, sizeof buf), 0u);
    EXPECT_FALSE(in.Seek(-1));
    ASSERT_TRUE(in.Seek(0));
    // A null buffer reads nothing and leaves the position at 0, as the following read of bytes 0
    // to 2 shows.
    EXPECT_EQ(in.Read(nullptr, 4), 0u);
    EXPECT_EQ(in.Read(buf, 3), 3u);
    EXPECT_EQ(std::memcmp(buf, Pattern(3).data(), 3), 0);
}

TEST_F(CmnFileTest, WriteStringAddsNoLineEndAndOpenTruncates) {
    {
        CCmnOFile out;
        ASSERT_TRUE(out.Open(Path("t.txt").c_str()));
        EXPECT_TRUE(out.WriteString("abc"));
        // The length 2 takes only "de" from the source.
        EXPECT_TRUE(out.WriteString("defgh", 2));
        EXPECT_FALSE(out.WriteString(nullptr));
        EXPECT_FALSE(out.WriteString("x", -1));
        EXPECT_FALSE(out.Write(nullptr, 3));
        // Writing zero bytes counts as success, unlike writing from a null buffer.
        EXPECT_TRUE(out.Write("", 0));
    }  // the destructor closes and flushes
    CCmnIFile in;
    CCmnData block;
    ASSERT_TRUE(in.Open(Path("t.txt").c_str()));
    in.Read(&block);
    EXPECT_EQ(Text(block), "abcde");

    CCmnOFile again;
    ASSERT_TRUE(again.Open(Path("t.txt").c_str()));
    again.Close();
    // in is still open on the earlier handle of the same file at this point.
    ASSERT_TRUE(in.Open(Path("t.txt").c_str())) << "reopening closes the previous file";
    EXPECT_EQ(in.Read(&block), 0) << "opening for writing truncated the file";
}

TEST_F(CmnFileTest, EveryOperationFailsWithoutAnOpenFile) {
    CCmnIFile in;
    CCmnOFile out;
    EXPECT_FALSE(in.Open(Path("missing").c_str()));
    EXPECT_FALSE(in.Open(nullptr));
    // Fails because the parent directories do not exist, and Open creates none.
    EXPECT_FALSE(out.Open(Path("no/such/dir/x").c_str()));
    unsigned char buf[4];
    CCmnData block;
    ASSERT_TRUE(block.Set("old", 3));
    EXPECT_EQ(in.Read(buf, 4), 0u);
    EXPECT_EQ(in.Read(&block), 0);
    // A null block pointer reads nothing and returns 0.
    EXPECT_EQ(in.Read(static_cast<CCmnData*>(nullptr)), 0);
    EXPECT_FALSE(in.Seek(0));
    EXPECT_FALSE(out.Write("a", 1));
    EXPECT_FALSE(out.WriteString("a"));
    // Close may be called on a file that never opened, and called more than once.
    in.Close();
    in.Close();
}

TEST_F(CmnFileTest, DirectoryJoinIsBoundedAndRefusesNulls) {
    CCmnOFile out;
    EXPECT_FALSE(out.Open(nullptr, "x"));
    EXPECT_FALSE(out.Open(m_dir.c_str(), nullptr));
    // A joined path of exactly 259 characters is accepted, one more is refused, not cut.
    const std::string fits(259 - m_dir.size() - 1, 'n');
    // m_dir, plus '/', plus fits comes to exactly 259 characters.
    ASSERT_TRUE(out.Open(m_dir.c_str(), fits.c_str()));
    EXPECT_TRUE(CCmnFile::IsExistent(Path(fits.c_str()).c_str()));
    const std::string tooLong = fits + "n";
    EXPECT_FALSE(out.Open(m_dir.c_str(), tooLong.c_str()));
    // A refused Open leaves no file open, not even the one opened just before.
    EXPECT_FALSE(out.IsOpen());
    // No file appears under a name one character shorter, so the overlong path was not cut down to
    // fit.
    EXPECT_FALSE(CCmnFile::IsExistent(Path(fits.substr(0, fits.size() - 1).c_str()).c_str()));
}

TEST_F(CmnFileTest, MakeDirCreatesOneLevel) {
    const std::string sub = Path("Log");
    EXPECT_FALSE(CCmnFile::IsExistent(sub.c_str()));
    EXPECT_TRUE(CCmnFile::MakeDir(sub.c_str()));
    EXPECT_TRUE(CCmnFile::IsExistent(sub.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(sub));
    EXPECT_TRUE(CCmnFile::MakeDir(sub.c_str())) << "an existing path counts as made";
    EXPECT_FALSE(CCmnFile::MakeDir(Path("a/b").c_str())) << "missing parents are not made";
    EXPECT_FALSE(CCmnFile::MakeDir(nullptr));
    EXPECT_FALSE(CCmnFile::MakeDir(""));
    EXPECT_FALSE(CCmnFile::IsExistent(nullptr));
}

TEST(CmnString, ThreeByteContent) {
    CCmnString s;
    ASSERT_TRUE(s.Set("abc"));
    EXPECT_EQ(s.Length(), 3);
    // Data(n) points at offset n; the end offset 3 and out-of-range offsets give an empty string
    // rather than failing.
    EXPECT_STREQ(s.Data(3), "");
    EXPECT_STREQ(s.Data(-1), "");
    EXPECT_STREQ(s.Data(1), "bc");
    EXPECT_EQ(s.GetChar(2), 'c');
    EXPECT_EQ(s.GetChar(3), 0);
    EXPECT_EQ(s.GetChar(-1), 0);

    struct Case {
        const char* s;
        bool starts, ends;
    } ends[] = {{"bc", false, true},    {"xabc", false, false}, {"abc", true, true},    {"ab", true, false},
                {"abcd", false, false}, {"", false, false},     {nullptr, false, false}};
    // An empty or null argument matches neither the start nor the end.
    for (const Case& c : ends) {
        EXPECT_EQ(s.StartIs(c.s), c.starts) << (c.s ? c.s : "null");
        EXPECT_EQ(s.EndIs(c.s), c.ends) << (c.s ? c.s : "null");
    }

    // IsMatch compares at pos; an n of 0 compares all of s, while a positive n compares only its
    // first n bytes.
    struct Match {
        int pos;
        const char* s;
        int n;
        bool match;
    } matches[] = {{1, "bc", 0, true},  {1, "bcd", 0, false},   {1, "bcd", 2, true}, {2, "cd", 2, false},
                   {-1, "a", 1, false}, {0, nullptr, 1, false}, {3, "", 0, true},    {4, "", 0, false}};
    // For example, pos 2 with "cd" and n 2 needs the byte at offset 3, past the end, so it fails;
    // an empty s matches at the end offset 3 but not at 4.
    for (const Match& m : matches) {
        EXPECT_EQ(s.IsMatch(m.pos, m.s, m.n), m.match) << m.pos << " " << (m.s ? m.s : "null") << " " << m.n;
    }
}

TEST(CmnString, FindStringIsByteWise) {
    CCmnString s;
    // Nine bytes in all, two of them above 0x7F, so the search has to handle high bytes both as
    // starts and as middles of a match.
    s = "abcabc\x93\x8c"
        "b";
    struct Case {
        const char* s;
        int from, found;
    } cases[] = {{"b", 0, 1},
                 {"b", 2, 4},
                 {"b", 5, 8},
                 {"b", -7, 1},
                 {"abc", 1, 3},
                 {"c\x93", 0, 5},
                 {"x", 0, -1},
                 {"", 0, -1},
                 {nullptr, 0, -1},
                 {"b", 9, -1},
                 {"\x8c"
                  "b",
                  0, 7}};
    // A negative start counts as 0 and a start at the length finds nothing; "\x8c" "b" is found at
    // 7, inside the two-byte pair, which shows the search does not step by character.
    for (const Case& c : cases) {
        EXPECT_EQ(s.FindString(c.s, c.from), c.found) << (c.s ? c.s : "null") << " from " << c.from;
    }
}

TEST(CmnString, SetAndAddResults) {
    CCmnString s;
    // Add reports false for an empty or null source and appends nothing.
    EXPECT_FALSE(s.Add(""));
    EXPECT_FALSE(s.Add(nullptr));
    EXPECT_TRUE(s.Add("abcdef", 3));
    EXPECT_TRUE(s.Add("xyz", -4)) << "a length of 0 or less appends the whole string";
    EXPECT_EQ(Text(s), "abcxyz");
    EXPECT_TRUE(s.Set("12345", 2));
    EXPECT_EQ(Text(s), "12");
    EXPECT_EQ(std::strlen(s.Data()), 2u) << "a zero byte follows the shorter content";
    // Set with an empty source reports false, yet the content is still left empty.
    EXPECT_FALSE(s.Set(""));
    EXPECT_EQ(s.Length(), 0);
    ASSERT_TRUE(s.Set("abc"));
    EXPECT_TRUE(s.Set(nullptr)) << "a null source just empties the string";
    EXPECT_EQ(s.Length(), 0);

    s = "abc";
    // The operators discard the result; appending null or "" keeps the content, and assigning null
    // or "" empties it.
    s += nullptr;
    s += "";
    s += "de";
    EXPECT_EQ(Text(s), "abcde");
    s = nullptr;
    EXPECT_EQ(s.Length(), 0);
    s = "q";
    s = "";
    EXPECT_EQ(s.Length(), 0);
    // An empty string still gives a terminated buffer from Data().
    EXPECT_STREQ(s.Data(), "");
}

TEST(CmnString, SourceInsideItsOwnStorageSurvivesGrowth) {
    CCmnString s;
    const std::string first(200, 'a');
    ASSERT_TRUE(s.Set(first.c_str()));
    ASSERT_TRUE(s.Add("b"));
    // Doubling the content crosses the 256-byte growth step, which may move the storage.
    ASSERT_TRUE(s.Add(s.Data()));
    EXPECT_EQ(Text(s), first + "b" + first + "b");
    // Sets s from its own offset 200, with length 0 meaning the whole rest: the 202 bytes from the
    // first "b" on.
    ASSERT_TRUE(s.Set(s.Data(200), 0));
    EXPECT_EQ(Text(s), "b" + first + "b");
    // The terminator sits right after the new, shorter content.
    EXPECT_EQ(std::strlen(s.Data()), static_cast<size_t>(s.Length()));
}

TEST(CmnString, CodePageClasses) {
    struct Case {
        unsigned char c;
        bool kana, kanjiTop;
    } cases[] = {{0x41, false, false}, {0x7F, false, false}, {0x80, false, false}, {0x81, false, true},
                 {0x9F, false, true},  {0xA0, false, true},  {0xA1, true, false},  {0xDF, true, false},
                 {0xE0, false, true},  {0xFC, false, true},  {0xFF, false, true}};
    // At these boundary bytes the two classes never overlap: 0x80 is in neither, 0xA0 is a lead
    // byte while 0xA1 and 0xDF are in the IsHanKana class, and 0xE0 starts the lead bytes again.
    for (const Case& c : cases) {
        EXPECT_EQ(CCmnString::IsHanKana(static_cast<char>(c.c)), c.kana) << int{c.c};
        EXPECT_EQ(CCmnString::IsKanjiTop(static_cast<char>(c.c)), c.kanjiTop) << int{c.c};
    }
    // GetStringLength counts bytes, so the two-byte pair gives 2, and null gives 0.
    EXPECT_EQ(CCmnString::GetStringLength(nullptr), 0);
    EXPECT_EQ(CCmnString::GetStringLength("\x93\x8c"), 2);
}

TEST(CmnString, SeparateWinStrKeepsDoubleByteCharactersWhole) {
    struct Case {
        const char* s;
        int width, lines;
        const char* out;
    } cases[] = {
        {"ab\x93\x8c"
         "c",
         4, 2,
         "ab\x93\x8c"
         "c   "},
        {"abc\x93\x8c", 4, 2, "abc \x93\x8c  "},
        {"\x93\x8c\x93\x8c\x93\x8c", 3, 3, "\x93\x8c \x93\x8c \x93\x8c "},
        {"\x93\x8c\x93\x8c", 2, 2, "\x93\x8c\x93\x8c"},
        {"a\x93\x8c", 2, 2, "a \x93\x8c"},
        {"ab\xB1\xB2", 4, 1, "ab\xB1\xB2"},  // half-width katakana are single bytes
        {"abc\xB1\xB2", 4, 2, "abc\xB1\xB2   "},
        {"abcd", 4, 1, "abcd"},
        {"abc\x93", 4, 1, "abc\x93"},  // a lead byte at the very end stays a single byte
        {"", 4, 0, ""},
        {nullptr, 4, 0, ""},
    };
    // Each line is padded with spaces to the width, and a two-byte pair that would not fit moves
    // whole to the next line. With width 4, "abc" plus a pair becomes "abc " followed by the pair
    // and two spaces. The lines are joined with no separator.
    for (const Case& c : cases) {
        CCmnData out;
        // The old content checks that the output is replaced rather than appended to, and that an
        // empty input leaves the output empty.
        ASSERT_TRUE(out.Set("old", 3));
        EXPECT_EQ(CCmnString::SeparateWinStr(c.s, &out, c.width), c.lines) << (c.s ? c.s : "null");
        EXPECT_EQ(Text(out), c.out) << (c.s ? c.s : "null");
    }
    CCmnData out;
    // Widths below 2 and a null output all return -1.
    EXPECT_EQ(CCmnString::SeparateWinStr("abc", &out, 1), -1);
    EXPECT_EQ(CCmnString::SeparateWinStr("abc", &out, 0), -1);
    EXPECT_EQ(CCmnString::SeparateWinStr("abc", &out, -3), -1);
    EXPECT_EQ(CCmnString::SeparateWinStr("abc", nullptr, 4), -1);
}

std::vector<std::string> Lines(const CCmnStringLines& lines) {
    std::vector<std::string> out;
    // Line numbers run from 1 to GetLineCount.
    for (int n = 1; n <= lines.GetLineCount(); ++n)
        out.emplace_back(lines.GetLine(n));
    return out;
}

TEST(CmnStringLines, SplitsAtEveryCrLf) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V lines;
    } cases[] = {
        {"abc", {"abc"}},
        {"ab\r\ncd", {"ab", "cd"}},
        {"ab\r\n", {"ab"}},
        {"ab\r\n\r\ncd", {"ab", "", "cd"}},
        {"\r\n", {""}},
        {"\r\n\r\nx\r\n", {"", "", "x"}},
        {"a\rb\nc\n\r", {"a\rb\nc\n\r"}},  // a lone CR or LF stays inside its line
        {"a\r\r\nb", {"a\r", "b"}},
    };
    // A trailing CR LF adds no empty last line, but a CR LF at the start, or two in a row, yields
    // empty lines; in "a\r\r\nb" the first CR stays in line one.
    for (const Case& c : cases) {
        CCmnStringLines lines;
        EXPECT_TRUE(lines.Set(c.text));
        EXPECT_EQ(Lines(lines), c.lines) << c.text;
    }
}

TEST(CmnStringLines, AddAppendsSetForgets) {
    CCmnStringLines lines;
    ASSERT_TRUE(lines.Set("first line\r\nsecond\r\nthird"));
    EXPECT_EQ(lines.GetLineCount(), 3);
    // Indexes outside 1 to the count give null from both accessors.
    EXPECT_EQ(lines.GetLine(0), nullptr);
    EXPECT_EQ(lines.GetLine(4), nullptr);
    EXPECT_EQ(lines.GetLineString(0), nullptr);
    EXPECT_EQ(lines.GetLineString(4), nullptr);
    ASSERT_NE(lines.GetLineString(2), nullptr);
    // The CCmnString form of "second" has length 6, without the CR LF.
    EXPECT_EQ(lines.GetLineString(2)->Length(), 6);

    // += appends lines after the existing ones, and its trailing CR LF adds no empty line.
    lines += "fourth\r\n";
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"first line", "second", "third", "fourth"}));

    // The forgotten lines' strings are reused; an empty line must not show their old text.
    lines = "\r\nx";
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"", "x"}));
    EXPECT_STREQ(lines.GetLine(1), "");

    // Add refuses empty and null text and keeps the existing lines.
    EXPECT_FALSE(lines.Add(""));
    EXPECT_FALSE(lines.Add(nullptr));
    EXPECT_EQ(lines.GetLineCount(), 2);
    EXPECT_FALSE(lines.Set(nullptr));
    EXPECT_EQ(lines.GetLineCount(), 0) << "Set forgets the lines even when the text is refused";
}

}  // namespace
