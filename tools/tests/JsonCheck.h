/*
 * Gives the tool tests a strict JSON reader. CJsonCheck::Parse walks the text once with a cursor
 * over a borrowed string and builds an SJson tree by recursive descent, with Value choosing by the
 * first character between objects, arrays, strings, literals and integers. Parse succeeds only if
 * one value, with whitespace around it, consumes the whole text. A failed parse can leave the
 * output partly filled, so callers check the return value before reading it.
 */
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A small strict JSON reader for the tool tests: parses a whole text into a tree, or refuses it
// (trailing bytes, bad escapes, bare control characters, missing commas). Numbers are read as
// integers when they have no fraction or exponent.
struct SJson {
    // type tells which of the other fields holds the value; the rest keep their defaults.
    enum EType { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } type = NUL;
    bool flag = false;
    long long number = 0;
    std::string text;
    std::vector<SJson> items;
    std::map<std::string, SJson> members;

    // Both indexers use at(), so a missing index or key throws instead of inserting; Has lets a
    // caller check a key first.
    const SJson& operator[](size_t i) const { return items.at(i); }
    const SJson& operator[](const std::string& key) const { return members.at(key); }
    bool Has(const std::string& key) const { return members.count(key) != 0; }
    // Counts members for every type except ARRAY, so a string or number reports 0.
    size_t Size() const { return type == ARRAY ? items.size() : members.size(); }
};

class CJsonCheck {
public:
    static bool Parse(const std::string& text, SJson* out) {
        CJsonCheck p(text);
        p.Space();
        if (!p.Value(out)) return false;
        p.Space();
        // Any byte left after the value and trailing whitespace fails the parse, which is how
        // trailing text is refused.
        return p.m_at == text.size();
    }

private:
    explicit CJsonCheck(const std::string& text) : m_s(text) {}

    void Space() {
        while (m_at < m_s.size() &&
               (m_s[m_at] == ' ' || m_s[m_at] == '\n' || m_s[m_at] == '\r' || m_s[m_at] == '\t'))
            ++m_at;
    }
    bool Eat(char c) {
        Space();
        if (m_at < m_s.size() && m_s[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Matches a literal at the cursor without skipping whitespace; Value has already skipped it.
    bool Word(const char* w) {
        const std::string word(w);
        if (m_s.compare(m_at, word.size(), word) != 0) return false;
        m_at += word.size();
        return true;
    }
    bool String(std::string* out) {
        if (!Eat('"')) return false;
        while (m_at < m_s.size()) {
            const char c = m_s[m_at++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (m_at >= m_s.size()) return false;
            const char e = m_s[m_at++];
            const std::string simple = "\"\\/bfnrt";
            if (simple.find(e) != std::string::npos) {
                *out += e == 'n'   ? '\n'
                        : e == 't' ? '\t'
                        : e == 'r' ? '\r'
                        : e == 'b' ? '\b'
                        : e == 'f' ? '\f'
                                   : e;
            } else if (e == 'u') {
                if (m_at + 4 > m_s.size()) return false;
                for (int i = 0; i < 4; ++i) {
                    if (!std::isxdigit(static_cast<unsigned char>(m_s[m_at + i]))) return false;
                }
                *out += '?';
                m_at += 4;
            } else {
                return false;
            }
        }
        return false;
    }
    bool Value(SJson* v) {
        Space();
        if (m_at >= m_s.size()) return false;
        const char c = m_s[m_at];
        if (c == '{') {
            ++m_at;
            v->type = SJson::OBJECT;
            if (Eat('}')) return true;
            do {
                std::string key;
                SJson item;
                if (!String(&key) || !Eat(':') || !Value(&item)) return false;
                // A repeated key overwrites the earlier member.
                v->members[key] = std::move(item);
            } while (Eat(','));
            return Eat('}');
        }
        if (c == '[') {
            ++m_at;
            v->type = SJson::ARRAY;
            if (Eat(']')) return true;
            do {
                SJson item;
                if (!Value(&item)) return false;
                v->items.push_back(std::move(item));
            } while (Eat(','));
            return Eat(']');
        }
        if (c == '"') {
            v->type = SJson::STRING;
            return String(&v->text);
        }
        if (Word("true") || Word("false")) {
            v->type = SJson::BOOL;
            // After Word consumed the literal, the cursor sits just past its last letter: "true"
            // ends in 'u','e' and "false" in 's','e', which tells them apart.
            v->flag = m_s[m_at - 1] == 'e' && m_s[m_at - 2] == 'u';
            return true;
        }
        if (Word("null")) return true;
        // Reads integers only: an optional minus, then at least one digit, so a lone '-' fails. A
        // '.' or exponent is left unread, and the caller's next check then fails on it.
        size_t end = m_at;
        if (end < m_s.size() && m_s[end] == '-') ++end;
        const size_t digits = end;
        while (end < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[end])))
            ++end;
        if (end == digits) return false;
        v->type = SJson::NUMBER;
        v->number = std::strtoll(m_s.substr(m_at, end - m_at).c_str(), nullptr, 10);
        m_at = end;
        return true;
    }

    // A reference to the caller's text, so the parser must not outlive that text; Parse keeps its
    // parser local.
    const std::string& m_s;
    size_t m_at = 0;
};
