#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "../../engine/client/tests/MahjongClientFixture.h"
#include "MahjongReport.h"
#include "OperationCtrl.h"
#include "RoomCtrlIF.h"
#include "SettingCtrl.h"
#include "SjisText.h"
#include "TakuSheetWnd.h"
#include "TakuTestGame.h"
#include "TakuWnd_Flat.h"
#include "TakuWnd_Solid.h"
#include "UserInfoWnd.h"
#include "Yaku.h"

namespace {

// A game whose hands include wins and exhaustive draws with riichi on the table.
constexpr uint32_t kSeed = 38;

enum EStyle { FLAT_FULL, FLAT_SMALL, SOLID };

// What a table asked the resource library to draw in its last renderings.
struct SDrawLog {
    std::vector<std::pair<int, QPoint>> pictures;  // picture and its place
    std::set<int> wallSets;                        // tile sets of the flat table's wall
    bool inWall = false;

    // The last picture drawn at a place; -1 none.
    int PictureAt(QPoint at) const {
        int found = -1;
        for (const auto& [picture, place] : pictures)
            if (place == at) found = picture;
        return found;
    }
};

// A table of a style that logs its drawing. Everything the flat style draws beyond the shared
// drawing is its wall.
template <class Style>
class CLoggedTable : public Style {
public:
    template <class... Args>
    explicit CLoggedTable(SDrawLog* log, Args... args) : Style(args...), m_log(log) {}

protected:
    void DrawExtra(QPainter& dc, uint32_t now) override {
        m_log->inWall = true;
        Style::DrawExtra(dc, now);
        m_log->inWall = false;
    }
    void DrawPicture(QPainter& dc, int picture, int x, int y, int mode) const override {
        m_log->pictures.emplace_back(picture, QPoint(x, y));
        Style::DrawPicture(dc, picture, x, y, mode);
    }
    void DrawFlatPai(QPainter& dc, int x, int y, int tile, int view, int tileSet, bool faceDown,
                     bool lying) const override {
        if (m_log->inWall) m_log->wallSets.insert(tileSet);
        Style::DrawFlatPai(dc, x, y, tile, view, tileSet, faceDown, lying);
    }

private:
    SDrawLog* m_log;
};

std::unique_ptr<CTakuWnd> MakeView(EStyle style, int mode = CTakuWnd::MODE_SOLO, SDrawLog* log = nullptr) {
    std::unique_ptr<CTakuWnd> view;
    if (log != nullptr && style == SOLID)
        view = std::make_unique<CLoggedTable<CTakuWnd_Solid>>(log);
    else if (log != nullptr)
        view = std::make_unique<CLoggedTable<CTakuWnd_Flat>>(log, style == FLAT_SMALL);
    else if (style == SOLID)
        view = std::make_unique<CTakuWnd_Solid>();
    else
        view = std::make_unique<CTakuWnd_Flat>(style == FLAT_SMALL);
    view->Create(nullptr, mode);
    view->SetSoundPlayer([](int, int) {});
    view->SetNow(1000);
    return view;
}

// A view bound to a spectator client fed with a real game; every notification goes through
// the view as the game page would pass it.
struct SScene {
    explicit SScene(EStyle style, int seki = 1, int mode = CTakuWnd::MODE_SOLO, SDrawLog* log = nullptr)
        : game(kSeed, seki), view(MakeView(style, mode, log)) {
        view->SetGame(&game.Client());
    }
    bool To(int code, int n = 1) {
        return game.FeedToCode(code, n,
                               [this](int state, int c, uint32_t seq) { view->OnGameState(state, c, seq); });
    }
    bool Until(const std::function<bool(int)>& stop) {
        return game.FeedUntil(stop,
                              [this](int state, int c, uint32_t seq) { view->OnGameState(state, c, seq); });
    }
    CTakuTestGame game;
    std::unique_ptr<CTakuWnd> view;
};

// Mid-game: some seat has called and the ponds are well filled.
bool MidGame(CMahjongClient& client) {
    int melds = 0, discards = 0;
    for (int pos = 0; pos < 4; ++pos) {
        melds += client.GetCha(pos)->fuuroCount;
        discards += client.GetCha(pos)->suteCount;
    }
    return melds > 0 && discards >= 30;
}

void SaveShot(const QImage& image, const char* name) {
    // Set TAKU_SHOTS to a directory to look at what the tests draw.
    const QByteArray dir = qgetenv("TAKU_SHOTS");
    if (!dir.isEmpty()) image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

// The pixels of a text drawn whole (never clipped at its box): the rectangle its ink covers, in
// the coordinates of the box.
QRect InkOf(const QFont& font, int flags, const QString& text, const QRect& box) {
    const QPoint margin(400, 100);
    QImage image(box.size() + QSize(2 * margin.x(), 2 * margin.y()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter dc(&image);
        dc.setFont(font);
        dc.setPen(Qt::black);
        dc.drawText(QRect(margin, box.size()), flags | Qt::TextDontClip, text);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0) ink |= QRect(x, y, 1, 1);
    }
    return ink.translated(box.topLeft() - margin);
}

// Every text of a sheet lies whole inside its box, and no two texts run into each other.
void ExpectSheetTextsInTheirBoxes(const CTakuSheetWnd& sheet, const std::string& when) {
    std::vector<std::pair<QString, QRect>> inks;
    for (const CTakuSheetWnd::SText& t : sheet.LaidOut()) {
        if (t.text.trimmed().isEmpty()) continue;
        const QRect ink = InkOf(t.drawFont, t.flags | Qt::AlignVCenter, t.text, t.rect);
        EXPECT_TRUE(t.rect.contains(ink))
            << when << ": \"" << t.text.toStdString() << "\" box " << t.rect.x() << "," << t.rect.y() << " "
            << t.rect.width() << "x" << t.rect.height() << ", ink " << ink.x() << "," << ink.y() << " "
            << ink.width() << "x" << ink.height();
        for (const auto& [other, otherInk] : inks)
            EXPECT_FALSE(ink.intersects(otherInk))
                << when << ": \"" << t.text.toStdString() << "\" runs into \"" << other.toStdString() << "\"";
        inks.emplace_back(t.text, ink);
    }
}

// The longest names a member record holds (23 bytes of Shift-JIS): eleven full-width letters
// and one more.
std::string LongName(int entry) {
    const QString name =
        QStringLiteral("ダイウチ君の隠し子一号") + QChar(static_cast<char16_t>(u'A' + entry - 1));
    const QByteArray bytes = CSjisText::FromQString(name);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Two pictures agree in a region, but for the parts left out; first tells the first pixel that
// differs.
bool SamePixels(const QImage& a, const QImage& b, const QRect& region, const std::vector<QRect>& except,
                QPoint* first) {
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const bool out =
                std::any_of(except.begin(), except.end(), [&](const QRect& r) { return r.contains(x, y); });
            if (out || !a.rect().contains(x, y)) continue;
            if (a.pixel(x, y) != b.pixel(x, y)) {
                *first = QPoint(x, y);
                return false;
            }
        }
    return true;
}

class TakuWndStyles : public ::testing::TestWithParam<EStyle> {};

TEST_P(TakuWndStyles, DrawsARealGameFromStartToEnd) {
    SScene scene(GetParam());
    QImage empty;
    scene.view->RenderTo(empty);
    ASSERT_TRUE(scene.Until(
        [&](int code) { return code == CMahjongClient::NOTIFY_SUTE && MidGame(scene.game.Client()); }));
    QImage mid;
    scene.view->RenderTo(mid);
    ASSERT_EQ(mid.size(), empty.size());
    EXPECT_NE(mid, empty);
    const char* names[] = {"flat.png", "small.png", "solid.png"};
    SaveShot(mid, names[GetParam()]);

    ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_KYOKU_END));
    QImage end;
    scene.view->RenderTo(end);
    SaveShot(end, (QByteArray("end_") + names[GetParam()]).constData());
    // The rest of the game, drawn at every hand end.
    while (scene.To(CMahjongClient::NOTIFY_KYOKU_END))
        scene.view->RenderTo(end);
    EXPECT_EQ(scene.view->GetState(), 7);
    scene.view->RenderTo(end);
    SaveShot(end, (QByteArray("final_") + names[GetParam()]).constData());
}

