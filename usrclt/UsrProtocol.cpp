/*
 * Encodes and decodes each form field by field. CFormWriter appends big-endian fields after the
 * head and refuses a finished form over kUsrMaxForm. CFormReader reads the same fields in the same
 * order and latches the first one that does not fit. After that, every read answers zero or leaves
 * its output alone, so a decoder can read all its fields without branching and check only Done at
 * the end. Encoders check the variable lengths before writing, because the writer's length
 * prefixes simply cast the size.
 */
#include "UsrProtocol.h"

#include "CmnBytes.h"

namespace {

// Appends the fields of one form. Sizes are checked by the encoders before anything is written.
class CFormWriter {
public:
    explicit CFormWriter(uint16_t form) {
        // Room for the usual form up front; it also keeps GCC 12 at -O3 from misreading the
        // first inserts into an empty vector as an overflow (-Wstringop-overflow).
        m_out.reserve(64);
        // The head is the form code followed by two zero bytes; every field comes after these 4
        // bytes.
        U16(form);
        U16(0);
    }
    void U8(uint8_t v) { m_out.push_back(v); }
    void U16(uint16_t v) {
        uint8_t b[2];
        CmnPutBe16(b, v);
        m_out.insert(m_out.end(), b, b + 2);
    }
    void U32(uint32_t v) {
        uint8_t b[4];
        CmnPutBe32(b, v);
        m_out.insert(m_out.end(), b, b + 4);
    }
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        if (n) m_out.insert(m_out.end(), b, b + n);
    }
    void Text8(const std::string& s) {
        // The cast keeps only the low 8 bits of the size, so the encoders must have checked the
        // text first; a 300-byte text would announce 44 bytes and then write all 300.
        U8(static_cast<uint8_t>(s.size()));
        Raw(s.data(), s.size());
    }
    void Text16(const std::string& s) {
        U16(static_cast<uint16_t>(s.size()));
        Raw(s.data(), s.size());
    }
    void Block16(const UsrBytes& b) {
        U16(static_cast<uint16_t>(b.size()));
        Raw(b.data(), b.size());
    }
    void Block32(const UsrBytes& b) {
        U32(static_cast<uint32_t>(b.size()));
        Raw(b.data(), b.size());
    }
    bool Finish(UsrBytes* out) {
        // When over the limit, m_out is not moved and out is left untouched. A login with id "abc"
        // and password "xyz12" comes to 4+4+2+4+1+3+1+5 = 24 bytes.
        if (m_out.size() > static_cast<size_t>(kUsrMaxForm)) return false;
        *out = std::move(m_out);
        return true;
    }

private:
    UsrBytes m_out;
};

// Reads the fields of one form in order; any field that does not fit makes the whole read fail.
class CFormReader {
public:
    // A null pointer or a length of zero or less counts as zero bytes and fails the head check. A
    // form whose code differs starts failed, so every later read yields nothing.
    CFormReader(const uint8_t* p, int len, uint16_t form) : m_p(p), m_len(p && len > 0 ? len : 0) {
        m_ok = m_len >= kUsrFormHeadSize && CmnGetBe16(m_p) == form;
        // Reading starts past the head; the two bytes after the code are never looked at.
        m_at = kUsrFormHeadSize;
    }
    uint8_t U8() {
        if (!Need(1)) return 0;
        return m_p[m_at++];
    }
    uint16_t U16() {
        if (!Need(2)) return 0;
        const uint16_t v = CmnGetBe16(m_p + m_at);
        m_at += 2;
        return v;
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        const uint32_t v = CmnGetBe32(m_p + m_at);
        m_at += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    void Text(size_t n, size_t minLen, size_t maxLen, std::string* out) {
        if (!Range(n, minLen, maxLen)) return;
        out->assign(reinterpret_cast<const char*>(m_p + m_at), n);
        m_at += static_cast<int>(n);
    }
    void Block(size_t n, size_t minLen, size_t maxLen, UsrBytes* out) {
        if (!Range(n, minLen, maxLen)) return;
        out->assign(m_p + m_at, m_p + m_at + n);
        m_at += static_cast<int>(n);
    }
    void Text8(size_t minLen, size_t maxLen, std::string* out) { Text(U8(), minLen, maxLen, out); }
    void Text16(size_t minLen, size_t maxLen, std::string* out) { Text(U16(), minLen, maxLen, out); }
    void Block16(size_t minLen, size_t maxLen, UsrBytes* out) { Block(U16(), minLen, maxLen, out); }
    void Block32(size_t minLen, size_t maxLen, UsrBytes* out) { Block(U32(), minLen, maxLen, out); }
    // The rest of the form as one block.
    void Rest(size_t minLen, size_t maxLen, UsrBytes* out) {
        // Without the m_ok guard, a failed reader whose m_at is past m_len would turn the negative
        // remainder into a huge size_t.
        if (m_ok) Block(static_cast<size_t>(m_len - m_at), minLen, maxLen, out);
    }
    // True when every field fitted and nothing is left over.
    bool Done() const { return m_ok && m_at == m_len; }

private:
    // Once a read fails, m_ok stays false, and m_at stops moving from then on.
    bool Need(int n) {
        if (m_ok && m_len - m_at < n) m_ok = false;
        return m_ok;
    }
    bool Range(size_t n, size_t minLen, size_t maxLen) {
        if (!m_ok) return false;
        // The announced length must be within the field's limits and the bytes left. A block that
        // announces 100 bytes with 40 left fails even when 100 is under its maximum.
        if (n < minLen || n > maxLen || n > static_cast<size_t>(m_len - m_at)) m_ok = false;
        return m_ok;
    }

    const uint8_t* m_p;
    int m_len;
    int m_at = 0;
    bool m_ok = false;
};

// Both bounds are inclusive: Within(11, 1, 11) is true and Within(0, 1, 11) is false.
bool Within(size_t n, size_t minLen, size_t maxLen) {
    return n >= minLen && n <= maxLen;
}

}  // namespace

