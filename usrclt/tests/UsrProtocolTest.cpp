// The forms of the user-service protocol against hand-computed bytes, the decoders' refusals,
// and the framing both sides put around them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NetFrame.h"
#include "UsrFramer.h"
#include "UsrProtocol.h"
#include "UsrStreamReader.h"
#include "ZELNet_TCPErrors.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Joins the pieces in the order given, so an expected form can be written field by field, with
// each group of bytes standing for one field.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One form: how to encode the sample, the bytes worked out by hand, and how to decode those
// bytes and encode the result again (which must give the same bytes).
struct SFormCase {
    // Shown through SCOPED_TRACE, so a failure names the form it came from.
    const char* name;
    // Encodes a fixed sample and appends it to the given vector; returns the encoder's success.
    std::function<bool(Bytes*)> encode;
    Bytes expected;
    // Decodes the given bytes and encodes the result into the output. The second step runs only if
    // decoding succeeded, so a refused input yields false.
    std::function<bool(const Bytes&, Bytes*)> decodeAndReencode;
};

// Turns a matching decoder and encoder pair for one struct type into a decodeAndReencode step, so
// most cases need no lambda of their own.
template <typename T>
std::function<bool(const Bytes&, Bytes*)> Round(bool (*decode)(const uint8_t*, int, T*),
                                                bool (*encode)(const T&, UsrBytes*)) {
    return [decode, encode](const Bytes& in, Bytes* out) {
        T value;
        // The && short-circuits, so when decoding fails the encoder never runs and the output is
        // left as it was.
        return decode(in.data(), static_cast<int>(in.size()), &value) && encode(value, out);
    };
}

// Every field holds different bytes, so a field written at the wrong place or with the wrong width
// shows up in the expected bytes. The serial 0x01020304 must appear as 1,2,3,4, which shows
// big-endian order.
SUsrLogin SampleLogin() {
    SUsrLogin v;
    v.serial = 0x01020304;
    v.programVersion = 0x00010203;
    v.id = "ab";
    v.password = "xyz";
    return v;
}

// Expected layout: serial, code, userNo and keepAliveMs take four bytes each, the handle has a
// one-byte length, the message a two-byte length and info a four-byte length. For example, 15000
// becomes 0x3A98.
SUsrSessionAnswer SampleSession() {
    SUsrSessionAnswer v;
    v.serial = 7;
    v.code = USRANS_VERSION;
    v.userNo = 42;
    v.keepAliveMs = 15000;
    v.handle = "h";
    v.message = "ok";
    v.info = {0xAA, 0xBB};
    return v;
}

// The code -1 must come out as four 0xFF bytes. The empty message still writes a two-byte zero
// length and the empty info a four-byte zero length, ahead of the data block.
SUsrAnswer SampleAnswer() {
    SUsrAnswer v;
    v.serial = 6;
    v.code = -1;
    v.data = {1, 2};
    return v;
}

