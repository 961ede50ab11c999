#pragma once

#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "OperationCtrl.h"
#include "TakuDrawCtrl.h"
#include "TakuMember.h"
#include "TakuSound.h"

class CMahjongClient;
class CTakuSheetWnd;
class CUserInfoWnd;
class QPushButton;
struct SFuuro;

// The table view: the running game seen from the user's seat. It reads everything from the
// game object through its queries and never changes the game; the user's clicks on the own
// hand and on the command buttons go to the operation control. The two drawing styles derive
// from it and describe their geometry in an SLayout; the drawing itself is shared.
//
// Every repaint draws the whole table into an off-screen image of its size and copies that in
// one step, so the repaints during play never flicker.
class CTakuWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSheetMessage = 1125;
    static constexpr int kOpenHandsMessage = 1128;
    static constexpr int kRotateMessage = 1129;
    static constexpr int kLeaveMessage = 1132;
    // Page modes of the game page.
    enum EPageMode { MODE_SOLO = 1, MODE_REPLAY = 2, MODE_ONLINE = 3, MODE_WATCH = 4 };
    // Command of each of the five table buttons, left to right: pon, chi, kan, riichi, win.
    static constexpr int kButtonCommand[5] = {2, 1, 3, 5, 4};
    // The sound that tells the user the control has begun to play for him (a chime heard
    // nowhere else during play).
    static constexpr int kAwaySound = 1;

    explicit CTakuWnd(QWidget* parent = nullptr);
    ~CTakuWnd() override;

    // Builds the children for the page mode (player cards, result sheet, start button) and
    // starts the sound worker.
    bool Create(QWidget* parent, int pageMode);
    // The game object the view reads; null unbinds.
    void SetGame(CMahjongClient* game);
    CMahjongClient* GetGame() const { return m_game; }
    // The operation control the buttons and hand clicks go to (the game page's); null goes
    // back to the view's own one.
    void SetOperation(COperationCtrl* operation);
    COperationCtrl* Operation() const { return m_ops; }
    // A game state from the game page (1 waiting ... 7 game ended) with the notification code
    // and sequence number of the record.
    void OnGameState(int state, int code, uint32_t sequence);

    // Paints the whole table into image (resized to the table when it is not).
    void RenderTo(QImage& image);
    // The own-hand slot under a point: 1..n the hand tiles, 0 the drawn tile, -1 none.
    int SlotAt(QPoint at) const;
    // The rectangle of a command button 0..4.
    QRect ButtonRect(int index) const;
    // The strip of the command buttons with the countdown box, the selection marker and the
    // pass beside them: nothing else of the table may lie under it.
    QRect CommandStripRect() const;
    // The visible pass of a call decision, right of the selection marker; shown only while a
    // call (not the own turn) is on offer.
    QRect PassRect() const;
    bool IsPassShown() const;
    // The notice that the operation control plays for the user after a missed discard; shown
    // from the first automatic discard until the user touches the hand or a button.
    QRect AwayNoticeRect() const;
    bool IsAwayNoticeShown() const;
    static QString AwayNoticeText();
    // The screen rectangle a name plate covers (0 bottom, 1 right, 2 opposite, 3 left).
    QRect PlateRect(int pos) const;
    // The centre display's rectangle (empty in a style without it).
    QRect CentreDisplayRect() const;
    // The member entry (1-4) a replayed log belongs to: the member with the user's name, else
    // the only person among computer players (a solo game's log); 0 when there is none.
    static int OwnEntry(CMahjongClient* game, const QByteArray& userName);
    // The screen rectangles the rows of a discard pond of count tiles cover at most (a riichi
    // tile lying sideways in each row), the row next to the middle first.
    std::vector<QRect> PondRows(int pos, int count) const;
    // The own-hand tile of a slot is drawn dimmed: a click on it would not act on the decision
    // at hand (a tile outside every call candidate, a discard the swap-call rule forbids, a
    // riichi discard that breaks the wait).
    bool IsSlotDimmed(int slot) const;

    // The report of the finished game for the personal report sheet: text lines (Shift-JIS,
    // "\r\n" between lines) and the 72-byte report record.
    void ShowReport(const QByteArray& text, const QByteArray& record);

    // Open hands (replay and spectator views): the next level of the toggle.
    void ToggleOpenHands();
    // Watch rotation: -1 one seat left, 1 right.
    void Rotate(int direction);

    // The drawing clock; tests and benchmarks set a fixed time, 0 goes back to the real tick.
    void SetNow(uint32_t now) { m_fixedNow = now; }
    uint32_t Now() const;
    // Replaces the playback of the sound worker (tests).
    void SetSoundPlayer(CTakuSound::Player player);

    // One second of the operation control's clock: timer 1 calls it while a countdown runs
    // (tests may too).
    void OnTimer1();

    int GetState() const { return m_state; }
    bool IsStarted() const { return m_started; }
    int GetKyokuCount() const { return m_kyokuCount; }
    int GetPageMode() const { return m_pageMode; }
    const CTakuMember& Member(int pos) const { return m_member[pos & 3]; }
    CTakuSheetWnd* Sheet() const { return m_sheet; }
    const CTakuDrawCtrl& DrawCtrl() const { return m_draw; }
    bool IsAssist() const { return m_assist; }
    int GetOpenLevel() const { return m_openLevel; }
    CUserInfoWnd* GetCard(int i) const { return i >= 0 && i < 4 ? m_cards[i] : nullptr; }
    QPushButton* GetStartOkButton() const { return m_startOk; }

