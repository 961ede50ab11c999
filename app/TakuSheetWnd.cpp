/*
 * A fixed-size sheet over the table that, depending on m_kind, shows a hand's result, only a table
 * button, the final ranking or the member's report. Collect gathers the texts and pictures for the
 * current kind. LaidOut resolves each text's font and fits it to its box, and Render paints both
 * into an off-screen image. Clicks on the next and table areas either switch the sheet to another
 * kind or post an answer value to the parent. SetCountdown and SetReport supply the data that the
 * result and report kinds show.
 */
#include "TakuSheetWnd.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "MahjongClient.h"
#include "NotifyEvent.h"
#include "SjisText.h"
#include "WbnGdi.h"
#include "WbnRes.h"
#include "Yaku.h"

namespace {

// These are the hit areas for mousePressEvent and also where the next and table button images are
// drawn, so image and click area stay together.
const QRect kNextArea(429, 349, 73, 17);
const QRect kTableArea(5, 349, 73, 17);
// Where the four players stand on a hand result, by position.
const QPoint kPlayerAt[4] = {{305, 233}, {406, 164}, {305, 101}, {205, 164}};

// The text is read up to its first zero byte.
QString Sjis(const char* text) {
    return CSjisText::ToQString(QByteArray(text));
}

// A positive entry number in the hand's record is used instead of the seat number for the member
// lookup; without member details the name is empty.
QString PlayerName(CMahjongClient* game, int pos) {
    const int seki = game->GetSeki(pos);
    const int entry = game->GetKyokuInf().entry[seki - 1];
    if (const stWBNSVC_TAKUMEMBER_DETAIL* detail = game->GetMemberInfo(entry > 0 ? entry : seki))
        return CSjisText::ToQString(detail->handleName, sizeof detail->handleName);
    return {};
}

// Uses the same lookup as PlayerName; without details a fixed face number is returned.
int PlayerFace(CMahjongClient* game, int pos) {
    const int seki = game->GetSeki(pos);
    const int entry = game->GetKyokuInf().entry[seki - 1];
    if (const stWBNSVC_TAKUMEMBER_DETAIL* detail = game->GetMemberInfo(entry > 0 ? entry : seki))
        return detail->faceNo;
    return 128;
}

}  // namespace

CTakuSheetWnd::CTakuSheetWnd(QWidget* parent) : QWidget(parent) {
    // The sheet stays hidden until ShowKind picks a kind other than KIND_NONE.
    setFixedSize(kWidth, kHeight);
    hide();
}

void CTakuSheetWnd::ShowKind(int kind) {
    m_kind = kind;
    // Entering the result always starts again at the first winner.
    if (kind == KIND_RESULT) m_winner = 0;
    if (kind == KIND_NONE) {
        hide();
        return;
    }
    show();
    raise();
    update();
}

void CTakuSheetWnd::SetReport(const QStringList& lines, const std::array<int32_t, 18>& fields) {
    m_reportText = lines;
    m_report = fields;
    // ClickNext moves from the ranking to the report only once a report has been set, and only
    // then does Render show the next button there.
    m_hasReport = true;
    update();
}

void CTakuSheetWnd::SetCountdown(int seconds) {
    // Negative seconds count as 0, which hides the box; setting the same value again does not
    // repaint.
    seconds = std::max(seconds, 0);
    if (seconds == m_countdown) return;
    m_countdown = seconds;
    update();
}

void CTakuSheetWnd::DrawCountdown(QPainter& dc) const {
    if (m_countdown <= 0 || (m_kind != KIND_RESULT && m_kind != KIND_TABLE)) return;
    // The table's countdown box, left of the "next" button.
    const QRect box(kNextArea.x() - 32, kNextArea.bottom() - 20, 28, 22);
    WbnResDraw(&dc, 175, box.x(), box.y(), 1);
    // The colour changes below 6 seconds and again below 4.
    dc.setPen(CWbnGdi::Color(m_countdown < 4 ? 5 : (m_countdown < 6 ? 6 : 8)));
    dc.setFont(CWbnGdi::Gothic(16, true));
    dc.drawText(box, Qt::AlignCenter, QString::asprintf("%2d", m_countdown));
}