// Each form begins with a four-byte head: a two-byte big-endian form code and two spare bytes. The
// bytes that follow are the form's fields in order.
std::vector<SFormCase> FormCases() {
    return {
        {"login", [](Bytes* o) { return CUsrProtocol::EncodeLogin(SampleLogin(), o); },
         Cat({{0, 1, 0, 0}, {1, 2, 3, 4}, {0, 1}, {0, 1, 2, 3}, {2, 'a', 'b'}, {3, 'x', 'y', 'z'}}),
         Round(&CUsrProtocol::DecodeLogin, &CUsrProtocol::EncodeLogin)},
        {"session answer", [](Bytes* o) { return CUsrProtocol::EncodeSessionAnswer(SampleSession(), o); },
         Cat({{0, 2, 0, 0},
              {0, 0, 0, 7},
              {0, 0, 0x23, 0x29},
              {0, 0, 0, 0x2A},
              {0, 0, 0x3A, 0x98},
              {1, 'h'},
              {0, 2, 'o', 'k'},
              {0, 0, 0, 2, 0xAA, 0xBB}}),
         Round(&CUsrProtocol::DecodeSessionAnswer, &CUsrProtocol::EncodeSessionAnswer)},
        {"resume",
         [](Bytes* o) {
             SUsrResume v;
             v.serial = 1;
             v.programVersion = 5;
             v.ticket = {1, 2, 3};
             return CUsrProtocol::EncodeResume(v, o);
         },
         Cat({{0, 3, 0, 0}, {0, 0, 0, 1}, {0, 1}, {0, 0, 0, 5}, {0, 3, 1, 2, 3}}),
         Round(&CUsrProtocol::DecodeResume, &CUsrProtocol::EncodeResume)},
        {"service in",
         [](Bytes* o) {
             SUsrServiceIn v;
             v.serial = 2;
             v.service = 101;
             // Only the top byte is set, so the expected {1, 0, 0, 0} checks that flags go out
             // big-endian in full four bytes.
             v.flags = 0x1000000;
             v.first = {9};
             return CUsrProtocol::EncodeServiceIn(v, o);
         },
         Cat({{0, 5, 0, 0}, {0, 0, 0, 2}, {0, 0, 0, 0x65}, {1, 0, 0, 0}, {0, 0, 0, 1, 9}}),
         Round(&CUsrProtocol::DecodeServiceIn, &CUsrProtocol::EncodeServiceIn)},
        {"room in",
         [](Bytes* o) {
             SUsrRoomIn v;
             // The room is left empty, yet its four-byte zero length is still written after the
             // serial.
             v.serial = 3;
             return CUsrProtocol::EncodeRoomIn(v, o);
         },
         Cat({{0, 7, 0, 0}, {0, 0, 0, 3}, {0, 0, 0, 0}}),
         Round(&CUsrProtocol::DecodeRoomIn, &CUsrProtocol::EncodeRoomIn)},
        {"set handle",
         [](Bytes* o) {
             SUsrSetHandle v;
             v.serial = 4;
             // The handle is taken as raw bytes behind a one-byte length (here 2), not as text.
             v.handle = "\x83\x41";
             return CUsrProtocol::EncodeSetHandle(v, o);
         },
         Cat({{0, 9, 0, 0}, {0, 0, 0, 4}, {2, 0x83, 0x41}}),
         Round(&CUsrProtocol::DecodeSetHandle, &CUsrProtocol::EncodeSetHandle)},
        {"ticket",
         [](Bytes* o) {
             SUsrTicket v;
             // The ticket form carries nothing but its serial after the head.
             v.serial = 5;
             return CUsrProtocol::EncodeTicket(v, o);
         },
         Cat({{0, 11, 0, 0}, {0, 0, 0, 5}}), Round(&CUsrProtocol::DecodeTicket, &CUsrProtocol::EncodeTicket)},
        {"answer", [](Bytes* o) { return CUsrProtocol::EncodeAnswer(SampleAnswer(), o); },
         Cat({{0, 4, 0, 0},
              {0, 0, 0, 6},
              {0xFF, 0xFF, 0xFF, 0xFF},
              {0, 0},
              {0, 0, 0, 0},
              {0, 0, 0, 2, 1, 2}}),
         Round(&CUsrProtocol::DecodeAnswer, &CUsrProtocol::EncodeAnswer)},
        {"logout", [](Bytes* o) { return CUsrProtocol::EncodeLogout(o); }, Bytes{0, 13, 0, 0},
         [](const Bytes& in, Bytes* out) {
             // Logout is only the four-byte head, so its decoder has no struct to fill and only
             // accepts or refuses.
             return CUsrProtocol::DecodeLogout(in.data(), static_cast<int>(in.size())) &&
                    CUsrProtocol::EncodeLogout(out);
         }},
        {"service data",
         [](Bytes* o) {
             const uint8_t data[] = {0xDE, 0xAD};
             // Service data has a four-byte kind, and its data then runs to the end of the form
             // with no length field.
             return CUsrProtocol::EncodeServiceData(101, data, 2, o);
         },
         Cat({{0, 21, 0, 0}, {0, 0, 0, 0x65}, {0xDE, 0xAD}}),
         [](const Bytes& in, Bytes* out) {
             SUsrServiceData v;
             return CUsrProtocol::DecodeServiceData(in.data(), static_cast<int>(in.size()), &v) &&
                    CUsrProtocol::EncodeServiceData(v.kind, v.data.data(), static_cast<int>(v.data.size()),
                                                    out);
         }},
        {"bye",
         [](Bytes* o) {
             SUsrBye v;
             // Expected layout: the code in four bytes, then the message behind a two-byte length.
             v.code = USRANS_LOGGED_IN_ELSEWHERE;
             v.message = "x";
             return CUsrProtocol::EncodeBye(v, o);
         },
         Cat({{0, 31, 0, 0}, {0, 0, 0x03, 0xF3}, {0, 1, 'x'}}),
         Round(&CUsrProtocol::DecodeBye, &CUsrProtocol::EncodeBye)},
    };
}