// Ponds of twenty discards, the wall and the name plates lie on the table, clear of each other
// and of the command buttons with their countdown, in every style.
TEST_P(TakuWndStyles, PondsWallAndPlatesKeepClearOfEachOtherAndOfTheButtons) {
    std::unique_ptr<CTakuWnd> view = MakeView(GetParam());
    // Parts of one group are not compared with each other: the stacks of the wall stand
    // shoulder to shoulder, and the rows of a solid pond stand behind one another.
    struct SPart {
        QString name;
        QRect rect;
        int group;
    };
    std::vector<SPart> parts;
    for (int pos = 0; pos < 4; ++pos) {
        const std::vector<QRect> rows = view->PondRows(pos, 20);
        EXPECT_EQ(rows.size(), 3u);
        for (size_t row = 0; row < rows.size(); ++row)
            parts.push_back({QStringLiteral("pond %1 row %2").arg(pos).arg(row), rows[row], pos});
        parts.push_back({QStringLiteral("plate %1").arg(pos), view->PlateRect(pos), 10 + pos});
    }
    if (const auto* flat = dynamic_cast<const CTakuWnd_Flat*>(view.get())) {
        for (int side = 0; side < 4; ++side)
            for (int s = 0; s < CTakuWnd_Flat::kWallStacks; ++s)
                parts.push_back(
                    {QStringLiteral("wall %1/%2").arg(side).arg(s), flat->WallStackBounds(side, s), 20});
    }
    const QRect table = view->rect();
    const QRect strip = view->CommandStripRect();
    EXPECT_TRUE(table.contains(strip));
    for (size_t i = 0; i < parts.size(); ++i) {
        const SPart& a = parts[i];
        EXPECT_TRUE(table.contains(a.rect)) << a.name.toStdString();
        EXPECT_FALSE(a.rect.intersects(strip)) << a.name.toStdString();
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const SPart& b = parts[j];
            if (a.group == b.group) continue;
            EXPECT_FALSE(a.rect.intersects(b.rect)) << a.name.toStdString() << " / " << b.name.toStdString();
        }
    }
}

// A sheet lies over the table cleanly: around its edge the bare table shows (nothing of the game
// is cut across by it: no half of the round box, no row of the wall or of a pond), the command
// buttons and their countdown are gone while it shows, and inside it there is the sheet alone.
TEST_P(TakuWndStyles, NothingCrossesTheSheetOrShowsBesideIt) {
    SScene scene(GetParam());
    QImage cloth;
    MakeView(GetParam(), CTakuWnd::MODE_REPLAY)->RenderTo(cloth);
    CTakuSheetWnd* sheet = scene.view->Sheet();
    auto check = [&](const std::string& when) {
        const QImage table = scene.view->grab().toImage().convertToFormat(cloth.format());
        ASSERT_EQ(table.size(), cloth.size());
        const QRect area = sheet->geometry();
        QImage alone(area.size(), cloth.format());
        alone.fill(Qt::transparent);
        {
            QPainter dc(&alone);
            sheet->Render(dc);
        }
        QPoint at;
        EXPECT_TRUE(SamePixels(table.copy(area), alone, alone.rect(), {}, &at))
            << when << ": something is drawn over the sheet at " << at.x() + area.x() << ","
            << at.y() + area.y();
        const QRect ring = area.adjusted(-2, -2, 2, 2);
        EXPECT_TRUE(SamePixels(table, cloth, ring, {area}, &at))
            << when << ": the sheet's edge cuts across something at " << at.x() << "," << at.y();
        // The solid table's round box reaches into the strip's corner.
        const QRect centre = scene.view->CentreDisplayRect();
        EXPECT_TRUE(SamePixels(table, cloth, scene.view->CommandStripRect(), {area, centre}, &at))
            << when << ": the command strip shows beside the sheet at " << at.x() << "," << at.y();
        EXPECT_TRUE(centre.isEmpty() || area.contains(centre) || !area.intersects(centre))
            << when << ": the sheet cuts across the round box";
    };
    ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_KYOKU_END));
    ASSERT_EQ(sheet->GetKind(), CTakuSheetWnd::KIND_RESULT);
    check("hand end");
    while (scene.To(CMahjongClient::NOTIFY_KYOKU_END)) {
    }
    ASSERT_EQ(sheet->GetKind(), CTakuSheetWnd::KIND_RANKING);
    check("game end");
}

// Long names are set smaller or cut with an ellipsis to stay inside their boxes: on the name
// plates of every style, and on every sheet: a win, a draw and the final ranking.
TEST_P(TakuWndStyles, LongNamesStayInsideTheirBoxes) {
    SScene scene(GetParam());
    for (int entry = 1; entry <= 4; ++entry)
        scene.game.SetName(entry, LongName(entry));
    ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_SUTE));
    for (int pos = 0; pos < 4; ++pos) {
        const CTakuMember& plate = scene.view->Member(pos);
        CMahjongClient& client = scene.game.Client();
        const int entry = client.GetKyokuInf().entry[client.GetSeki(pos) - 1];
        ASSERT_EQ(plate.GetName(), CSjisText::ToQString(QByteArray::fromStdString(LongName(entry))));
        const QSize size = (pos & 1) == 0 ? scene.view->PlateRect(pos).size()
                                          : scene.view->PlateRect(pos).size().transposed();
        const QRect box(-size.width() / 2, -size.height() / 2, size.width(), size.height());
        for (const CTakuMember::SText& t : plate.Texts(size)) {
            const QRect ink = InkOf(t.font, t.flags, t.text, t.rect);
            EXPECT_TRUE(t.rect.contains(ink) && box.contains(ink))
                << "plate " << pos << " \"" << t.text.toStdString() << "\"";
        }
        // Whole, or with an ellipsis for its middle.
        const QString shown = plate.Texts(size).front().text;
        const QStringList ends = shown.split(QChar(0x2026));
        EXPECT_TRUE(shown == plate.GetName() || (ends.size() == 2 && plate.GetName().startsWith(ends[0]) &&
                                                 plate.GetName().endsWith(ends[1])))
            << shown.toStdString();
    }
    // A name of nine letters, as the computer players have, stays whole on every plate.
    {
        SScene named(GetParam());
        const QString name = QStringLiteral("ダイウチ君の隠し子");
        const QByteArray bytes = CSjisText::FromQString(name);
        for (int entry = 1; entry <= 4; ++entry)
            named.game.SetName(entry, bytes.toStdString());
        ASSERT_TRUE(named.To(CMahjongClient::NOTIFY_KYOKU_START));
        for (int pos = 0; pos < 4; ++pos) {
            const QSize size = (pos & 1) == 0 ? named.view->PlateRect(pos).size()
                                              : named.view->PlateRect(pos).size().transposed();
            EXPECT_EQ(named.view->Member(pos).Texts(size).front().text, name) << "plate " << pos;
        }
    }
    QImage image;
    scene.view->RenderTo(image);
    const char* names[] = {"flat", "small", "solid"};
    SaveShot(image, (std::string("long_plates_") + names[GetParam()] + ".png").c_str());

    CTakuSheetWnd* sheet = scene.view->Sheet();
    bool win = false, draw = false;
    while ((!win || !draw) && scene.To(CMahjongClient::NOTIFY_KYOKU_END)) {
        const bool won = CTakuSheetWnd::HandEnd(&scene.game.Client()) == CTakuSheetWnd::END_WIN;
        ExpectSheetTextsInTheirBoxes(*sheet, won ? "win" : "draw");
        scene.view->RenderTo(image);
        if (GetParam() == SOLID && !(won ? win : draw))
            SaveShot(image, won ? "long_win.png" : "long_draw.png");
        (won ? win : draw) = true;
    }
    EXPECT_TRUE(win && draw);
    while (scene.To(CMahjongClient::NOTIFY_KYOKU_END)) {
    }
    ASSERT_EQ(sheet->GetKind(), CTakuSheetWnd::KIND_RANKING);
    ExpectSheetTextsInTheirBoxes(*sheet, "ranking");
    // The ranking has room for the longest names whole.
    for (int entry = 1; entry <= 4; ++entry)
        EXPECT_TRUE(
            sheet->Texts().contains(CSjisText::ToQString(QByteArray::fromStdString(LongName(entry)))));
    scene.view->RenderTo(image);
    if (GetParam() == FLAT_FULL) SaveShot(image, "long_ranking.png");
}

