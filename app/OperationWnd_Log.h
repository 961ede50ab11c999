#pragma once

#include <QTimer>

#include "OperationWnd.h"

class CZELTGM_ReplayMgr;

// The panel for replays: reverse to the previous hand start, back one step, play / pause, next
// step, skip to the next hand (slots 2..6), the open-hands toggle and the seat to the left and
// right (slots 7..9). While playing, a timer steps the replay, slower where the table has more
// to show (game start, hand end).
class COperationWnd_Log : public COperationWnd {
    Q_OBJECT

public:
    static constexpr int kPlayPicture = 81;
    static constexpr int kPausePicture = 82;

    COperationWnd_Log(QWidget* parent, QObject* page, CZELTGM_ReplayMgr* replay);

    void OnGameState(int state, int code) override;
    void Refresh() override;
    bool IsPlaying() const { return m_playing; }
    // The step interval in milliseconds.
    int GetInterval() const { return m_interval; }
    // One step of the playing timer (the timer calls it; tests may too).
    void OnTimer();

protected:
    void OnSlot(int slot) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Play();
    void Stop();
    void SetInterval(int ms);

    CZELTGM_ReplayMgr* m_replay;
    QTimer m_timer;
    bool m_playing = false;
    int m_state = 0;
    int m_interval = 500;
};