// Each form is checked three ways: the encoder gives exactly the hand-computed bytes, PeekForm
// reads the form code from them, and decoding those bytes then encoding again gives the same
// bytes.
TEST(UsrProtocol, EveryFormMatchesItsHandComputedBytesBothWays) {
    for (const SFormCase& c : FormCases()) {
        SCOPED_TRACE(c.name);
        Bytes encoded;
        ASSERT_TRUE(c.encode(&encoded));
        EXPECT_EQ(encoded, c.expected);
        // PeekForm reads the first two bytes as a big-endian code. For example, service data {0,
        // 21, ...} gives 21.
        EXPECT_EQ(CUsrProtocol::PeekForm(encoded.data(), static_cast<int>(encoded.size())),
                  (c.expected[0] << 8) | c.expected[1]);
        Bytes again;
        ASSERT_TRUE(c.decodeAndReencode(c.expected, &again));
        EXPECT_EQ(again, c.expected);
    }
}

// Each form is altered in several ways: cut short, lengthened by one byte, given another form
// code, and given non-zero spare head bytes. Only the last must still decode.
TEST(UsrProtocol, DecodersRefuseCutLongerOrMislabelledForms) {
    for (const SFormCase& c : FormCases()) {
        SCOPED_TRACE(c.name);
        Bytes out;
        // Service data runs to the end of its form, so only its kind can be cut.
        const bool restIsData = c.expected[1] == USRFORM_SERVICE_DATA;
        // Service data keeps its head and kind (8 bytes) and loses all its data. Refusing that
        // means a service data form needs at least one data byte. Every other form loses its last
        // byte.
        Bytes cut(c.expected.begin(), restIsData ? c.expected.begin() + 8 : c.expected.end() - 1);
        EXPECT_FALSE(c.decodeAndReencode(cut, &out));
        Bytes longer = c.expected;
        longer.push_back(0);
        // A trailing byte is refused by every decoder except service data, where it becomes one
        // more data byte and is accepted.
        EXPECT_EQ(c.decodeAndReencode(longer, &out), restIsData);
        Bytes relabelled = c.expected;
        // Flipping bit 0x40 of the code turns, for example, 1 into 65 or 21 into 85. Each decoder
        // must check that the code is its own.
        relabelled[1] ^= 0x40;
        EXPECT_FALSE(c.decodeAndReencode(relabelled, &out));
        // The two spare head bytes are ignored.
        Bytes spare = c.expected;
        spare[2] = 0x12;
        spare[3] = 0x34;
        EXPECT_TRUE(c.decodeAndReencode(spare, &out));
        // Re-encoding writes zeros into the spare bytes, so the output matches the unaltered form.
        EXPECT_EQ(out, c.expected);
    }
    // PeekForm needs the full four-byte head. A null pointer gives -1, and so do three bytes, even
    // though they hold the whole code.
    EXPECT_EQ(CUsrProtocol::PeekForm(nullptr, 4), -1);
    const uint8_t three[] = {0, 1, 0};
    EXPECT_EQ(CUsrProtocol::PeekForm(three, 3), -1);
    SUsrLogin login;
    EXPECT_FALSE(CUsrProtocol::DecodeLogin(nullptr, 0, &login));
}

