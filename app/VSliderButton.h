#pragma once

#include <QWidget>

#include <functional>

// The slider of a scrolling list's scroll bar. Dragging it reports the wanted top edge of the
// slider inside its track; the list turns that into a first line.
class CVSliderButton : public QWidget {
    Q_OBJECT

public:
    CVSliderButton(QWidget* list, int picture);

    // Called with the wanted top of the slider while it is dragged.
    void SetOnDrag(std::function<void(int top)> onDrag) { m_onDrag = std::move(onDrag); }
    bool IsDragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_picture;
    bool m_dragging = false;
    int m_grabOffset = 0;
    std::function<void(int)> m_onDrag;
};