int CUsrProtocol::PeekForm(const uint8_t* p, int len) {
    // Only the head's length is checked; the code is not matched against the known forms, so the
    // caller's switch decides.
    if (!p || len < kUsrFormHeadSize) return -1;
    return CmnGetBe16(p);
}

bool CUsrProtocol::EncodeLogin(const SUsrLogin& in, UsrBytes* out) {
    // Both texts must hold at least one byte here, as DecodeLogin demands, so an encoded login
    // always decodes.
    if (!Within(in.id.size(), 1, kUsrMaxId) || !Within(in.password.size(), 1, kUsrMaxPassword)) return false;
    CFormWriter w(USRFORM_LOGIN);
    w.U32(in.serial);
    w.U16(in.protocol);
    w.U32(in.programVersion);
    w.Text8(in.id);
    w.Text8(in.password);
    return w.Finish(out);
}

bool CUsrProtocol::DecodeLogin(const uint8_t* p, int len, SUsrLogin* out) {
    CFormReader r(p, len, USRFORM_LOGIN);
    // The reads go on even after one fails; a failed read yields 0, and only r.Done() decides the
    // result.
    out->serial = r.U32();
    out->protocol = r.U16();
    out->programVersion = r.U32();
    r.Text8(1, kUsrMaxId, &out->id);
    r.Text8(1, kUsrMaxPassword, &out->password);
    return r.Done();
}

bool CUsrProtocol::EncodeResume(const SUsrResume& in, UsrBytes* out) {
    if (!Within(in.ticket.size(), 1, kUsrMaxTicket)) return false;
    CFormWriter w(USRFORM_RESUME);
    w.U32(in.serial);
    w.U16(in.protocol);
    w.U32(in.programVersion);
    w.Block16(in.ticket);
    return w.Finish(out);
}

bool CUsrProtocol::DecodeResume(const uint8_t* p, int len, SUsrResume* out) {
    CFormReader r(p, len, USRFORM_RESUME);
    out->serial = r.U32();
    out->protocol = r.U16();
    out->programVersion = r.U32();
    r.Block16(1, kUsrMaxTicket, &out->ticket);
    return r.Done();
}

bool CUsrProtocol::EncodeSessionAnswer(const SUsrSessionAnswer& in, UsrBytes* out) {
    // Lower bounds are zero here: an empty handle means none chosen yet, and message and info may
    // be empty.
    if (in.handle.size() > kUsrMaxHandle || in.message.size() > kUsrMaxMessage ||
        in.info.size() > kUsrMaxInfo)
        return false;
    CFormWriter w(USRFORM_SESSION_ANS);
    w.U32(in.serial);
    w.U32(static_cast<uint32_t>(in.code));
    w.U32(static_cast<uint32_t>(in.userNo));
    w.U32(in.keepAliveMs);
    w.Text8(in.handle);
    w.Text16(in.message);
    w.Block32(in.info);
    return w.Finish(out);
}

bool CUsrProtocol::DecodeSessionAnswer(const uint8_t* p, int len, SUsrSessionAnswer* out) {
    CFormReader r(p, len, USRFORM_SESSION_ANS);
    out->serial = r.U32();
    // I32 reinterprets the 32 bits, so negative codes written as uint32_t by EncodeSessionAnswer
    // come back unchanged.
    out->code = r.I32();
    out->userNo = r.I32();
    out->keepAliveMs = r.U32();
    r.Text8(0, kUsrMaxHandle, &out->handle);
    r.Text16(0, kUsrMaxMessage, &out->message);
    r.Block32(0, kUsrMaxInfo, &out->info);
    return r.Done();
}

bool CUsrProtocol::EncodeServiceIn(const SUsrServiceIn& in, UsrBytes* out) {
    // The largest first message, 1,000,000 bytes, makes a form of 4+12+4+1,000,000 = 1,000,020
    // bytes, which is within kUsrMaxForm.
    if (in.first.size() > kUsrMaxData) return false;
    CFormWriter w(USRFORM_SERVICE_IN);
    w.U32(in.serial);
    w.U32(in.service);
    w.U32(in.flags);
    w.Block32(in.first);
    return w.Finish(out);
}

