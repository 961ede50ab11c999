#pragma once

#include "CmnObjArray.h"
#include "CmnString.h"

// A text split into lines at every CR LF; line numbers start at 1. Forgotten lines keep their
// string objects for reuse. Not synchronised.
class CCmnStringLines {
public:
    CCmnStringLines() = default;
    virtual ~CCmnStringLines() = default;
    CCmnStringLines(const CCmnStringLines&) = delete;
    CCmnStringLines& operator=(const CCmnStringLines&) = delete;

    // Forgets all lines, then adds the lines of text; the result is Add's.
    bool Set(const char* text);
    CCmnStringLines& operator=(const char* text);
    // Appends the lines of text: every piece before a CR LF is a line (possibly empty); the
    // piece after the last CR LF is a line when it is non-empty or the text has no CR LF.
    // False for a null or empty text.
    bool Add(const char* text);
    CCmnStringLines& operator+=(const char* text);

    int GetLineCount() const { return m_count; }
    // The text of line n (an empty line yields ""); null when n is outside 1..count.
    const char* GetLine(int n) const;
    // The string of line n; null when n is outside 1..count.
    CCmnString* GetLineString(int n) const;

private:
    // Appends one line holding n bytes of s (n <= 0: the whole string).
    bool AddLine(const char* s, int n);

    // Mutable because the container's accessors take its lock and so are not const.
    mutable CCmnObjArray<CCmnString> m_lines;
    int m_count = 0;
};
