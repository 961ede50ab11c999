/*
 * Steps a replay manager from the replay panel's buttons and a timer. Play and Stop set m_playing,
 * start or stop the timer and refresh the buttons; OnTimer advances one step per tick and stops at
 * the end. OnGameState retunes the interval by the page state. Refresh keeps slot 1 off, disables
 * back and reverse in state 3 and next and skip in state 7, and leaves every step button off while
 * playing.
 */
#include "OperationWnd_Log.h"

#include "BmpButton.h"
#include "ZELTGM_ReplayMgr.h"

COperationWnd_Log::COperationWnd_Log(QWidget* parent, QObject* page, CZELTGM_ReplayMgr* replay)
    : COperationWnd(parent, page), m_replay(replay) {
    AddButton(1, 78);
    AddButton(2, 79);
    AddButton(3, 80);
    AddButton(4, kPlayPicture);
    AddButton(5, 83);
    AddButton(6, 84);
    AddButton(7, 77);
    AddButton(8, 76);
    AddButton(9, 75);
    // Play passes m_interval to start, so an interval changed while stopped takes effect on the
    // next play.
    m_timer.setInterval(m_interval);
    connect(&m_timer, &QTimer::timeout, this, &COperationWnd_Log::OnTimer);
    Refresh();
}

void COperationWnd_Log::OnGameState(int state, int code) {
    m_state = state;
    // State 1 starts playing at 500 ms whatever came before. Other states only retune a running
    // replay, e.g. state 6 holds each step for 3000 ms and state 7 stops it.
    if (state == 1) {
        SetInterval(500);
        Play();
    } else if (m_playing) {
        if (state == 3)
            SetInterval(1500);
        else if (state == 4)
            SetInterval(500);
        else if (state == 6)
            SetInterval(3000);
        else if (state == 7)
            Stop();
    }
    COperationWnd::OnGameState(state, code);
}

void COperationWnd_Log::Refresh() {
    // Refresh relies on all nine buttons existing, as the constructor adds every slot.
    Button(1)->setEnabled(false);
    const bool stopped = !m_playing;
    Button(2)->setEnabled(m_replay && stopped && m_state != 3);
    Button(3)->setEnabled(m_replay && stopped && m_state != 3);
    Button(4)->setEnabled(m_replay != nullptr);
    Button(5)->setEnabled(m_replay && stopped && m_state != 7);
    Button(6)->setEnabled(m_replay && stopped && m_state != 7);
    const int picture = m_playing ? kPausePicture : kPlayPicture;
    if (Button(4)->GetPicture() != picture) Button(4)->SetPicture(picture);
}

void COperationWnd_Log::OnTimer() {
    if (!m_playing || !m_replay) return;
    // At the end of the recording (or a broken packet) there is nothing more to play.
    if (!m_replay->Next()) Stop();
}

void COperationWnd_Log::OnSlot(int slot) {
    if (!m_replay) return;
    switch (slot) {
        case 2:
            m_replay->Reverse();
            break;
        case 3:
            m_replay->Back();
            break;
        // In state 7 play first restarts the replay with Start and plays only if that succeeds;
        // otherwise it resumes where it stopped.
        case 4:
            if (m_playing) {
                Stop();
            } else if (m_state == 7) {
                if (m_replay->Start()) Play();
            } else {
                Play();
            }
            break;
        case 5:
            m_replay->Next();
            break;
        case 6:
            m_replay->Skip();
            break;
        default:
            // Slots 7..9 go to the shared view handling; slot 1 also lands here and does nothing,
            // as ViewSlot rejects it.
            ViewSlot(slot);
            break;
    }
    Refresh();
}

void COperationWnd_Log::hideEvent(QHideEvent* event) {
    // Hiding the panel stops playback, so the timer does not keep stepping a replay nobody sees.
    Stop();
    COperationWnd::hideEvent(event);
}

void COperationWnd_Log::Play() {
    m_playing = true;
    m_timer.start(m_interval);
    Refresh();
}

void COperationWnd_Log::Stop() {
    m_playing = false;
    m_timer.stop();
    Refresh();
}

void COperationWnd_Log::SetInterval(int ms) {
    m_interval = ms;
    // A stopped timer keeps its old interval until Play starts it with the new one.
    if (m_timer.isActive()) m_timer.setInterval(ms);
}
