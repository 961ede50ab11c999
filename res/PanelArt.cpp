/*
 * Paints the backgrounds of panels and dialogs chosen by number in CPanelArt::Paint. Most panels
 * start from Dialog, a paper ground in a lacquer frame, seeded with the panel's own number.
 * Captions, rules and insets are then drawn on top. All positions are fixed pixel values, so they
 * assume the size each panel is painted at. The strip and table-list panels use Lacquer instead,
 * which builds its ground in a separate image so that noise can be added before it is drawn.
 */
#include "PanelArt.h"

#include "ArtKit.h"
#include "ResFonts.h"
#include "TileFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <vector>

namespace {

// One caption of a statistics window: y is the top of its 17-px row, and name is a UTF-8 string.
struct SRow {
    double y;
    const char* name;
};

// Defaults to left-aligned, vertically centred text in the 12-px Gothic font and the ink colour.
void Caption(QPainter& p, const QRectF& rect, const QString& text,
             int align = Qt::AlignLeft | Qt::AlignVCenter, double pixelSize = 12) {
    CArtKit::Label(p, rect, text, CResFonts::Gothic(pixelSize), CArtKit::kInk, align);
}

// Paper inside a lacquer frame: the common dialog ground.
void Dialog(QPainter& p, const QSize& size, uint64_t seed, double frame = 3) {
    const QRectF all(0, 0, size.width(), size.height());
    CArtKit::Paper(p, all, seed);
    CArtKit::LacquerFrame(p, all, frame);
}

void Lacquer(QPainter& p, const QRectF& rect, uint64_t seed) {
    // The image is the rect widened outward to whole pixels. Its own coordinates start at 0, which
    // is why the gradient and the waves use 0-based rects and the result is drawn at the rect's
    // top-left.
    const QRect r = rect.toAlignedRect();
    QImage image = CArtKit::NewImage(r.width(), r.height());
    {
        QPainter l(&image);
        CArtKit::Prepare(l);
        QLinearGradient ground(0, 0, r.width() * 0.3, r.height());
        ground.setColorAt(0, QColor(34, 42, 92));
        ground.setColorAt(1, QColor(16, 20, 50));
        l.fillRect(image.rect(), ground);
        CArtKit::Waves(l, QRectF(0, 0, r.width(), r.height()), 14, QColor(214, 176, 92, 16));
    }
    // AddNoise works on a QImage, which is why the ground is built offscreen first. The painter l
    // is closed by the end of the block before the image is changed.
    CArtKit::AddNoise(image, seed, 3);
    p.drawImage(r.topLeft(), image);
}

void PageGround(QPainter& p, const QSize& size) {
    const QRectF all(0, 0, size.width(), size.height());
    QLinearGradient ground(0, 0, size.width(), size.height());
    ground.setColorAt(0, QColor(18, 72, 74));
    ground.setColorAt(0.55, QColor(20, 44, 70));
    ground.setColorAt(1, QColor(22, 24, 58));
    p.fillRect(all, ground);
    CArtKit::Waves(p, all, 26, QColor(214, 176, 92, 20));
    // The vignette darkens from clear at the centre to alpha 110 at 0.7 of the width, so the
    // corners are the darkest.
    QRadialGradient vignette(all.center(), size.width() * 0.7);
    vignette.setColorAt(0, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 110));
    p.fillRect(all, vignette);
}