TEST(UsrProtocol, DecodedFieldsAreTheEncodedOnes) {
    Bytes bytes;
    ASSERT_TRUE(CUsrProtocol::EncodeSessionAnswer(SampleSession(), &bytes));
    SUsrSessionAnswer a;
    ASSERT_TRUE(CUsrProtocol::DecodeSessionAnswer(bytes.data(), static_cast<int>(bytes.size()), &a));
    EXPECT_EQ(a.serial, 7u);
    // 9001 is the 0x2329 written for USRANS_VERSION above.
    EXPECT_EQ(a.code, 9001);
    EXPECT_EQ(a.userNo, 42);
    EXPECT_EQ(a.keepAliveMs, 15000u);
    EXPECT_EQ(a.handle, "h");
    EXPECT_EQ(a.message, "ok");
    EXPECT_EQ(a.info, (Bytes{0xAA, 0xBB}));

    ASSERT_TRUE(CUsrProtocol::EncodeAnswer(SampleAnswer(), &bytes));
    SUsrAnswer b;
    ASSERT_TRUE(CUsrProtocol::DecodeAnswer(bytes.data(), static_cast<int>(bytes.size()), &b));
    // The four 0xFF bytes decode back to -1, so the code field is read as signed.
    EXPECT_EQ(b.code, -1);
    EXPECT_TRUE(b.message.empty());
    EXPECT_EQ(b.data, (Bytes{1, 2}));
}