INSTANTIATE_TEST_SUITE_P(All, TakuWndStyles, ::testing::Values(FLAT_FULL, FLAT_SMALL, SOLID));

// Plates follow the viewpoint: position 0 is the viewed seat, and each plate names the wind
// and score of the seat it stands for.
TEST(TakuWnd, NamePlatesShowWindAndScoreOfTheirSeat) {
    const char* winds[] = {"東家", "南家", "西家", "北家"};
    for (int seki : {1, 3}) {
        SScene scene(FLAT_FULL, seki);
        ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_GAME_START));
        ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_KYOKU_END, 2));
        ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_KYOKU_START));
        CMahjongClient& client = scene.game.Client();
        for (int pos = 0; pos < 4; ++pos) {
            const CPlayerCtrl* player = client.GetPlayerCtrl(pos);
            ASSERT_NE(player, nullptr);
            EXPECT_EQ(scene.view->Member(pos).GetWindText(), QString::fromUtf8(winds[player->GetKaze() - 1]))
                << "seat " << seki << " pos " << pos;
            EXPECT_EQ(scene.view->Member(pos).GetScore(), player->GetPoint());
        }
        EXPECT_EQ(client.GetPlayerCtrl(0)->GetCha(), seki);
    }
}

TEST(TakuWnd, NamePlatesHaveNoWindBeforeTheGame) {
    SScene scene(SOLID);
    scene.view->OnGameState(1, 0, 0);
    for (int pos = 0; pos < 4; ++pos)
        EXPECT_TRUE(scene.view->Member(pos).GetWindText().isEmpty());
}

// Every hand end shows the kind of end it was; the acknowledgement hides the sheet.
TEST(TakuWnd, ResultSheetShowsTheKindOfTheHandEnd) {
    SScene scene(FLAT_FULL);
    bool sawWin = false, sawDraw = false;
    while (!(sawWin && sawDraw) && scene.To(CMahjongClient::NOTIFY_KYOKU_END)) {
        CTakuSheetWnd* sheet = scene.view->Sheet();
        CMahjongClient& client = scene.game.Client();
        ASSERT_EQ(sheet->GetKind(), CTakuSheetWnd::KIND_RESULT);
        // The sheet itself shows how long it waits for the acknowledgement.
        EXPECT_EQ(sheet->GetCountdown(), COperationCtrl::kAckSeconds);
        const QStringList texts = sheet->Texts();
        const bool draw = client.IsRyuukyoku() || client.GetAgariCount() == 0;
        EXPECT_EQ(texts.contains(QStringLiteral("流局")), draw);
        if (!draw) {
            const SAgariInf& agari = client.GetAgariResult(0);
            EXPECT_TRUE(texts.contains(QStringLiteral("%1 符 %2 翻").arg(agari.fu).arg(agari.han)))
                << texts.join('|').toStdString();
            const int winnerPos = client.SekiToPos(agari.cha);
            EXPECT_TRUE(texts.contains(QString::asprintf("%d", client.GetPlayerCtrl(winnerPos)->GetPoint())));
        }
        sawWin = sawWin || !draw;
        sawDraw = sawDraw || draw;
        // Step through every winner, then acknowledge.
        for (int i = 0; i < client.GetAgariCount() + 1; ++i)
            sheet->ClickNext();
        QCoreApplication::sendPostedEvents(scene.view.get());
        EXPECT_EQ(sheet->GetKind(), CTakuSheetWnd::KIND_NONE);
        EXPECT_EQ(sheet->GetCountdown(), 0);
    }
    EXPECT_TRUE(sawWin);
    while (scene.To(CMahjongClient::NOTIFY_GAME_END)) {
    }
    CTakuSheetWnd* sheet = scene.view->Sheet();
    ASSERT_EQ(sheet->GetKind(), CTakuSheetWnd::KIND_RANKING);
    const QStringList texts = sheet->Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("※順位結果※")));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const QString& t) { return t.startsWith(QStringLiteral("★")); }));
}

// A nine-terminals declaration names its declarer, but the sheet shows the abortive draw.
TEST(TakuSheetWnd, NineTerminalsIsShownAsAnAbortiveDraw) {
    mjtest::CClientTable t;
    t.Start({"19m19p19s1234567z", "", "", ""});
    SAgariInf result{};
    result.cha = 1;
    result.yaku[0][0] = YAKU_KYUUSYUKYUUHAI;
    t.StageEnd({result});
    CTakuSheetWnd sheet(nullptr);
    sheet.SetGame(&t.client);
    sheet.ShowKind(CTakuSheetWnd::KIND_RESULT);
    const QStringList texts = sheet.Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("流局"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("九種九牌")));
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(),
                             [](const QString& x) { return x.contains(QStringLiteral("符")); }));
}

// The game's report reaches the ranking sheet, whose "next" then shows it; its close asks the
// page to leave.
TEST(TakuWnd, ReportArrivesAtTheRankingSheet) {
    SScene scene(FLAT_FULL);
    while (scene.To(CMahjongClient::NOTIFY_GAME_END)) {
    }
    CTakuSheetWnd* sheet = scene.view->Sheet();
    ASSERT_EQ(sheet->GetKind(), CTakuSheetWnd::KIND_RANKING);
    sheet->ClickNext();
    EXPECT_EQ(sheet->GetKind(), CTakuSheetWnd::KIND_RANKING) << "nothing to show yet";
    WBN_REPORT_INFO report{};
    report.score = 123;
    report.rank = 1;
    report.kyokuCount = 9;
    scene.view->ShowReport(QByteArray("first line\r\nsecond\r\n"),
                           QByteArray(reinterpret_cast<const char*>(&report), sizeof report));
    ASSERT_TRUE(sheet->HasReport());
    sheet->ClickNext();
    EXPECT_EQ(sheet->GetKind(), CTakuSheetWnd::KIND_REPORT);
    const QStringList texts = sheet->Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("first line")));
    EXPECT_TRUE(texts.contains(QStringLiteral("second")));
    EXPECT_TRUE(texts.contains(QStringLiteral("得点　　　　　： ＋12300点")))
        << texts.join('|').toStdString();
}

// The seat buttons of a spectator or replay move the viewpoint itself.
TEST(TakuWnd, WatchRotationMovesTheViewedSeat) {
    SScene scene(FLAT_FULL, 1, CTakuWnd::MODE_WATCH);
    ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_SUTE));
    CMahjongClient& client = scene.game.Client();
    EXPECT_EQ(client.GetSeki(0), 1);
    scene.view->Rotate(1);
    EXPECT_EQ(client.GetSeki(0), 2);
    scene.view->Rotate(-1);
    scene.view->Rotate(-1);
    EXPECT_EQ(client.GetSeki(0), 4);
    EXPECT_EQ(scene.view->Member(0).GetScore(), client.GetPlayerCtrlInSeki(4)->GetPoint())
        << "the plates follow the seat";
}

