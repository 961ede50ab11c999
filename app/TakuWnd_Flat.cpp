#include "TakuWnd_Flat.h"

#include <QPainter>

#include <algorithm>

#include "MahjongClient.h"
#include "WbnRes.h"

namespace {

constexpr int kStacks = CTakuWnd_Flat::kWallStacks;
constexpr int kLiveTiles = 136 - 14;

}  // namespace

CTakuWnd_Flat::CTakuWnd_Flat(bool small, QWidget* parent) : CTakuWnd(parent), m_small(small) {
    SLayout& l = m_layout;
    if (!small) {
        l.width = 718;
        l.height = 660;
        l.tileSet = 0;
        l.pitch = 26;
        for (int pos = 0; pos < 4; ++pos) {
            l.handX[pos] = 105;
            l.handD[pos] = 25;
            l.meldEnd[pos] = 95;
        }
        // The ponds surround the centre display with room for their rows of six. The middle
        // sits a little above the display's own middle, so that the wall under the bottom pond,
        // even laid out face up, ends above the command buttons.
        l.centre = QRect(284, 252, 168, 128);
        l.pondGap = 12;
        l.pondPitch[0] = l.pondPitch[1] = 25;
        l.rowPitch[0] = l.rowPitch[1] = 33;
        l.plateSize = QSize(100, 48);
        l.centreDisplay = QPoint(304, 292);
        l.buttons = QPoint(185, 565);
        // Between the wall and the command buttons (over the wall only when it lies face up).
        l.notice = QRect(159, 533, 400, 28);
        l.background = 2;
        l.mat = QPoint(23, 22);
        l.wallPitch = 25;
    } else {
        l.width = 625;
        l.height = 491;
        l.tileSet = 1;
        l.pitch = 21;
        for (int pos = 0; pos < 4; ++pos) {
            l.handX[pos] = 97;
            l.handD[pos] = 20;
            l.meldEnd[pos] = (pos & 1) == 0 ? 100 : 60;
        }
        // The middle is kept low enough that three rows of discards and the wall under them
        // end above the command buttons, and high enough that the opposite wall stays clear of
        // the opposite hand.
        l.centre = QRect(247, 186, 130, 64);
        l.pondGap = 10;
        l.pondPitch[0] = l.pondPitch[1] = 20;
        l.rowPitch[0] = l.rowPitch[1] = 28;
        l.plateSize = QSize(90, 44);
        l.buttons = QPoint(185, 385);
        // Over the user's side of the wall: the only band of the small table wide enough for
        // the line, and nothing there is needed while the control plays.
        l.notice = QRect(142, 346, 340, 28);
        l.background = 174;
        l.wallPitch = 15;
    }
    const int tileDepth = small ? 28 : 33;
    l.clickTop = l.height - l.handD[0] - tileDepth;
    l.clickBottom = l.height - l.handD[0];
    const int plateD = l.handD[0] + tileDepth / 2;
    const int plateX = l.handX[0] / 2;
    l.plate[0] = QPoint(plateX, l.height - plateD);
    l.plate[1] = QPoint(l.width - plateD, l.height - plateX);
    l.plate[2] = QPoint(l.width - plateX, plateD);
    l.plate[3] = QPoint(plateD, plateX);
    const int announceD = l.handD[0] + tileDepth + 30;
    const QPoint c = l.centre.center();
    l.announce[0] = QPoint(c.x(), l.height - announceD);
    l.announce[1] = QPoint(l.width - announceD, c.y());
    l.announce[2] = QPoint(c.x(), announceD);
    l.announce[3] = QPoint(announceD, c.y());
    const QRect& r = l.centre;
    l.stick[0] = QRect(c.x() - 48, r.y() + r.height() + 2, 96, 8);
    l.stick[1] = QRect(r.x() + r.width() + 2, c.y() - 48, 8, 96);
    l.stick[2] = QRect(c.x() - 48, r.y() - 10, 96, 8);
    l.stick[3] = QRect(r.x() - 10, c.y() - 48, 8, 96);
    l.dice = QPoint(0, 0);
    l.dicePicture = 209;
    l.wall = true;
    // The wall uses the tiles of the table's size; the set alternates with the hands (below).
    l.wallSet = small ? 1 : 0;
    l.wallLift = small ? 4 : 5;
}

QRect CTakuWnd_Flat::StackRect(int side, int s, int tileSet, bool outer) const {
    const SLayout& l = m_layout;
    const bool even = (side & 1) == 0;
    int w = 0, h = 0;
    WbnResGetPaiSize(1, side, tileSet, true, true, &w, &h);
    const int along = even ? w : h;
    const int depth = even ? h : w;
    int d = WallDistance(side, depth);
    // The place a tile further out, where a wall laid out face up puts the upper tiles.
    if (outer) d -= depth + 1;
    const int length = (kStacks - 1) * l.wallPitch + along;
    int first = 0;
    if (m_small) {
        // The small wall's stacks overlap; it is short enough to stand centred on its pond.
        first = PondAlongCentre(side) - length / 2;
    } else {
        // The full-size stacks stand shoulder to shoulder, too long for four centred sides to
        // miss each other: the sides close round the ponds like a pinwheel, each ending at the
        // inner face of the side to its right.
        const int next = (side + 1) & 3;
        int nw = 0, nh = 0;
        WbnResGetPaiSize(1, next, tileSet, true, true, &nw, &nh);
        const int nextDepth = (next & 1) == 0 ? nh : nw;
        first = EdgeLength(side) - WallDistance(next, nextDepth) - nextDepth - length;
    }
    return Map(side, first + s * l.wallPitch, d, along, depth);
}