void CTakuSheetWnd::Answer(int value) {
    CNotifyEvent::Post(parentWidget(), kMessage, value);
}

void CTakuSheetWnd::ClickNext() {
    switch (m_kind) {
        case KIND_RESULT:
            // With several winners each is shown in turn: for three winners m_winner goes 0, 1, 2,
            // and only the click after that answers 1. A draw answers at once.
            if (m_game != nullptr && m_winner + 1 < m_game->GetAgariCount() && !m_game->IsRyuukyoku()) {
                ++m_winner;
                update();
            } else {
                Answer(1);
            }
            break;
        case KIND_TABLE:
            Answer(2);
            break;
        case KIND_RANKING:
            // Without a report, the next area does nothing on the ranking.
            if (m_hasReport) ShowKind(KIND_REPORT);
            break;
        case KIND_REPORT:
            Answer(4);
            break;
        default:
            break;
    }
}

void CTakuSheetWnd::ClickTable() {
    if (m_kind == KIND_RESULT) ShowKind(KIND_TABLE);
}

void CTakuSheetWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // Clicks outside both areas are ignored.
    if (kNextArea.contains(at))
        ClickNext();
    else if (kTableArea.contains(at))
        ClickTable();
}

std::array<int, 4> CTakuSheetWnd::RankOrder(const std::array<int, 4>& scores) {
    std::array<int, 4> order{0, 1, 2, 3};
    // The stable sort keeps tied positions in position order: scores 300, 250, 300, 150 give the
    // order 0, 2, 1, 3.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return scores[a] > scores[b]; });
    return order;
}

std::array<int, 4> CTakuSheetWnd::Ranks(const std::array<int, 4>& scores) {
    std::array<int, 4> ranks{};
    // A rank is one more than the count of strictly higher scores, so ties share a rank: scores
    // 300, 250, 300, 150 give ranks 1, 3, 1, 4.
    for (int i = 0; i < 4; ++i) {
        int better = 0;
        for (int j = 0; j < 4; ++j)
            if (scores[j] > scores[i]) ++better;
        ranks[i] = better + 1;
    }
    return ranks;
}

QStringList CTakuSheetWnd::ReportLines(const std::array<int32_t, 18>& f) {
    QStringList out;
    // Points are stored in hundreds, so an f[0] of -25 gives ▲2500点.
    out << (f[0] >= 0 ? QStringLiteral("得点　　　　　： ＋%1点").arg(f[0] * 100)
                      : QStringLiteral("得点　　　　　： ▲%1点").arg(-100 * f[0]));
    out << QStringLiteral("順位　　　　　： %1位").arg(f[1]);
    out << QStringLiteral("局数　　　　　： %1局").arg(f[2]);
    out << QStringLiteral("アガリ回数　　： %1回").arg(f[3]);
    if (f[3] > 0) {
        // Averages are shown only when their count is positive, so no division by zero occurs. The
        // point average uses integer division: f[4] of 100 over f[3] of 3 shows 3333.
        out << QStringLiteral("平均アガリ点　： %1点").arg(f[4] * 100 / f[3]);
        out << QStringLiteral("平均アガリ巡目： %1巡").arg(static_cast<double>(f[5]) / f[3], 0, 'f', 1);
        if (f[6] > 0) out << QStringLiteral("ツモアガリ　　： %1回").arg(f[6]);
        if (f[7] > 0) out << QStringLiteral("親アガリ　　　： %1回").arg(f[7]);
    }
    out << QStringLiteral("振込み回数　　： %1回").arg(f[11]);
    if (f[11] > 0) out << QStringLiteral("平均振込み点　： %1点").arg(f[12] * 100 / f[11]);
    out << QStringLiteral("リーチ回数　　： %1回").arg(f[16]);
    // Rates are percentages with one decimal: f[8] of 3 over f[16] of 4 gives 75.0.
    if (f[16] > 0) out << QStringLiteral("リーチ成功率　： %1％").arg(f[8] * 100.0 / f[16], 0, 'f', 1);
    out << QStringLiteral("仕掛け回数　　： %1回").arg(f[17]);
    if (f[17] > 0) out << QStringLiteral("仕掛け成功率　： %1％").arg(f[9] * 100.0 / f[17], 0, 'f', 1);
    return out;
}

