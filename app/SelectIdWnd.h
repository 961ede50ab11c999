#pragma once

#include "UserRecord.h"

#include <QWidget>

#include <vector>

class CBmpButton;
class CUserInfoWnd;
class QPushButton;

// Browses the users saved on this computer (200 x 406): one player card, previous / next
// arrows with a position counter, and one button that chooses the user (select mode) or
// removes it (delete mode). The chosen index is posted to the parent with the given message.
class CSelectIdWnd : public QWidget {
    Q_OBJECT

public:
    enum class Mode { Select, Delete };
    static constexpr int WIDTH = 200;
    static constexpr int HEIGHT = 406;

    CSelectIdWnd(QWidget* parent, int x, int y, Mode mode, int message);

    // Reads the saved users again; an index beyond the list goes back to the first.
    void Refresh();
    void Previous();
    void Next();
    // Acts on the shown user as the push button does.
    void Choose();

    int GetIndex() const { return m_index; }
    int GetCount() const { return static_cast<int>(m_users.size()); }
    const SUserRecord* GetUser(int index) const;
    // The counter as drawn: "%2d/%-2d".
    QString GetCounterText() const;
    QString GetButtonText() const;
    CBmpButton* GetPreviousButton() const { return m_previous; }
    CBmpButton* GetNextButton() const { return m_next; }
    QPushButton* GetChooseButton() const { return m_choose; }
    CUserInfoWnd* GetCard() const { return m_card; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateControls();

    Mode m_mode;
    int m_message;
    int m_index = 0;
    std::vector<SUserRecord> m_users;
    CUserInfoWnd* m_card;
    CBmpButton* m_previous;
    CBmpButton* m_next;
    QPushButton* m_choose;
};
