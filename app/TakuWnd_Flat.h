#pragma once

#include "TakuWnd.h"

// The flat table: tiles seen from above, with the wall. The full size (718 x 660) has the
// centre display; the small size (625 x 491) uses the small tiles and leaves the centre out.
class CTakuWnd_Flat : public CTakuWnd {
    Q_OBJECT

public:
    explicit CTakuWnd_Flat(bool small, QWidget* parent = nullptr);
    bool IsSmall() const { return m_small; }
    // The wall has four sides of this many stacks.
    static constexpr int kWallStacks = 17;
    // The screen rectangle stack s (0..16 from the side's left end) of a side covers at most:
    // with its upper tile, lifted or laid out face up.
    QRect WallStackBounds(int side, int s) const;

protected:
    const SLayout& Layout() const override { return m_layout; }
    void DrawExtra(QPainter& dc, uint32_t now) override;

private:
    void DrawWall(QPainter& dc);
    QRect StackRect(int side, int s, int tileSet, bool outer = false) const;
    // How far a side's wall stands from its table edge, for tiles of that depth.
    int WallDistance(int side, int depth) const;

    bool m_small;
    SLayout m_layout;
};