// Every limit: the encoder takes the lowest and highest size and refuses one beyond; the
// decoder takes what the encoder made.
TEST(UsrProtocol, FieldLimitsHoldOnBothSides) {
    // One length-limited field: an encoder that sets just that field to n bytes, and the smallest
    // and largest n the encoder must accept.
    struct SLimitCase {
        const char* name;
        std::function<bool(int, Bytes*)> encode;  // encodes with the field at n bytes
        // A lowest of 0 means an empty field is allowed; a lowest of 1 means the field must not be
        // empty.
        int lowest, highest;
    };
    const SLimitCase cases[] = {
        {"login id",
         [](int n, Bytes* o) {
             // Starting from the sample keeps the other login field valid, so only the field under
             // test can cause a refusal.
             SUsrLogin v = SampleLogin();
             v.id.assign(static_cast<size_t>(n), 'i');
             return CUsrProtocol::EncodeLogin(v, o);
         },
         1, kUsrMaxId},
        {"login password",
         [](int n, Bytes* o) {
             SUsrLogin v = SampleLogin();
             v.password.assign(static_cast<size_t>(n), 'p');
             return CUsrProtocol::EncodeLogin(v, o);
         },
         1, kUsrMaxPassword},
        {"resume ticket",
         [](int n, Bytes* o) {
             SUsrResume v;
             v.ticket.assign(static_cast<size_t>(n), 't');
             return CUsrProtocol::EncodeResume(v, o);
         },
         1, kUsrMaxTicket},
        {"session handle",
         [](int n, Bytes* o) {
             SUsrSessionAnswer v;
             v.handle.assign(static_cast<size_t>(n), 'h');
             return CUsrProtocol::EncodeSessionAnswer(v, o);
         },
         0, kUsrMaxHandle},
        {"session message",
         [](int n, Bytes* o) {
             SUsrSessionAnswer v;
             v.message.assign(static_cast<size_t>(n), 'm');
             return CUsrProtocol::EncodeSessionAnswer(v, o);
         },
         0, kUsrMaxMessage},
        {"session info",
         [](int n, Bytes* o) {
             SUsrSessionAnswer v;
             v.info.assign(static_cast<size_t>(n), 1);
             return CUsrProtocol::EncodeSessionAnswer(v, o);
         },
         0, kUsrMaxInfo},
        {"set handle",
         [](int n, Bytes* o) {
             SUsrSetHandle v;
             v.handle.assign(static_cast<size_t>(n), 'h');
             return CUsrProtocol::EncodeSetHandle(v, o);
         },
         1, kUsrMaxHandle},
        {"room",
         [](int n, Bytes* o) {
             SUsrRoomIn v;
             v.room.assign(static_cast<size_t>(n), 1);
             return CUsrProtocol::EncodeRoomIn(v, o);
         },
         0, kUsrMaxRoomData},
        {"first message",
         [](int n, Bytes* o) {
             SUsrServiceIn v;
             v.first.assign(static_cast<size_t>(n), 1);
             return CUsrProtocol::EncodeServiceIn(v, o);
         },
         0, kUsrMaxData},
        {"answer data",
         [](int n, Bytes* o) {
             SUsrAnswer v;
             v.data.assign(static_cast<size_t>(n), 1);
             return CUsrProtocol::EncodeAnswer(v, o);
         },
         0, kUsrMaxData},
        {"answer info",
         [](int n, Bytes* o) {
             SUsrAnswer v;
             v.info.assign(static_cast<size_t>(n), 1);
             return CUsrProtocol::EncodeAnswer(v, o);
         },
         0, kUsrMaxInfo},
        {"service data",
         [](int n, Bytes* o) {
             // The buffer always holds at least one more byte than n, so the pointer is to real
             // storage even when n is 0. Only the count n passed to the encoder varies.
             const Bytes data(static_cast<size_t>(n) + 1, 1);
             return CUsrProtocol::EncodeServiceData(101, data.data(), n, o);
         },
         1, kUsrMaxData},
        {"bye message",
         [](int n, Bytes* o) {
             SUsrBye v;
             v.message.assign(static_cast<size_t>(n), 'm');
             return CUsrProtocol::EncodeBye(v, o);
         },
         0, kUsrMaxMessage},
    };
    // Decodes with the decoder of the form's own code.
    const auto decodes = [](const Bytes& b) {
        const uint8_t* p = b.data();
        const int n = static_cast<int>(b.size());
        SUsrLogin login;
        SUsrResume resume;
        SUsrSessionAnswer session;
        SUsrSetHandle handle;
        SUsrRoomIn room;
        SUsrServiceIn in;
        SUsrAnswer answer;
        SUsrServiceData data;
        SUsrBye bye;
        switch (CUsrProtocol::PeekForm(p, n)) {
            case USRFORM_LOGIN:
                return CUsrProtocol::DecodeLogin(p, n, &login);
            case USRFORM_RESUME:
                return CUsrProtocol::DecodeResume(p, n, &resume);
            case USRFORM_SESSION_ANS:
                return CUsrProtocol::DecodeSessionAnswer(p, n, &session);
            case USRFORM_SET_HANDLE:
                return CUsrProtocol::DecodeSetHandle(p, n, &handle);
            case USRFORM_ROOM_IN:
                return CUsrProtocol::DecodeRoomIn(p, n, &room);
            case USRFORM_SERVICE_IN:
                return CUsrProtocol::DecodeServiceIn(p, n, &in);
            case USRFORM_ANSWER:
                return CUsrProtocol::DecodeAnswer(p, n, &answer);
            case USRFORM_SERVICE_DATA:
                return CUsrProtocol::DecodeServiceData(p, n, &data);
            case USRFORM_BYE:
                return CUsrProtocol::DecodeBye(p, n, &bye);
            default:
                return false;
        }
    };
    for (const SLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes low, high, outside;
        // Both ends must encode, and both results must decode.
        ASSERT_TRUE(c.encode(c.lowest, &low));
        ASSERT_TRUE(c.encode(c.highest, &high));
        EXPECT_TRUE(decodes(low));
        EXPECT_TRUE(decodes(high));
        EXPECT_FALSE(c.encode(c.highest + 1, &outside));
        // A refusal must leave the fresh output vector empty, so nothing partial is appended.
        EXPECT_TRUE(outside.empty());
        // Only fields with a lowest above zero have an empty size that must be refused.
        if (c.lowest > 0) {
            EXPECT_FALSE(c.encode(c.lowest - 1, &outside));
        }
    }
}

