#include "CmnString.h"

#include <climits>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Where Data answers for positions outside the content.
const char kEmpty[1] = "";

}  // namespace

bool CCmnString::Store(const char* s, int n, int offset) {
    if (n > INT_MAX - 1 - offset) return false;
    // A source inside this string's own storage would dangle once growth moves the area.
    const char* base = reinterpret_cast<const char*>(m_storage.GetBuffer(0));
    std::string copy;
    if (base && !std::less<const char*>()(s, base) &&
        std::less<const char*>()(s, base + m_storage.GetBufferSize())) {
        try {
            copy.assign(s, static_cast<size_t>(n));
        } catch (...) {
            return false;  // out of memory: a failed result, never an exception to the caller
        }
        s = copy.data();
    }
    // The terminator goes first: it makes all the room the content needs, so a failed growth
    // leaves the old content intact.
    const char zero = 0;
    if (!m_storage.SetData(&zero, 1, offset + n, true)) return false;
    return m_storage.SetData(s, n, offset, true);
}

bool CCmnString::Set(const char* s, int n) {
    if (s) {
        if (n <= 0) n = GetStringLength(s);
        if (n > 0 && Store(s, n, 0)) {
            m_length = n;
            return true;
        }
    }
    m_length = 0;
    if (unsigned char* p = m_storage.GetBuffer(0)) *p = 0;
    return !s;
}

CCmnString& CCmnString::operator=(const char* s) {
    Set(s, 0);
    return *this;
}

bool CCmnString::Add(const char* s, int n) {
    if (!s) return false;
    if (n <= 0) n = GetStringLength(s);
    if (n <= 0 || !Store(s, n, m_length)) return false;
    m_length += n;
    return true;
}

CCmnString& CCmnString::operator+=(const char* s) {
    Add(s, 0);
    return *this;
}

const char* CCmnString::Data(int pos) const {
    if (pos < 0 || pos >= m_length) return kEmpty;
    return reinterpret_cast<const char*>(m_storage.GetBuffer(pos));
}

char CCmnString::GetChar(int pos) const {
    if (pos < 0 || pos >= m_length) return 0;
    return *Data(pos);
}

bool CCmnString::StartIs(const char* s) const {
    return GetStringLength(s) > 0 && IsMatch(0, s, 0);
}

bool CCmnString::EndIs(const char* s) const {
    const int n = GetStringLength(s);
    return n > 0 && n <= m_length && IsMatch(m_length - n, s, n);
}

bool CCmnString::IsMatch(int pos, const char* s, int n) const {
    if (pos < 0 || !s) return false;
    if (n < 1) n = GetStringLength(s);
    if (pos > m_length || n > m_length - pos) return false;
    return n == 0 || std::memcmp(m_storage.GetBuffer(pos), s, static_cast<size_t>(n)) == 0;
}

int CCmnString::FindString(const char* s, int from) const {
    const int n = GetStringLength(s);
    if (n <= 0) return -1;
    if (from < 0) from = 0;
    for (int pos = from; pos <= m_length - n; ++pos) {
        if (std::memcmp(m_storage.GetBuffer(pos), s, static_cast<size_t>(n)) == 0) return pos;
    }
    return -1;
}

int CCmnString::GetStringLength(const char* s) {
    if (!s) return 0;
    const size_t n = std::strlen(s);
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

bool CCmnString::IsHanKana(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xA1 && b <= 0xDF;
}

bool CCmnString::IsKanjiTop(char c) {
    return static_cast<unsigned char>(c) > 0x80 && !IsHanKana(c);
}

int CCmnString::SeparateWinStr(const char* s, CCmnData* out, int width) {
    if (width <= 1 || !out) return -1;
    out->Clear();
    const char space = ' ';
    for (const char* p = s; p && *p; ++p) {
        if (IsKanjiTop(*p) && p[1] != 0) {
            // A double-byte character never straddles two lines: a space takes the line's
            // last byte and the character starts the next line.
            if (out->Size() % width == width - 1) out->Add(&space, 1);
            out->Add(p, 2);
            ++p;
        } else {
            out->Add(p, 1);
        }
    }
    while (out->Size() % width != 0) {
        if (!out->Add(&space, 1)) return -1;
    }
    return out->Size() / width;
}