TEST(TakuSheetWnd, EqualScoresShareTheBetterRank) {
    struct SCase {
        std::array<int, 4> scores;
        std::array<int, 4> ranks;
    };
    const SCase cases[] = {
        {{25000, 25000, 30000, 20000}, {2, 2, 1, 4}},
        {{25000, 25000, 25000, 25000}, {1, 1, 1, 1}},
        {{-1000, 40000, 31000, 30000}, {4, 1, 2, 3}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CTakuSheetWnd::Ranks(c.scores), c.ranks);
    // Rows and faces go down in this order: higher first, equal scores in seat order.
    EXPECT_EQ(CTakuSheetWnd::RankOrder({25000, 25000, 30000, 20000}), (std::array<int, 4>{2, 0, 1, 3}));
    EXPECT_EQ(CTakuSheetWnd::RankOrder({-1000, 40000, 31000, 30000}), (std::array<int, 4>{1, 2, 3, 0}));
}

TEST(TakuSheetWnd, ReportLinesSkipAveragesOfNothing) {
    std::array<int32_t, 18> f{};
    f[0] = -123;
    f[1] = 4;
    f[2] = 8;
    QStringList lines = CTakuSheetWnd::ReportLines(f);
    EXPECT_EQ(lines.first(), QStringLiteral("得点　　　　　： ▲12300点"));
    EXPECT_FALSE(lines.join('|').contains(QStringLiteral("平均")));
    f[3] = 2;
    f[4] = 150;
    f[5] = 21;
    f[16] = 4;
    f[8] = 1;
    lines = CTakuSheetWnd::ReportLines(f);
    EXPECT_TRUE(lines.contains(QStringLiteral("平均アガリ点　： 7500点")));
    EXPECT_TRUE(lines.contains(QStringLiteral("平均アガリ巡目： 10.5巡")));
    EXPECT_TRUE(lines.contains(QStringLiteral("リーチ成功率　： 25.0％")));
}

// A replay decides nothing: it shows neither the command buttons nor a countdown, in play or at
// a hand end, where a game of the user's own shows both.
TEST(TakuWnd, ReplayShowsNoButtonsAndNoCountdown) {
    auto commandPictures = [](const SDrawLog& log) {
        int n = 0;
        for (const auto& [picture, place] : log.pictures)
            n += picture >= 175 && picture <= 193 ? 1 : 0;
        return n;
    };
    for (int mode : {CTakuWnd::MODE_SOLO, CTakuWnd::MODE_REPLAY}) {
        SCOPED_TRACE(mode);
        const bool replay = mode == CTakuWnd::MODE_REPLAY;
        for (EStyle style : {FLAT_FULL, SOLID}) {
            SDrawLog log;
            SScene scene(style, 1, mode, &log);
            ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_SUTE, 3));
            QImage image;
            scene.view->RenderTo(image);
            EXPECT_EQ(commandPictures(log) > 0, !replay) << "in play";
            ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_KYOKU_END));
            EXPECT_EQ(scene.view->Sheet()->GetCountdown(), replay ? 0 : COperationCtrl::kAckSeconds);
            // Seen through the sheet, the table has no strip either.
            scene.view->Sheet()->ClickTable();
            log.pictures.clear();
            scene.view->RenderTo(image);
            EXPECT_EQ(commandPictures(log), 0) << "at the hand end";
            if (replay && style == SOLID) SaveShot(image, "replay_hand_end_table.png");
        }
    }
}

// A replay opens at the seat of the log's own person: the member with the user's name, else
// the only person among computer players; without one, at the dealer's seat.
TEST(TakuWnd, ReplayOpensAtTheSeatOfItsOwnPerson) {
    CRoomCtrlIF& room = CRoomCtrlIF::Instance();
    const int savedMode = room.GetRoomMode();
    const QByteArray savedName = room.GetUserName();
    struct SCase {
        const char* what;
        std::vector<std::pair<int, std::string>> people;  // entry and name
        const char* userName;
        int startSeat;
        int entry;  // whose seat is expected; 0: the dealer's
    };
    const SCase cases[] = {
        {"the person of a solo log", {{3, "Yamada"}}, "", 1, 3},
        {"the user among people", {{2, "Alice"}, {4, "Bob"}}, "Bob", 1, 4},
        {"people, none the user", {{2, "Alice"}, {4, "Bob"}}, "Carol", 2, 0},
        {"computer players only", {}, "", 3, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        room.SetRoomMode(CRoomCtrlIF::ROOM_LOCAL, c.userName);
        SScene scene(SOLID, c.startSeat, CTakuWnd::MODE_REPLAY);
        for (const auto& [entry, name] : c.people)
            scene.game.SetName(entry, name);
        ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_KYOKU_START));
        CMahjongClient& client = scene.game.Client();
        const SKyokuInf& k = client.GetKyokuInf();
        int expected = k.oya;
        for (int seat = 1; seat <= 4 && c.entry > 0; ++seat)
            if (k.entry[seat - 1] == c.entry) expected = seat;
        ASSERT_NE(expected, c.startSeat) << "the case must move the seat";
        EXPECT_EQ(client.GetSeki(0), expected);
        EXPECT_EQ(scene.view->Member(0).GetScore(), client.GetPlayerCtrlInSeki(expected)->GetPoint());
        if (c.entry == 3) {
            QImage image;
            scene.view->RenderTo(image);
            SaveShot(image, "replay_own_seat.png");
        }
        // The user turns it from there on.
        scene.view->Rotate(1);
        ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_KYOKU_START));
        EXPECT_EQ(client.GetSeki(0), expected % 4 + 1);
    }
    room.SetRoomMode(savedMode, savedName.constData());
}

// Before its first hand a replay's table is empty: no empty-seat cards, no round box without a
// round.
TEST(TakuWnd, ReplayTableIsEmptyUntilTheFirstHand) {
    for (EStyle style : {SOLID, FLAT_FULL}) {
        SDrawLog log;
        SScene scene(style, 1, CTakuWnd::MODE_REPLAY, &log);
        scene.view->OnGameState(1, 0, 0);
        scene.view->OnGameState(2, CMahjongClient::NOTIFY_ENTRY, 0);
        for (int i = 0; i < 4; ++i) {
            const CUserInfoWnd* card = scene.view->GetCard(i);
            EXPECT_TRUE(card == nullptr || card->isHidden()) << "card " << i;
        }
        auto centreDrawn = [&] {
            log.pictures.clear();
            QImage image;
            scene.view->RenderTo(image);
            return log.PictureAt(scene.view->CentreDisplayRect().topLeft()) == 237;
        };
        ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_GAME_START));
        EXPECT_FALSE(centreDrawn()) << "at the game start";
        ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_KYOKU_START));
        EXPECT_TRUE(centreDrawn()) << "at the first hand";
    }
}

// The riichi sticks lie on the table until a win takes them: seen through the sheet after a
// win there is none; after a draw they stay.
TEST(TakuWnd, AWinTakesTheRiichiSticksOffTheTable) {
    SDrawLog log;
    SScene scene(FLAT_FULL, 1, CTakuWnd::MODE_SOLO, &log);
    bool sawWin = false, sawDraw = false;
    while (!(sawWin && sawDraw) && scene.To(CMahjongClient::NOTIFY_KYOKU_END)) {
        CMahjongClient& client = scene.game.Client();
        int riichi = 0;
        for (int pos = 0; pos < 4; ++pos)
            riichi += client.GetCha(pos)->riiti != 0 ? 1 : 0;
        if (riichi == 0) continue;
        const bool won = CTakuSheetWnd::HandEnd(&client) == CTakuSheetWnd::END_WIN;
        scene.view->Sheet()->ClickTable();
        log.pictures.clear();
        QImage image;
        scene.view->RenderTo(image);
        int sticks = 0;
        for (const auto& [picture, place] : log.pictures)
            sticks += picture == 222 || picture == 223 ? 1 : 0;
        EXPECT_EQ(sticks, won ? 0 : riichi) << (won ? "after a win" : "after a draw");
        (won ? sawWin : sawDraw) = true;
    }
    EXPECT_TRUE(sawWin && sawDraw);
}