// A length field naming more bytes than the limit allows is refused even when the bytes are
// there (an attacker's form, not one an encoder made).
TEST(UsrProtocol, OversizedLengthFieldsAreRefused) {
    // Login with a 12-byte id.
    Bytes login = Cat({{0, 1, 0, 0}, {0, 0, 0, 1}, {0, 1}, {0, 0, 0, 0}, {12}, Bytes(12, 'i'), {1, 'p'}});
    SUsrLogin l;
    // The id's length byte sits at index 14, after head 4, serial 4, the two-byte field and
    // version 4.
    EXPECT_FALSE(CUsrProtocol::DecodeLogin(login.data(), static_cast<int>(login.size()), &l));
    // Lowering the length to 11 and removing one 'i' keeps the form consistent. It is then
    // accepted, so 11 is within the id limit while 12 is not.
    login[14] = 11;
    login.erase(login.begin() + 15);
    EXPECT_TRUE(CUsrProtocol::DecodeLogin(login.data(), static_cast<int>(login.size()), &l));
    // Session answer with a 24-byte handle.
    Bytes session = Cat({{0, 2, 0, 0}, Bytes(16, 0), {24}, Bytes(24, 'h'), {0, 0}, {0, 0, 0, 0}});
    SUsrSessionAnswer s;
    EXPECT_FALSE(CUsrProtocol::DecodeSessionAnswer(session.data(), static_cast<int>(session.size()), &s));
    // Answer with an info block of 65537 bytes.
    Bytes answer = Cat({{0, 4, 0, 0}, Bytes(8, 0), {0, 0}, {0, 1, 0, 1}, Bytes(65537, 1), {0, 0, 0, 0}});
    SUsrAnswer a;
    EXPECT_FALSE(CUsrProtocol::DecodeAnswer(answer.data(), static_cast<int>(answer.size()), &a));
    // A block length near 2^32 is not taken for a small negative number.
    Bytes huge = Cat({{0, 4, 0, 0}, Bytes(8, 0), {0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}});
    // The whole form is only 22 bytes, so this length is also far beyond the bytes that follow it.
    EXPECT_FALSE(CUsrProtocol::DecodeAnswer(huge.data(), static_cast<int>(huge.size()), &a));
}

// Fields that each keep their own limit can still together exceed kUsrMaxForm, and the encoder
// must refuse that.
TEST(UsrProtocol, AnAnswerMustFitOneDataMessage) {
    SUsrAnswer v;
    v.info.assign(kUsrMaxInfo, 1);
    v.data.assign(kUsrMaxData, 2);
    Bytes out;
    EXPECT_FALSE(CUsrProtocol::EncodeAnswer(v, &out));
    v.info.assign(kUsrMaxForm - kUsrMaxData - 22, 1);  // head 4, serial 4, code 4, lengths 2 + 4 + 4
    // With this much info the form comes to exactly kUsrMaxForm bytes, the largest allowed.
    ASSERT_TRUE(CUsrProtocol::EncodeAnswer(v, &out));
    EXPECT_EQ(out.size(), static_cast<size_t>(kUsrMaxForm));
}

// ---- Framing ----

Bytes FrameHeader(uint8_t seq, uint8_t priority, uint8_t type, uint8_t chunk, uint8_t count, uint16_t len) {
    // A 16-byte frame header. Byte 3 is the sequence, 4 the priority, 5 the message type, 6 and 7
    // the chunk number (from 1) and chunk count, and 8 and 9 the big-endian payload length of this
    // frame. All other bytes are fixed.
    return {0x01,
            0x00,
            0,
            seq,
            priority,
            type,
            chunk,
            count,
            static_cast<uint8_t>(len >> 8),
            static_cast<uint8_t>(len),
            0,
            0,
            0,
            0,
            0,
            0};
}