// A small upright tile for the title: ivory body, coloured back edge, an engraving.
void TitleTile(QPainter& p, const QRectF& rect, int code, double angle) {
    // Translating to the centre before rotating turns the tile about its own middle. Restore
    // undoes both transforms and the pen and brush changes.
    p.save();
    p.translate(rect.center());
    p.rotate(angle);
    const QRectF body(-rect.width() / 2, -rect.height() / 2, rect.width(), rect.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // The shadow is offset by (2, 3). The blue body is full height, while the ivory face is 5 px
    // shorter, so a blue band shows along the bottom as the back edge.
    p.drawRoundedRect(body.translated(2, 3), 4, 4);
    p.setBrush(QColor(34, 86, 172));
    p.drawRoundedRect(body, 4, 4);
    QLinearGradient ivory(body.topLeft(), body.bottomRight());
    ivory.setColorAt(0, QColor(255, 253, 246));
    ivory.setColorAt(1, QColor(236, 230, 212));
    p.setPen(QPen(QColor(80, 70, 60), 0.8));
    p.setBrush(ivory);
    const QRectF face = body.adjusted(0, 0, 0, -5);
    p.drawRoundedRect(face, 4, 4);
    CTileFace::Paint(p, face.adjusted(3, 3, -3, -3), code);
    p.restore();
}

// The top of the right-hand strip. Two small buttons sit at its top (y 7..31) and on the start
// page the log-in panel covers y 65..201, so the name sits between them and the tiles below.
void StripTop(QPainter& p, const QSize& size) {
    Lacquer(p, QRectF(0, 0, size.width(), size.height()), 9);
    const QPainterPath title =
        CArtKit::FittedText(QStringLiteral("Tumvar"), CResFonts::Serif(40), QRectF(14, 35, 127, 27));
    QLinearGradient gold(0, 35, 0, 62);
    gold.setColorAt(0, QColor(255, 230, 150));
    gold.setColorAt(1, QColor(196, 148, 56));
    p.save();
    p.setPen(QPen(QColor(60, 30, 10), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The outline is stroked with a 2-px pen before the fill, so the fill covers the inner half of
    // the stroke. Only 1 px of dark edge stays outside the gold letters.
    p.drawPath(title);
    p.fillPath(title, gold);
    p.restore();
    // The three tiles lean -12°, 0° and 12°, and the middle one sits 6 px higher, which fans them
    // out.
    TitleTile(p, QRectF(30, 80, 30, 42), 31, -12);
    TitleTile(p, QRectF(62, 74, 30, 42), 37, 0);
    TitleTile(p, QRectF(94, 80, 30, 42), 36, 12);
    CArtKit::Label(p, QRectF(10, 140, 135, 20), QStringLiteral("リーチ麻雀"), CResFonts::Gothic(14),
                   QColor(236, 228, 206));
    p.setPen(QPen(CArtKit::kGold, 1));
    // The half-pixel coordinates put each 1-px line on a single pixel row or column instead of
    // blurring it across two.
    p.drawLine(QPointF(22, 172.5), QPointF(133, 172.5));
    p.drawLine(QPointF(0.5, 0), QPointF(0.5, size.height()));
}

void StripBody(QPainter& p, const QSize& size, uint64_t seed, bool topLine, bool sideLine) {
    Lacquer(p, QRectF(0, 0, size.width(), size.height()), seed);
    p.setPen(QPen(CArtKit::kGold, 1));
    // The flags pick the edges: panel 10 gets only the left line, 12 gets both and 13 gets only
    // the top.
    if (topLine) p.drawLine(QPointF(0, 0.5), QPointF(size.width(), 0.5));
    if (sideLine) p.drawLine(QPointF(0.5, 0), QPointF(0.5, size.height()));
}

void LoginPanel(QPainter& p, const QSize& size) {
    Dialog(p, size, 15);
    Caption(p, QRectF(12, 6, 200, 20), QStringLiteral("ログイン"), Qt::AlignLeft | Qt::AlignVCenter, 14);
    Caption(p, QRectF(6, 30, 68, 25), QStringLiteral("ユーザＩＤ"), Qt::AlignRight | Qt::AlignVCenter);
    Caption(p, QRectF(6, 82, 68, 25), QStringLiteral("パスワード"), Qt::AlignRight | Qt::AlignVCenter);
    Caption(p, QRectF(120, 110, 142, 18), QStringLiteral("パスワードを保存"),
            Qt::AlignRight | Qt::AlignVCenter, 11);
}

void Profile(QPainter& p, const QSize& size) {
    Dialog(p, size, 3);
    CArtKit::Heading(p, QRectF(10, 10, 270, 24), QStringLiteral("プロフィール"));
    Caption(p, QRectF(14, 56, 104, 18), QStringLiteral("ハンドル名"), Qt::AlignRight | Qt::AlignVCenter);
    Caption(p, QRectF(41, 100, 160, 18), QStringLiteral("コメント"));
    Caption(p, QRectF(40, 242, 130, 18), QStringLiteral("ボイス"));
    Caption(p, QRectF(20, 307, 174, 18), QStringLiteral("手牌を観戦者に見せない"),
            Qt::AlignRight | Qt::AlignVCenter, 11);
}

void RuleDialog(QPainter& p, const QSize& size) {
    Dialog(p, size, 4);
    Caption(p, QRectF(16, 14, 200, 18), QStringLiteral("ルール"));
    Caption(p, QRectF(16, 64, 200, 18), QStringLiteral("持ち時間"));
}

void NewTable(QPainter& p, const QSize& size) {
    Dialog(p, size, 5);
    CArtKit::Heading(p, QRectF(10, 10, size.width() - 20, 24), QStringLiteral("新卓の設定"));
    // The rows are about 50 px apart, starting at y 52. Each name is right-aligned in a 130-px box
    // ending at x 146.
    const std::array<std::pair<double, const char*>, 4> rows = {
        {{52, "コメント"}, {99, "卓の種類"}, {149, "観戦方法"}, {199, "持ち時間"}}};
    for (const auto& [y, name] : rows) {
        Caption(p, QRectF(16, y, 130, 20), QString::fromUtf8(name), Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TableDetails(QPainter& p, const QSize& size, uint64_t seed) {
    // The seed is the panel number, so panels 7 and 8 share this layout.
    Dialog(p, size, seed);
    // The header line is written in yellow by the dialog, so it gets a dark band.
    QLinearGradient band(0, 8, 0, 42);
    band.setColorAt(0, CArtKit::kIndigo.lighter(120));
    band.setColorAt(1, CArtKit::kIndigo.darker(110));
    p.setPen(QPen(CArtKit::kGold, 1));
    p.setBrush(band);
    p.drawRoundedRect(QRectF(8.5, 8.5, size.width() - 17, 34), 4, 4);
}

// Row names of the statistics windows. The window writes its values 17 px apart from the top
// row, with extra space between the groups; the names follow the same steps.
std::vector<SRow> StatisticsRows(bool firstGroup, bool secondGroup, double top) {
    std::vector<SRow> rows;
    double y = top;
    // Each add places a row at y after an optional extra gap, then moves y down 17. With top 12
    // the first group reads: ポイント 12, レーティング 29, 順位 46, 破壊 90 (63 + 27), 速度 107, 防御 124, 経験 141,
    // 対戦数 168 and so on.
    const auto add = [&](const char* name, double extra = 0) {
        y += extra;
        rows.push_back({y, name});
        y += 17;
    };
    if (firstGroup) {
        add("ポイント");
        add("レーティング");
        add("順位");
        add("破壊", 27);
        add("速度");
        add("防御");
        add("経験");
        add("対戦数", 10);
        add("通算得点");
        add("平均順位");
        add("１位率", 10);
        add("２位率");
        add("３位率");
        add("４位率");
        // Closes the first group with a 10-px gap. When both groups are drawn, 和了率 lands at 307
        // with top 12; when only the second group is drawn it starts at top.
        y += 10;
    }
    if (secondGroup) {
        add("和了率");
        add("平均和了点");
        add("平均和了巡目");
        add("立直率");
        add("副露率");
        add("ツモ率");
        add("ダマ率");
        add("流局率");
        add("放銃率", 2);
        add("平均放銃点");
        add("立直後放銃率");
        add("副露後放銃率");
        add("ダマ放銃率");
        add("一発率", 2);
        add("裏ドラ率");
        add("連荘率", 2);
        add("トビ率");
    }
    return rows;
}

void Statistics(QPainter& p, const QSize& size, bool wide) {
    // The seed and frame width differ by mode: 18 for the wide layout, 17 for the narrow one, and
    // both use a 2-px frame.
    Dialog(p, size, wide ? 18 : 17, 2);
    const double top = 12;
    const QFont font = CResFonts::Gothic(11, false);
    const auto write = [&](const std::vector<SRow>& rows, double x) {
        for (const SRow& row : rows) {
            CArtKit::Label(p, QRectF(x, row.y, 104, 17), QString::fromUtf8(row.name), font, CArtKit::kInk,
                           Qt::AlignLeft | Qt::AlignVCenter);
            p.setPen(QPen(QColor(150, 120, 80, 50), 1, Qt::DotLine));
            p.drawLine(QPointF(x, row.y + 16.5), QPointF(x + 190, row.y + 16.5));
        }
    };
    // The wide layout puts the two groups in columns at x 8 and x 212, both starting at top, with
    // a divider at x 205.5. The narrow layout stacks both groups in one column.
    if (wide) {
        write(StatisticsRows(true, false, top), 8);
        write(StatisticsRows(false, true, top), 212);
        p.setPen(QPen(QColor(150, 120, 80, 90), 1));
        p.drawLine(QPointF(205.5, 8), QPointF(205.5, size.height() - 8));
    } else {
        write(StatisticsRows(true, true, top), 8);
    }
}

void Yakuman(QPainter& p, const QSize& size) {
    Dialog(p, size, 19, 2);
    static const std::array<const char*, 14> names = {"天和",
                                                      "地和",
                                                      "国士無双（十三面）",
                                                      "国士無双",
                                                      "四暗刻",
                                                      "大三元",
                                                      "緑一色",
                                                      "字一色",
                                                      "小四喜",
                                                      "大四喜",
                                                      "清老頭",
                                                      "四槓子",
                                                      "九蓮宝燈（純正）",
                                                      "九蓮宝燈"};
    Caption(p, QRectF(10, 3, 186, 18), QStringLiteral("役満"), Qt::AlignLeft | Qt::AlignVCenter, 13);
    for (size_t i = 0; i < names.size(); ++i) {
        // Rows are 30 px apart from y 23, and each gets a rule 22.5 below its top. The last of the
        // 14 rows, i = 13, sits at 413 with its rule at 435.5.
        const double y = 23 + 30.0 * static_cast<double>(i);
        Caption(p, QRectF(10, y - 1, 134, 18), QString::fromUtf8(names[i]), Qt::AlignLeft | Qt::AlignVCenter,
                11);
        p.setPen(QPen(QColor(150, 120, 80, 70), 1));
        p.drawLine(QPointF(8, y + 22.5), QPointF(size.width() - 8, y + 22.5));
    }
}

void Card(QPainter& p, const QSize& size, bool tall) {
    Dialog(p, size, tall ? 26 : 25, 2);
    // Name plate, face well and comment box of the player card.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRoundedRect(QRectF(6, 6, size.width() - 12, 22), 4, 4);
    // The face well and the lower comment box appear on both card sizes. The tall card adds a
    // second inset at y 463 and three separator lines above it.
    CArtKit::Inset(p, QRectF(17, 47, 70, 86), QColor(226, 214, 190));
    if (tall) {
        CArtKit::Inset(p, QRectF(7, 463, 146, 80), QColor(252, 248, 238));
        p.setPen(QPen(QColor(150, 120, 80, 90), 1));
        p.drawLine(QPointF(8, 280.5), QPointF(size.width() - 8, 280.5));
        p.drawLine(QPointF(8, 370.5), QPointF(size.width() - 8, 370.5));
        p.drawLine(QPointF(8, 455.5), QPointF(size.width() - 8, 455.5));
    }
    CArtKit::Inset(p, QRectF(12, 198, 136, 54), QColor(252, 248, 238));
}

void NoticeDialog(QPainter& p, const QSize& size) {
    CArtKit::Paper(p, QRectF(0, 0, size.width(), size.height()), 256);
    // The lacquer strip is 56 px wide, and the gold line at x 55.5 marks its right edge. The paper
    // and the strip use different seeds: 256 and 2560.
    Lacquer(p, QRectF(0, 0, 56, size.height()), 2560);
    p.setPen(QPen(CArtKit::kGold, 1));
    p.drawLine(QPointF(55.5, 0), QPointF(55.5, size.height()));
    // お知らせ written downwards in the strip.
    const QString text = QStringLiteral("お知らせ");
    double y = 40;
    // Each character is fitted into its own 32 × 30 box, and the boxes are 36 px apart. The four
    // characters start at y 40, 76, 112 and 148.
    for (const QChar c : text) {
        const QPainterPath glyph = CArtKit::FittedText(QString(c), CResFonts::Serif(28),
                                                       QRectF(12, y, 32, 30), QStringLiteral("知"));
        p.fillPath(glyph, QColor(240, 206, 120));
        y += 36;
    }
    p.setPen(QPen(QColor(150, 120, 80, 120), 1));
    p.drawLine(QPointF(56, 361.5), QPointF(size.width(), 361.5));
}

void ChatPanel(QPainter& p, const QSize& size, double listHeight, uint64_t seed) {
    Dialog(p, size, seed, 2);
    // The inset is 4 px taller than the list height: 214 for panel 28 and 608 for panel 29.
    CArtKit::Inset(p, QRectF(13, 11, 639, listHeight + 4), QColor(248, 248, 248));
}

void TableList(QPainter& p, const QSize& size) {
    Lacquer(p, QRectF(0, 0, size.width(), size.height()), 27);
    CArtKit::LacquerFrame(p, QRectF(0, 0, size.width(), size.height()), 2);
    p.setPen(QPen(CArtKit::kGold, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(27.5, 29.5, 801, 360));
}

}  // namespace

// Numbers with no case draw nothing. Panel 6 is a plain dialog, while 20, 21 and 23 add a heading,
// and 24 adds gold rules 70 px apart.
void CPanelArt::Paint(QPainter& p, int number, const QSize& size) {
    switch (number) {
        case 0:
            PageGround(p, size);
            break;
        case 3:
            Profile(p, size);
            break;
        case 4:
            RuleDialog(p, size);
            break;
        case 5:
            NewTable(p, size);
            break;
        case 6:
            Dialog(p, size, 6);
            break;
        case 7:
        case 8:
            TableDetails(p, size, static_cast<uint64_t>(number));
            break;
        case 9:
            StripTop(p, size);
            break;
        case 10:
            StripBody(p, size, 10, false, true);
            break;
        case 12:
            StripBody(p, size, 12, true, true);
            break;
        case 13:
            StripBody(p, size, 13, true, false);
            break;
        case 15:
            LoginPanel(p, size);
            break;
        case 17:
            Statistics(p, size, false);
            break;
        case 18:
            Statistics(p, size, true);
            break;
        case 19:
            Yakuman(p, size);
            break;
        case 20:
            Dialog(p, size, 20);
            CArtKit::Heading(p, QRectF(8, 6, 220, 22), QStringLiteral("キー操作設定"));
            break;
        case 21:
            Dialog(p, size, 21, 2);
            CArtKit::Heading(p, QRectF(5, 4, size.width() - 10, 22), QStringLiteral("定番メッセージ"));
            break;
        case 23:
            Dialog(p, size, 23);
            CArtKit::Heading(p, QRectF(8, 8, size.width() - 16, 24), QStringLiteral("保存ユーザー"));
            CArtKit::Inset(p, QRectF(78, 318, 44, 24), QColor(252, 248, 238));
            break;
        case 24: {
            Dialog(p, size, 24);
            p.setPen(QPen(CArtKit::kGold.darker(120), 1));
            for (const double y : {44.5, 114.5, 184.5, 254.5})
                p.drawLine(QPointF(12, y), QPointF(size.width() - 12, y));
            break;
        }
        case 25:
            Card(p, size, false);
            break;
        case 26:
            Card(p, size, true);
            break;
        case 27:
            TableList(p, size);
            break;
        case 28:
            ChatPanel(p, size, 210, 28);
            break;
        case 29:
            ChatPanel(p, size, 604, 29);
            break;
        case 256:
            NoticeDialog(p, size);
            break;
        default:
            break;
    }
}
