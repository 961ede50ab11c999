// Fuzz target for what the client and the service read from each other: arbitrary bytes, as a
// peer might send them, go through the user-service stream reader (frame checks, joining,
// allowed message types) and every form decoder. The first input byte picks the way: bit 0 set
// hands the rest straight to the decoders as one form; clear feeds it to the stream reader in
// pieces of (byte >> 1) * 37 + 1 bytes, as reads from a socket would cut it, and decodes every
// data message it passes. Besides not crashing or reading past the input, it checks:
//  - the stream reader passes only keep-alives, pings and ping answers without payload, and
//    data messages of 1 to 1,020,000 bytes; once it reports an error it keeps it and passes
//    nothing more;
//  - a form decodes with at most the decoder of its own code, every field within its limit;
//  - a form that decodes encodes again to the same bytes (the two spare head bytes as zero).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NetFrame.h"
#include "UsrProtocol.h"
#include "UsrStreamReader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The bytes a re-encoding must give: the form with its spare head bytes zero.
UsrBytes Normal(const uint8_t* p, int len) {
    UsrBytes out(p, p + len);
    if (len >= 4) out[2] = out[3] = 0;
    return out;
}

void Decode(const uint8_t* p, int len) {
    const int code = CUsrProtocol::PeekForm(p, len);
    Check(code == -1 || (len >= kUsrFormHeadSize && code == ((p[0] << 8) | p[1])));
    int decoded = 0;
    UsrBytes again;
    bool reencoded = false;
    SUsrLogin login;
    if (CUsrProtocol::DecodeLogin(p, len, &login)) {
        ++decoded;
        Check(login.id.size() >= 1 && login.id.size() <= kUsrMaxId);
        Check(login.password.size() >= 1 && login.password.size() <= kUsrMaxPassword);
        reencoded = CUsrProtocol::EncodeLogin(login, &again);
    }
    SUsrResume resume;
    if (CUsrProtocol::DecodeResume(p, len, &resume)) {
        ++decoded;
        Check(resume.ticket.size() >= 1 && resume.ticket.size() <= kUsrMaxTicket);
        reencoded = CUsrProtocol::EncodeResume(resume, &again);
    }
    SUsrSessionAnswer session;
    if (CUsrProtocol::DecodeSessionAnswer(p, len, &session)) {
        ++decoded;
        Check(session.handle.size() <= kUsrMaxHandle && session.message.size() <= kUsrMaxMessage);
        Check(session.info.size() <= kUsrMaxInfo);
        reencoded = CUsrProtocol::EncodeSessionAnswer(session, &again);
    }
    SUsrServiceIn in;
    if (CUsrProtocol::DecodeServiceIn(p, len, &in)) {
        ++decoded;
        Check(in.first.size() <= kUsrMaxData);
        reencoded = CUsrProtocol::EncodeServiceIn(in, &again);
    }
    SUsrRoomIn room;
    if (CUsrProtocol::DecodeRoomIn(p, len, &room)) {
        ++decoded;
        Check(room.room.size() <= kUsrMaxRoomData);
        reencoded = CUsrProtocol::EncodeRoomIn(room, &again);
    }
    SUsrSetHandle handle;
    if (CUsrProtocol::DecodeSetHandle(p, len, &handle)) {
        ++decoded;
        Check(handle.handle.size() >= 1 && handle.handle.size() <= kUsrMaxHandle);
        reencoded = CUsrProtocol::EncodeSetHandle(handle, &again);
    }
    SUsrTicket ticket;
    if (CUsrProtocol::DecodeTicket(p, len, &ticket)) {
        ++decoded;
        reencoded = CUsrProtocol::EncodeTicket(ticket, &again);
    }
    SUsrAnswer answer;
    if (CUsrProtocol::DecodeAnswer(p, len, &answer)) {
        ++decoded;
        Check(answer.message.size() <= kUsrMaxMessage && answer.info.size() <= kUsrMaxInfo);
        Check(answer.data.size() <= kUsrMaxData);
        reencoded = CUsrProtocol::EncodeAnswer(answer, &again);
    }
    if (CUsrProtocol::DecodeLogout(p, len)) {
        ++decoded;
        reencoded = CUsrProtocol::EncodeLogout(&again);
    }
    SUsrServiceData data;
    if (CUsrProtocol::DecodeServiceData(p, len, &data)) {
        ++decoded;
        Check(data.data.size() >= 1 && data.data.size() <= kUsrMaxData);
        reencoded = CUsrProtocol::EncodeServiceData(data.kind, data.data.data(),
                                                    static_cast<int>(data.data.size()), &again);
    }
    SUsrBye bye;
    if (CUsrProtocol::DecodeBye(p, len, &bye)) {
        ++decoded;
        Check(bye.message.size() <= kUsrMaxMessage);
        reencoded = CUsrProtocol::EncodeBye(bye, &again);
    }
    Check(decoded <= 1);
    if (decoded == 1) {
        Check(reencoded);
        Check(again == Normal(p, len));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t* rest = data + 1;
    const int length = static_cast<int>(size - 1);
    if (data[0] & 1) {
        Decode(rest, length);
        return 0;
    }
    const int piece = (data[0] >> 1) * 37 + 1;
    CUsrStreamReader reader;
    int error = 0;
    int afterError = 0;
    const UsrMessageSink sink = [&](int type, const uint8_t* payload, int len) {
        if (error) ++afterError;
        if (type == NETMSG_DATA) {
            Check(len >= 1 && len <= kUsrMaxForm);
            Decode(payload, len);
        } else {
            Check(type == NETMSG_KEEPALIVE || type == NETMSG_PING || type == NETMSG_PING_ANSWER);
            Check(len == 0);
        }
        return true;
    };
    for (int at = 0; at < length; at += piece) {
        const int n = length - at < piece ? length - at : piece;
        const int code = reader.Feed(rest + at, n, sink);
        if (error) Check(code == error);
        if (code) error = code;
        Check(code == reader.GetError());
    }
    Check(afterError == 0);
    return 0;
}