// A draw played out to the last tile says on each player's face who was waiting; the payments
// agree where they tell it.
TEST(TakuSheetWnd, DrawShowsWhoWasTenpai) {
    SScene scene(FLAT_FULL);
    CTakuSheetWnd* sheet = scene.view->Sheet();
    int draws = 0;
    while (scene.To(CMahjongClient::NOTIFY_KYOKU_END)) {
        CMahjongClient& client = scene.game.Client();
        std::vector<CTakuSheetWnd::SText> labels;
        for (const CTakuSheetWnd::SText& t : sheet->LaidOut())
            if (t.band) labels.push_back(t);
        if (CTakuSheetWnd::HandEnd(&client) != CTakuSheetWnd::END_DRAW) {
            EXPECT_TRUE(labels.empty());
            continue;
        }
        ++draws;
        ASSERT_EQ(labels.size(), 4u);
        int tenpai = 0;
        for (int pos = 0; pos < 4; ++pos)
            tenpai += client.GetPlayerCtrl(pos)->IsTenpai() ? 1 : 0;
        for (int pos = 0; pos < 4; ++pos) {
            const bool waiting = client.GetPlayerCtrl(pos)->IsTenpai();
            EXPECT_EQ(labels[pos].text, waiting ? QStringLiteral("聴牌") : QStringLiteral("ノーテン"));
            if (tenpai > 0 && tenpai < 4) {
                EXPECT_EQ(client.GetAgariResult(0).move[client.GetSeki(pos) - 1] > 0, waiting);
            }
        }
        if (draws == 1) {
            QImage image;
            scene.view->RenderTo(image);
            SaveShot(image, "draw_tenpai.png");
        }
    }
    EXPECT_GE(draws, 2);
}

// The slot under a point of the own hand, in both styles' geometry.
TEST(TakuWnd, OwnHandHitTesting) {
    struct SCase {
        EStyle style;
        int x, y, slot;
    };
    // Hand of 13 tiles plus the drawn tile.
    const SCase cases[] = {
        {FLAT_FULL, 105, 602, 1},
        {FLAT_FULL, 130, 634, 1},
        {FLAT_FULL, 131, 610, 2},
        {FLAT_FULL, 105 + 26 * 13 - 1, 610, 13},
        {FLAT_FULL, 105 + 26 * 13 + 2, 610, -1},
        {FLAT_FULL, 105 + 26 * 13 + 8, 610, 0},
        {FLAT_FULL, 105 + 26 * 14 + 7, 610, 0},
        {FLAT_FULL, 105 + 26 * 14 + 8, 610, -1},
        {FLAT_FULL, 104, 610, -1},
        {FLAT_FULL, 110, 601, -1},
        {FLAT_FULL, 110, 635, -1},
        {SOLID, 105, 592, 1},
        {SOLID, 105, 591, -1},
        {SOLID, 137, 635, 2},
        {SOLID, 105 + 32 * 13 - 1, 600, 13},
        {SOLID, 105 + 32 * 13 + 8, 600, 0},
        {SOLID, 105 + 32 * 13 + 4, 600, -1},
        {SOLID, 105 + 32 * 14 + 8, 600, -1},
        {SOLID, 110, 637, -1},
    };
    for (EStyle style : {FLAT_FULL, SOLID}) {
        SScene scene(style, 1);
        // Seat 1 deals the first hand: its first draw leaves 13 tiles and the drawn one.
        ASSERT_TRUE(scene.Until([&](int code) {
            return code == CMahjongClient::NOTIFY_TUMO && scene.game.Client().IsTumoBan(0);
        }));
        const CTakuDrawCtrl::SHand& hand = scene.view->DrawCtrl().Hand(0);
        ASSERT_EQ(hand.count, 13);
        ASSERT_TRUE(hand.hasTumo);
        for (const SCase& c : cases) {
            if (c.style != style) continue;
            EXPECT_EQ(scene.view->SlotAt(QPoint(c.x, c.y)), c.slot) << c.x << "," << c.y;
        }
    }
}

// A discard leaves a hole where the tile stood (the drawn tile's place for a discard of the
// drawn tile), for a moment only; then the hand closes up.
TEST(TakuDrawCtrl, DiscardEmptiesTheSlotThatHeldTheTile) {
    CTakuTestGame game(kSeed, 1);
    CMahjongClient& client = game.Client();
    CTakuDrawCtrl draw;
    int checked = 0, fromHand = 0;
    game.FeedUntil([&](int) { return checked >= 12 && fromHand > 0; },
                   [&](int, int code, uint32_t) {
                       if (code == CMahjongClient::NOTIFY_KYOKU_START) draw.Reset(&client);
                       const SLastAction& last = client.GetLastAction();
                       if (code != CMahjongClient::NOTIFY_SUTE || last.seat != 1) {
                           draw.OnCode(&client, code, 1000);
                           return;
                       }
                       const CTakuDrawCtrl::SHand before = draw.Hand(0);
                       const SCha* cha = client.GetCha(0);
                       const bool tedasi = (cha->suteFlag[cha->suteCount - 1] & SUTE_TEDASI) != 0;
                       draw.OnCode(&client, code, 1000);
                       const int slot = draw.Hand(0).emptied;
                       if (!tedasi) {
                           EXPECT_EQ(slot, 0);
                       } else {
                           ASSERT_GE(slot, 1);
                           EXPECT_EQ(before.tehai[slot - 1], last.tile);
                           ++fromHand;
                       }
                       EXPECT_FALSE(draw.Expire(&client, 1000 + CTakuDrawCtrl::kEmptyMs - 1));
                       EXPECT_TRUE(draw.Expire(&client, 1000 + CTakuDrawCtrl::kEmptyMs));
                       EXPECT_EQ(draw.Hand(0).emptied, -1);
                       EXPECT_EQ(draw.Hand(0).count, cha->tehaiCount);
                       ++checked;
                   });
    EXPECT_GE(checked, 12);
    EXPECT_GT(fromHand, 0);
}

// At a hand end the hands that decided it lie open: the winner's, or at a draw every waiting
// hand; the next hand hides them again.
TEST(TakuWnd, HandEndLaysOpenTheHandsThatDecidedIt) {
    SScene scene(FLAT_FULL);
    int shown = 0;
    while (scene.To(CMahjongClient::NOTIFY_KYOKU_END)) {
        CMahjongClient& client = scene.game.Client();
        const bool draw = client.IsRyuukyoku();
        for (int pos = 1; pos < 4; ++pos) {
            const bool decided = client.AgariInf(pos) != nullptr;
            const bool waiting = draw && client.GetPlayerCtrl(pos)->IsTenpai();
            const CTakuDrawCtrl::SHand& hand = scene.view->DrawCtrl().Hand(pos);
            EXPECT_EQ(hand.open, decided || waiting) << "pos " << pos;
            if (!hand.open) continue;
            ++shown;
            for (int i = 0; i < hand.count; ++i)
                EXPECT_TRUE(MJ_IsValidKind(MJ_PAI_KIND(hand.tehai[i]))) << "pos " << pos << " slot " << i;
        }
        if (!scene.To(CMahjongClient::NOTIFY_KYOKU_START)) break;
        for (int pos = 1; pos < 4; ++pos)
            EXPECT_FALSE(scene.view->DrawCtrl().Hand(pos).open) << "pos " << pos;
    }
    EXPECT_GT(shown, 0);
}

