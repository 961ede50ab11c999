/*
 * Fills, serialises and reads back the fixed 128-byte chat record. Every write of a field goes
 * through CopyField, which zeroes the whole field and copies only the bytes CutLength allows. The
 * unused tail of each field therefore stays zero and the field stays terminated.
 */
#include "ChatLine.h"

#include "CmnString.h"
#include "CmnTime.h"

#include <cstring>

namespace {

void CopyField(char* field, int size, const char* s, int max) {
    std::memset(field, 0, static_cast<size_t>(size));
    // Every caller passes a max below the field size (19 of 20, 20 of 24, 80 of 84), so at least
    // one zero byte always follows the copy.
    const int n = stChatLine::CutLength(s, max);
    if (n > 0) std::memcpy(field, s, static_cast<size_t>(n));
}

}  // namespace

int stChatLine::CutLength(const char* s, int max) {
    if (s == nullptr || max <= 0) return 0;
    int n = 0;
    while (n < max && s[n] != '\0') {
        if (CCmnString::IsKanjiTop(s[n])) {
            // A lead byte needs its trail byte inside the limit, and a real one.
            if (n + 1 >= max || s[n + 1] == '\0') break;
            n += 2;
        } else {
            ++n;
        }
    }
    return n;
}

void stChatLine::Set(const char* name, const char* text) {
    char time[TIME_SIZE] = {};
    CCmnTime().GetTimeString(0, time);
    Set(time, name, text);
}

void stChatLine::Set(const char* time, const char* name, const char* text) {
    CopyField(szTime, TIME_SIZE, time, TIME_SIZE - 1);
    CopyField(szName, NAME_SIZE, name, NAME_LIMIT);
    CopyField(szText, TEXT_SIZE, text, TEXT_LIMIT);
}

QByteArray stChatLine::Encode() const {
    QByteArray image(SIZE, '\0');
    std::memcpy(image.data(), szTime, TIME_SIZE);
    std::memcpy(image.data() + TIME_SIZE, szName, NAME_SIZE);
    std::memcpy(image.data() + TIME_SIZE + NAME_SIZE, szText, TEXT_SIZE);
    return image;
}

bool stChatLine::Decode(const char* data, int size) {
    if (data == nullptr || size < SIZE) return false;
    std::memcpy(szTime, data, TIME_SIZE);
    std::memcpy(szName, data + TIME_SIZE, NAME_SIZE);
    std::memcpy(szText, data + TIME_SIZE + NAME_SIZE, TEXT_SIZE);
    szTime[TIME_SIZE - 1] = '\0';
    szName[NAME_SIZE - 1] = '\0';
    szText[TEXT_SIZE - 1] = '\0';
    return true;
}