bool CUsrProtocol::DecodeServiceIn(const uint8_t* p, int len, SUsrServiceIn* out) {
    CFormReader r(p, len, USRFORM_SERVICE_IN);
    out->serial = r.U32();
    out->service = r.U32();
    out->flags = r.U32();
    r.Block32(0, kUsrMaxData, &out->first);
    return r.Done();
}

bool CUsrProtocol::EncodeRoomIn(const SUsrRoomIn& in, UsrBytes* out) {
    if (in.room.size() > kUsrMaxRoomData) return false;
    CFormWriter w(USRFORM_ROOM_IN);
    w.U32(in.serial);
    w.Block32(in.room);
    return w.Finish(out);
}

bool CUsrProtocol::DecodeRoomIn(const uint8_t* p, int len, SUsrRoomIn* out) {
    CFormReader r(p, len, USRFORM_ROOM_IN);
    out->serial = r.U32();
    r.Block32(0, kUsrMaxRoomData, &out->room);
    return r.Done();
}

bool CUsrProtocol::EncodeSetHandle(const SUsrSetHandle& in, UsrBytes* out) {
    if (!Within(in.handle.size(), 1, kUsrMaxHandle)) return false;
    CFormWriter w(USRFORM_SET_HANDLE);
    w.U32(in.serial);
    w.Text8(in.handle);
    return w.Finish(out);
}

bool CUsrProtocol::DecodeSetHandle(const uint8_t* p, int len, SUsrSetHandle* out) {
    CFormReader r(p, len, USRFORM_SET_HANDLE);
    out->serial = r.U32();
    r.Text8(1, kUsrMaxHandle, &out->handle);
    return r.Done();
}

bool CUsrProtocol::EncodeTicket(const SUsrTicket& in, UsrBytes* out) {
    // A ticket request has only its serial, so there is no length to check.
    CFormWriter w(USRFORM_TICKET);
    w.U32(in.serial);
    return w.Finish(out);
}

bool CUsrProtocol::DecodeTicket(const uint8_t* p, int len, SUsrTicket* out) {
    CFormReader r(p, len, USRFORM_TICKET);
    out->serial = r.U32();
    return r.Done();
}

bool CUsrProtocol::EncodeAnswer(const SUsrAnswer& in, UsrBytes* out) {
    if (in.message.size() > kUsrMaxMessage || in.info.size() > kUsrMaxInfo || in.data.size() > kUsrMaxData)
        return false;
    CFormWriter w(USRFORM_ANSWER);
    w.U32(in.serial);
    w.U32(static_cast<uint32_t>(in.code));
    w.Text16(in.message);
    w.Block32(in.info);
    w.Block32(in.data);
    return w.Finish(out);
}

bool CUsrProtocol::DecodeAnswer(const uint8_t* p, int len, SUsrAnswer* out) {
    CFormReader r(p, len, USRFORM_ANSWER);
    out->serial = r.U32();
    out->code = r.I32();
    r.Text16(0, kUsrMaxMessage, &out->message);
    r.Block32(0, kUsrMaxInfo, &out->info);
    r.Block32(0, kUsrMaxData, &out->data);
    return r.Done();
}

bool CUsrProtocol::EncodeLogout(UsrBytes* out) {
    // LOGOUT is only the 4-byte head; DecodeLogout accepts exactly those 4 bytes with the right
    // code.
    CFormWriter w(USRFORM_LOGOUT);
    return w.Finish(out);
}

bool CUsrProtocol::DecodeLogout(const uint8_t* p, int len) {
    CFormReader r(p, len, USRFORM_LOGOUT);
    return r.Done();
}

bool CUsrProtocol::EncodeServiceData(uint32_t kind, const void* data, int len, UsrBytes* out) {
    if (!data || len < 1 || len > kUsrMaxData) return false;
    CFormWriter w(USRFORM_SERVICE_DATA);
    w.U32(kind);
    // Service data has no length prefix: the payload runs to the end of the form, and
    // DecodeServiceData takes it back with Rest.
    w.Raw(data, static_cast<size_t>(len));
    return w.Finish(out);
}

bool CUsrProtocol::DecodeServiceData(const uint8_t* p, int len, SUsrServiceData* out) {
    CFormReader r(p, len, USRFORM_SERVICE_DATA);
    out->kind = r.U32();
    // Rest takes every byte after the kind; fewer than 1 data byte fails, so a SERVICE_DATA form
    // is at least 9 bytes.
    r.Rest(1, kUsrMaxData, &out->data);
    return r.Done();
}

bool CUsrProtocol::EncodeBye(const SUsrBye& in, UsrBytes* out) {
    if (in.message.size() > kUsrMaxMessage) return false;
    CFormWriter w(USRFORM_BYE);
    w.U32(static_cast<uint32_t>(in.code));
    w.Text16(in.message);
    return w.Finish(out);
}

bool CUsrProtocol::DecodeBye(const uint8_t* p, int len, SUsrBye* out) {
    CFormReader r(p, len, USRFORM_BYE);
    out->code = r.I32();
    // The bye code travels as 32 unsigned bits and comes back signed through I32.
    r.Text16(0, kUsrMaxMessage, &out->message);
    return r.Done();
}