CTakuSheetWnd::EHandEnd CTakuSheetWnd::HandEnd(CMahjongClient* game) {
    const int count = game->GetAgariCount();
    // A nine-terminals declaration names its declarer, yet the hand is an abortive draw.
    const int firstYaku = count > 0 ? game->GetAgariResult(0).yaku[0][0] : 0;
    if (firstYaku >= YAKU_KYUUSYUKYUUHAI && firstYaku <= YAKU_SUUNINRIITI) return END_ABORTIVE;
    // A hand with no result at all also counts as a draw.
    return game->IsRyuukyoku() || count == 0 ? END_DRAW : END_WIN;
}

void CTakuSheetWnd::CollectResult(std::vector<SText>& out,
                                  std::vector<std::pair<QPoint, int>>& pictures) const {
    CMahjongClient* game = m_game;
    const int count = game->GetAgariCount();
    const EHandEnd end = HandEnd(game);
    // Both kinds of draw share this layout; a yaku name is added under it only when a result with
    // a nonzero first yaku exists.
    const bool draw = end != END_WIN;
    if (draw) {
        out.push_back({QRect(14, 15, 145, 20), Qt::AlignLeft, QStringLiteral("流局"), 9, 2});
        const SAgariInf& result = game->GetAgariResult(0);
        if (count > 0 && result.yaku[0][0] != 0)
            out.push_back(
                {QRect(14, 43, 145, 16), Qt::AlignLeft, Sjis(GetYakuName(result.yaku[0][0])), 9, 0});
    } else {
        // END_WIN implies at least one result, so count - 1 is at least 0 and the clamp keeps
        // m_winner in range.
        const int index = std::clamp(m_winner, 0, count - 1);
        const SAgariInf& agari = game->GetAgariResult(index);
        const int pos = agari.cha >= 1 && agari.cha <= 4 ? game->SekiToPos(agari.cha) : 0;
        // The winner counter takes the right end of the name's line.
        out.push_back({QRect(14, 15, count > 1 ? 82 : 142, 20), Qt::AlignLeft, PlayerName(game, pos), 9, 2});
        if (count > 1)
            out.push_back(
                {QRect(100, 15, 56, 20), Qt::AlignRight, QString::asprintf("%d/%d", index + 1, count), 9, 0});
        int y = 43;
        // Yaku are listed 14 px apart until a zero entry or MJ_YAKU_MAX is reached; a han count is
        // printed only when positive.
        for (int i = 0; i < MJ_YAKU_MAX && agari.yaku[i][0] != 0; ++i, y += 14) {
            out.push_back({QRect(14, y, 104, 14), Qt::AlignLeft, Sjis(GetYakuName(agari.yaku[i][0])), 9, 1});
            if (agari.yaku[i][1] > 0)
                out.push_back({QRect(120, y, 36, 14), Qt::AlignRight,
                               QStringLiteral("%1 翻").arg(agari.yaku[i][1]), 9, 1});
        }
        // The totals start no higher than eight rows down. With three yaku, y is 85 and is raised
        // to 155, so the totals keep their place.
        y = std::max(y, 43 + 14 * 8);
        if (agari.mangan != 0)
            out.push_back({QRect(14, y, 142, 16), Qt::AlignRight, Sjis(GetManganName(agari.mangan)), 5, 0});
        y += 16;
        out.push_back(
            {QRect(14, y, 142, 14), Qt::AlignLeft, QStringLiteral("------------------------"), 9, 1});
        y += 16;
        const CPlayerCtrl* winner = game->GetPlayerCtrlInSeki(agari.cha);
        const bool oya = winner != nullptr && winner->IsOya();
        out.push_back({QRect(14, y, 40, 16), Qt::AlignLeft,
                       oya ? QStringLiteral("(親)") : QStringLiteral("(子)"), 9, 0});
        out.push_back({QRect(50, y, 106, 16), Qt::AlignRight,
                       QStringLiteral("%1 符 %2 翻").arg(agari.fu).arg(agari.han), 9, 0});
        y += 20;
        QString pay;
        // With furikomi 0, a non-dealer with a positive pointKo shows point and pointKo. Otherwise
        // it shows one amount marked オール, taken from point for the dealer and pointKo for others.
        // A nonzero furikomi shows point alone.
        if (agari.furikomi == 0 && !oya && agari.pointKo > 0)
            pay = QStringLiteral("%1・%2").arg(agari.point).arg(agari.pointKo);
        else if (agari.furikomi == 0)
            pay = QStringLiteral("%1 オール").arg(oya ? agari.point : agari.pointKo);
        else
            pay = QStringLiteral("%1").arg(agari.point);
        out.push_back({QRect(14, y, 142, 20), Qt::AlignRight, pay, 9, 2});
    }
    // Dora indicators: the right half.
    out.push_back({QRect(180, 22, 50, 16), Qt::AlignLeft, QStringLiteral("表ドラ"), 9, 0});
    out.push_back({QRect(180, 62, 50, 16), Qt::AlignLeft, QStringLiteral("裏ドラ"), 9, 0});
    out.push_back({QRect(379, 22, 120, 16), Qt::AlignLeft, QStringLiteral("※現物表示"), 5, 0});
    int dora[2][5]{};
    // At most five indicators are shown whatever GetDoraList returns, and a negative return shows
    // none.
    const int doraCount = std::clamp(game->GetDoraList(dora), 0, 5);
    for (int i = 0; i < doraCount; ++i) {
        // Tiles go into the picture list as -1000 minus the tile, so Render can tell them from
        // face numbers. An under-indicator is added only when its kind is valid.
        pictures.push_back({QPoint(235 + 26 * i, 12), -1000 - dora[0][i]});
        if (MJ_IsValidKind(MJ_PAI_KIND(dora[1][i])))
            pictures.push_back({QPoint(235 + 26 * i, 52), -1000 - dora[1][i]});
    }
    // The four players with the change of this result. After a draw played out to the last
    // tile a label on each face says who was waiting: the payments alone do not tell it when
    // everybody or nobody was.
    const SAgariInf& shown = game->GetAgariResult(draw ? 0 : std::clamp(m_winner, 0, count - 1));
    for (int pos = 0; pos < 4; ++pos) {
        const QPoint at = kPlayerAt[pos];
        const int seki = game->GetSeki(pos);
        pictures.push_back({at, PlayerFace(game, pos)});
        if (end == END_DRAW) {
            const CPlayerCtrl* player = game->GetPlayerCtrl(pos);
            const bool tenpai = player != nullptr && player->IsTenpai();
            out.push_back({QRect(at.x(), at.y() + 63, 64, 16), Qt::AlignHCenter,
                           tenpai ? QStringLiteral("聴牌") : QStringLiteral("ノーテン"), tenpai ? 6 : 0, 1,
                           true});
        }
        out.push_back(
            {QRect(at.x() - 30, at.y() + 82, 124, 14), Qt::AlignHCenter, PlayerName(game, pos), 9, 1});
        // The change is indexed by seat, not by position; with no result every change is 0.
        const int move = count > 0 ? shown.move[seki - 1] : 0;
        const QString change = move > 0 ? QStringLiteral("+%1").arg(move)
                                        : (move < 0 ? QStringLiteral("▲%1").arg(-move) : QStringLiteral("0"));
        // Gains, losses and zero each get their own colour.
        out.push_back({QRect(at.x() - 30, at.y() + 98, 84, 14), Qt::AlignRight, change,
                       move > 0 ? 4 : (move < 0 ? 5 : 9), 1});
        const CPlayerCtrl* player = game->GetPlayerCtrl(pos);
        out.push_back({QRect(at.x() - 30, at.y() + 110, 84, 14), Qt::AlignRight,
                       QString::asprintf("%d", player ? player->GetPoint() : 0), 9, 1});
    }
}