int CTakuWnd_Flat::WallDistance(int side, int depth) const {
    // The wall stands just outside the third row of discards.
    return PondFirstRow(side) - 2 * m_layout.rowPitch[side & 1] - 6 - depth;
}

QRect CTakuWnd_Flat::WallStackBounds(int side, int s) const {
    const QRect r = StackRect(side, s, m_layout.wallSet);
    // The upper tile of the stack is drawn lifted above the lower one, or, in a replay that
    // lays the wall out face up (the full size only), a tile further out.
    const QRect bounds = r.united(r.translated(0, -m_layout.wallLift));
    return m_small ? bounds : bounds.united(StackRect(side, s, m_layout.wallSet, true));
}

void CTakuWnd_Flat::DrawExtra(QPainter& dc, uint32_t) {
    DrawWall(dc);
}

// The wall as at a real table: the dice counted from the dealer name the wall that is broken,
// the live wall runs clockwise from the break, the dead wall keeps its seven stacks before it
// with the dora indicators in use turned up.
void CTakuWnd_Flat::DrawWall(QPainter& dc) {
    const CMahjongClient* game = GetGame();
    const int state = GetStateValue();
    // A sheet over the table hides the wall whole: a side cut across by its edge, or a lone
    // stack beside it, would look like a fault.
    if (game == nullptr || state < 4 || state > 6 || !SheetCover().isEmpty()) return;
    const SLayout& l = m_layout;
    const SKyokuInf& k = game->GetKyokuInf();
    const SDoraInf& dora = game->GetDoraInf();
    if (k.oya < 1 || k.oya > 4) return;
    const int sum = std::clamp(k.sai[0] + k.sai[1], 2, 12);
    const int dealer = game->SekiToPos(k.oya);
    const int broken = (dealer + sum - 1) % 4;
    const int doraCount = std::clamp(dora.doraCount, 1, 5);
    const int kans = doraCount - 1;
    const int taken = std::clamp(kLiveTiles - dora.nokori - kans, 0, kLiveTiles);
    // Tiles left per stack (upper tile first), in drawing order from the break.
    int left[4 * kStacks];
    std::fill(std::begin(left), std::end(left), 2);
    for (int g = 0; g < taken / 2; ++g)
        left[g] = 0;
    if (taken % 2 == 1) left[taken / 2] = 1;
    int dead[7][2];  // [stack from the break][upper, lower] present
    for (auto& s : dead)
        s[0] = s[1] = 1;
    for (int i = 0; i < kans * 2 && i < 14; ++i)
        dead[i / 2][i % 2] = 0;
    const int tileSet = l.wallSet + (GetKyokuCount() % 2) * 2;
    // A replay at the highest open level shows the wall face up: stack g from the break holds
    // W[2g] on top and W[2g + 1] beneath (the dead wall's replacement tiles and indicators
    // included), so both tiles are laid out, the upper one a tile further out.
    const uint8_t* yama = GetOpenLevel() >= 2 ? GetGame()->AllYamaPai() : nullptr;
    // Far sides first: a nearer stack's lifted upper tile lies over the end of a farther side.
    for (const int side : {2, 1, 3, 0}) {
        for (int s = 0; s < kStacks; ++s) {
            // s counts from the seat's left end; j from its right end.
            const int j = kStacks - 1 - s;
            // Global position of this stack from the break.
            // The wall clockwise after a seat's wall is the one of the seat to its left (+3).
            const int turns = (3 * ((side - broken + 4) % 4)) % 4;
            int g = turns * kStacks + j - sum;
            if (g < 0) g += 4 * kStacks;
            int upper = 1, lower = 1;
            int upTile = 0;
            if (g >= 4 * kStacks - 7) {
                const int fromBreak = 4 * kStacks - 1 - g;
                upper = dead[fromBreak][0];
                lower = dead[fromBreak][1];
                const int indicator = fromBreak - 2;
                if (indicator >= 0 && indicator < doraCount && upper) upTile = dora.dora[indicator];
            } else {
                upper = left[g] >= 2 ? 1 : 0;
                lower = left[g] >= 1 ? 1 : 0;
            }
            const QRect r = StackRect(side, s, tileSet);
            if (yama != nullptr) {
                if (lower) DrawFlatPai(dc, r.x(), r.y(), yama[2 * g + 1], side, tileSet, false, true);
                const QRect u = StackRect(side, s, tileSet, true);
                if (upper) DrawFlatPai(dc, u.x(), u.y(), yama[2 * g], side, tileSet, false, true);
                continue;
            }
            if (lower) DrawFlatPai(dc, r.x(), r.y(), 0, side, tileSet, true, true);
            if (upper) {
                if (upTile != 0)
                    DrawFlatPai(dc, r.x(), r.y() - l.wallLift, upTile, side, tileSet, false, true);
                else
                    DrawFlatPai(dc, r.x(), r.y() - l.wallLift, 0, side, tileSet, true, true);
            }
        }
    }
}
