// Text fields: never past the field, always terminated, never half a character.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SvcMsg.h"
#include "SvcMsgTestBytes.h"

namespace {

using namespace std::string_literals;

TEST(SvcMsgText, NormalFormOfAFiveByteText) {
    const struct {
        const char* name;
        std::string text;
        std::string want;
    } cases[] = {
        {"short", "abc", "abc"},
        {"cut to the field", "abcdefg", "abcde"},
        {"double-byte character inside",
         "ab\x82\xA0"s
         "c",
         "ab\x82\xA0"s
         "c"},
        {"double-byte character across the end", "abcd\x82\xA0", "abcd"},
        {"half-width katakana are single bytes", "\xB1\xB2\xB3\xB4\xB5\xB6", "\xB1\xB2\xB3\xB4\xB5"},
        {"lead byte before a zero", "ab\x82\0cd"s, "ab"},
        {"ends at the first zero", "a\0bc"s, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char field[6];
        std::memset(field, 'X', sizeof field);
        SvcMsg_SetText(field, c.text);
        EXPECT_EQ(std::string(SvcMsg_GetText(field)), c.want);
        // The rest of the field is zero, so the text always ends inside it.
        for (size_t i = c.want.size(); i < sizeof field; ++i)
            EXPECT_EQ(field[i], '\0') << i;
    }
}

TEST(SvcMsgText, WireFieldWithoutZeroIsReadWithinItsBytes) {
    // Exactly the field's bytes on the heap: a read beyond them meets the sanitizer.
    const auto wire = std::make_unique<uint8_t[]>(16);
    std::memset(wire.get(), 'a', 16);
    stSERVER_ADDRESS host{};
    std::vector<uint8_t> record = CBytes().Zero(40).Be16(1).Be16(2);
    std::memset(record.data(), 'h', 40);
    ASSERT_TRUE(SvcMsg_Decode(record.data(), static_cast<int>(record.size()), &host));
    EXPECT_EQ(std::string(SvcMsg_GetText(host.host)), std::string(39, 'h'));

    char field[16];
    SvcMsg_TakeText(wire.get(), 16, field, sizeof field);
    EXPECT_EQ(std::string(SvcMsg_GetText(field)), std::string(15, 'a'));
}

TEST(SvcMsgText, HostFieldWithoutZeroIsCutWhenSent) {
    stWBNSVC_TAKUMEMBER m{};
    std::memset(m.handleName, 'n', sizeof m.handleName);
    CCmnData out;
    ASSERT_TRUE(SvcMsg_Encode(m, &out));
    EXPECT_EQ(std::vector<uint8_t>(out.Data() + 4, out.Data() + 28),
              std::vector<uint8_t>(CBytes().Text(std::string(23, 'n'), 24)));
}

TEST(SvcMsgText, ChatNameAndText) {
    SSvcRoomChat chat;
    // A 23-byte handle cut to 20 bytes would end inside the character at 19-20.
    const std::string handle = std::string(19, 'h') + "\x82\xA0";
    std::memcpy(chat.handleName, handle.data(), handle.size());
    chat.handleName[20] = '\0';
    const std::string text(80, 't');  // a full line has no zero
    std::memcpy(chat.text, text.data(), 80);
    chat.text[80] = '\0';
    CCmnData out;
    ASSERT_TRUE(SvcMsg_Encode(chat, &out));
    ASSERT_EQ(out.Size(), SVCMSG_ROOM_CHAT_SIZE);
    EXPECT_EQ(std::vector<uint8_t>(out.Data() + 4, out.Data() + 28),
              std::vector<uint8_t>(CBytes().Text(std::string(19, 'h'), 24)));
    EXPECT_EQ(std::vector<uint8_t>(out.Data() + 28, out.Data() + 108),
              std::vector<uint8_t>(text.begin(), text.end()));

    // Received: the name is read from at most 20 bytes, the text from exactly 80.
    std::vector<uint8_t> wire = CBytes().Be32(1).Text(std::string(24, 'n'), 24).Text(text, 80);
    SSvcRoomChat back;
    ASSERT_TRUE(SvcMsg_Decode(wire.data(), static_cast<int>(wire.size()), &back));
    EXPECT_EQ(std::string(SvcMsg_GetText(back.handleName)), std::string(20, 'n'));
    EXPECT_EQ(std::string(SvcMsg_GetText(back.text)), text);
}

}  // namespace
