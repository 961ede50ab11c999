#include "MenuPanel.h"

#include "BmpButton.h"
#include "WbnRes.h"

#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct SMenuButton {
    int picture;
    int command;
    int y;
    bool inSmallLayout;
};

// Solo game, reports, log replay, (unused), settings, about, exit.
constexpr std::array<SMenuButton, CMenuPanel::BUTTON_COUNT> kButtons = {{
    {35, 1, 215, true},
    {37, 2, 287, false},
    {36, 3, 359, true},
    {38, 4, 431, false},
    {39, 5, 503, true},
    {40, 6, 575, true},
    {41, 7, 644, true},
}};

constexpr int kButtonX = 19;
constexpr int kFirstY = 215;
constexpr int kBottomMargin = 8;

}  // namespace

CMenuPanel::CMenuPanel(QWidget* page, bool small, int message)
    : CWndArea(page, 0, 0, WIDTH, small ? 548 : 700), m_small(small) {
    for (size_t i = 0; i < kButtons.size(); ++i) {
        const SMenuButton& entry = kButtons[i];
        auto* button = new CBmpButton(this, message, entry.command, kButtonX, entry.y);
        button->SetPicture(entry.picture);
        button->SetTarget(page);
        m_buttons[i] = button;
        if (entry.command == 4) button->setEnabled(false);  // a menu entry that no build offers
        if (small && !entry.inSmallLayout) button->hide();
    }
    if (small) {
        // Five buttons share the shorter strip: the spacing of the normal layout when they
        // fit, evenly closer together when they do not.
        std::vector<CBmpButton*> shown;
        for (CBmpButton* button : m_buttons)
            if (!button->isHidden()) shown.push_back(button);
        const int buttonHeight = shown.front()->height();
        const int room = height() - kBottomMargin - buttonHeight - kFirstY;
        const int step = std::min(72, room / static_cast<int>(shown.size() - 1));
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i]->move(kButtonX, kFirstY + step * static_cast<int>(i));
    }
    // Two page buttons at the top right that are part of the strip; no build enables them.
    for (const auto& [picture, x] : {std::pair{48, WIDTH - 137}, std::pair{47, WIDTH - 65}}) {
        auto* button = new CBmpButton(this, message, 100 + picture, x, 7);
        button->SetPicture(picture);
        button->setEnabled(false);
    }
}

CBmpButton* CMenuPanel::GetButton(int command) const {
    if (command < 1 || command > BUTTON_COUNT) return nullptr;
    return m_buttons[static_cast<size_t>(command - 1)];
}

void CMenuPanel::Draw(QPainter& painter) {
    WbnResDraw(&painter, 9, 0, 0, 1);
    WbnResDrawEx(&painter, 10, 0, 201, 0, 0, WIDTH, height() - 201, 1);
}
