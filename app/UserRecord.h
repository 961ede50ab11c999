#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstring>

// A user saved on this computer, 400 bytes as the service client keeps it: the log-in check
// box, the user id (12 bytes), the password (24 bytes) and the user's member details (360
// bytes at 40). Texts are zero-terminated Shift-JIS.
struct SUserRecord {
    static constexpr int ID_SIZE = 12;
    static constexpr int PASSWORD_SIZE = 24;
    static constexpr int DETAIL_SIZE = 360;

    unsigned char check = 0;
    char id[ID_SIZE] = {};
    char password[PASSWORD_SIZE] = {};
    unsigned char reserved[3] = {};
    unsigned char detail[DETAIL_SIZE] = {};

    QByteArray GetId() const { return Field(id, ID_SIZE); }
    QByteArray GetPassword() const { return Field(password, PASSWORD_SIZE); }
    bool IsValid() const { return id[0] != 0; }

    // Copies the texts into their fields, cut so that the terminating zero always fits.
    void SetIdAndPassword(const QByteArray& newId, const QByteArray& newPassword) {
        Store(id, ID_SIZE, newId);
        Store(password, PASSWORD_SIZE, newPassword);
    }

private:
    static QByteArray Field(const char* field, int size) {
        return QByteArray(field, static_cast<int>(std::find(field, field + size, '\0') - field));
    }
    static void Store(char* field, int size, const QByteArray& text) {
        std::memset(field, 0, static_cast<size_t>(size));
        std::memcpy(field, text.constData(), static_cast<size_t>(std::min<qsizetype>(text.size(), size - 1)));
    }
};
static_assert(sizeof(SUserRecord) == 400, "a saved user is 400 bytes");
