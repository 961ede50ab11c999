#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class CMahjongClient;

// The result sheet laid over the table: the result of a hand (each winner in turn, or the
// draw), the table seen through it, the final ranking, and the user's report of the game. Its
// buttons post the user's answer to the parent as a notification (message 1125): 1 when the
// last winner was acknowledged, 2 from the see-through kind, 4 when the report was closed.
class CTakuSheetWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 506;
    static constexpr int kHeight = 370;
    static constexpr int kMessage = 1125;
    enum EKind { KIND_NONE = 0, KIND_RESULT = 1, KIND_TABLE = 2, KIND_RANKING = 3, KIND_REPORT = 4 };

    explicit CTakuSheetWnd(QWidget* parent);

    void SetGame(CMahjongClient* game) { m_game = game; }
    // Shows the sheet in a kind (the first winner for a hand result) and repaints it.
    void ShowKind(int kind);
    int GetKind() const { return m_kind; }
    // Winner shown (0-based) of a hand result.
    int GetWinner() const { return m_winner; }
    // The report of the game: the room's text lines and the 18 statistics fields; with the
    // report the ranking offers its "next" button.
    void SetReport(const QStringList& lines, const std::array<int32_t, 18>& fields);
    bool HasReport() const { return m_hasReport; }
    // Seconds left before the hand result is acknowledged by itself (0: none). The sheet
    // shows them beside its "next" button, where the table's own countdown may lie hidden
    // under the sheet.
    void SetCountdown(int seconds);
    int GetCountdown() const { return m_countdown; }
    // The same step as a click on the "next" / "table" / "close" button.
    void ClickNext();
    void ClickTable();

    // One text of the sheet as drawn: its box, alignment, colour, the font and the text after
    // fitting into the box (set smaller, then shortened by an ellipsis), and whether a dark band
    // lies under it (a label laid over a face).
    struct SText {
        QRect rect;
        int flags;
        QString text;
        int colour;
        int font;
        bool band = false;
        QFont drawFont{};
    };
    // The texts of the current kind as drawn, in drawing order.
    std::vector<SText> LaidOut() const;
    // The texts of the current kind, in drawing order (tests read what the user sees).
    QStringList Texts() const;
    // How the hand shown ended.
    enum EHandEnd { END_WIN, END_DRAW, END_ABORTIVE };
    static EHandEnd HandEnd(CMahjongClient* game);
    // Paints the sheet into an image of its size.
    void Render(QPainter& dc) const;

    // The rank texts of four scores (equal scores share the better rank).
    static std::array<int, 4> Ranks(const std::array<int, 4>& scores);
    // The positions in ranking order, higher score first; equal scores keep position order.
    // The rows and the faces beside them both follow it.
    static std::array<int, 4> RankOrder(const std::array<int, 4>& scores);
    // The report statistics lines.
    static QStringList ReportLines(const std::array<int32_t, 18>& fields);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Collect(std::vector<SText>& out, std::vector<std::pair<QPoint, int>>& pictures) const;
    void CollectResult(std::vector<SText>& out, std::vector<std::pair<QPoint, int>>& pictures) const;
    void CollectRanking(std::vector<SText>& out) const;
    std::array<int, 4> Scores() const;
    void CollectReport(std::vector<SText>& out) const;
    void Answer(int value);
    void DrawCountdown(QPainter& dc) const;

    CMahjongClient* m_game = nullptr;
    int m_kind = KIND_NONE;
    int m_winner = 0;
    bool m_hasReport = false;
    int m_countdown = 0;
    QStringList m_reportText;
    std::array<int32_t, 18> m_report{};
};