// The user's own seat at a table whose records the test writes; every notification goes
// through the view as the game page passes it.
struct SPlayerTable {
    explicit SPlayerTable(EStyle style = FLAT_FULL, SDrawLog* log = nullptr)
        : view(MakeView(style, CTakuWnd::MODE_SOLO, log)) {
        op.Prepare(&t.client, 0);
        op.SetBeep([this] { ++beeps; });
        view->SetOperation(&op);
        view->SetGame(&t.client);
    }
    void Pump() {
        for (const auto& post : t.target.Take())
            view->OnGameState(CTakuTestGame::StateOf(post.code), post.code, post.seq);
    }
    void Mouse(QEvent::Type type, QPoint at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    // What the user sees: the table painted as it stands.
    void Show() {
        QImage image;
        view->RenderTo(image);
    }
    // A click on what is on screen now: the button goes down and comes up at one place.
    void Click(QPoint at) {
        Show();
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }
    // The middle of a slot of the own hand (flat, full size).
    static QPoint SlotPoint(int slot, int handCount = 13) {
        const int x = slot == 0 ? 105 + 26 * handCount + 8 : 105 + 26 * (slot - 1);
        return QPoint(x + 12, 618);
    }
    // The one answer sent since the last look (kind -1 when there is not exactly one).
    SMjAnswer Answer() {
        SMjAnswer answer{};
        answer.kind = -1;
        if (t.ctrl.sent.size() == 1)
            MJ_DecodeAnswer(t.ctrl.sent[0].payload.data(), static_cast<int>(t.ctrl.sent[0].payload.size()),
                            &answer);
        t.ClearSent();
        return answer;
    }
    // Another seat draws and discards tile.
    void OtherDiscards(int seat, const char* tile) {
        t.Tumo(seat, mjtest::T("8s"));
        Pump();
        t.Sute(mjtest::T(tile), 1);
        Pump();
        t.ClearSent();
    }
    // The own seat draws tile.
    void Draw(const char* tile) {
        t.Tumo(1, mjtest::T(tile));
        Pump();
        t.ClearSent();
    }
    // The view's clock runs until the countdown is out.
    void RunOut() {
        for (int i = 0; i < 30 && op.GetCountdown() > 0; ++i)
            view->OnTimer1();
    }
    mjtest::CClientTable t;
    COperationCtrl op;
    std::unique_ptr<CTakuWnd> view;
    int beeps = 0;
};

// A hand that pons 1m and can do nothing else with it.
constexpr const char* kPonHand = "11m258p369s13457z";

// A cursor resting on the hand marks its tile as soon as the draw offers the discard, without
// counting as the user's touch; the click discards it and tells the panel.
TEST(TakuWnd, RestingCursorMarksTheTileWhenTheDecisionArrives) {
    SPlayerTable p;
    p.t.Start({"", "", "", ""});
    p.Pump();
    p.Mouse(QEvent::MouseMove, SPlayerTable::SlotPoint(3));
    EXPECT_EQ(p.op.GetMarkedCount(), 0);
    ASSERT_TRUE(p.t.Tumo(1, mjtest::T("9p")));
    p.Pump();
    ASSERT_EQ(p.op.GetSelState(), COperationCtrl::SEL_OFFERED);
    EXPECT_TRUE(p.op.IsMarked(3));
    EXPECT_EQ(p.op.GetMarkedCount(), 1);
    // Leaving the table takes the mark away; coming back brings it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(p.view.get(), &leave);
    EXPECT_EQ(p.op.GetMarkedCount(), 0);
    p.Mouse(QEvent::MouseMove, SPlayerTable::SlotPoint(3));
    EXPECT_TRUE(p.op.IsMarked(3));

    const int third = p.t.client.TehaiNoToHai(3);
    QSignalSpy changed(p.view.get(), &CTakuWnd::OperationChanged);
    p.t.ClearSent();
    p.Click(SPlayerTable::SlotPoint(3));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(p.op.GetSelState(), COperationCtrl::SEL_SENT);
    ASSERT_EQ(p.t.ctrl.sent.size(), 1u);
    SMjAnswer answer{};
    ASSERT_TRUE(MJ_DecodeAnswer(p.t.ctrl.sent[0].payload.data(),
                                static_cast<int>(p.t.ctrl.sent[0].payload.size()), &answer));
    EXPECT_EQ(answer.kind, MJ_ANSWER_SUTE);
    EXPECT_EQ(answer.sute.tile, third);
}

// A click acts only on the decision that was on screen when the button went down. A pass meant
// for a call that ran out, landing on the own draw that follows, discards nothing and beeps:
// when the draw came in after the last painting, and when it came while the button was held.
TEST(TakuWnd, ClickOnADecisionTheGameReplacedDoesNothing) {
    SPlayerTable p;
    p.t.Start({kPonHand, "", "", ""});
    p.Pump();
    const QPoint third = SPlayerTable::SlotPoint(3);

    // The draw arrived, but the table still shows the call.
    p.OtherDiscards(4, "1m");
    ASSERT_EQ(p.op.Offered(COperationCtrl::CMD_PON), COperationCtrl::BTN_OFFERED);
    p.Show();
    p.RunOut();
    EXPECT_EQ(p.Answer().kind, MJ_ANSWER_PASS);
    p.Draw("9p");
    ASSERT_TRUE(p.t.client.HaveToSuteHai());
    p.Mouse(QEvent::MouseButtonPress, third);
    p.Mouse(QEvent::MouseButtonRelease, third);
    EXPECT_TRUE(p.t.ctrl.sent.empty());
    EXPECT_EQ(p.beeps, 1);
    EXPECT_EQ(p.op.GetSelState(), COperationCtrl::SEL_OFFERED) << "the draw is still to be decided";
    // Once it is on screen, the click discards.
    const int tile = p.t.client.TehaiNoToHai(3);
    p.Click(third);
    const SMjAnswer discard = p.Answer();
    EXPECT_EQ(discard.kind, MJ_ANSWER_SUTE);
    EXPECT_EQ(discard.sute.tile, tile);
    p.t.Sute(tile, 1);
    p.Pump();

    // The button went down on the call that had run out and came up on the draw.
    p.OtherDiscards(2, "9m");
    p.OtherDiscards(3, "9m");
    p.OtherDiscards(4, "1m");
    ASSERT_EQ(p.op.Offered(COperationCtrl::CMD_PON), COperationCtrl::BTN_OFFERED);
    p.RunOut();
    EXPECT_EQ(p.Answer().kind, MJ_ANSWER_PASS);
    p.Show();
    p.Mouse(QEvent::MouseButtonPress, third);
    p.Draw("7p");
    p.Show();
    p.Mouse(QEvent::MouseButtonRelease, third);
    EXPECT_TRUE(p.t.ctrl.sent.empty());
    EXPECT_EQ(p.beeps, 2);

    // A press while others play that comes up after more of their records stays silent.
    p.Click(third);
    p.t.Sute(p.t.client.TehaiNoToHai(3), 1);
    p.Pump();
    p.t.ClearSent();
    p.Show();
    p.Mouse(QEvent::MouseButtonPress, third);
    p.OtherDiscards(2, "9m");
    p.Mouse(QEvent::MouseButtonRelease, third);
    EXPECT_TRUE(p.t.ctrl.sent.empty());
    EXPECT_EQ(p.beeps, 2);
}

// After a missed discard the control plays for the user one second into every decision. The
// table says so from the first automatic discard, which a chime announces, until the user
// touches the hand: a click, or the cursor moving on it, even within the tile it rested on
// when the decision came. The touch gives the decision under way its own time back.
TEST(TakuWnd, AwayNoticeShowsWhileTheControlPlaysForTheUser) {
    CSettingCtrl& settings = CSettingCtrl::Instance();
    const int saved = settings.GetSoundOption();
    settings.SetSoundOption(1);
    std::mutex lock;
    std::condition_variable played;
    std::vector<int> sounds;
    SPlayerTable p;
    p.view->SetSoundPlayer([&](int sound, int) {
        std::lock_guard guard(lock);
        sounds.push_back(sound);
        played.notify_all();
    });
    // The worker plays in queue order: once the n-th chime has played, every chime queued
    // before it has too.
    auto chimes = [&](int n) {
        std::unique_lock guard(lock);
        played.wait_for(guard, std::chrono::seconds(30),
                        [&] { return std::count(sounds.begin(), sounds.end(), CTakuWnd::kAwaySound) >= n; });
        return std::count(sounds.begin(), sounds.end(), CTakuWnd::kAwaySound);
    };
    const int turn = COperationCtrl::TimesOf(0).turn;
    p.t.Start({"", "", "", ""});
    p.Pump();
    auto timeOut = [&](const char* tile) {
        p.Draw(tile);
        EXPECT_EQ(p.op.GetCountdown(), turn);
        EXPECT_FALSE(p.view->IsAwayNoticeShown());
        p.RunOut();
        EXPECT_EQ(p.Answer().sute.tile, mjtest::T(tile));
        EXPECT_TRUE(p.view->IsAwayNoticeShown());
        p.t.Sute(mjtest::T(tile));
        p.Pump();
    };

    timeOut("9p");
    EXPECT_EQ(chimes(1), 1);
    // The next draw goes out after a second, unannounced.
    p.Draw("8p");
    EXPECT_EQ(p.op.GetCountdown(), 1);
    EXPECT_TRUE(p.view->IsAwayNoticeShown());
    p.RunOut();
    EXPECT_EQ(p.Answer().sute.tile, mjtest::T("8p"));
    p.t.Sute(mjtest::T("8p"));
    p.Pump();

    // A click on the hand ends it.
    p.Draw("7p");
    p.Click(SPlayerTable::SlotPoint(0));
    EXPECT_EQ(p.Answer().sute.tile, mjtest::T("7p"));
    EXPECT_FALSE(p.view->IsAwayNoticeShown());
    p.t.Sute(mjtest::T("7p"));
    p.Pump();

    // So does the cursor moving onto another tile, and the decision gets its time back.
    timeOut("6p");
    p.Draw("5p");
    ASSERT_EQ(p.op.GetCountdown(), 1);
    p.Mouse(QEvent::MouseMove, SPlayerTable::SlotPoint(2));
    EXPECT_FALSE(p.view->IsAwayNoticeShown());
    EXPECT_EQ(p.op.GetCountdown(), turn);
    p.op.OnHandClick(0);
    p.t.Sute(mjtest::T("5p"));
    p.Pump();
    p.t.ClearSent();

    // The cursor rests on a tile when the next decision comes: the mark follows, but only a
    // real move counts, also within that tile.
    timeOut("4p");
    p.Draw("3p");
    EXPECT_TRUE(p.op.IsMarked(2));
    EXPECT_TRUE(p.view->IsAwayNoticeShown());
    p.Mouse(QEvent::MouseMove, SPlayerTable::SlotPoint(2));
    EXPECT_TRUE(p.view->IsAwayNoticeShown()) << "a move that goes nowhere";
    EXPECT_EQ(p.op.GetCountdown(), 1);
    p.Mouse(QEvent::MouseMove, SPlayerTable::SlotPoint(2) + QPoint(1, 0));
    EXPECT_FALSE(p.view->IsAwayNoticeShown());
    EXPECT_EQ(p.op.GetCountdown(), turn);
    EXPECT_TRUE(p.t.ctrl.sent.empty());
    // One chime each time the control began to play for the user, none for the second draw.
    EXPECT_EQ(chimes(3), 3);
    settings.SetSoundOption(saved);
}

// While a chi among several pairs is being chosen, only the tiles of a pair stand out; the
// others are dimmed.
TEST_P(TakuWndStyles, ChoosingAChiDimsTheTilesOutsideEveryPair) {
    SPlayerTable p(GetParam());
    p.t.Start({"2356m456p789s112z", "", "", ""});
    p.Pump();
    p.t.Tumo(4, mjtest::T("8s"));
    p.Pump();
    ASSERT_TRUE(p.t.Sute(mjtest::T("4m"), 1));
    p.Pump();
    ASSERT_EQ(p.op.Offered(COperationCtrl::CMD_CHIE), COperationCtrl::BTN_OFFERED);
    for (int slot = 1; slot <= 13; ++slot)
        EXPECT_FALSE(p.view->IsSlotDimmed(slot)) << "a call decision: a click passes";

    QSignalSpy changed(p.view.get(), &CTakuWnd::OperationChanged);
    p.Click(p.view->ButtonRect(1).center());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(p.op.GetSelState(), COperationCtrl::SEL_CHOOSING);
    for (int slot = 1; slot <= 13; ++slot) {
        const int kind = MJ_PAI_KIND(p.t.client.TehaiNoToHai(slot));
        const bool inPair = kind >= MJ_PAI_KIND(mjtest::T("2m")) && kind <= MJ_PAI_KIND(mjtest::T("6m"));
        EXPECT_EQ(p.view->IsSlotDimmed(slot), !inPair) << slot;
    }
    QImage image;
    p.view->RenderTo(image);
    const char* names[] = {"chi_flat.png", "chi_small.png", "chi_solid.png"};
    SaveShot(image, names[GetParam()]);
}

// The pass is on the table only while a call is on offer, beside the five buttons and clear of
// them; a click on it passes.
TEST_P(TakuWndStyles, PassIsShownForCallsAndPasses) {
    SPlayerTable p(GetParam());
    p.t.Start({kPonHand, "", "", ""});
    p.Pump();
    EXPECT_FALSE(p.view->IsPassShown());
    const QRect pass = p.view->PassRect();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(pass.intersects(p.view->ButtonRect(i))) << i;
    const QRect countdownAndMarker(p.view->ButtonRect(0).topLeft() + QPoint(255, 0), QSize(28 + 4 + 44, 22));
    EXPECT_FALSE(pass.intersects(countdownAndMarker));

    p.OtherDiscards(2, "1m");
    ASSERT_EQ(p.op.Offered(COperationCtrl::CMD_PON), COperationCtrl::BTN_OFFERED);
    EXPECT_TRUE(p.view->IsPassShown());
    QImage image;
    p.view->RenderTo(image);
    EXPECT_EQ(image.pixelColor(pass.left() + 4, pass.center().y()), QColor(40, 72, 120));
    const char* names[] = {"pass_flat.png", "pass_small.png", "pass_solid.png"};
    SaveShot(image, names[GetParam()]);
    p.Click(pass.center());
    EXPECT_EQ(p.Answer().kind, MJ_ANSWER_PASS);
    EXPECT_FALSE(p.view->IsPassShown());

    // The own turn is no call.
    p.Draw("9p");
    ASSERT_TRUE(p.t.client.HaveToSuteHai());
    EXPECT_FALSE(p.view->IsPassShown());
    p.Click(pass.center());
    EXPECT_TRUE(p.t.ctrl.sent.empty());
}

// The away notice is drawn above the command strip (and so above the own hand), clear of the
// ponds and the name plates; in the flat tables it may cover the user's side of the wall.
TEST_P(TakuWndStyles, AwayNoticeIsDrawnClearOfPondsPlatesAndButtons) {
    SPlayerTable p(GetParam());
    const QRect notice = p.view->AwayNoticeRect();
    EXPECT_TRUE(p.view->rect().contains(notice));
    EXPECT_LT(notice.bottom(), p.view->CommandStripRect().top());
    EXPECT_GE(notice.width(), 300);
    for (int pos = 0; pos < 4; ++pos) {
        EXPECT_FALSE(notice.intersects(p.view->PlateRect(pos))) << "plate " << pos;
        for (const QRect& row : p.view->PondRows(pos, 20))
            EXPECT_FALSE(notice.intersects(row)) << "pond " << pos;
    }
    p.t.Start({"", "", "", ""});
    p.Pump();
    p.Draw("9p");
    p.RunOut();
    ASSERT_TRUE(p.view->IsAwayNoticeShown());
    QImage image;
    p.view->RenderTo(image);
    const QColor inside = image.pixelColor(notice.left() + 4, notice.center().y());
    EXPECT_LT(inside.red() + inside.green() + inside.blue(), 150) << "the notice's dark box";
    const char* names[] = {"away_flat.png", "away_small.png", "away_solid.png"};
    SaveShot(image, names[GetParam()]);
}

// A point over a slot of the own hand, in any style.
QPoint HandPoint(const CTakuWnd& view, int slot) {
    for (int y = view.height() - 1; y >= 0; --y)
        for (int x = 0; x < view.width(); ++x)
            if (view.SlotAt(QPoint(x, y)) == slot) return QPoint(x, y);
    ADD_FAILURE() << "no point over slot " << slot;
    return {};
}

// The five command buttons are always on the table: off while the game offers nothing (before
// the game too), lit for the command it offers.
TEST_P(TakuWndStyles, CommandButtonsAreAlwaysDrawn) {
    SDrawLog log;
    SPlayerTable p(GetParam(), &log);
    auto shown = [&] {
        log.pictures.clear();
        QImage image;
        p.view->RenderTo(image);
        std::array<int, 5> pictures{};
        for (int i = 0; i < 5; ++i)
            pictures[i] = log.PictureAt(p.view->ButtonRect(i).topLeft());
        return pictures;
    };
    // Pon, chi, kan, riichi, win.
    const std::array<int, 5> off = {180, 177, 183, 191, 186};
    EXPECT_EQ(shown(), off) << "before the game";
    p.t.Start({"2356m456p789s112z", "", "", ""});
    p.Pump();
    ASSERT_EQ(p.view->GetState(), 4);
    EXPECT_EQ(shown(), off) << "nothing offered";
    p.t.Tumo(4, mjtest::T("8s"));
    p.Pump();
    ASSERT_TRUE(p.t.Sute(mjtest::T("4m"), 1));
    p.Pump();
    EXPECT_EQ(shown(), (std::array<int, 5>{180, 178, 183, 191, 186})) << "chi offered";
    // A click on the hand passes, which leaves nothing to decide.
    p.Click(HandPoint(*p.view, 3));
    ASSERT_EQ(p.op.GetSelState(), COperationCtrl::SEL_SENT);
    EXPECT_EQ(shown(), off) << "passed";
}

// The full-size wall is drawn with the full-size tile sets 0 and 2, the small one with 1 and 3;
// the set changes with every hand, so consecutive hands show different backs.
TEST(TakuWnd, WallTileSetsFollowTheTableSizeAndChangeWithTheHand) {
    struct SCase {
        EStyle style;
        std::set<int> sets;
    };
    for (const SCase& c : {SCase{FLAT_FULL, {0, 2}}, SCase{FLAT_SMALL, {1, 3}}}) {
        SCOPED_TRACE(c.style);
        SDrawLog log;
        SScene scene(c.style, 1, CTakuWnd::MODE_SOLO, &log);
        std::vector<std::set<int>> hands;
        for (int hand = 0; hand < 2; ++hand) {
            ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_KYOKU_START));
            ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_SUTE));
            log.wallSets.clear();
            QImage image;
            scene.view->RenderTo(image);
            hands.push_back(log.wallSets);
            EXPECT_EQ(log.wallSets.size(), 1u) << "hand " << hand;
            if (hand == 1) SaveShot(image, c.style == FLAT_FULL ? "wall_flat.png" : "wall_small.png");
        }
        EXPECT_NE(hands[0], hands[1]);
        std::set<int> all = hands[0];
        all.insert(hands[1].begin(), hands[1].end());
        EXPECT_EQ(all, c.sets);
    }
}

