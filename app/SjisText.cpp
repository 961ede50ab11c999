/*
 * Converts between Shift-JIS bytes and QString through the Cmn UTF-8 converters, and falls back
 * instead of failing. Unreadable input keeps its ASCII bytes, and text with unmappable characters
 * is converted one character at a time.
 */
#include "SjisText.h"

#include "CmnSjis.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <string>

QString CSjisText::ToQString(const char* field, int size) {
    if (field == nullptr || size <= 0) return {};
    // The field ends at its first zero byte or after size bytes, whichever comes first; for size 8
    // holding "AB" and a zero, only two bytes are converted.
    const int length = static_cast<int>(std::find(field, field + size, '\0') - field);
    return ToQString(QByteArray(field, length));
}

QString CSjisText::ToQString(const QByteArray& bytes) {
    const std::optional<std::string> utf8 =
        CmnSjisToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (utf8) return QString::fromStdString(*utf8);
    // A broken sequence: keep what is plain ASCII readable.
    QString text;
    // Each byte of 0x80 or above becomes its own replacement character, so a broken two-byte
    // character shows as two.
    for (char c : bytes)
        text += (static_cast<unsigned char>(c) < 0x80) ? QChar::fromLatin1(c)
                                                       : QChar(QChar::ReplacementCharacter);
    return text;
}

QByteArray CSjisText::FromQString(const QString& text) {
    const auto convert = [](const QString& piece) {
        const QByteArray utf8 = piece.toUtf8();
        return CmnUtf8ToSjis(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    };
    if (const std::optional<std::string> whole = convert(text)) return QByteArray::fromStdString(*whole);
    // Some character has no Shift-JIS form: convert one character at a time.
    QByteArray out;
    // toUcs4 keeps a surrogate pair together as one code point, so a character outside the basic
    // plane is converted or replaced as a whole.
    for (const uint codePoint : text.toUcs4()) {
        const char32_t character = codePoint;
        const std::optional<std::string> one = convert(QString::fromUcs4(&character, 1));
        out += one ? QByteArray::fromStdString(*one) : QByteArray("?");
    }
    return out;
}
