#include "CmnStringLines.h"

#include <cstring>

bool CCmnStringLines::Set(const char* text) {
    m_count = 0;
    return Add(text);
}

CCmnStringLines& CCmnStringLines::operator=(const char* text) {
    Set(text);
    return *this;
}

bool CCmnStringLines::Add(const char* text) {
    if (!text || !*text) return false;
    const char* piece = text;
    for (const char* crlf = std::strstr(piece, "\r\n"); crlf; crlf = std::strstr(piece, "\r\n")) {
        // An empty piece is passed as "" so that "the whole string" means nothing here.
        if (!AddLine(crlf == piece ? "" : piece, static_cast<int>(crlf - piece))) return false;
        piece = crlf + 2;
    }
    if (*piece || piece == text) return AddLine(piece, 0);
    return true;
}

CCmnStringLines& CCmnStringLines::operator+=(const char* text) {
    Add(text);
    return *this;
}

const char* CCmnStringLines::GetLine(int n) const {
    const CCmnString* line = GetLineString(n);
    return line ? line->Data(0) : nullptr;
}

CCmnString* CCmnStringLines::GetLineString(int n) const {
    if (n < 1 || n > m_count) return nullptr;
    return m_lines.Data(n - 1);
}

bool CCmnStringLines::AddLine(const char* s, int n) {
    if (!s) return false;
    CCmnString* line = m_lines.Data(m_count, true);
    if (!line) return false;
    if (n <= 0) n = CCmnString::GetStringLength(s);
    // A reused string object may still hold a forgotten line, so an empty line clears it.
    if (n == 0) {
        line->Set(nullptr);
    } else if (!line->Set(s, n)) {
        return false;
    }
    ++m_count;
    return true;
}