std::array<int, 4> CTakuSheetWnd::Scores() const {
    std::array<int, 4> scores{};
    // With no game every score stays 0.
    for (int pos = 0; pos < 4 && m_game != nullptr; ++pos) {
        const CPlayerCtrl* player = m_game->GetPlayerCtrl(pos);
        scores[pos] = player ? player->GetPoint() : 0;
    }
    return scores;
}

void CTakuSheetWnd::CollectRanking(std::vector<SText>& out) const {
    CMahjongClient* game = m_game;
    const std::array<int, 4> scores = Scores();
    const std::array<int, 4> ranks = Ranks(scores);
    const std::array<int, 4> order = RankOrder(scores);
    static const char* const kRank[] = {"一位", "二位", "三位", "四位"};
    // Centred over the rows, which run from 200 to the scores' right edge at 427.
    out.push_back({QRect(208, 50, 200, 20), Qt::AlignHCenter, QStringLiteral("※順位結果※"), 5, 2});
    const bool tobi = game->GetRule().tobi != 0;
    for (int row = 0; row < 4; ++row) {
        const int pos = order[row];
        const int y = 78 + 28 * row;
        // The mark and the rank, then the name in its own box: a long name is fitted there and
        // never runs into the score.
        const QString rank = QStringLiteral("%1 %2").arg(
            pos == 0 ? QStringLiteral("★") : QStringLiteral("  "), QString::fromUtf8(kRank[ranks[pos] - 1]));
        // The star marks position 0. kRank is indexed by rank, which Ranks keeps between 1 and 4.
        out.push_back({QRect(200, y, 52, 20), Qt::AlignLeft, rank, 9, 0});
        out.push_back({QRect(254, y, 118, 20), Qt::AlignLeft, PlayerName(game, pos), 9, 0});
        out.push_back({QRect(374, y, 53, 20), Qt::AlignRight, QString::asprintf("%d", scores[pos]),
                       scores[pos] < 0 ? 5 : 9, 2});
        // A negative score gets the extra label only when the rule has tobi set.
        if (tobi && scores[pos] < 0)
            out.push_back({QRect(428, y, 70, 20), Qt::AlignLeft, QStringLiteral(" ※ハコ"), 5, 0});
    }
}

