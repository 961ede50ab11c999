/*
 * Draws one member's card from a fixed 360-byte details record. SetDetail copies the record, or
 * zeroes it and marks the card empty, and schedules a repaint. paintEvent then reads each field at
 * its fixed offset: texts go through the Shift-JIS converter and numbers through Read16 and
 * Read32. Wherever a number holds one of its missing values, the card shows a run of dashes
 * instead.
 */
#include "UserInfoWnd.h"

#include "SjisText.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QPainter>

#include <cstdint>
#include <cstring>

namespace {

// Byte offsets and sizes of the fields in the details record; each offset plus the size it is read
// with stays inside the 360 bytes.
constexpr int kNameOffset = 4;
constexpr int kNameSize = 24;
constexpr int kClassOffset = 28;
constexpr int kClassSize = 12;
constexpr int kCommentOffset = 56;
constexpr int kCommentSize = 128;
constexpr int kBadgeOffset = 188;
constexpr int kFaceOffset = 192;
constexpr int kPointsOffset = 196;
constexpr int kMoneyOffset = 200;
constexpr int kRatingOffset = 204;
constexpr int kBadgeCountOffset = 208;

// A 16-bit field of zero or all ones counts as missing; Read16 returns the value unsigned, so all
// ones arrives as 65535 rather than -1.
bool Valid16(int value) {
    return value != 0 && value != 0xFFFF;
}
bool Valid32(int value) {
    return value != 0 && value != -1;
}

}  // namespace

CUserInfoWnd::CUserInfoWnd(QWidget* parent, int x, int y, bool withBackground)
    : QWidget(parent), m_withBackground(withBackground) {
    setGeometry(x, y, WIDTH, HEIGHT);
}

// The caller's buffer must hold at least DETAIL_SIZE bytes; all of them are copied, so the card
// keeps no pointer to it.
void CUserInfoWnd::SetDetail(const unsigned char* detail) {
    m_empty = detail == nullptr;
    if (detail != nullptr)
        std::memcpy(m_detail.data(), detail, DETAIL_SIZE);
    else
        m_detail.fill(0);
    update();
}

QString CUserInfoWnd::GetName() const {
    return CSjisText::ToQString(reinterpret_cast<const char*>(m_detail.data() + kNameOffset), kNameSize);
}

// memcpy reads the field in host byte order, whatever its alignment within the array.
int CUserInfoWnd::Read16(int offset) const {
    std::uint16_t value = 0;
    std::memcpy(&value, m_detail.data() + offset, sizeof value);
    return value;
}

int CUserInfoWnd::Read32(int offset) const {
    std::int32_t value = 0;
    std::memcpy(&value, m_detail.data() + offset, sizeof value);
    return value;
}

void CUserInfoWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_withBackground) WbnResDraw(&painter, 25, 0, 0, 1);
    if (m_empty) {
        WbnResDrawFace(&painter, 128, 20, 50, false);
        return;
    }
    const QColor ink = CWbnGdi::Color(9);
    painter.setPen(ink);
    painter.setFont(*CWbnGdi::Font(2));
    painter.drawText(QRect(0, 2, WIDTH, 20), Qt::AlignHCenter | Qt::AlignVCenter, GetName());

    WbnResDrawFace(&painter, m_detail[kFaceOffset], 20, 50, true);

    // Up to five badges in a row over the face.
    const std::uint32_t badges = static_cast<std::uint32_t>(Read32(kBadgeOffset));
    // Each set bit draws its picture 16 pixels right of the one before, starting at x 12, in this
    // table's order, so badges that are not held leave no gaps.
    static constexpr std::array<std::pair<std::uint32_t, int>, 5> kBadges = {
        {{0x1, 163}, {0x2, 164}, {0x4, 165}, {0x8, 167}, {0x10, 166}}};
    int badgeX = 12;
    for (const auto& [bit, picture] : kBadges) {
        if ((badges & bit) == 0) continue;
        WbnResDraw(&painter, picture, badgeX, 31, 1);
        badgeX += 16;
    }

    painter.setFont(*CWbnGdi::Font(1));
    for (int i = 0; i < 4; ++i) {
        const int y = 41 + 21 * i;
        WbnResDraw(&painter, 169 + i, 100, y, 1);
        // Each count is a single byte: 0 or 255 show dashes, 100 and above are capped at ×99, and
        // the rest are padded to two digits, so 7 shows as ×07.
        const int count = m_detail[static_cast<size_t>(kBadgeCountOffset + i)];
        const QString text = count == 0 || count == 255 ? QStringLiteral("　--")
                             : count >= 100             ? QStringLiteral("×99")
                                            : QStringLiteral("×%1").arg(count, 2, 10, QLatin1Char('0'));
        painter.drawText(QRect(116, y, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    painter.setFont(*CWbnGdi::Font(0));
    const QString rank =
        CSjisText::ToQString(reinterpret_cast<const char*>(m_detail.data() + kClassOffset), kClassSize);
    painter.drawText(QRect(4, 135, 96, 18), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("【%1】").arg(rank));
    const int rating = Read16(kRatingOffset);
    // The rating is stored in hundredths and shown with one decimal, zero-padded to four
    // characters: 1523 gives 15.2Ｒ and 500 gives 05.0Ｒ.
    const QString ratingText = Valid16(rating)
                                   ? QStringLiteral("%1Ｒ").arg(rating / 100.0, 4, 'f', 1, QLatin1Char('0'))
                                   : QStringLiteral("----Ｒ");
    painter.drawText(QRect(90, 135, 60, 18), Qt::AlignRight | Qt::AlignVCenter, ratingText);

    const int money = Read32(kMoneyOffset);
    // Money is right-aligned in eight places; a value of 100000000 or more does not fit and shows
    // as eight nines.
    const QString moneyText = !Valid32(money)      ? QStringLiteral("--------Ｍ")
                              : money >= 100000000 ? QStringLiteral("99999999Ｍ")
                                                   : QStringLiteral("%1Ｍ").arg(money, 8);
    painter.drawText(QRect(15, 155, 80, 18), Qt::AlignLeft | Qt::AlignVCenter, moneyText);
    const int points = Read32(kPointsOffset);
    const QString pointText =
        Valid32(points) ? QStringLiteral("%1Ｐ").arg(points, 6) : QStringLiteral("------Ｐ");
    painter.drawText(QRect(90, 155, 60, 18), Qt::AlignRight | Qt::AlignVCenter, pointText);

    painter.setFont(*CWbnGdi::Font(1));
    const QString comment =
        CSjisText::ToQString(reinterpret_cast<const char*>(m_detail.data() + kCommentOffset), kCommentSize);
    // TextWrapAnywhere lets the comment break at any character, not only at spaces.
    painter.drawText(QRect(14, 200, 132, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, comment);
}