// Sound option 2 queues nothing, not even the entry sound; the worker plays in queue order.
// In a replay the open-hands toggle runs 0 -> 1 -> 2 -> 0 where the wall is drawn and known;
// level 2 turns the wall face up. The small table has no wall: 0 <-> 1.
TEST(TakuWnd, ReplayOpenLevelsTurnTheWallFaceUp) {
    CSettingCtrl& settings = CSettingCtrl::Instance();
    const int saved = settings.GetOpenLevel();
    settings.SetOpenLevel(0);
    {
        SScene scene(FLAT_FULL, 1, CTakuWnd::MODE_REPLAY);
        ASSERT_TRUE(scene.Until(
            [&](int code) { return code == CMahjongClient::NOTIFY_SUTE && MidGame(scene.game.Client()); }));
        QImage shown[3];
        scene.view->RenderTo(shown[0]);
        for (int level : {1, 2}) {
            scene.view->ToggleOpenHands();
            EXPECT_EQ(scene.view->GetOpenLevel(), level);
            EXPECT_EQ(settings.GetOpenLevel(), level) << "the level is kept for the process";
            scene.view->RenderTo(shown[level]);
            EXPECT_NE(shown[level], shown[level - 1]) << "level " << level;
        }
        SaveShot(shown[2], "replay_wall_open.png");
        scene.view->ToggleOpenHands();
        EXPECT_EQ(scene.view->GetOpenLevel(), 0);
    }
    {
        SScene scene(FLAT_SMALL, 1, CTakuWnd::MODE_REPLAY);
        ASSERT_TRUE(scene.To(CMahjongClient::NOTIFY_SUTE));
        scene.view->ToggleOpenHands();
        scene.view->ToggleOpenHands();
        EXPECT_EQ(scene.view->GetOpenLevel(), 0);
    }
    settings.SetOpenLevel(saved);
}