signals:
    // The user's decision changed from the table (a click, a wait request, the countdown's own
    // action): panels showing the same decision refresh.
    void OperationChanged();

protected:
    // The geometry of a style. Every seat is described in its own frame: lx runs along the
    // seat's table edge from the seat's left end, d is the distance from that edge.
    struct SLayout {
        int width = 0, height = 0;
        bool solid = false;
        int tileSet = 0;                    // flat tile size choice (0 full, 1 small)
        int pitch = 26;                     // hand tile step
        int tumoGap = 8;                    // gap before the drawn tile
        int handX[4]{}, handD[4]{};         // first hand tile and its distance from the edge
        int clickTop = 0, clickBottom = 0;  // own-hand band (screen y)
        int meldEnd[4]{};                   // melds end this far from the seat's right end
        int meldSlot = 0;                   // fixed step per meld (0 packs them 3 px apart)
        int kakanLift = 0;                  // how far an added kan tile lies above its pon tile
        QRect centre;                       // the middle the ponds surround
        int pondGap = 6;
        int pondPitch[2]{};  // along-edge step of discards (even, odd positions)
        int rowPitch[2]{};   // row step (even, odd positions)
        QPoint plate[4];     // name plate centres
        QSize plateSize{100, 48};
        QPoint announce[4];  // announcement picture centres
        QRect stick[4];      // riichi stick places
        QPoint centreDisplay{-1, -1};
        QPoint buttons;
        QPoint dice{-1, -1};  // dice pictures relative to the dealer's plate
        int dicePicture = 209;
        bool wall = false;
        int wallSet = 1, wallPitch = 20, wallLift = 5;
        int background = 2;
        QPoint mat{-1, -1};
        QRect notice;  // the away notice, above the command buttons
    };

    virtual const SLayout& Layout() const = 0;
    // Style hook after the shared drawing (the wall of the flat table).
    virtual void DrawExtra(QPainter& dc, uint32_t now);
    // Every picture and every flat tile of the table goes to the resource library through
    // these two, so that what the table asks for can be followed (tests).
    virtual void DrawPicture(QPainter& dc, int picture, int x, int y, int mode) const;
    virtual void DrawFlatPai(QPainter& dc, int x, int y, int tile, int view, int tileSet, bool faceDown,
                             bool lying) const;

    // Tile helpers of the shared drawing.
    QSize TileSize(int view, bool faceDown, bool lying) const;
    void DrawTile(QPainter& dc, QPoint at, int tile, int view, bool faceDown, bool lying) const;
    // The screen rectangle of a box in a seat's frame.
    QRect Map(int pos, int lx, int d, int along, int depth) const;
    int EdgeLength(int pos) const;
    // The discard pond of a seat: the middle of its rows along the edge, and the distance of
    // its first row (the one next to the centre) from the edge.
    int PondAlongCentre(int pos) const;
    int PondFirstRow(int pos) const;
    int GetStateValue() const { return m_state; }
    // The rectangle of a sheet that hides the table under it (empty while none does): what it
    // would cover in part is not drawn, so that no edge of the sheet cuts across the table.
    QRect SheetCover() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct STileDraw {
        QRect rect;
        int tile;
        int view;
        bool faceDown;
        bool lying;
        bool dim = false;
    };
    void DrawAll(QPainter& dc, uint32_t now);
    void CollectHand(std::vector<STileDraw>& out, int pos) const;
    void CollectMelds(std::vector<STileDraw>& out, int pos) const;
    void CollectPond(std::vector<STileDraw>& out, int pos) const;
    void DrawCentre(QPainter& dc) const;
    void DrawButtons(QPainter& dc) const;
    void DrawPass(QPainter& dc) const;
    void DrawAwayNotice(QPainter& dc) const;
    // The command strip is on the table: in play, not in a replay and not under a sheet.
    bool AreButtonsShown() const;
    // A hand end shown after a win: the winner has taken the riichi sticks.
    bool IsWonHandShown() const;
    // A replay opens at the seat of its own user, or else at the dealer's.
    void OpenAtOwnSeat();
    void OnSheetAnswer(int value);
    void OnTimer2();
    void ReloadPlayers();
    // Queues a table sound; a call of the player at position pos speaks in his voice.
    void QueueSound(int sound, int pos = -1);
    // The player cards of the room's members before the game, and the start vote's button.
    void ShowCards();
    int SoundOption() const;

    // The operation control's side, in one place.
    int OpButtonState(int command, bool* kyuusyu) const;
    bool OpIsMarked(int slot) const;
    int OpCountdown() const;
    int OpMarker() const;
    void OpPrepare();
    void OpHandStart(uint32_t sequence);
    bool OpOnCode(int code, uint32_t sequence);
    bool OpHandEnd(uint32_t sequence);
    void OpGameEnd();
    int OpTick();
    void OpButton(int index);
    void OpRequestWait();
    void OpClickSlot(int slot);
    void OpHoverSlot(int slot);
    void OpAcknowledge();
    // The marks of a cursor resting on the hand follow the hand and the decision under it.
    void RefreshHover();

    // A left click acts when the button comes up, on what it went down on, and only if the
    // decision then on screen is still the one on offer.
    enum EPressTarget { PRESS_NONE, PRESS_BUTTON, PRESS_PASS, PRESS_SLOT };
    struct SPress {
        int target = PRESS_NONE;
        int index = -1;  // button 0..4 or hand slot
        COperationCtrl::SStamp stamp;
    };
    SPress PressAt(QPoint at, bool passShown) const;
    void ActOn(const SPress& press);

    CMahjongClient* m_game = nullptr;
    std::unique_ptr<COperationCtrl> m_ownOps;
    COperationCtrl* m_ops = nullptr;
    int m_pageMode = MODE_SOLO;
    int m_state = 0;
    int m_code = 0;
    uint32_t m_sequence = 0;
    bool m_started = false;
    bool m_bound = false;
    // A replay's opening seat has been chosen.
    bool m_seatChosen = false;
    int m_kyokuCount = 0;
    bool m_assist = false;
    int m_openLevel = 0;
    int m_hoverSlot = -1;
    bool m_mouseInside = false;
    QPoint m_mousePos;
    SPress m_press;
    // The decision on screen: the one the last painting showed, with its pass.
    COperationCtrl::SStamp m_shown;
    bool m_shownPass = false;
    uint32_t m_fixedNow = 0;
    CTakuMember m_member[4];
    CTakuDrawCtrl m_draw;
    CTakuSound m_sound;
    CTakuSheetWnd* m_sheet = nullptr;
    std::array<CUserInfoWnd*, 4> m_cards{};
    QPushButton* m_startOk = nullptr;
    QTimer m_timer1;
    QTimer m_timer2;
    QImage m_image;
};