TEST(UsrFramer, FramesCarryFormsAndControlWithRunningSequenceBytes) {
    CUsrFramer framer;
    Bytes wire;
    // Form returns 0 on success and appends the framed bytes to the vector.
    ASSERT_EQ(framer.Form({0, 13, 0, 0}, &wire), 0);
    framer.KeepAlive(&wire);
    framer.Ping(&wire);
    framer.PingAnswer(&wire);
    // Each call adds one frame with the next sequence byte, 0 to 3. A form goes out as type 1, a
    // keep-alive as type 0, a ping as 111 and a ping answer as 112. The keep-alive and the ping
    // carry priority 1.
    const Bytes expected = Cat({FrameHeader(0, 0, 1, 1, 1, 4),
                                {0, 13, 0, 0},
                                FrameHeader(1, 1, 0, 1, 1, 0),
                                FrameHeader(2, 1, 111, 1, 1, 0),
                                FrameHeader(3, 0, 112, 1, 1, 0)});
    EXPECT_EQ(wire, expected);
    EXPECT_EQ(framer.FramesSent(), 4u);

    // 4001 bytes: two frames, 4000 + 1, numbered on.
    wire.clear();
    const Bytes form(4001, 7);
    // 4001 bytes split into a 4000-byte chunk and a 1-byte chunk. Their sequence bytes go on from
    // 4, and their chunk fields read 1 of 2 and 2 of 2.
    ASSERT_EQ(framer.Form(form, &wire), 0);
    ASSERT_EQ(wire.size(), 2u * 16 + 4001);
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 16), FrameHeader(4, 0, 1, 1, 2, 4000));
    // The second header starts after the first header and its 4000 payload bytes: 16 + 4000 =
    // 4016.
    EXPECT_EQ(Bytes(wire.begin() + 4016, wire.begin() + 4032), FrameHeader(5, 0, 1, 2, 2, 1));

    // Refused forms leave the output and the numbering alone.
    wire.assign({9});
    // An empty form and one byte over kUsrMaxForm are both refused with ZELNET_TCP_PROTOCOL.
    EXPECT_EQ(framer.Form({}, &wire), ZELNET_TCP_PROTOCOL);
    EXPECT_EQ(framer.Form(Bytes(kUsrMaxForm + 1, 0), &wire), ZELNET_TCP_PROTOCOL);
    EXPECT_EQ(wire, Bytes{9});
    // Still 6 frames (4 + 2), and the output still holds only the 9 put there.
    EXPECT_EQ(framer.FramesSent(), 6u);

    // The sequence byte wraps after 256 frames.
    for (int i = 0; i < 250; ++i)
        framer.KeepAlive(&wire);
    // Clearing first makes wire[3] the sequence byte of the next frame only.
    wire.clear();
    framer.KeepAlive(&wire);
    EXPECT_EQ(wire[3], 0);
}

struct SReceived {
    int type;
    Bytes payload;
    // The defaulted == compares type and payload, so whole vectors of received messages can be
    // compared.
    bool operator==(const SReceived&) const = default;
};

TEST(UsrStreamReader, PassesTheAllowedMessagesInWhateverPiecesTheyCome) {
    CUsrFramer framer;
    Bytes wire;
    // 9000 bytes go out as three frames (4000, 4000, 1000). The varying pattern would show chunks
    // joined in the wrong order.
    Bytes big(9000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 13);
    framer.Ping(&wire);
    ASSERT_EQ(framer.Form(big, &wire), 0);
    framer.KeepAlive(&wire);
    ASSERT_EQ(framer.Form({0, 13, 0, 0}, &wire), 0);
    framer.PingAnswer(&wire);
    // The reader must give back the 9000 bytes as one message, with every message in sending order
    // and with its type.
    const std::vector<SReceived> expected = {{111, {}}, {1, big}, {0, {}}, {1, {0, 13, 0, 0}}, {112, {}}};
    // Pieces of 1 byte, 7 bytes (out of step with the 16-byte headers), 4016 bytes (one full data
    // frame, so cuts fall inside frames after the ping), and the whole stream at once.
    for (int piece : {1, 7, 4016, static_cast<int>(wire.size())}) {
        SCOPED_TRACE(piece);
        CUsrStreamReader reader;
        std::vector<SReceived> got;
        for (size_t at = 0; at < wire.size(); at += static_cast<size_t>(piece)) {
            // The last piece may be shorter than the rest.
            const int n = static_cast<int>(std::min(wire.size() - at, static_cast<size_t>(piece)));
            ASSERT_EQ(reader.Feed(wire.data() + at, n,
                                  [&](int type, const uint8_t* p, int len) {
                                      got.push_back({type, Bytes(p, p + len)});
                                      // Returning true lets the reader go on to the next message.
                                      return true;
                                  }),
                      0);
        }
        EXPECT_EQ(got, expected);
    }
}