TEST(TakuWnd, SoundOptionTwoQueuesNothing) {
    CSettingCtrl& settings = CSettingCtrl::Instance();
    const int saved = settings.GetSoundOption();
    std::mutex lock;
    std::condition_variable played;
    std::vector<int> sounds;
    SScene scene(FLAT_SMALL);
    scene.view->SetSoundPlayer([&](int sound, int) {
        std::lock_guard guard(lock);
        sounds.push_back(sound);
        played.notify_all();
    });
    settings.SetSoundOption(2);
    scene.view->OnGameState(1, 0, 0);
    scene.view->OnGameState(4, 0, 0);
    settings.SetSoundOption(1);
    scene.view->OnGameState(4, 0, 0);
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(played.wait_for(guard, std::chrono::seconds(30), [&] { return !sounds.empty(); }));
        EXPECT_EQ(sounds.front(), 2);
    }
    settings.SetSoundOption(saved);
}

// Calls speak in the caller's voice under option 0 and in the machine voice under option 1;
// the other table sounds are never voiced.
TEST(TakuWnd, CallsSpeakInTheCallersVoice) {
    CSettingCtrl& settings = CSettingCtrl::Instance();
    const int saved = settings.GetSoundOption();
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        settings.SetSoundOption(option);
        std::mutex lock;
        std::condition_variable played;
        std::vector<std::pair<int, int>> sounds;
        SScene scene(FLAT_FULL);
        for (int entry = 1; entry <= 4; ++entry)
            scene.game.SetVoice(entry, entry + 2);
        scene.view->SetSoundPlayer([&](int sound, int voice) {
            std::lock_guard guard(lock);
            sounds.emplace_back(sound, voice);
            played.notify_all();
        });
        // Up to the first call (chi, pon, kan, riichi or win) of the game.
        ASSERT_TRUE(scene.Until([](int code) {
            return code >= CMahjongClient::NOTIFY_PON && code <= CMahjongClient::NOTIFY_TUMOAGARI;
        }));
        std::unique_lock guard(lock);
        ASSERT_TRUE(played.wait_for(guard, std::chrono::seconds(30), [&] {
            return std::any_of(sounds.begin(), sounds.end(), [](auto s) { return s.first >= 5; });
        }));
        for (const auto& [sound, voice] : sounds) {
            if (sound < 5) {
                EXPECT_EQ(voice, 0) << "sound " << sound;
            } else if (option == 1) {
                EXPECT_EQ(voice, 0) << "sound " << sound;
            } else {
                EXPECT_GE(voice, 3) << "sound " << sound;
                EXPECT_LE(voice, 6) << "sound " << sound;
            }
        }
    }
    settings.SetSoundOption(saved);
}

}  // namespace
