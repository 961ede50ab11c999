/*
 * Draws the settings page's key-operation panel. The constructor builds a combo box for the number
 * of presses and an apply button, then disables the whole panel. Draw paints a strip of fourteen
 * sample tiles, each labelled with its key and framed by arrow marks, and greys the panel over
 * while it is disabled.
 */
#include "KeySettingPanel.h"

#include "AppMessages.h"
#include "BmpButton.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QComboBox>
#include <QPainter>

namespace {

// Strip geometry in panel coordinates. Tile slots start 31 px in from the strip's left edge, each
// kTileWidth wide, and the key labels sit 44 px below kTileY.
constexpr int kStripX = 20;
constexpr int kStripY = 62;
constexpr int kStripWidth = 530;
constexpr int kStripHeight = 110;
constexpr int kTileWidth = 32;
constexpr int kTileY = 20;
// A sample hand to label: 1-9 of characters, 1-4 of circles, and a drawn tile.
constexpr int kSampleTiles[CKeySettingPanel::SLOT_COUNT] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 25};

}  // namespace

CKeySettingPanel::CKeySettingPanel(QWidget* page, int x, int y) : CWndArea(page, x, y, WIDTH, HEIGHT) {
    SetBackground(20);
    m_presses = new QComboBox(this);
    m_presses->addItems({QStringLiteral("１回のキー押下で捨て牌"), QStringLiteral("２回のキー押下で捨て牌")});
    // Index 1 preselects two presses per discard.
    m_presses->setCurrentIndex(1);
    // Under the panel's title bar.
    m_presses->setGeometry(kStripX, 32, 230, 24);
    auto* apply = new CBmpButton(this, WbnMsg::PAGE_COMMAND, 65, kStripX + 240, 31);
    apply->SetPicture(65);
    // Disabling the panel disables its child controls too, so neither the combo box nor the button
    // reacts; Draw marks this state with a pale wash.
    setEnabled(false);
}

QString CKeySettingPanel::KeyLabel(int slot) {
    static const char* const kLabels[SLOT_COUNT] = {"1", "2", "3", "4", "5",  "6", "7",
                                                    "8", "9", "0", "-", "\\", "^", "BS"};
    if (slot < 0 || slot >= SLOT_COUNT) return {};
    // The key is right-aligned in a field of three, so slot 0 gives "[  1]" and slot 13 gives "[
    // BS]"; slots outside 0..13 give an empty string.
    return QStringLiteral("[%1]").arg(QString::fromLatin1(kLabels[slot]), 3);
}

void CKeySettingPanel::Draw(QPainter& painter) {
    CWndArea::Draw(painter);
    const QRect strip(kStripX, kStripY, kStripWidth, kStripHeight);
    painter.fillRect(strip, CWbnGdi::Color(2));
    painter.setPen(CWbnGdi::Color(3));
    painter.drawRect(strip.adjusted(0, 0, -1, -1));

    painter.setFont(*CWbnGdi::Font(1));
    for (int i = 0; i < SLOT_COUNT; ++i) {
        // The last slot is set 10 px apart as the drawn tile: slot 0 lands at x 51, slot 12 at
        // 435, and slot 13 at 51 + 416 + 10 = 477.
        const int tileX = kStripX + 31 + kTileWidth * i + (i == SLOT_COUNT - 1 ? 10 : 0);
        WbnResDrawPai(&painter, tileX, kStripY + kTileY, kSampleTiles[i], 0, 0, false, false);
        painter.setPen(CWbnGdi::Color(8));
        painter.drawText(QRect(tileX - 4, kStripY + kTileY + 44, kTileWidth + 8, 16), Qt::AlignCenter,
                         KeyLabel(i));
    }
    painter.setPen(CWbnGdi::Color(6));
    painter.setFont(*CWbnGdi::Font(0));
    painter.drawText(QRect(kStripX + 2, kStripY, 14, kStripHeight), Qt::AlignCenter, QStringLiteral("←"));
    painter.drawText(QRect(kStripX + kStripWidth - 16, kStripY, 14, kStripHeight), Qt::AlignCenter,
                     QStringLiteral("→"));
    painter.drawText(QRect(kStripX, kStripY, kStripWidth, 14), Qt::AlignCenter, QStringLiteral("↑"));
    painter.drawText(QRect(kStripX, kStripY + kStripHeight - 14, kStripWidth, 14), Qt::AlignCenter,
                     QStringLiteral("↓"));
    if (!isEnabled()) painter.fillRect(rect(), QColor(240, 240, 240, 90));
}