// A stream that starts well and then carries one message of the given kind.
Bytes StreamWith(int type, const Bytes& payload, bool cipher) {
    CUsrFramer framer;
    Bytes wire;
    EXPECT_EQ(framer.Form({0, 13, 0, 0}, &wire), 0);
    static const uint8_t key[16] = {1};
    uint8_t seq = 1;
    CNetFrame::EncodeMessage(type, payload.data(), static_cast<int>(payload.size()), false, cipher,
                             cipher ? key : nullptr, [&](const uint8_t* frame, int len) {
                                 const size_t at = wire.size();
                                 wire.insert(wire.end(), frame, frame + len);
                                 CNetFrame::SetSequence(wire.data() + at, seq++);
                                 return true;
                             });
    return wire;
}

TEST(UsrStreamReader, EndsTheStreamOnMessagesTheProtocolDoesNotHave) {
    const struct {
        const char* name;
        Bytes wire;
        int error;
    } cases[] = {
        {"hello", StreamWith(NETMSG_HELLO, Bytes(92, 0), false), ZELNET_TCP_PROTOCOL},
        {"hello reply", StreamWith(NETMSG_HELLO_REPLY, Bytes(112, 0), false), ZELNET_TCP_PROTOCOL},
        {"unknown type", StreamWith(50, {1}, false), ZELNET_TCP_PROTOCOL},
        {"keep-alive with payload", StreamWith(NETMSG_KEEPALIVE, {1}, false), ZELNET_TCP_PROTOCOL},
        {"ping with payload", StreamWith(NETMSG_PING, {1}, false), ZELNET_TCP_PROTOCOL},
        {"ping answer with payload", StreamWith(NETMSG_PING_ANSWER, {1}, false), ZELNET_TCP_PROTOCOL},
        {"empty data", StreamWith(NETMSG_DATA, {}, false), ZELNET_TCP_PROTOCOL},
        {"enciphered data", StreamWith(NETMSG_DATA, {1, 2, 3}, true), ZELNET_TCP_CIPHER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CUsrStreamReader reader;
        int delivered = 0;
        const UsrMessageSink sink = [&](int, const uint8_t*, int) {
            ++delivered;
            return true;
        };
        // Feed returns the error that ended the stream.
        EXPECT_EQ(reader.Feed(c.wire.data(), static_cast<int>(c.wire.size()), sink), c.error);
        EXPECT_EQ(delivered, 1);  // the good form before it
        // The error stays recorded in the reader after Feed returns.
        EXPECT_EQ(reader.GetError(), c.error);
        // Nothing more is read once the stream has failed.
        const Bytes good = StreamWith(NETMSG_DATA, {1}, false);
        EXPECT_EQ(reader.Feed(good.data(), static_cast<int>(good.size()), sink), c.error);
        EXPECT_EQ(delivered, 1);
        // Reset clears the failure, so the good stream delivers both its leading form and its data
        // message: 1 + 2 = 3.
        reader.Reset();
        EXPECT_EQ(reader.Feed(good.data(), static_cast<int>(good.size()), sink), 0);
        EXPECT_EQ(delivered, 3);
    }
    CUsrStreamReader reader;
    const Bytes good = StreamWith(NETMSG_DATA, {1}, false);
    // A sink that returns false stops the reader, and Feed reports ZELNET_TCP_QUEUE.
    EXPECT_EQ(reader.Feed(good.data(), static_cast<int>(good.size()),
                          [](int, const uint8_t*, int) { return false; }),
              ZELNET_TCP_QUEUE);
}

}  // namespace
