#pragma once

#include <QByteArray>
#include <QString>

// The window layer's boundary to the Shift-JIS texts of records and service messages.
class CSjisText {
public:
    // A zero-terminated field of at most size bytes as display text; bytes that are not valid
    // Shift-JIS are shown as replacement characters rather than dropped.
    static QString ToQString(const char* field, int size);
    static QString ToQString(const QByteArray& bytes);
    // Display text as Shift-JIS; characters without a Shift-JIS form become '?'.
    static QByteArray FromQString(const QString& text);
};