void CTakuSheetWnd::CollectReport(std::vector<SText>& out) const {
    int y = 25;
    for (const QString& line : m_reportText) {
        out.push_back({QRect(200, y, 300, 18), Qt::AlignLeft, line, 9, 0});
        y += 20;
    }
    // The statistics start 10 px below the header lines. Three groups get 2 px more above them,
    // and the 局数 line gets 2 px more below it.
    y += 10;
    for (const QString& line : ReportLines(m_report)) {
        if (line.startsWith(QStringLiteral("振込み回数")) || line.startsWith(QStringLiteral("リーチ回数")) ||
            line.startsWith(QStringLiteral("仕掛け回数")))
            y += 2;
        out.push_back({QRect(210, y, 290, 18), Qt::AlignLeft, line, 9, 0});
        y += line.startsWith(QStringLiteral("局数")) ? 20 : 18;
    }
}

void CTakuSheetWnd::Collect(std::vector<SText>& out, std::vector<std::pair<QPoint, int>>& pictures) const {
    if (m_game == nullptr) return;
    if (m_kind == KIND_RESULT)
        CollectResult(out, pictures);
    else if (m_kind == KIND_RANKING || m_kind == KIND_REPORT) {
        // The faces go down in the order of the ranking, the winner's on top.
        const std::array<int, 4> order = RankOrder(Scores());
        // Each face sits 20 px further right and 79 px further down per rank, with the first in
        // the order at the top.
        for (int row = 0; row < 4; ++row)
            pictures.push_back({QPoint(20 + 20 * row, 16 + 79 * row), PlayerFace(m_game, order[row])});
        if (m_kind == KIND_RANKING)
            CollectRanking(out);
        else
            CollectReport(out);
    }
}

