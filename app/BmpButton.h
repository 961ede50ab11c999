#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <optional>

// A picture button: one picture of the resource library holds four images stacked vertically,
// one per state (0 normal, 1 focused or under the mouse, 2 pressed, 3 disabled). The button is
// as wide as the picture and a quarter as high. A click posts (message, id) to the parent.
class CBmpButton : public QWidget {
    Q_OBJECT

public:
    enum { STATE_NORMAL = 0, STATE_FOCUS = 1, STATE_PRESSED = 2, STATE_DISABLED = 3 };

    CBmpButton(QWidget* parent, int message, int id, int x, int y,
               std::optional<Qt::CursorShape> cursor = Qt::PointingHandCursor);

    // Chooses the picture and its draw mode (0 window background, 1 laid over drawing); the
    // button takes its size from the picture.
    void SetPicture(int picture, int drawMode = 1);
    // The button size for a picture: its width and a quarter of its height.
    static QSize SizeOfPicture(int picture);

    int GetPicture() const { return m_picture; }
    int GetId() const { return m_id; }
    int GetMessage() const { return m_message; }
    int GetState() const;
    // Posts the click as if the button had been pressed and released.
    void Click();
    // Sends clicks to another object than the parent (a panel's buttons report to its page).
    void SetTarget(QObject* target) { m_target = target; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Hooks for buttons that act while held.
    virtual void OnPressed() {}
    virtual void OnReleased(bool inside) {}
    bool IsPressed() const { return m_pressed; }

private:
    void CancelPress();

    QPointer<QObject> m_target;
    int m_message;
    int m_id;
    int m_picture = -1;
    int m_drawMode = 1;
    bool m_pressed = false;
    bool m_hover = false;
};
