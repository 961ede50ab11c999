/*
 * A blocking test client for the user service: Connect opens a TLS connection to the loopback
 * port, the Send methods frame forms with the framer and write them, and Pump reads whatever
 * arrives, splitting it into messages through the stream reader and OnMessage. OnMessage answers
 * pings and sorts data messages into three queues: session answers, other answers, and the service
 * records unpacked from answers and service data. Each protocol step sends a form with a fresh
 * serial, then takes its answer from a queue by that serial, pumping until it comes. The Wait
 * methods take the first queued record that matches and leave the rest for later calls. Once
 * m_closed is set, nothing more is read.
 */
#include "TestUsrClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "NetFrame.h"
#include "SvcMsg.h"
#include "ZELNet_TLSContext.h"

namespace {

// Milliseconds on the steady clock, so deadlines do not move when the wall clock is changed.
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::unique_ptr<CTestUsrClient> CTestUsrClient::Connect(uint16_t port, const CZELNet_TLSContext* tls) {
    // Writing to a connection the service has closed is part of the tests, not a reason to die.
    signal(SIGPIPE, SIG_IGN);
    // A failure in any later step returns null, and this object's destructor then frees whatever
    // was already made.
    std::unique_ptr<CTestUsrClient> c(new CTestUsrClient());
    c->m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (c->m_fd < 0 || connect(c->m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return nullptr;
    const int one = 1;
    // Turns off Nagle's algorithm, so each small frame leaves at once rather than waiting to be
    // merged with later writes.
    setsockopt(c->m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    c->m_ssl = SSL_new(tls->Handle());
    SSL_set_fd(c->m_ssl, c->m_fd);
    // Sets the IP address that OpenSSL's host check matches against the service's certificate, in
    // place of a host name.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(c->m_ssl), "127.0.0.1");
    if (SSL_connect(c->m_ssl) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    return c;
}

// The SSL object is freed before the socket is closed; freeing it does not close the descriptor
// set by SSL_set_fd.
CTestUsrClient::~CTestUsrClient() {
    if (m_ssl) SSL_free(m_ssl);
    if (m_fd >= 0) close(m_fd);
}

bool CTestUsrClient::SendRaw(const Bytes& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // Loops until every byte is out, so a partial write only moves the offset on; any error
        // clears OpenSSL's error queue and gives false.
        const int n = SSL_write(m_ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
        if (n <= 0) {
            ERR_clear_error();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool CTestUsrClient::SendMessage(const Bytes& payload) {
    // The framer frames any bytes as a data message; what they hold is the test's business.
    UsrBytes frames;
    return m_framer.Form(payload, &frames) == 0 && SendRaw(frames);
}

bool CTestUsrClient::SendForm(const UsrBytes& form) {
    UsrBytes frames;
    return m_framer.Form(form, &frames) == 0 && SendRaw(frames);
}

bool CTestUsrClient::OnMessage(int type, const uint8_t* p, int len) {
    if (type == NETMSG_PING) {
        UsrBytes frames;
        // A ping gets its answer at once, and the ping is not queued. Message types other than
        // ping and data, such as keep-alives, are dropped.
        m_framer.PingAnswer(&frames);
        SendRaw(frames);
        return true;
    }
    if (type != NETMSG_DATA) return true;
    switch (CUsrProtocol::PeekForm(p, len)) {
        case USRFORM_SESSION_ANS: {
            SUsrSessionAnswer a;
            if (!CUsrProtocol::DecodeSessionAnswer(p, len, &a)) return false;
            m_sessionAnswers.push_back(a);
            return true;
        }
        case USRFORM_ANSWER: {
            SUsrAnswer a;
            if (!CUsrProtocol::DecodeAnswer(p, len, &a)) return false;
            // The answer's data is split into service records, and those land in m_records too.
            // This is how the data records of a ServiceIn answer reach Records().
            CSvcMsgReader reader(a.data.data(), static_cast<int>(a.data.size()));
            SSvcMsgRecord rec;
            while (reader.Next(&rec))
                m_records.push_back({rec.code, Bytes(rec.data, rec.data + rec.len)});
            m_answers.push_back(a);
            return true;
        }
        case USRFORM_SERVICE_DATA: {
            SUsrServiceData d;
            if (!CUsrProtocol::DecodeServiceData(p, len, &d)) return false;
            CSvcMsgReader reader(d.data.data(), static_cast<int>(d.data.size()));
            SSvcMsgRecord rec;
            while (reader.Next(&rec))
                m_records.push_back({rec.code, Bytes(rec.data, rec.data + rec.len)});
            return true;
        }
        case USRFORM_BYE:
            m_gotBye = CUsrProtocol::DecodeBye(p, len, &m_bye);
            return true;
        default:
            // An unknown form, or one that does not decode, returns false to the stream reader's
            // Feed. Pump ends the connection on any nonzero result from Feed.
            return false;
    }
}

bool CTestUsrClient::Pump(int timeoutMs) {
    if (m_closed) return false;
    uint8_t buf[16384];
    const int64_t deadline = Now() + timeoutMs;
    for (;;) {
        // Bytes OpenSSL has already decrypted do not show up on the socket, so poll is skipped
        // while any are pending. Otherwise poll could wait for data that is already here.
        if (SSL_pending(m_ssl) <= 0) {
            const int64_t left = deadline - Now();
            if (left <= 0) return false;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        }
        const int n = SSL_read(m_ssl, buf, sizeof buf);
        if (n <= 0) {
            const int err = SSL_get_error(m_ssl, n);
            ERR_clear_error();
            // A whole TLS record had not arrived yet, so the loop goes back to poll for the rest,
            // within the same deadline.
            if (err == SSL_ERROR_WANT_READ) continue;
            m_closed = true;
            return false;
        }
        if (m_reader.Feed(buf, n, [this](int type, const uint8_t* p, int len) {
                return OnMessage(type, p, len);
            }) != 0) {
            m_closed = true;
            return false;
        }
        // Returns after one successful read, even if it held no complete message. Callers loop
        // until they find what they wait for.
        return true;
    }
}

template <class T>
bool CTestUsrClient::WaitAnswer(uint32_t serial, std::deque<T>& queue, T* out) {
    // Answers have a fixed limit of 20 seconds. Answers with other serials stay queued for their
    // own calls.
    const int64_t deadline = Now() + 20000;
    for (;;) {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->serial == serial) {
                *out = *it;
                queue.erase(it);
                return true;
            }
        }
        const int64_t left = deadline - Now();
        // A Pump that only timed out on a quiet socket, with the connection open and time left,
        // leads to another pass. The queue is scanned again before the next read.
        if (left <= 0 || !Pump(static_cast<int>(left))) {
            if (m_closed || Now() >= deadline) {
                // A last look: the answer may have come with the close.
                for (auto it = queue.begin(); it != queue.end(); ++it) {
                    if (it->serial == serial) {
                        *out = *it;
                        queue.erase(it);
                        return true;
                    }
                }
                return false;
            }
        }
    }
}

bool CTestUsrClient::Login(const std::string& id, const std::string& password, SUsrSessionAnswer* answer,
                           uint32_t programVersion, uint16_t protocol) {
    SUsrLogin req;
    req.serial = NextSerial();
    req.protocol = protocol;
    req.programVersion = programVersion;
    req.id = id;
    req.password = password;
    UsrBytes form;
    return CUsrProtocol::EncodeLogin(req, &form) && SendForm(form) &&
           WaitAnswer(req.serial, m_sessionAnswers, answer);
}

bool CTestUsrClient::SetHandle(const std::string& handle, SUsrAnswer* answer) {
    SUsrSetHandle req;
    req.serial = NextSerial();
    req.handle = handle;
    UsrBytes form;
    return CUsrProtocol::EncodeSetHandle(req, &form) && SendForm(form) &&
           WaitAnswer(req.serial, m_answers, answer);
}

bool CTestUsrClient::ServiceIn(const CCmnData& first, SUsrAnswer* answer, uint32_t service) {
    SUsrServiceIn req;
    req.serial = NextSerial();
    req.service = service;
    // The flag value is sent as it stands. An empty first leaves req.first empty.
    req.flags = 0x01000000;
    if (first.Size() > 0) req.first.assign(first.Data(), first.Data() + first.Size());
    UsrBytes form;
    return CUsrProtocol::EncodeServiceIn(req, &form) && SendForm(form) &&
           WaitAnswer(req.serial, m_answers, answer);
}

bool CTestUsrClient::RoomIn(SUsrAnswer* answer) {
    SUsrRoomIn req;
    req.serial = NextSerial();
    UsrBytes form;
    return CUsrProtocol::EncodeRoomIn(req, &form) && SendForm(form) &&
           WaitAnswer(req.serial, m_answers, answer);
}

bool CTestUsrClient::Logout() {
    UsrBytes form;
    return CUsrProtocol::EncodeLogout(&form) && SendForm(form);
}

bool CTestUsrClient::SendRecord(int32_t code, const CCmnData& data) {
    CCmnData records;
    UsrBytes form;
    // Wraps the one record in a service-data form of the mahjong kind. A false from any step ends
    // the chain before anything is sent.
    return SvcMsg_AddRecord(code, data, &records) &&
           CUsrProtocol::EncodeServiceData(kUsrKindMahjong, records.Data(), records.Size(), &form) &&
           SendForm(form);
}

bool CTestUsrClient::WaitRecord(int32_t code, SRecord* record, int timeoutMs) {
    const int64_t deadline = Now() + timeoutMs;
    for (;;) {
        // Takes the oldest record of that code and keeps the order of the others.
        for (auto it = m_records.begin(); it != m_records.end(); ++it) {
            if (it->code == code) {
                *record = std::move(*it);
                m_records.erase(it);
                return true;
            }
        }
        const int64_t left = deadline - Now();
        if (left <= 0) return false;
        // A Pump that timed out on an open connection just loops, and the next pass returns false
        // once the deadline has passed.
        if (!Pump(static_cast<int>(left)) && m_closed) return false;
    }
}

bool CTestUsrClient::WaitRoomMessage(uint16_t code, Bytes* data, int timeoutMs) {
    const int64_t deadline = Now() + timeoutMs;
    for (;;) {
        SRecord rec;
        const int64_t left = deadline - Now();
        // Each pass takes the next room record within the time left. Records that fail to decode
        // or carry another room code are used up and lost.
        if (left <= 0 || !WaitRecord(SVCMSG_ROOM, &rec, static_cast<int>(left))) return false;
        SSvcRoomMsg msg;
        if (SvcMsg_Decode(rec.data.data(), static_cast<int>(rec.data.size()), &msg) && msg.code == code) {
            *data = msg.data;
            return true;
        }
    }
}

void CTestUsrClient::Drain(int timeoutMs) {
    const int64_t deadline = Now() + timeoutMs;
    // Keeps reading until the time is up or the service closes. Everything read is queued as
    // usual.
    while (Now() < deadline && !m_closed)
        Pump(static_cast<int>(deadline - Now()));
}

bool CTestUsrClient::WaitClosed(int timeoutMs) {
    const int64_t deadline = Now() + timeoutMs;
    while (!m_closed && Now() < deadline)
        Pump(static_cast<int>(deadline - Now()));
    return m_closed;
}