std::vector<CTakuSheetWnd::SText> CTakuSheetWnd::LaidOut() const {
    std::vector<SText> texts;
    std::vector<std::pair<QPoint, int>> pictures;
    Collect(texts, pictures);
    for (SText& t : texts) {
        // A font index that CWbnGdi::Font cannot resolve falls back to 14 px gothic.
        t.drawFont = CWbnGdi::Font(t.font).value_or(CWbnGdi::Gothic(14));
        // A long name or yaku is set smaller, then loses its middle to an ellipsis, rather than
        // run past its box.
        t.text = CWbnGdi::FitText(t.drawFont, t.text, t.rect.width(), 10);
    }
    return texts;
}

// Returns the fitted texts of the current kind in laid-out order, without drawing anything.
QStringList CTakuSheetWnd::Texts() const {
    const std::vector<SText> texts = LaidOut();
    QStringList out;
    for (const SText& t : texts)
        out << t.text;
    return out;
}

void CTakuSheetWnd::Render(QPainter& dc) const {
    if (m_kind == KIND_TABLE) {
        // Only the button: the table stays visible through the sheet.
        WbnResDraw(&dc, 228, kNextArea.x(), kNextArea.y(), 1);
        DrawCountdown(dc);
        return;
    }
    dc.fillRect(rect(), CWbnGdi::Brush(13));
    dc.fillRect(rect().adjusted(3, 3, -3, -3), CWbnGdi::Brush(12));
    // A divider at x 164 separates the left column from the right half.
    dc.fillRect(QRect(164, 6, 3, kHeight - 30), CWbnGdi::Brush(13));
    if (m_kind == KIND_RESULT) dc.fillRect(QRect(230, 10, 140, 78), CWbnGdi::Brush(2));
    std::vector<SText> texts;
    std::vector<std::pair<QPoint, int>> pictures;
    Collect(texts, pictures);
    // Pictures are drawn before the texts, so bands and labels lie over the faces.
    for (const auto& [at, picture] : pictures) {
        if (picture <= -1000)
            WbnResDrawPai(&dc, at.x(), at.y(), -1000 - picture, 0, 0, false, true);
        else
            WbnResDrawFace(&dc, picture, at.x(), at.y(), true);
    }
    for (const SText& t : LaidOut()) {
        // A band text gets a translucent black box behind it, which keeps it readable over a face.
        if (t.band) dc.fillRect(t.rect, QColor(0, 0, 0, 170));
        dc.setPen(CWbnGdi::Color(t.colour));
        dc.setFont(t.drawFont);
        dc.drawText(t.rect, t.flags | Qt::AlignVCenter, t.text);
    }
    if (m_kind == KIND_RESULT) {
        WbnResDraw(&dc, 228, kNextArea.x(), kNextArea.y(), 1);
        WbnResDraw(&dc, 229, kTableArea.x(), kTableArea.y(), 1);
        DrawCountdown(dc);
    } else if (m_kind == KIND_RANKING && m_hasReport) {
        WbnResDraw(&dc, 228, kNextArea.x(), kNextArea.y(), 1);
    } else if (m_kind == KIND_REPORT) {
        WbnResDraw(&dc, 230, kNextArea.x(), kNextArea.y(), 1);
    }
}

void CTakuSheetWnd::paintEvent(QPaintEvent*) {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The image painter must finish before the image is drawn, hence its own scope. The
        // transparent fill lets the table kind show only its button.
        QPainter dc(&image);
        Render(dc);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}
